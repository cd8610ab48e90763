#pragma once
// The achievement record: the counters and earned flags of the 23 achievements, stored byte for
// byte in the achievements file. Each achievement is earned at most once, ever; earning one saves
// the record through the achievement manager.

#include "Core/GameTables.h"
#include "Core/ModeTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Archievement {
public:
    static constexpr size_t FILE_SIZE = 44;

    /// Every score, with the rows it cleared (0 for drop scores).
    void countUpClearLine(int rows);
    void clear4Lines1Move();
    /// A mode started, however it started; starting all four, ever, is "ChallengeAccepted".
    void playMode(int mode);
    void beatHighScore();
    void reachCombo(int combo);
    void reachCombo3();
    void reachCombo5();
    void reachLevel(int level);
    void reachLevel5();
    void reachLevel10();
    /// A new score in the mode: earns the highest of the mode's score awards (Core/ModeTable.h)
    /// it reaches. Only the band the new score falls in counts: a jump over a whole band skips it.
    void scoreInMode(eGameMode mode, int score);
    /// A time game ran out its minute.
    void add1Minute();
    /// Bonus seconds won in a time game.
    void addSecond(int seconds);
    void loseGameClassic();
    /// A time game finished, lost or run out.
    void completeTimer();
    /// A time game lost with seconds left.
    void loseBeforeTimer();

    /// Whether the achievement of that name is earned; false for names without a flag.
    bool isEarned(const std::string& name) const;
    bool isModeStarted(int mode) const;
    int32_t getClearedLines() const { return clearedLines_; }
    int32_t getTimeSeconds() const { return timeSeconds_; }
    int32_t getTimeGamesFinished() const { return timeGamesFinished_; }

    std::vector<uint8_t> toBytes() const;
    /// Fills the fields the bytes cover (a short file keeps the rest zero); bytes past the
    /// record are ignored. Null when a flag is neither 0 nor 1 or a counter is negative.
    static std::optional<Archievement> fromBytes(std::span<const uint8_t> bytes);

    bool operator==(const Archievement&) const = default;

private:
    enum Award : size_t {
        HIGH_SCORE,
        LEVEL_UP,
        NOT_BAD,
        GOING_SO_FAR,
        ULTIMATE_ZORLIN,
        YOU_DID_IT_RIGHT,
        WOW,
        ZORLINMINATOR,
        MASTER,
        EXPERT,
        I_CANT_STOP,
        NICE_TRY,
        GOOD_JOB,
        MORE_POWER,
        OVER_CLOCKING,
        CHALLENGING,
        YOU_UNDERESTIMATE_ME,
        KEEP_GOING,
        COUNT_DOWN,
        TIME_IS_SHORT,
        TIME_KILLER,
        TOO_MUCH_TIME,
        AWARD_COUNT,
    };
    void earn(Award award);
    void addTimeSeconds(int seconds);

    /// By eGameMode value.
    std::array<bool, MODE_COUNT> modesStarted_{};
    std::array<bool, AWARD_COUNT> earned_{};
    int32_t clearedLines_ = 0;
    int32_t timeSeconds_ = 0;
    int32_t timeGamesFinished_ = 0;
};
