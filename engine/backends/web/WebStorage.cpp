// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/, the saved games' in kept_games.py):
//  1 the writable directory outlives the page, a closed KeptGames.test_01_background_saves_and_a_reload_restores,
//    tab too; the flush after a save and at the         KeptGames.test_02_gone_at_once_the_continue_question_brings_the_game_back,
//    background; a flush asked for during one           KeptGames.test_06_a_flush_asked_for_during_a_flush_reaches_indexeddb
//  1 storage refused or full: play on, say so once      KeptGames.test_04_private_mode_plays_on_and_says_so_once,
//                                                       KeptGames.test_03_local_storage_refused_indexeddb_keeps_the_game
//  1 damaged files give defaults, a damaged copy the    KeptGames.test_09_damaged_saved_game_gives_a_fresh_one,
//    other                                              KeptGames.test_08_a_damaged_or_missing_copy_falls_back_to_the_other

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
    // Cleared before the call, so ready runs once per opening and may itself open again.
    if (auto ready = whenReady) {
        whenReady = nullptr;
        ready();
    }
}

namespace pk {

void WebStorage::open(void (*ready)()) {
    // Set first, because ready can be called from within pkWebOpenStorage.
    whenReady = ready;
    pkWebOpenStorage(DIRECTORY);
    // The game flushes once a save is whole (written and renamed into place).
    setWritableFlush(flush);
}

void WebStorage::flush() { pkWebFlushStorage(); }

bool WebStorage::isAvailable() { return pkWebStorageAvailable() != 0; }

} // namespace pk
