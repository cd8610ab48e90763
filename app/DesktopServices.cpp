#include "DesktopServices.h"

#include "BrowserLaunch.h"

#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>

#ifdef PK_HAS_SDL
#include <SDL.h>

namespace {

// Nothing the player can act on: the log keeps it, the terminal does not show it.
void notAvailable(const char* call) { pk::logNote("%s: game services are not available here", call); }

} // namespace

// The links are the game's own configuration strings, never text from outside.
bool WindowServices::openLink(const std::string& link) {
    std::string error;
    if (!openInBrowser(link, browserOutput_, error)) {
        pk::log("%s: cannot open it in the browser (%s)", link.c_str(), error.c_str());
        return false;
    }
    pk::log("opened %s in the browser", link.c_str());
    return true;
}

void WindowServices::signIn() { notAvailable("signIn"); }
void WindowServices::showLeaderboards() { notAvailable("showLeaderboards"); }
void WindowServices::submitScore(const std::string&, int64_t) { notAvailable("submitScore"); }
bool WindowServices::rateApp() { return openLink(ServiceSettings::STORE_LINK); }
void WindowServices::openURL(const std::string& link) { openLink(link); }

void WindowServices::shareGame(const std::string&, const std::string& text, const std::string&) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        pk::log("share: cannot reach the clipboard: %s", SDL_GetError());
    } else {
        pk::log("share: the text is on the clipboard");
    }
}
#endif
