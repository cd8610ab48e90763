package com.googleplay.services;

/** The app's banner and interstitial listener, reduced to the natives it reports through. */
public final class AdmobListener {
    static {
        System.loadLibrary("plonkit_jni");
    }

    private AdmobListener() {}

    public static native void nativeAdClosed(String text);
    public static native void nativeAdFailedToLoad(String text);
    public static native void nativeAdLeftApplication(String text);
    public static native void nativeAdOpened(String text);
    public static native void nativeAdLoaded(String text);
    public static native void nativeAdClicked(String text);
    public static native void nativeAdImpression(String text);
}
