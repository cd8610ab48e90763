package com.googleplay.services;

/** The app's rewarded-video listener, reduced to the natives it reports through. */
public final class AdmobRewardedVideoListener {
    static {
        System.loadLibrary("plonkit_jni");
    }

    private AdmobRewardedVideoListener() {}

    public static native void nativeRewardedVideoAdLoaded();
    public static native void nativeRewardedVideoAdOpened();
    public static native void nativeRewardedVideoStarted();
    public static native void nativeRewardedVideoAdClosed();
    public static native void nativeRewarded();
    public static native void nativeRewardedVideoAdLeftApplication();
    public static native void nativeRewardedVideoAdFailedToLoad();
}
