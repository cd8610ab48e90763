#include "ReplayArguments.h"

const std::vector<ReplayOption> REPLAY_OPTIONS = {
    {"seed", "--seed"},
    {"frames", "--frames"},
    {"window", "--window"},
};

std::vector<std::string> replayArguments(const std::string& mode,
                                         const std::function<std::string(const char* field)>& field) {
    std::vector<std::string> arguments = {"--mode", mode};
    for (const ReplayOption& entry : REPLAY_OPTIONS) {
        const std::string value = field(entry.field);
        if (value.empty()) continue;
        arguments.push_back(entry.option);
        arguments.push_back(value);
    }
    return arguments;
}
