/*
 * Finds resource files by name and reads them, and holds the writable directory and its flush
 * callback. A relative name is tried under each search path in order and then under the root; an
 * absolute name is used as it is. While resources are fixed, lookups are remembered under
 * foundMutex_, and the setters that change where or how to look empty that memory. Reads resolve
 * their name the same way, so a name that is not found gives nullopt.
 */
#include <pk/app/Application.h>
#include <pk/backend/WritableFlush.h>
#include <pk/files/FileUtils.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <limits>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace pk {
namespace {

std::string withSeparator(std::string directory) {
    // An empty directory stays empty; a '/' added to it would turn it into the filesystem root.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

bool isFile(const std::string& path) {
    // With an error_code the check answers false instead of throwing when the path cannot be
    // examined.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

struct Flush {
    std::mutex mutex;
    std::function<void()> call;
};

Flush& writableFlush() {
    static auto* flush = new Flush();
    return *flush;
}

std::string defaultWritablePath() {
    std::error_code error;
    fs::path temp = fs::temp_directory_path(error);
    if (error) temp = "/tmp";
    return withSeparator((temp / Application::getProgramName().id).string());
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& directory) {
    root_ = withSeparator(directory);
    forgetFound();
}

const std::string& FileUtils::getResourceRoot() const { return root_; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    forgetFound();
    for (const std::string& path : paths) addSearchPath(path);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

void FileUtils::addSearchPath(const std::string& path) {
    // An empty entry would only repeat the root, which is searched last anyway.
    if (!path.empty()) searchPaths_.push_back(withSeparator(path));
    forgetFound();
}

void FileUtils::setResourcesFixed(bool fixed) {
    fixed_ = fixed;
    forgetFound();
}

void FileUtils::forgetFound() {
    const std::lock_guard<std::mutex> lock(foundMutex_);
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolute(name)) return isFile(name) ? name : std::string();
    if (!fixed_) return lookUp(name);
    {
        const std::lock_guard<std::mutex> lock(foundMutex_);
        if (auto known = found_.find(name); known != found_.end()) return known->second;
    }
    // The disk is searched without the lock, so threads do not wait for each other. Two threads
    // may look up the same name; emplace then keeps the first answer.
    std::string path = lookUp(name);
    const std::lock_guard<std::mutex> lock(foundMutex_);
    // A miss is stored too, as an empty path: a file created later under that name stays unseen
    // until forgetFound runs.
    found_.emplace(name, path);
    return path;
}

std::string FileUtils::lookUp(const std::string& name) const {
    for (const std::string& path : searchPaths_) {
        // With root "res/" and search path "hd/", the name "a.png" is tried as "res/hd/a.png"; an
        // absolute search path leaves the root out.
        std::string candidate = isAbsolute(path) ? path : root_ + path;
        candidate += name;
        if (isFile(candidate)) return candidate;
    }
    std::string candidate = root_ + name;
    return isFile(candidate) ? candidate : std::string();
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const {
    if (isAbsolute(name)) return name;
    size_t slash = relativeTo.rfind('/');
    if (slash == std::string::npos) return name;
    // Keeps the directory with its slash: "b.png" relative to "maps/a.txt" gives "maps/b.png".
    // Whether that file exists is not checked.
    return relativeTo.substr(0, slash + 1) + name;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    return getDataFromFile(name, std::numeric_limits<size_t>::max());
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (!in || error) return std::nullopt;
    // The cap bounds both the allocation and the read: maxBytes of 16 on a larger file gives its
    // first 16 bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uintmax_t>(size, maxBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken yields the bytes that were there. A short read
    // does not set the bad bit, so it is not treated as an error.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto bytes = getDataFromFile(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string FileUtils::getWritablePath() const {
    std::string directory = writable_.empty() ? defaultWritablePath() : writable_;
    std::error_code error;
    fs::create_directories(directory, error);
    return directory;
}

// An empty directory brings back the default path.
void FileUtils::setWritablePath(const std::string& directory) { writable_ = withSeparator(directory); }

void FileUtils::flushWritablePath() const {
    Flush& flush = writableFlush();
    const std::lock_guard<std::mutex> lock(flush.mutex);
    // Runs with the mutex held, so the callback cannot be replaced while it works. It must not
    // call flushWritablePath or setWritableFlush itself, as the mutex is not recursive.
    if (flush.call) flush.call();
}

void setWritableFlush(std::function<void()> flush) {
    Flush& slot = writableFlush();
    const std::lock_guard<std::mutex> lock(slot.mutex);
    slot.call = std::move(flush);
}

} // namespace pk
