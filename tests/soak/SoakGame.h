#pragma once
// One soak game, played in this process from launch: the bot plays the mode on a fresh data
// directory while every few frames the state dump is checked. Every line the bot delivers goes
// to a script that replays the game with plonkit --input; a sound game removes it, a failed
// one ends it with the failure, a dump and a quit.

#include <cstdint>
#include <string>

struct SoakGame {
    std::string mode;
    uint32_t seed = 0;
    unsigned long maxFrames = 0;
    std::string scriptPath;
    std::string plonkitPath;
    bool keepScript = false;
};

/// How a game ended, and after how many frames.
struct SoakEnd {
    enum Reason { LOST, FRAME_LIMIT, FAILED } reason = FAILED;
    unsigned long frames = 0;
};

/// 0 when every check held, 1 when one failed (the reason is on stderr and in the script).
int playSoakGame(const SoakGame& game, SoakEnd& end);
