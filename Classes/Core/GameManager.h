#pragma once
// The running game's state that every screen and component consults: the scene, the mode, the
// started / paused / over / touch-locked flags, score, level, goal, clock and held piece. It also
// switches scenes, plays sound and music within the player's switches, forwards ad requests and
// holds the tuning values.
//
// Sections: scenes and ads · sound · game state · scoring · saving · tuning

#include "Core/GameTables.h"
#include "Core/GroupInfo.h"
#include "Core/ModeSave.h"
#include "Core/SceneIds.h"
#include "Core/Singleton.h"

#include <span>
#include <string>
#include <string_view>

/// The piece in the right hold slot, kept here so that it is saved with the game.
using HeldPiece = GroupInfo;

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* TICK_SOUND = "sounds/tick_count_down.mp3";
    /// Every short sound the game plays (the music aside), decoded ahead at launch.
    static constexpr const char* EFFECT_SOUNDS[] = {"sounds/btn_click_new.mp3",
                                                    "sounds/popup.mp3",
                                                    TICK_SOUND,
                                                    "sounds/3-2-1.mp3",
                                                    "sounds/block_rotate_move.mp3",
                                                    "sounds/block_fall.mp3",
                                                    "sounds/block_landing.mp3",
                                                    "sounds/no_more_move.mp3",
                                                    "sounds/filled_row.mp3",
                                                    "sounds/combo_2.wav",
                                                    "sounds/level_up.mp3",
                                                    "sounds/new_score.mp3",
                                                    "sounds/game_over.mp3",
                                                    "sounds/thunder_appear.mp3",
                                                    "sounds/thunder_clear.mp3"};

    /// Every field back to its value at start-up (scene id 2: no scene yet).
    bool init() override;

    // ── scenes and ads ─────────────────────────────────────────────────────────────────────
    /// Builds the scene of that id and runs it (first scene) or replaces the running one. An id
    /// without a scene, or a scene that fails to build, leaves the previous id and scene.
    void runSceneWithID(int id);
    int getCurrentSceneID() const { return s_.sceneId; }
    /// Where runSceneWithID looks ids up (the game's own table unless a test swaps one in).
    void setSceneTable(std::span<const SceneEntry> table) { s_.scenes = table; }
    void showAds();
    void hideAds();
    void showFullAds();

    // ── sound ── (files under "sounds/"; silent while the player has switched them off) ──────
    void playEffect(const char* file);
    /// Has the audio engine decode every effect ahead, so that no first play stalls a frame.
    void preloadEffects();
    /// Only stops the countdown tick; other names are ignored.
    void stopSound(const char* file);
    /// Stops the music playing and loops the file at volume 0.4 when music is on.
    void playBackground(const char* file);
    /// True pauses the music. False resumes paused music, or restarts the current music when
    /// the engine has lost it; false only when there is no music to restart.
    bool setBackgroundPlaying(bool pause);
    /// Only clears the music-played flag: the music itself plays on.
    void TurnOffBackgroundPlaying() { s_.musicPlayed = false; }
    bool isBackgroundPlayed() const { return s_.musicPlayed; }
    void setPauseAll(bool pause);
    const std::string& getCurrentMusic() const { return s_.currentMusic; }
    /// The audio engine's id of the music playing or paused; 0 when none was started.
    int getMusicId() const { return s_.musicId; }
    const std::string& getPreviousMusic() const { return s_.previousMusic; }

    // ── game state ──────────────────────────────────────────────────────────────────────────
    eGameMode getGameMode() const { return s_.mode; }
    void setGameMode(eGameMode mode) { s_.mode = mode; }
    bool isGameOver() const { return s_.gameOver; }
    void setGameOver(bool over) { s_.gameOver = over; }
    /// Input and gravity do nothing while touch is locked (row animations, countdown).
    void lockTouch(bool locked) { s_.touchLocked = locked; }
    bool isTouchLocked() const { return s_.touchLocked; }
    /// Whether the developer keys (1 locks touch, 2 unlocks it, 3 adds a thunder) act; off
    /// unless the program was asked for them, since a locked touch silences every key.
    bool hasDeveloperKeys() const { return s_.developerKeys; }
    void setDeveloperKeys(bool on) { s_.developerKeys = on; }
    bool isPaused() const { return s_.paused; }
    void setPaused(bool paused) { s_.paused = paused; }
    bool isStarted() const { return s_.started; }
    void setStarted(bool started) { s_.started = started; }
    /// The game clock in seconds (the seconds left in the time mode).
    float getTime() const { return s_.time; }
    /// The clock in whole seconds, as the time boxes and the saved record show it.
    int wholeSeconds() const;
    void setTime(float seconds) { s_.time = seconds; }
    int getCombo() const { return s_.combo; }
    void setCombo(int combo) { s_.combo = combo; }
    int getHardCount() const { return s_.hardCount; }
    void setHardCount(int count) { s_.hardCount = count; }
    int getLevel() const { return s_.level; }
    void setLevel(int level) { s_.level = level; }
    const HeldPiece& getHeldPiece() const { return s_.held; }
    void setHeldPiece(const HeldPiece& piece) { s_.held = piece; }
    bool getReservedFlag() const { return s_.reserved; }
    void setReservedFlag(bool flag) { s_.reserved = flag; }
    /// Prepares a new game; paused, checked high score, mode and scene id are kept.
    void resetGame();

    // ── scoring ─────────────────────────────────────────────────────────────────────────────
    void resetScore() { s_.score = 0; }
    int getScore() const { return s_.score; }
    void setScore(int score) { s_.score = score; }
    /// Adds the points, takes the rows off the goal, records achievements, advances the level
    /// (setting `levelUp`, which is otherwise left alone) and sets the high-score flag; returns
    /// the new score.
    int addScore(int points, int rows, bool& levelUp);
    /// The rows of the current level's goal.
    int getRequiredScore() const;
    /// The row goal a game at that level starts from.
    static int requiredScoreAt(int level);
    int getGoalNumber() const { return s_.goal; }
    void setGoalNumber(int goal) { s_.goal = goal; }
    /// Records the score as the mode's best if it is higher and writes the settings file.
    void setHighScore();
    /// True only right after the addScore that passed the stored best.
    bool isHighScore() const { return s_.highScore; }
    void setIsHighScore(bool high) { s_.highScore = high; }
    bool isCheckedHighScore() const { return s_.checkedHighScore; }
    void setCheckedHighScore(bool checked) { s_.checkedHighScore = checked; }
    /// The clock in whole seconds: hours, then minutes and seconds as two digits.
    std::string formatTimeH() const;
    std::string formatTimeM() const;
    std::string formatTimeS() const;

    // ── saving ──────────────────────────────────────────────────────────────────────────────
    /// The running game as a saved-game record: the landed cells of rows 0–19, the counters and
    /// the held piece. Always a record that loading accepts.
    ModeSave getCurrGameState() const;

    // ── tuning ──────────────────────────────────────────────────────────────────────────────
    /// The built-in balance value of a key; −1 for an unknown key. Pure.
    static float getConfigNum(std::string_view key);

private:
    friend class Singleton<GameManager>;
    GameManager() = default;
    void logLevel() const;

    /// Everything init() puts back.
    struct State {
        std::span<const SceneEntry> scenes = sceneTable();
        int sceneId = SceneIds::NONE;
        eGameMode mode = MODE_CLASSIC;
        bool gameOver = false;
        bool touchLocked = true;
        bool developerKeys = false;
        bool paused = false;
        bool started = false;
        float time = 0;
        int combo = 0;
        int hardCount = 0;
        int level = 1;
        bool highScore = false;
        bool checkedHighScore = false;
        int score = 0;
        int goal = 0;
        HeldPiece held;
        bool reserved = false;
        bool musicPlayed = false;
        int musicId = 0;
        int tickId = 0;
        std::string currentMusic;
        std::string previousMusic;
    };
    State s_;
};
