package plonkit.test;

import com.googleplay.services.AdmobListener;
import com.googleplay.services.AdmobRewardedVideoListener;

/** Calls the game's exported ad callbacks from Java, as the app's ad code does. */
public final class Driver {
    private Driver() {}

    public static void loadLibrary() {
        System.loadLibrary("plonkit_jni");
    }

    /** Calls the native callback of that name; `text` is ignored by the rewarded-video ones. */
    public static void fire(String callback, String text) {
        switch (callback) {
            case "nativeRewardedVideoAdLoaded": AdmobRewardedVideoListener.nativeRewardedVideoAdLoaded(); break;
            case "nativeRewardedVideoAdOpened": AdmobRewardedVideoListener.nativeRewardedVideoAdOpened(); break;
            case "nativeRewardedVideoStarted": AdmobRewardedVideoListener.nativeRewardedVideoStarted(); break;
            case "nativeRewardedVideoAdClosed": AdmobRewardedVideoListener.nativeRewardedVideoAdClosed(); break;
            case "nativeRewarded": AdmobRewardedVideoListener.nativeRewarded(); break;
            case "nativeRewardedVideoAdLeftApplication": AdmobRewardedVideoListener.nativeRewardedVideoAdLeftApplication(); break;
            case "nativeRewardedVideoAdFailedToLoad": AdmobRewardedVideoListener.nativeRewardedVideoAdFailedToLoad(); break;
            case "nativeAdClosed": AdmobListener.nativeAdClosed(text); break;
            case "nativeAdFailedToLoad": AdmobListener.nativeAdFailedToLoad(text); break;
            case "nativeAdLeftApplication": AdmobListener.nativeAdLeftApplication(text); break;
            case "nativeAdOpened": AdmobListener.nativeAdOpened(text); break;
            case "nativeAdLoaded": AdmobListener.nativeAdLoaded(text); break;
            case "nativeAdClicked": AdmobListener.nativeAdClicked(text); break;
            case "nativeAdImpression": AdmobListener.nativeAdImpression(text); break;
            default: throw new IllegalArgumentException("no callback " + callback);
        }
    }

    /** The same, from a new Java thread, which this waits for. */
    public static void fireOnNewThread(String callback, String text) throws Throwable {
        runOnNewThread(() -> fire(callback, text));
    }

    /** Runs the native test body the host registered, inside a real native method frame. */
    public static native void runNative();

    public static void runNativeOnNewThread() throws Throwable {
        runOnNewThread(Driver::runNative);
    }

    /** How many live Java threads carry this name. */
    public static int threadsNamed(String name) {
        int count = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) ++count;
        }
        return count;
    }

    private static void runOnNewThread(Runnable body) throws Throwable {
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                body.run();
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "ad events");
        thread.start();
        thread.join();
        if (failure[0] != null) throw failure[0];
    }
}
