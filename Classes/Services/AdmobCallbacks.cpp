// The native functions the Java ad code calls. Each forwards, on Java's thread, to the listener
// installed on AdmobHelper, and does nothing when there is none.

#if PK_HAS_JNI

#include "Services/AdmobHelper.h"
#include "Services/AdmobListener.h"

#include <pk/base/Log.h>
#include <pk/jni/JavaString.h>

#include <exception>
#include <jni.h>

namespace {

// A C++ exception must not unwind into the Java frames that called us.
template <typename Call>
void toListener(const char* event, Call call) {
    // The pointer is read once into a local, so a setListener on another thread between the check
    // and the call cannot turn it null here. When no listener has been installed yet, getInstance
    // still creates the helper and the event is dropped.
    AdmobListener* listener = AdmobHelper::getInstance()->getListener();
    if (!listener) return;
    try {
        // The handler runs to its end before control returns to Java, so a slow handler holds up
        // the calling thread.
        call(*listener);
    } catch (const std::exception& e) {
        // Standard exceptions are caught first because only they carry a text for the log. Either
        // way the event counts as delivered: Java is not told and nothing is retried.
        pk::log("AdmobListener %s failed: %s", event, e.what());
    } catch (...) {
        pk::log("AdmobListener %s failed", event);
    }
}

// The call through a member pointer is still virtual: &AdmobListener::onAdOpened reaches the
// override of the installed listener, not the empty default.
void forward(const char* event, void (AdmobListener::*operation)()) {
    toListener(event, [&](AdmobListener& l) { (l.*operation)(); });
}

// A null string from Java arrives as "".
void forward(const char* event, void (AdmobListener::*operation)(const std::string&), JNIEnv* env, jstring text) {
    // The text is converted inside the lambda, so this happens only when there is a listener, and
    // an exception from the conversion is caught too. The converted string is a temporary that
    // ends with the handler; a listener that wants to keep the text must copy it.
    toListener(event, [&](AdmobListener& l) { (l.*operation)(pk::jni::toUtf8(env, text)); });
}

} // namespace

extern "C" {

// Java finds these functions by name: package, class and method joined by underscores, unmangled
// because of the C linkage. Renaming either side alone breaks the link, and the compiler does not
// notice. The jclass parameter means that the Java method is static.
JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoAdLoaded(JNIEnv*,
                                                                                                           jclass) {
    forward("onRewardedVideoAdLoaded", &AdmobListener::onRewardedVideoAdLoaded);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoAdOpened(JNIEnv*,
                                                                                                           jclass) {
    forward("onRewardedVideoAdOpened", &AdmobListener::onRewardedVideoAdOpened);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoStarted(JNIEnv*,
                                                                                                          jclass) {
    forward("onRewardedVideoStarted", &AdmobListener::onRewardedVideoStarted);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoAdClosed(JNIEnv*,
                                                                                                           jclass) {
    forward("onRewardedVideoAdClosed", &AdmobListener::onRewardedVideoAdClosed);
}

// No reward type or amount comes with this event, so a listener learns only that a reward was
// earned.
JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewarded(JNIEnv*, jclass) {
    forward("onRewarded", &AdmobListener::onRewarded);
}

JNIEXPORT void JNICALL
Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoAdLeftApplication(JNIEnv*, jclass) {
    forward("onRewardedVideoAdLeftApplication", &AdmobListener::onRewardedVideoAdLeftApplication);
}

// Unlike the failure event of the text group below, this one brings no reason along.
JNIEXPORT void JNICALL
Java_com_googleplay_services_AdmobRewardedVideoListener_nativeRewardedVideoAdFailedToLoad(JNIEnv*, jclass) {
    forward("onRewardedVideoAdFailedToLoad", &AdmobListener::onRewardedVideoAdFailedToLoad);
}

// From here on the functions belong to a second Java class, which shares its name with the C++
// AdmobListener but is not the same thing. Each passes one text along, so env is needed to convert
// it.
JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdClosed(JNIEnv* env, jclass, jstring text) {
    forward("onAdClosed", &AdmobListener::onAdClosed, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdFailedToLoad(JNIEnv* env, jclass,
                                                                                       jstring text) {
    forward("onAdFailedToLoad", &AdmobListener::onAdFailedToLoad, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdLeftApplication(JNIEnv* env, jclass,
                                                                                          jstring text) {
    forward("onAdLeftApplication", &AdmobListener::onAdLeftApplication, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdOpened(JNIEnv* env, jclass, jstring text) {
    forward("onAdOpened", &AdmobListener::onAdOpened, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdLoaded(JNIEnv* env, jclass, jstring text) {
    forward("onAdLoaded", &AdmobListener::onAdLoaded, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdClicked(JNIEnv* env, jclass, jstring text) {
    forward("onAdClicked", &AdmobListener::onAdClicked, env, text);
}

JNIEXPORT void JNICALL Java_com_googleplay_services_AdmobListener_nativeAdImpression(JNIEnv* env, jclass,
                                                                                     jstring text) {
    forward("onAdImpression", &AdmobListener::onAdImpression, env, text);
}

} // extern "C"

#endif
