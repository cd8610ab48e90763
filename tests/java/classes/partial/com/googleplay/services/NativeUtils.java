package com.googleplay.services;

import plonkit.test.Recorder;

/**
 * An older Java part: sign-in only, and a score method of another signature. Everything else
 * the game calls is missing, and there is no AdmobHelper class at all.
 */
public final class NativeUtils {
    private NativeUtils() {}

    public static void gameServicesSignIn() { Recorder.record("gameServicesSignIn"); }
    public static void submitScore(String leaderboardId, int score) { Recorder.record("submitScore", leaderboardId, score); }
}
