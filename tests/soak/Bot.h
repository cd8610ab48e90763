#pragma once
// A player of plausible random input: drags, taps, flicks, slow drags, keys, pauses, trips to
// the background, restarts, and presses of the buttons the last state dump listed. Each frame
// it hands over the input lines due at that frame; its randomness is its own, from its seed.

#include "InputScript.h"
#include "Json.h"

#include <deque>
#include <random>
#include <vector>

class Bot {
public:
    explicit Bot(uint32_t seed) : random_(seed) {}
    /// The lines to deliver before frame `frame`, which starts at `now`; `dump` is the state at
    /// that moment.
    std::vector<ScriptEvent> eventsFor(unsigned long frame, double now, const Json& dump);
    /// Whether the bot decides its next move at that frame, and so wants a fresh dump.
    bool choosesAt(unsigned long frame) const { return frame >= busyUntil_; }

private:
    struct Planned {
        unsigned long frame;
        ScriptEvent event;
    };
    void plan(unsigned long frame, const Json& dump);
    void gesture(unsigned long frame, pk::Vec2 from, pk::Vec2 step, int moves, int framesPerMove);
    void touch(unsigned long frame, ScriptEvent::Kind kind, pk::Vec2 at);
    void key(unsigned long frame, pk::KeyCode code);
    void lifeCycle(unsigned long frame, ScriptEvent::Kind kind);
    bool pressButton(unsigned long frame, const Json& buttons);
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    pk::Vec2 onBoard() { return {between(140.0f, 500.0f), between(250.0f, 900.0f)}; }

    std::mt19937 random_;
    std::deque<Planned> planned_;
    /// Nothing new starts before this frame.
    unsigned long busyUntil_ = 0;
};
