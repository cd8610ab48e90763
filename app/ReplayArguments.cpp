#include "ReplayArguments.h"

namespace {

struct FieldOption {
    const char* field;
    const char* option;
    /// Taken from the replay's top level when the segment lacks it.
    bool fromReplay = false;
};

constexpr FieldOption FIELD_OPTIONS[] = {
    {"seed", "--seed"},                // where the run's pieces began
    {"randomState", "--random-state"}, // where the game's generators stood as it entered
    {"best", "--best"},                // the mode's best then (the time mode's bonus reads it)
    {"frames", "--frames"},            // the segment's length
    {"window", "--window", true},      // the frame's size, which sets the layout
};

} // namespace

std::vector<std::string> replayArguments(const std::string& mode, const ReplayField& segment,
                                         const ReplayField& replay) {
    std::vector<std::string> arguments = {"--mode", mode};
    for (const FieldOption& entry : FIELD_OPTIONS) {
        std::optional<std::string> value = segment(entry.field);
        if (!value && entry.fromReplay) value = replay(entry.field);
        if (!value) continue;
        // Inline, so that a value never reads as an option of its own.
        arguments.push_back(std::string(entry.option) + "=" + *value);
    }
    return arguments;
}
