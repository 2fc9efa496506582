#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>

#include "engine/files/FileWriteQueue.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

struct FileState {
    std::mutex mutex;
    fs::path writableOverride;
    std::vector<fs::path> resourceDirs;
    std::function<void(const fs::path&)> writeCompleted;
    std::function<void(const fs::path&, const fs::path&)> fileMoved;
};

FileState& state() {
    static FileState s;
    return s;
}

std::atomic<bool> simulateWriteFailure{false};

// All atomic writes go through one lock: the temporary name depends only on the target and
// the process id, so two threads writing the same file must not share it at the same time.
std::mutex atomicWriteMutex;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path defaultWritableDir() {
    const fs::path xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "tessellon";
    const std::string home = environment("HOME");
    if (!home.empty()) return fs::path(home) / ".local" / "share" / "tessellon";
    return fs::path("tessellon-data");
}

bool isSafeRelativeName(const fs::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory()) return false;
    for (const auto& part : name)
        if (part == "..") return false;
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the complete temporary file and flushes it to storage; false on any failure.
bool writeTempFile(const fs::path& temp, std::string_view bytes) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok;
    if (simulateWriteFailure.load()) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2));
        ok = false;
    } else {
        ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    }
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// Makes the rename itself durable. Some file systems refuse to fsync a directory; the new
// content is already in place by then, so that is not treated as a failure.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string temporarySuffix(pid_t pid) {
    return ".tmp-" + std::to_string(pid);
}

// The process id in a temporary's name, when the rest of the name is exactly one.
std::optional<pid_t> writerOf(std::string_view suffix) {
    long pid = 0;
    const auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
    if (ec != std::errc{} || end != suffix.data() + suffix.size() || pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A writer killed before its rename leaves its temporary behind, and no later process has its
// id to overwrite it: without this they would pile up. Another live writer's file is kept.
void removeStaleTemporaries(const fs::path& dir, const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::optional<pid_t> pid = writerOf(std::string_view(name).substr(prefix.size()));
        if (pid && *pid != ::getpid() && !isRunning(*pid)) ::unlink(it->path().c_str());
    }
}

}  // namespace

fs::path FileUtils::writableDir() {
    fs::path dir;
    {
        FileState& s = state();
        std::lock_guard lock(s.mutex);
        dir = s.writableOverride.empty() ? defaultWritableDir() : s.writableOverride;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void FileUtils::setWritableDir(fs::path dir) {
    FileState& s = state();
    std::lock_guard lock(s.mutex);
    s.writableOverride = std::move(dir);
}

void FileUtils::setResourceDirs(std::vector<fs::path> dirs) {
    FileState& s = state();
    std::lock_guard lock(s.mutex);
    s.resourceDirs = std::move(dirs);
}

const std::vector<fs::path>& FileUtils::resourceDirs() {
    return state().resourceDirs;
}

std::optional<fs::path> FileUtils::resolveResource(std::string_view relativeName) {
    const fs::path name(relativeName);
    if (!isSafeRelativeName(name)) return std::nullopt;
    FileState& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& dir : s.resourceDirs) {
        fs::path candidate = dir / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::readFile(const fs::path& p, std::size_t maxBytes) {
    FileWriteQueue::waitUntilWritten(p);  // a file the game handed over is read as it will be
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const auto size = fs::file_size(p, ec);
    if (ec || size > maxBytes) return std::nullopt;
    // Plain POSIX reads: not inherited by programs the game starts, and no stream library
    // in the web build's download.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // The measured size is only a hint (the file may grow, some report 0): read in chunks
    // and stop as soon as the content passes the cap.
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || static_cast<std::size_t>(got) > maxBytes - content.size()) {
            ::close(fd);
            if (got == 0) return content;
            return std::nullopt;
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

bool FileUtils::writeFileAtomic(const fs::path& p, std::string_view bytes) {
    if (p.empty() || !p.has_filename()) return false;
    {
        std::lock_guard lock(atomicWriteMutex);
        fs::path temp = p;
        temp += temporarySuffix(::getpid());
        if (!writeTempFile(temp, bytes) || ::rename(temp.c_str(), p.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        syncDirectory(parent);
        removeStaleTemporaries(parent, p);
    }
    std::function<void(const fs::path&)> hook;
    {
        FileState& s = state();
        std::lock_guard lock(s.mutex);
        hook = s.writeCompleted;
    }
    if (hook) hook(p);
    return true;
}

void FileUtils::setWriteCompletedHook(std::function<void(const fs::path&)> hook) {
    FileWriteQueue::waitUntilIdle();  // no queued write calls the old one after this
    FileState& s = state();
    std::lock_guard lock(s.mutex);
    s.writeCompleted = std::move(hook);
}

bool FileUtils::moveFile(const fs::path& from, const fs::path& to, std::error_code& error) {
    FileWriteQueue::waitUntilWritten(from);
    fs::rename(from, to, error);
    if (error) return false;
    std::function<void(const fs::path&, const fs::path&)> hook;
    {
        FileState& s = state();
        std::lock_guard lock(s.mutex);
        hook = s.fileMoved;
    }
    if (hook) hook(from, to);
    return true;
}

void FileUtils::setFileMovedHook(std::function<void(const fs::path&, const fs::path&)> hook) {
    FileState& s = state();
    std::lock_guard lock(s.mutex);
    s.fileMoved = std::move(hook);
}

void FileUtils::setSimulateWriteFailure(bool fail) {
    // Writes handed over before the change behave as they did when they were handed over.
    FileWriteQueue::waitUntilIdle();
    simulateWriteFailure.store(fail);
}

}  // namespace eng
