/*
 * Has Java fire the exported ad callbacks and checks what arrives at the listener installed in
 * AdmobHelper. A table pairs each callback with its listener operation and with the line
 * MyAdmobListener logs for it, and several tests walk the whole table. Other tests cover null and
 * unusual text, callbacks from a second Java thread, and a listener that throws. Each test
 * installs its own listener; the base fixture removes it again.
 */
#include "JavaTestHost.h"

#include "Services/AdmobHelper.h"
#include "Services/MyAdmobListener.h"
#include "Services/ServiceSettings.h"

#include <stdexcept>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// Records "operation:text" and the thread each event arrived on.
class RecordingListener : public AdmobListener {
public:
    void onRewarded() override { add("onRewarded"); }
    void onRewardedVideoAdClosed() override { add("onRewardedVideoAdClosed"); }
    void onRewardedVideoAdFailedToLoad() override { add("onRewardedVideoAdFailedToLoad"); }
    void onRewardedVideoAdLoaded() override { add("onRewardedVideoAdLoaded"); }
    void onRewardedVideoAdOpened() override { add("onRewardedVideoAdOpened"); }
    void onRewardedVideoStarted() override { add("onRewardedVideoStarted"); }
    void onRewardedVideoAdLeftApplication() override { add("onRewardedVideoAdLeftApplication"); }
    // The colon stays even when the text is empty, so "onAdClosed:" still differs from an
    // operation that takes no text.
    void onAdClosed(const std::string& text) override { add("onAdClosed:" + text); }
    void onAdFailedToLoad(const std::string& text) override { add("onAdFailedToLoad:" + text); }
    void onAdLeftApplication(const std::string& text) override { add("onAdLeftApplication:" + text); }
    void onAdOpened(const std::string& text) override { add("onAdOpened:" + text); }
    void onAdLoaded(const std::string& text) override { add("onAdLoaded:" + text); }
    void onAdClicked(const std::string& text) override { add("onAdClicked:" + text); }
    void onAdImpression(const std::string& text) override { add("onAdImpression:" + text); }

    std::vector<std::string> events;
    // Grows in step with `events`, but tests that clear `events` leave it alone, so the indexes
    // match only in a listener that was never cleared.
    std::vector<std::thread::id> threads;

private:
    // Runs on whichever thread fired the callback and takes no lock, so a test may read the
    // vectors only once that thread is done.
    void add(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
};

// One row per callback. `takesText` decides whether the event carries the text, and
// `myListenerLine` is the log line without the common prefix.
struct Callback {
    const char* javaName;
    const char* operation;
    bool takesText;
    const char* myListenerLine;
};

// The log lines hold for the text "unit-7" only. The line for nativeRewarded ends in "onReward",
// unlike its operation onRewarded.
constexpr Callback CALLBACKS[] = {
    {"nativeRewardedVideoAdLoaded", "onRewardedVideoAdLoaded", false, "MyAdmobListener onRewardedVideoAdLoaded"},
    {"nativeRewardedVideoAdOpened", "onRewardedVideoAdOpened", false, "MyAdmobListener onRewardedVideoAdOpened"},
    {"nativeRewardedVideoStarted", "onRewardedVideoStarted", false, "MyAdmobListener onRewardedVideoStarted"},
    {"nativeRewardedVideoAdClosed", "onRewardedVideoAdClosed", false, "MyAdmobListener onRewardedVideoAdClosed"},
    {"nativeRewarded", "onRewarded", false, "MyAdmobListener onReward"},
    {"nativeRewardedVideoAdLeftApplication", "onRewardedVideoAdLeftApplication", false,
     "MyAdmobListener onRewardedVideoAdLeftApplication"},
    {"nativeRewardedVideoAdFailedToLoad", "onRewardedVideoAdFailedToLoad", false,
     "MyAdmobListener onRewardedVideoAdFailedToLoad"},
    {"nativeAdClosed", "onAdClosed", true, "MyAdmobListener onAdClosed :unit-7"},
    {"nativeAdFailedToLoad", "onAdFailedToLoad", true, "MyAdmobListener onAdFailedToLoad :unit-7"},
    {"nativeAdLeftApplication", "onAdLeftApplication", true, "MyAdmobListener onAdLeftApplication :unit-7"},
    {"nativeAdOpened", "onAdOpened", true, "MyAdmobListener onAdOpened :unit-7"},
    {"nativeAdLoaded", "onAdLoaded", true, "MyAdmobListener onAdLoaded :unit-7"},
    {"nativeAdClicked", "onAdClicked", true, "MyAdmobListener onAdClicked :unit-7"},
    {"nativeAdImpression", "onAdImpression", true, "MyAdmobListener onAdImpression :unit-7"},
};

// With "unit-7", nativeAdClosed gives "onAdClosed:unit-7" while nativeRewarded gives plain
// "onRewarded".
std::string expectedEvent(const Callback& c, const std::string& text) {
    return c.takesText ? std::string(c.operation) + ":" + text : c.operation;
}

class AdmobCallbacksTest : public JavaTest {
protected:
    RecordingListener listener;
};

TEST_F(AdmobCallbacksTest, EveryCallbackReachesTheListenerOperationOfItsName) {
    AdmobHelper::getInstance()->setListener(&listener);
    for (const auto& c : CALLBACKS) {
        listener.events.clear();
        // The text is passed to every callback, also to those whose operation takes none;
        // expectedEvent leaves it out for them.
        java.fire(c.javaName, u"unit-7");
        // Comparing the whole list catches a wrong operation as well as a second delivery.
        EXPECT_EQ(listener.events, Calls{expectedEvent(c, "unit-7")}) << c.javaName;
    }
}

// The fixture's listener is never installed here, so the helper holds the null that SetUp put
// there. Each callback is fired with text and with Java's null, and none may call back into Java.
TEST_F(AdmobCallbacksTest, EveryCallbackIsHarmlessWithoutAListener) {
    for (const auto& c : CALLBACKS) {
        java.fire(c.javaName, u"unit-7");
        java.fire(c.javaName, std::nullopt);
    }
    EXPECT_EQ(java.takeCalls(), Calls{});
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(AdmobCallbacksTest, ANullStringFromJavaArrivesEmpty) {
    AdmobHelper::getInstance()->setListener(&listener);
    for (const auto& c : CALLBACKS) {
        if (!c.takesText) continue;
        listener.events.clear();
        java.fire(c.javaName, std::nullopt);
        EXPECT_EQ(listener.events, Calls{expectedEvent(c, "")}) << c.javaName;
    }
}

TEST_F(AdmobCallbacksTest, TextFromJavaArrivesAsUtf8) {
    AdmobHelper::getInstance()->setListener(&listener);
    // UTF-16 must become standard UTF-8, not Java's modified form. U+1F600 is two surrogates in
    // Java and has to arrive as the four bytes F0 9F 98 80, not as two groups of three. The string
    // with a zero inside is built with its length of 3, or it would end after "a". The lone
    // surrogate D83D arrives as EF BF BD, the replacement character.
    const struct {
        std::u16string java;
        std::string utf8;
    } cases[] = {
        {u"caf\u00e9", "caf\xC3\xA9"},
        {u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {std::u16string(1, char16_t(0xD83D)) + u"x", "\xEF\xBF\xBDx"}, // a lone surrogate
    };
    for (const auto& c : cases) {
        listener.events.clear();
        java.fire("nativeAdLoaded", c.java);
        EXPECT_EQ(listener.events, Calls{"onAdLoaded:" + c.utf8});
    }
}

TEST_F(AdmobCallbacksTest, ACallbackFromASecondJavaThreadIsForwardedOnThatThread) {
    AdmobHelper::getInstance()->setListener(&listener);
    java.fire("nativeAdOpened", u"banner", true);
    java.fire("nativeRewarded", std::nullopt, true);
    EXPECT_EQ(listener.events, (Calls{"onAdOpened:banner", "onRewarded"}));
    // The listener is new for this test and never cleared, so these are exactly the threads of the
    // two events above.
    for (std::thread::id thread : listener.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(AdmobCallbacksTest, MyAdmobListenerLogsEveryEvent) {
    MyAdmobListener mine;
    AdmobHelper::getInstance()->setListener(&mine);
    for (const auto& c : CALLBACKS) {
        // A fresh capture for each callback makes the first line the one this callback logged.
        pktest::LogCapture lines;
        java.fire(c.javaName, u"unit-7");
        ASSERT_FALSE(lines.lines().empty()) << c.javaName;
        // Only the first line is compared, so a callback may log more after it.
        EXPECT_EQ(lines.lines()[0], std::string(ServiceSettings::ADS_LOG_PREFIX) + c.myListenerLine);
    }
    // The callback for a loaded video makes MyAdmobListener call Java, as the next test shows;
    // those calls are dropped here.
    java.takeCalls();
}

// The listener first asks Java whether a video is loaded and shows it only on a yes. With the flag
// off, the question is the only call. The third case repeats the first on a thread that Java
// started.
TEST_F(AdmobCallbacksTest, MyAdmobListenerShowsALoadedRewardedVideoAtOnce) {
    MyAdmobListener mine;
    AdmobHelper::getInstance()->setListener(&mine);
    const struct {
        bool loaded;
        bool onNewThread;
        Calls reached;
    } cases[] = {
        {true, false, {"IsRewardLoaded()", "ShowRewardVideo()"}},
        {false, false, {"IsRewardLoaded()"}},
        {true, true, {"IsRewardLoaded()", "ShowRewardVideo()"}},
    };
    for (const auto& c : cases) {
        // Set before firing, because the listener asks during the callback.
        java.setFlag("rewardLoaded", c.loaded);
        java.fire("nativeRewardedVideoAdLoaded", std::nullopt, c.onNewThread);
        EXPECT_EQ(java.takeCalls(), c.reached) << "loaded " << c.loaded << ", new thread " << c.onNewThread;
    }
}

// Only the click operation throws; the others still record, which lets the test see whether later
// callbacks arrive.
class ThrowingListener : public RecordingListener {
public:
    void onAdClicked(const std::string&) override { throw std::runtime_error("listener bug"); }
};

// A C++ exception must not cross Java's frames, so it has to end in the native callback as a log
// line with the operation and the message. The second callback shows that the listener is still
// installed and still reached.
TEST_F(AdmobCallbacksTest, AListenerThatThrowsDoesNotUnwindIntoJava) {
    ThrowingListener throwing;
    AdmobHelper::getInstance()->setListener(&throwing);
    java.fire("nativeAdClicked", u"x");
    EXPECT_TRUE(log.contains("AdmobListener onAdClicked failed: listener bug"));
    java.fire("nativeAdOpened", u"y");
    EXPECT_EQ(throwing.events, Calls{"onAdOpened:y"});
}

} // namespace
