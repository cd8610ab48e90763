// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/, the saved games' in kept_games.py):
//  8 hidden is the background, shown the foreground     KeptGames.test_01_background_saves_and_a_reload_restores,
//                                                       KeptGames.test_05_hidden_twice_then_gone_at_once_keeps_the_newer_save
//  8 each call once, though both page events fire       KeptGames.test_07_both_page_hide_events_at_once_save_and_flush_once

#include <pk/web/WebLifecycle.h>

#include <emscripten/emscripten.h>

namespace {

pk::WebLifecycle* listening = nullptr;

} // namespace

// Named and outside any namespace so that the page's script can call it (as _pkWebPageHidden).
extern "C" EMSCRIPTEN_KEEPALIVE void pkWebPageHidden(int hidden) {
    if (listening) listening->pageHidden(hidden != 0);
}

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, pkWebListenForLifecycle, (), {
    const tell = hidden => Module["_pkWebPageHidden"](hidden ? 1 : 0);
    Module.pkLifecycle = {
        visibility: () => tell(document.visibilityState === "hidden"),
        hide: () => tell(true),
        show: () => tell(document.visibilityState === "hidden"),
    };
    document.addEventListener("visibilitychange", Module.pkLifecycle.visibility);
    window.addEventListener("pagehide", Module.pkLifecycle.hide);
    window.addEventListener("pageshow", Module.pkLifecycle.show);
});

// Removal needs the very function objects that were added, which is why they are kept on Module.
EM_JS(void, pkWebStopListeningForLifecycle, (), {
    if (!Module.pkLifecycle) return;
    document.removeEventListener("visibilitychange", Module.pkLifecycle.visibility);
    window.removeEventListener("pagehide", Module.pkLifecycle.hide);
    window.removeEventListener("pageshow", Module.pkLifecycle.show);
});

EM_JS(int, pkWebPageIsHidden, (), { return document.visibilityState === "hidden" ? 1 : 0; });
// clang-format on

namespace pk {

WebLifecycle::WebLifecycle(std::function<void(bool)> changed) : changed_(std::move(changed)) {
    // Must precede the listeners, which find the object through this pointer.
    listening = this;
    pkWebListenForLifecycle();
    // A page opened in a background tab sends no change event for it, so the state is read once;
    // changed_ may thus run inside the constructor.
    if (pkWebPageIsHidden()) pageHidden(true);
}

WebLifecycle::~WebLifecycle() {
    pkWebStopListeningForLifecycle();
    listening = nullptr;
}

void WebLifecycle::pageHidden(bool hidden) {
    // Hiding a tab and then leaving the page sends two hidden events; the second stops here.
    if (hidden == background_) return;
    background_ = hidden;
    changed_(hidden);
}

} // namespace pk
