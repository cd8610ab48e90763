#include "WebServices.h"

#include "Services/ServiceSettings.h"

#include <emscripten/emscripten.h>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, pkWebShowLeaderboards, (), { Module.pkServices.leaderboards(); });
EM_JS(void, pkWebSubmitScore, (const char* id, double score), { Module.pkServices.submitScore(UTF8ToString(id), score); });
EM_JS(int, pkWebOpenLink, (const char* link), { return Module.pkServices.open(UTF8ToString(link)) ? 1 : 0; });
EM_JS(void, pkWebShare, (const char* title, const char* text), {
    Module.pkServices.share(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

// Signing in leads nowhere in the page: the rank button shows what the leaderboards can.
void WebServices::signIn() { pkWebShowLeaderboards(); }

void WebServices::showLeaderboards() { pkWebShowLeaderboards(); }

void WebServices::submitScore(const std::string& leaderboardId, int64_t score) {
    pkWebSubmitScore(leaderboardId.c_str(), static_cast<double>(score));
}

// The links are the game's own configuration strings, never text from outside.
bool WebServices::rateApp() { return pkWebOpenLink(ServiceSettings::STORE_LINK) != 0; }

void WebServices::openURL(const std::string& link) { pkWebOpenLink(link.c_str()); }

void WebServices::shareGame(const std::string& title, const std::string& text, const std::string&) {
    pkWebShare(title.c_str(), text.c_str());
}
