#pragma once
// One run of the game, the same whether headless or in a window: at the start of every frame the
// due lines of the input file are acted on (screenshots, dumps and quit first, so they see the
// state the clock shows, then input for the game), then the frame runs. The run ends at
// --frames, --seconds, a quit line (input of the same time above it still reaches the game, and
// no frame runs), the window closing, or (headless, without other limits) after the input file's
// last line; then --screenshot and --dump-state are written.

#include "App/StateDump.h"
#include "InputScript.h"
#include "Options.h"

#include <string>
#include <vector>

enum ExitCode { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

/// What a session needs from where it runs.
class Frontend {
public:
    virtual ~Frontend() = default;
    /// The start time of the next frame, in seconds since launch.
    virtual double now() const = 0;
    virtual unsigned long framesRun() const = 0;
    /// Hands an input line to the game, to be delivered before the next frame runs.
    virtual void deliver(const ScriptEvent& input) = 0;
    /// Runs one frame: a step of 1/60 s of the game in every backend (a window waits for real
    /// time to ask for it, and shows the latest picture between steps); false when the player
    /// closed the window.
    virtual bool runFrame() = 0;
    /// Writes the current picture as PNG; false (after one log line) on failure.
    virtual bool screenshot(const std::string& path) = 0;
    /// Hands the game, without running a frame, the input handed on for now (a run that ends at
    /// a quit line).
    virtual void deliverPending() {}
    /// Called once when the run ends for a reason other than the player closing the window.
    virtual void finish() {}
    /// Called instead of the destructor when the program ends without tearing down: writes what
    /// must outlive the program and silences the sound at once.
    virtual void prepareFastExit() {}
};

/// A run taken a frame at a time, for a caller whose own loop paces it (a replay watched in real time).
class SessionRun {
public:
    /// The frontend, script and options must outlive the run.
    SessionRun(Frontend& frontend, const std::vector<ScriptEvent>& script, const Options& options)
        : frontend_(frontend), script_(script), options_(options) {}
    /// Acts on the due lines and runs one frame; false once the run has ended (its end outputs
    /// written), and from then on.
    bool advance();
    bool ended() const { return ended_; }
    /// Failed when a screenshot or dump could not be written.
    int status() const { return failed_ ? EXIT_FAILED : EXIT_OK; }

private:
    bool limitReached() const;
    void actOnDueLines();
    void act(const ScriptEvent& line);
    void writeEndOutputs();
    std::string dump();

    Frontend& frontend_;
    const std::vector<ScriptEvent>& script_;
    const Options& options_;
    size_t next_ = 0;
    bool quit_ = false;
    bool failed_ = false;
    bool closed_ = false;
    bool ended_ = false;
    /// Each dump lists the sounds played since the previous one.
    StateDump::SoundMark sounds_;
};

/// Runs until the end; returns the exit status (failed when a screenshot or dump could not be written).
int runSession(Frontend& frontend, const std::vector<ScriptEvent>& script, const Options& options);
