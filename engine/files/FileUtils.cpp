#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <system_error>

#include "engine/base/Log.h"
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

// All atomic writes go through one lock, so that two threads writing the same file rename their
// temporaries in the order they began.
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

// Each returns 0 or the errno of the step that failed.
int writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// 64 bits no one in the folder can guess: the temporary's name must not be known before it
// exists, or a link could be waiting there.
std::string unpredictableSuffix() {
    std::uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        std::random_device device;
        bits = (std::uint64_t{device()} << 32) ^ device();
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    return hex;
}

// "<file>.tmp-<pid>-<16 hex digits>": the process id lets a later writer tell a dead writer's
// leftover from a live one's file.
std::string temporaryPrefix(const fs::path& target) {
    return target.filename().string() + ".tmp-";
}

// Creates a new temporary beside `target`, never opening anything that was already there (a
// planted file or link): O_EXCL fails on any existing name, O_NOFOLLOW on a link. Returns the
// descriptor, or -1 with `error` set.
int createTemporary(const fs::path& target, fs::path& temp, int& error) {
    constexpr int kAttempts = 16;  // a clash of 64 random bits means someone is guessing
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp = target;
        temp.replace_filename(temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                              unpredictableSuffix());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST && error != ELOOP && error != EINTR) return -1;
    }
    error = EIO;
    return -1;
}

// Writes the complete temporary file and flushes it to storage; 0, or the errno that stopped it.
int writeTempFile(int fd, std::string_view bytes) {
    int error = 0;
    if (simulateWriteFailure.load()) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2));
        error = ENOSPC;  // as a full disk would stop it
    } else {
        error = writeAll(fd, bytes);
        if (error == 0 && ::fsync(fd) != 0) error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

SaveProblem problemOf(int error) {
    switch (error) {
        case 0:
            return SaveProblem::None;
        case ENOSPC:
        case EDQUOT:
            return SaveProblem::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
        case ENOENT:
        case ENOTDIR:
            return SaveProblem::FolderNotWritable;
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST:
            return SaveProblem::NotAFile;  // the rename onto a directory
        default:
            return SaveProblem::IoError;
    }
}

// Makes the rename itself durable. Some file systems refuse to fsync a directory; the new
// content is already in place by then, so that is not treated as a failure.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id in a temporary's name: "<pid>" (the names of earlier versions) or
// "<pid>-<16 hex digits>", and nothing else.
std::optional<pid_t> writerOf(std::string_view suffix) {
    const std::size_t dash = suffix.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view random = suffix.substr(dash + 1);
        if (random.size() != 16 || random.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return std::nullopt;
        suffix = suffix.substr(0, dash);
    }
    long pid = 0;
    const auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
    if (ec != std::errc{} || end != suffix.data() + suffix.size() || pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A writer killed before its rename leaves its temporary behind: without this they would pile
// up. Another live writer's file is kept. Removing a name never touches what a link points at.
void removeStaleTemporaries(const fs::path& dir, const fs::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::optional<pid_t> pid = writerOf(std::string_view(name).substr(prefix.size()));
        if (pid && *pid != ::getpid() && !isRunning(*pid)) ::unlink(it->path().c_str());
    }
}

// One attempt: temporary, fsync, rename, fsync of the folder. Called under atomicWriteMutex.
SaveProblem writeOnce(const fs::path& p, std::string_view bytes) {
    fs::path temp;
    int error = 0;
    const int fd = createTemporary(p, temp, error);
    if (fd < 0) return problemOf(error);
    error = writeTempFile(fd, bytes);
    if (error == 0 && ::rename(temp.c_str(), p.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return problemOf(error);
    }
    const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    syncDirectory(parent);
    removeStaleTemporaries(parent, p);
    return SaveProblem::None;
}

// A directory (or anything else no rename can replace) at the file's name goes to "<p><suffix>",
// replacing an older file of that name; an older directory there is never deleted.
bool moveAsideNonFile(const fs::path& p, std::string_view suffix) {
    fs::path aside = p;
    aside += std::string(suffix);
    std::error_code ec;
    const fs::file_type there = fs::symlink_status(aside, ec).type();
    if (there != fs::file_type::not_found && there != fs::file_type::directory) fs::remove(aside, ec);
    fs::rename(p, aside, ec);
    if (ec) return false;
    log::write(log::Level::Warn, "files",
               p.filename().string() + " cannot be used; kept as " + aside.filename().string());
    return true;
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
    if (std::optional<std::string> held = FileWriteQueue::heldBytes(p)) {
        if (held->size() > maxBytes) return std::nullopt;
        return held;
    }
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
    return tryWriteFileAtomic(p, bytes) == SaveProblem::None;
}

SaveProblem FileUtils::tryWriteFileAtomic(const fs::path& p, std::string_view bytes,
                                          std::string_view asideSuffix) {
    if (p.empty() || !p.has_filename()) return SaveProblem::IoError;
    bool moved = false;
    {
        std::lock_guard lock(atomicWriteMutex);
        SaveProblem problem = writeOnce(p, bytes);
        if (problem == SaveProblem::NotAFile && !asideSuffix.empty()) {
            moved = moveAsideNonFile(p, asideSuffix);
            if (moved) problem = writeOnce(p, bytes);
        }
        if (problem != SaveProblem::None) return problem;
    }
    std::function<void(const fs::path&)> written;
    std::function<void(const fs::path&, const fs::path&)> fileMoved;
    {
        FileState& s = state();
        std::lock_guard lock(s.mutex);
        written = s.writeCompleted;
        fileMoved = s.fileMoved;
    }
    if (moved && fileMoved) {
        fs::path aside = p;
        aside += std::string(asideSuffix);
        fileMoved(p, aside);
    }
    if (written) written(p);
    return SaveProblem::None;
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
