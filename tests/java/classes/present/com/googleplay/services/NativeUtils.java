package com.googleplay.services;

import plonkit.test.Recorder;

/** Stands in for the app's game-services, store, share and analytics calls: records each one. */
public final class NativeUtils {
    private NativeUtils() {}

    public static boolean isSignedIn() {
        Recorder.record("isSignedIn");
        return Recorder.flag("signedIn");
    }

    public static void gameServicesSignIn() { Recorder.record("gameServicesSignIn"); }
    public static void showLeaderboards() { Recorder.record("showLeaderboards"); }
    public static void submitScore(String leaderboardId, long score) { Recorder.record("submitScore", leaderboardId, score); }
    public static void rateApp() { Recorder.record("rateApp"); }
    public static void openLink(String link) { Recorder.record("openLink", link); }

    public static void googleTracking(String category, String action, long value) {
        Recorder.record("googleTracking", category, action, value);
    }

    public static void shareGame(String title, String text, String extra) {
        Recorder.record("shareGame", title, text, extra);
    }
}
