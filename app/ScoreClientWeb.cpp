#include "ScoreClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// A synchronous request, as the desktop's is: the game waits on the answer at its game over. Sent
// as plain text, which needs no preflight from another origin.
// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(char*, pkPostReplay, (const char* urlText, const char* bodyText, int* status), {
    try {
        const request = new XMLHttpRequest();
        request.open("POST", UTF8ToString(urlText) + "/v1/games", false);
        request.setRequestHeader("Content-Type", "text/plain");
        request.send(UTF8ToString(bodyText));
        HEAP32[status >> 2] = request.status;
        return allocateUTF8(request.responseText);
    } catch (failure) {
        HEAP32[status >> 2] = 0;
        return allocateUTF8(String(failure));
    }
});
// clang-format on

ScoreAnswer postReplay(const std::string& baseUrl, const std::string& replayJson) {
    int status = 0;
    char* answer = pkPostReplay(baseUrl.c_str(), replayJson.c_str(), &status);
    std::string text(answer ? answer : "");
    std::free(answer);
    return {outcomeOf(status), "the service answered " + std::to_string(status) + ": " + text};
}
