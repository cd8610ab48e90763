#pragma once
// Finding and reading files: an ordered search-path list (the resource root is always searched
// last), full paths, whole-file reads, and the writable directory.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pk {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The folder that relative search paths start from (the game's Resources folder).
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const;
    /// Replaces the list; entries are relative to the root (or absolute). The root itself is
    /// still searched after them.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;
    void addSearchPath(const std::string& path);
    /// A promise that no file under the root or the search paths appears, goes or moves for the
    /// rest of the run (a replay played for its verdict): each relative name is then looked for on
    /// the disk once. Off by default. Changing the root or the search paths forgets what was found.
    void setResourcesFixed(bool fixed);
    bool areResourcesFixed() const { return fixed_; }

    /// The first existing file: an absolute name as it is, else each search path + name, then
    /// root + name. Empty when nothing exists.
    std::string fullPathForFilename(const std::string& name) const;
    /// A name relative to another file's full path (sheet next to its plist); absolute names
    /// stay as they are. Only composes the path: it need not exist.
    std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const;
    bool isFileExist(const std::string& name) const;
    /// The whole file, found like fullPathForFilename; nullopt when missing or unreadable.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    /// At most the first `maxBytes` of the file (image headers, without reading the pictures).
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name, size_t maxBytes) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    /// Ends with a separator. Created on first use if missing. Until a backend or the command
    /// line (--data-dir) sets it, a folder named by the program's id (Application::getProgramName)
    /// in the system's temp directory.
    std::string getWritablePath() const;
    /// An empty directory restores the default.
    void setWritablePath(const std::string& directory);
    /// Makes what was written to the writable directory durable where the platform needs telling
    /// (a browser copies it to its persistent store); nothing where files are durable once closed.
    /// Call it after each completed save; any thread.
    void flushWritablePath() const;

private:
    FileUtils();
    std::string lookUp(const std::string& name) const;
    void forgetFound();

    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writable_; ///< empty: the default
    bool fixed_ = false;
    mutable std::mutex foundMutex_; ///< loaders on other threads look files up too
    mutable std::unordered_map<std::string, std::string> found_;
};

} // namespace pk
