#pragma once
// The writable directory on the page: a folder in the in-memory file system that IndexedDB keeps.
// Saves stay synchronous (they write the memory folder, in the desktop's byte formats); the game's
// flush after each save copies what changed to IndexedDB, in one transaction, and so does going
// to the background, so a reload finds every file as it was.
// When the browser refuses storage (private mode, no IndexedDB) or it fills up, the game plays on
// and the page says once that games cannot be saved.

namespace pk {

class WebStorage {
public:
    /// Where FileUtils' writable path points.
    static constexpr const char* DIRECTORY = "/save/";

    /// Mounts the folder and reads back what IndexedDB holds; `ready` is called once that is done,
    /// whether or not storage works. Call once, before launch.
    static void open(void (*ready)());
    /// Writes what changed to IndexedDB now (a flush already under way is followed by another).
    static void flush();
    /// False once the browser refused to store anything.
    static bool isAvailable();
};

} // namespace pk
