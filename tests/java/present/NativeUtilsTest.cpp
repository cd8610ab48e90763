/*
 * Follows calls from NativeUtils into Java and compares what the recorder noted, written as
 * "name(arg|arg)". Beyond names and arguments, the tests cover what is hard to see from the C++
 * side: conversion of broken UTF-8, null text, Java exceptions, a missing VM, leaked local
 * references and threads that Java doesn't know. Several of them set signedIn to true first, so
 * that a false answer must come from the failure being tested. State shared by the process, such
 * as the program name, is put back at the end of the test that changes it.
 */
#include "JavaTestHost.h"

#include "Services/JavaCalls.h"
#include "Services/NativeUtils.h"

#include <pk/app/Application.h>
#include <pk/jni/JavaVm.h>

#include <cstdint>
#include <future>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

class NativeUtilsTest : public JavaTest {};

// The function is called once, after which the recorder must hold exactly `reached`; `name` tells
// the rows apart in a failure message.
struct OperationCase {
    const char* name;
    std::function<void()> call;
    const char* reached;
};

TEST_F(NativeUtilsTest, EveryOperationReachesItsJavaMethodWithItsArguments) {
    // An int variable in place of a literal, to check that it widens to Java's 64-bit long with
    // its sign: -5 must arrive as -5 and not as 4294967291. Another row sends 1 shifted by 40,
    // which is 1099511627776 and would become 0 if cut to 32 bits.
    const int negative = -5;
    const OperationCase cases[] = {
        {"signIn", [] { NativeUtils::signIn(); }, "gameServicesSignIn()"},
        {"showLeaderboards", [] { NativeUtils::showLeaderboards(); }, "showLeaderboards()"},
        {"submitScore", [] { NativeUtils::submitScore("CgkIboard", 12345); }, "submitScore(CgkIboard|12345)"},
        {"submitScore negative int", [&] { NativeUtils::submitScore("b", negative); }, "submitScore(b|-5)"},
        {"submitScore beyond 32 bits", [] { NativeUtils::submitScore("b", int64_t{1} << 40); },
         "submitScore(b|1099511627776)"},
        {"submitScore smallest", [] { NativeUtils::submitScore("b", INT64_MIN); },
         "submitScore(b|-9223372036854775808)"},
        {"rateApp", [] { NativeUtils::rateApp(); }, "rateApp()"},
        {"openURL", [] { NativeUtils::openURL("https://example.org/more"); }, "openLink(https://example.org/more)"},
        {"googleTracking", [] { NativeUtils::googleTracking("ux", "smainmenu_button_classic", 0); },
         "googleTracking(ux|smainmenu_button_classic|0)"},
        {"googleTracking value", [] { NativeUtils::googleTracking("ux", "a", -3); }, "googleTracking(ux|a|-3)"},
        {"shareGame", [] { NativeUtils::shareGame("Plonkit!", "I have just reached 10 score", ""); },
         "shareGame(Plonkit!|I have just reached 10 score|)"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(java.takeCalls(), Calls{c.reached}) << c.name;
    }
}

TEST_F(NativeUtilsTest, IsSignedInAnswersWhatJavaAnswers) {
    // True shows that Java's answer is used, false that it isn't simply assumed.
    for (bool signedIn : {true, false}) {
        java.setFlag("signedIn", signedIn);
        EXPECT_EQ(NativeUtils::isSignedIn(), signedIn);
        EXPECT_EQ(java.takeCalls(), Calls{"isSignedIn()"});
    }
}

TEST_F(NativeUtilsTest, TextArrivesInJavaAsTheUtf8ItWas) {
    const struct {
        const char* utf8;
        const char* utf16;
    } cases[] = {
        {"", ""},
        {"caf\xC3\xA9", "caf\\u00e9"},
        {"\xE5\x88\x86\xE6\x95\xB0", "\\u5206\\u6570"},
        {"\xF0\x9F\x98\x80 top", "\\ud83d\\ude00 top"}, // beyond U+FFFF: a surrogate pair
        {"a\xFF"
         "b",
         "a\\ufffdb"},                             // not UTF-8 at all
        {"\xC0\xAF", "\\ufffd\\ufffd"},            // overlong
        {"\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"}, // an encoded surrogate
        {"end\xE2\x82", "end\\ufffd\\ufffd"},      // cut short
    };
    for (const auto& c : cases) {
        NativeUtils::openURL(c.utf8);
        EXPECT_EQ(java.takeCalls(), Calls{std::string("openLink(") + c.utf16 + ")"}) << c.utf16;
    }
}

TEST_F(NativeUtilsTest, ANullTextIsPassedAsEmpty) {
    // Calls JavaCalls directly and passes null both as a typed pointer and, in the next call, as a
    // bare nullptr. Each must arrive as an empty Java string, so the argument count stays the
    // same.
    JavaCalls::jniCommonVoidCall("openLink", "com/googleplay/services/NativeUtils", static_cast<const char*>(nullptr));
    JavaCalls::jniCommonVoidCall("shareGame", "com/googleplay/services/NativeUtils", nullptr, "text",
                                 static_cast<const char*>(nullptr));
    EXPECT_EQ(java.takeCalls(), (Calls{"openLink()", "shareGame(|text|)"}));
}

TEST_F(NativeUtilsTest, GoogleTrackingWritesTheActionToTheLog) {
    NativeUtils::googleTracking("ux", "smainmenu_button_rate", 0);
    EXPECT_TRUE(log.contains("smainmenu_button_rate"));
}

TEST_F(NativeUtilsTest, AJavaMethodThatThrowsIsClearedLoggedAndTheNextCallWorks) {
    java.throwOnNextCall();
    NativeUtils::rateApp();
    EXPECT_FALSE(java.env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("com/googleplay/services/NativeUtils.rateApp()V threw a Java exception, cleared"));

    java.setFlag("signedIn", true);
    java.throwOnNextCall();
    EXPECT_FALSE(NativeUtils::isSignedIn()) << "a call that failed must not report success";
    // The failure applied to one call only. The same query now gets Java's true, which also shows
    // that the exception was really cleared.
    EXPECT_TRUE(NativeUtils::isSignedIn());
    // The recorder notes a call even when it then throws, so the two that failed are in the list
    // as well.
    EXPECT_EQ(java.takeCalls(), (Calls{"rateApp()", "isSignedIn()", "isSignedIn()"}));
}

TEST_F(NativeUtilsTest, WithoutAJavaVmEveryCallIsSkipped) {
    java.setFlag("signedIn", true);
    // Takes the VM away from the library alone; the host keeps its own pointer and can still read
    // the recorder afterwards.
    pk::jni::setJavaVM(nullptr);
    EXPECT_FALSE(NativeUtils::isSignedIn());
    NativeUtils::signIn();
    NativeUtils::submitScore("b", 1);
    NativeUtils::shareGame("t", "x", "");
    pk::jni::setJavaVM(java.vm());
    EXPECT_EQ(java.takeCalls(), Calls{});
}

// The game's calls run inside Java frames on the phone, where leaked local references pile up
// until the frame returns; -Xcheck:jni reports a frame that holds more than 32.
TEST_F(NativeUtilsTest, CallsDeleteTheirLocalReferences) {
    // Both calls run 20 times in one Java frame. If shareGame kept its three strings, that would
    // be 60 references, well beyond the limit of 32.
    java.runInNativeMethod([] {
        for (int i = 0; i < 20; ++i) {
            NativeUtils::shareGame("title", "text", "extra");
            NativeUtils::isSignedIn();
        }
    });
    EXPECT_EQ(java.takeVmOutput().find("local refs"), std::string::npos);
    // Shows that the 20 rounds of two calls really reached Java; skipped calls would leak nothing
    // and make the check above pass for no reason.
    EXPECT_EQ(java.takeCalls().size(), 40u);

    // The opposite case: 40 strings kept on purpose must bring the warning, or its absence above
    // would mean nothing.
    java.runInNativeMethod([] {
        JNIEnv* env = pk::jni::currentEnv();
        for (int i = 0; i < 40; ++i) env->NewStringUTF("leak");
    });
    // Taking the output also removes the expected warning, which TearDown would otherwise report
    // as a failure.
    EXPECT_NE(java.takeVmOutput().find("local refs"), std::string::npos) << "the leak check is not active";
}

TEST_F(NativeUtilsTest, ANativeThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    // Set before the worker makes its first call, because the thread is attached to Java under a
    // name built from it.
    pk::Application::setProgramName({"plonkit", "Plonkit!"});
    java.setFlag("signedIn", true);
    bool detachedBefore = false;
    bool signedIn = false;
    std::promise<void> called;
    std::promise<void> looked;
    std::thread worker([&] {
        void* env = nullptr;
        // Checked before any service call, to be sure that the attachment seen later was made by
        // the call itself.
        detachedBefore = java.vm()->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED;
        signedIn = NativeUtils::isSignedIn();
        NativeUtils::submitScore("b", -1);
        called.set_value();
        // Keeps the worker alive and attached until the main thread has counted it. Without this
        // wait it could end first and the count of 1 would fail by chance.
        looked.get_future().wait();
    });
    called.get_future().wait();
    EXPECT_EQ(java.threadsNamed("plonkit native"), 1) << "attached under the program's name";
    looked.set_value();
    // After join the worker has ended, so its two bools can be read and its Java thread must be
    // gone.
    worker.join();
    EXPECT_TRUE(detachedBefore);
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(java.takeCalls(), (Calls{"isSignedIn()", "submitScore(b|-1)"}));
    EXPECT_EQ(java.threadsNamed("plonkit native"), 0) << "the thread was not detached when it ended";
    pk::Application::setProgramName({});
}

} // namespace
