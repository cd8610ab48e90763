// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/page_test.py):
//  1 the writable directory outlives the page; the      PhonePage.test_04_background_saves_and_a_reload_restores,
//    flush after a save and at the background           PhonePage.test_05_hidden_in_the_middle_of_a_save_loses_nothing
//  1 storage refused or full: play on, say so once      PhonePage.test_09_storage_refused_plays_on_and_says_so_once
//  1 damaged files give defaults                        PhonePage.test_10_damaged_saved_game_gives_a_fresh_one

#include <pk/web/WebStorage.h>

#include <pk/backend/WritableFlush.h>

#include <emscripten/emscripten.h>

namespace {

void (*whenReady)() = nullptr;

} // namespace

// Named and outside any namespace so that the page's script can call it (as _pkWebStorageReady).
extern "C" EMSCRIPTEN_KEEPALIVE void pkWebStorageReady() {
    if (auto ready = whenReady) {
        whenReady = nullptr;
        ready();
    }
}

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, pkWebOpenStorage, (const char* directoryText), {
    const directory = UTF8ToString(directoryText).slice(0, -1);
    const storage = Module.pkStorage = { available: true, flushing: false, again: false };
    storage.refused = reason => {
        if (!storage.available) return;
        storage.available = false;
        console.warn("Plonkit!: the browser refuses to store anything (" + reason + "); games cannot be saved.");
        if (Module.pkNotice) Module.pkNotice("This browser is not letting the game store anything, so games cannot be saved.");
    };
    storage.flush = () => {
        if (!storage.available) return;
        if (storage.flushing) { storage.again = true; return; }
        storage.flushing = true;
        FS.syncfs(false, error => {
            storage.flushing = false;
            if (error) storage.refused(error.message || error.name || String(error));
            else if (storage.again) { storage.again = false; storage.flush(); }
        });
    };
    const ready = () => Module["_pkWebStorageReady"]();
    try {
        FS.mkdir(directory);
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("there is no IndexedDB");
        FS.mount(IDBFS, {}, directory);
    } catch (error) {
        storage.refused(error.message || String(error));
        ready();
        return;
    }
    FS.syncfs(true, error => {
        if (error) storage.refused(error.message || error.name || String(error));
        ready();
    });
});

EM_JS(void, pkWebFlushStorage, (), { if (Module.pkStorage) Module.pkStorage.flush(); });

EM_JS(int, pkWebStorageAvailable, (), { return Module.pkStorage && Module.pkStorage.available ? 1 : 0; });
// clang-format on

namespace pk {

void WebStorage::open(void (*ready)()) {
    whenReady = ready;
    pkWebOpenStorage(DIRECTORY);
    // The game flushes once a save is whole (written and renamed into place).
    setWritableFlush(flush);
}

void WebStorage::flush() { pkWebFlushStorage(); }

bool WebStorage::isAvailable() { return pkWebStorageAvailable() != 0; }

} // namespace pk
