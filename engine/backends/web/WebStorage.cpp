// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/page_test.py):
//  1 the writable directory outlives the page; the      PhonePage.test_04_background_saves_and_a_reload_restores,
//    flush after a save and at the background           PhonePage.test_05_hidden_in_the_middle_of_a_save_loses_nothing
//  1 storage refused or full: play on, say so once      PhonePage.test_09_storage_refused_plays_on_and_says_so_once
//  1 damaged files give defaults                        PhonePage.test_10_damaged_saved_game_gives_a_fresh_one

#include <pk/web/WebStorage.h>

#include <pk/backend/WritableFlush.h>

#include <emscripten/emscripten.h>

// Written in JavaScript (WebStorage.js, the page's library), hence C linkage.
extern "C" {
void pkWebOpenStorage(const char* directory);
void pkWebFlushStorage();
int pkWebStorageAvailable();
}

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
