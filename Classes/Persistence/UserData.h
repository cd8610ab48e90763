#pragma once
// Everything that outlives the process: the sound, music and rated settings, each mode's best
// score and saved game, and the achievement record, each in a small little-endian file of the
// writable directory. Everything is read on first use; each file is written back when asked.

#include "Core/GameTables.h"
#include "Core/ModeTable.h"
#include "Core/ModeSave.h"
#include "Core/Singleton.h"
#include "Persistence/Archievement.h"

#include <array>
#include <cstdint>
#include <string>

class UserData : public Singleton<UserData> {
public:
    static constexpr size_t DATA_FILE_SIZE = 23;

    /// Back to the defaults, then reads every file (and writes "data.sav", so it exists after
    /// the first start). Running it again re-reads the writable directory.
    bool init() override;

    // ── saved games ── (a mode outside the table counts as MODE_TIME, like its file name)
    /// A missing, short or impossible file gives the default record; nothing is written.
    void loadMode(eGameMode mode);
    /// Stores the running game (GameManager::getCurrGameState) as the mode's record and writes it.
    void saveMode(eGameMode mode);
    /// The default record in memory; the file keeps the old game until the next saveMode.
    void resetMode(eGameMode mode);
    /// The default record in memory and in the file: a game the player chose to erase stays
    /// erased even when the process ends before the next save.
    void eraseMode(eGameMode mode);
    ModeSave getSaveFile(eGameMode mode) const;
    void setSaveFile(const ModeSave& save, eGameMode mode);
    static std::string getSaveUrl(eGameMode mode);

    // ── settings and best scores ──
    /// False when the file holds values the game never writes: the defaults stay, and the file
    /// is left alone.
    bool loadData();
    void saveData();
    bool isSoundOn() const { return soundOn_; }
    void setSoundOn(bool on) { soundOn_ = on; }
    bool isMusicOn() const { return musicOn_; }
    void setMusicOn(bool on) { musicOn_ = on; }
    bool isRated() const { return rated_; }
    void setRated(bool rated) { rated_ = rated; }
    /// Whether the score beats the current mode's best; a best of 0 is never beaten.
    bool CheckHigh(int score) const;
    /// The current mode's best := the score when it is higher.
    void SetHighScore(int score);
    int getHighScore() const;
    /// 0 for a mode outside the table.
    int getHighScore(eGameMode mode) const;
    /// The mode's best in memory, higher or lower, as a replay of a game that began with it needs.
    void replaceHighScore(eGameMode mode, int32_t best);

    // ── achievements ──
    /// A damaged file gives an all-zero record and is left alone until the next save.
    void loadArchievement();
    void saveArchievement();
    /// An all-zero record, written at once.
    void resetArchievement();
    Archievement& getArchievement() { return archievement_; }

private:
    /// Writes the mode's record to its file.
    void writeMode(eGameMode mode);
    friend class Singleton<UserData>;
    UserData() = default;
    ModeSave& record(eGameMode mode);
    const ModeSave& record(eGameMode mode) const;
    int32_t* bestScore(eGameMode mode);
    const int32_t* bestScore(eGameMode mode) const;

    bool soundOn_ = true;
    bool musicOn_ = true;
    int32_t reservedInt_ = 0;
    bool rated_ = false;
    /// By eGameMode value.
    std::array<ModeSave, MODE_COUNT> saves_{};
    std::array<int32_t, MODE_COUNT> bestScores_{};
    Archievement archievement_;
};
