/*
 * Tests the layer beneath the service classes: how the library learns of the VM, how a static Java
 * method is looked up, and how a thread gets its JNI environment. Failed lookups must give an
 * empty method, a log line and no pending exception, since a pending one would upset the next JNI
 * call.
 */
#include "JavaTestHost.h"

#include <pk/jni/JavaVm.h>
#include <pk/jni/StaticMethod.h>

#include <thread>

namespace {

class JniAccessTest : public JavaTest {};

TEST_F(JniAccessTest, LoadingTheLibraryFromJavaRecordsTheVm) {
    // Uses the value the host saved while starting, because SetUp has since set the VM itself and
    // asking now would prove nothing about loading.
    EXPECT_EQ(java.vmRecordedOnLoad(), java.vm());
    EXPECT_EQ(pk::jni::currentEnv(), java.env());
}

TEST_F(JniAccessTest, ALookupThatFailsAnswersNotFoundAndLeavesNoException) {
    // The rows fail at different points: no such class, no such method, a wrong return type for a
    // method that exists, a malformed signature, and null arguments, which must be caught before
    // JNI sees them.
    const struct {
        const char* classPath;
        const char* name;
        const char* signature;
        const char* logged;
    } cases[] = {
        {"com/googleplay/services/NoSuchClass", "rateApp", "()V",
         "class com/googleplay/services/NoSuchClass not found"},
        {"com/googleplay/services/NativeUtils", "noSuchMethod", "()V", "NativeUtils.noSuchMethod()V not found"},
        {"com/googleplay/services/NativeUtils", "rateApp", "()Z", "NativeUtils.rateApp()Z not found"},
        {"com/googleplay/services/NativeUtils", "rateApp", "not a signature",
         "rateApp"
         "not a signature not found"},
        {nullptr, "rateApp", "()V", "without a class path"},
        {"com/googleplay/services/NativeUtils", nullptr, "()V", "without a class path, name"},
    };
    for (const auto& c : cases) {
        const pk::jni::StaticMethod method = pk::jni::StaticMethod::find(c.classPath, c.name, c.signature);
        EXPECT_FALSE(method) << c.logged;
        EXPECT_FALSE(java.env()->ExceptionCheck()) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

TEST_F(JniAccessTest, ALookupClearsAnExceptionLeftPendingBeforeIt) {
    jclass error = java.env()->FindClass("java/lang/IllegalStateException");
    // Leaves the exception pending on purpose. The lookup that follows has to clear it first, or
    // it would fail although the method exists.
    java.env()->ThrowNew(error, "left over");
    java.env()->DeleteLocalRef(error);
    EXPECT_TRUE(pk::jni::StaticMethod::find("com/googleplay/services/NativeUtils", "rateApp", "()V"));
    EXPECT_TRUE(log.contains("left pending by earlier code was cleared"));
}

TEST_F(JniAccessTest, EachThreadGetsItsOwnEnvironment) {
    JNIEnv* workerEnv = nullptr;
    JNIEnv* workerEnvAgain = nullptr;
    std::thread worker([&] {
        workerEnv = pk::jni::currentEnv();
        workerEnvAgain = pk::jni::currentEnv();
    });
    worker.join();
    // The variables are read after join, so the worker has finished writing them. A thread keeps
    // one environment while attached, hence the equal pointers from its two calls.
    ASSERT_NE(workerEnv, nullptr);
    EXPECT_NE(workerEnv, java.env());
    EXPECT_EQ(workerEnv, workerEnvAgain);
}

} // namespace
