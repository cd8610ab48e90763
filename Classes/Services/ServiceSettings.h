#pragma once
// The configuration strings of the platform services: ad unit ids and links, kept in one place so
// a release changes them here and nowhere else; each mode's leaderboard id is a column of the mode
// table (Core/ModeTable.h).

struct ServiceSettings {
    // Google's published sample units: they only ever serve test ads.
    static constexpr const char* BANNER_AD_UNIT_ID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* INTERSTITIAL_AD_UNIT_ID = "ca-app-pub-3940256099942544/1033173712";

    static constexpr const char* MORE_GAMES_LINK = "https://play.google.com/store/apps/developer?id=Plonkit";
    /// Appended to the share text.
    static constexpr const char* STORE_LINK = "https://play.google.com/store/apps/details?id=com.plonkit.game";

    /// The game-services leaderboard of a mode (0 classic, 1 challenge, 2 endless, 3 time), from
    /// the mode table; null for any other value, which has no leaderboard.
    static const char* leaderboardId(int mode);

    /// In front of every ad log line, so they can be picked out of the log.
    static constexpr const char* ADS_LOG_PREFIX = "[ads] ";
};
