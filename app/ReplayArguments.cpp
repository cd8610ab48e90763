#include "ReplayArguments.h"

namespace {

struct FieldOption {
    const char* field;
    const char* option;
};

constexpr FieldOption FIELD_OPTIONS[] = {
    {"seed", "--seed"},
    {"randomState", "--random-state"},
    {"best", "--best"},
    {"frames", "--frames"},
    {"window", "--window"},
};

} // namespace

std::vector<std::string> replayArguments(const std::string& mode, const ReplayField& field) {
    std::vector<std::string> arguments = {"--mode", mode};
    for (const FieldOption& entry : FIELD_OPTIONS) {
        const std::optional<std::string> value = field(entry.field);
        if (!value) continue;
        // Inline, so that a value never reads as an option of its own.
        arguments.push_back(std::string(entry.option) + "=" + *value);
    }
    return arguments;
}
