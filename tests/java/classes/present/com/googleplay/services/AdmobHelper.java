package com.googleplay.services;

import plonkit.test.Recorder;

/** Stands in for the app's ad code: records each request. */
public final class AdmobHelper {
    private AdmobHelper() {}

    public static void LoadBannerAd(String unitId) { Recorder.record("LoadBannerAd", unitId); }
    public static void LoadInterstitialAd(String unitId) { Recorder.record("LoadInterstitialAd", unitId); }
    public static void ShowBanner(boolean visible) { Recorder.record("ShowBanner", visible); }
    public static void ShowInterstitial() { Recorder.record("ShowInterstitial"); }
    public static void ShowRewardVideo() { Recorder.record("ShowRewardVideo"); }

    public static boolean IsRewardLoaded() {
        Recorder.record("IsRewardLoaded");
        return Recorder.flag("rewardLoaded");
    }
}
