#pragma once
// The writable directory on the page: a folder in the in-memory file system, kept by two stores.
// Saves stay synchronous (they write the memory folder, in the desktop's byte formats); the flush
// after each save writes each changed file to localStorage at once, so a page closed right after
// a save keeps it, and copies the folder to IndexedDB in one transaction a moment later. At start
// each file's newer whole copy wins (both carry a counter and a checksum). When the browser
// refuses both stores (private mode) the game plays on and the page says once that games cannot
// be saved; one store refused only logs a warning.

namespace pk {

class WebStorage {
public:
    /// Where FileUtils' writable path points.
    static constexpr const char* DIRECTORY = "/save/";

    /// Mounts the folder and reads back the newer copy of each file; `ready` is called once that
    /// is done, whether or not storage works. Call once, before launch.
    static void open(void (*ready)());
    /// Writes the files that changed to localStorage now and to IndexedDB soon (a copy already
    /// under way is followed by another); with nothing changed it does nothing.
    static void flush();
    /// False once the browser refused to store anything.
    static bool isAvailable();
};

} // namespace pk
