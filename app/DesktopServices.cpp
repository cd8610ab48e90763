#include "DesktopServices.h"

#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>

#ifdef PK_HAS_SDL
#include <SDL.h>

namespace {

void notAvailable(const char* call) { pk::log("%s: game services are not available here", call); }

// The links are the game's own configuration strings, never text from outside.
bool openInBrowser(const std::string& link) {
    if (SDL_OpenURL(link.c_str()) != 0) {
        pk::log("cannot open %s: %s", link.c_str(), SDL_GetError());
        return false;
    }
    pk::log("opened %s in the browser", link.c_str());
    return true;
}

} // namespace

void WindowServices::signIn() { notAvailable("signIn"); }
void WindowServices::showLeaderboards() { notAvailable("showLeaderboards"); }
void WindowServices::submitScore(const std::string&, int64_t) { notAvailable("submitScore"); }
bool WindowServices::rateApp() { return openInBrowser(ServiceSettings::STORE_LINK); }
void WindowServices::openURL(const std::string& link) { openInBrowser(link); }

void WindowServices::shareGame(const std::string&, const std::string& text, const std::string&) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        pk::log("share: cannot reach the clipboard: %s", SDL_GetError());
    } else {
        pk::log("share: the text is on the clipboard");
    }
}
#endif
