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
