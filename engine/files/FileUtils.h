#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/files/SaveStatus.h"

namespace eng {

/// Where the game's files live and how they are read and written safely.
///
/// Resources (sprite sheets, pictures, sounds, fonts) are looked up in a list of read-only
/// directories; the player's data (settings, saved games) goes to one writable directory.
class FileUtils {
  public:
    /// The player's data directory, created on first use. By default
    /// $XDG_DATA_HOME/tessellon; when XDG_DATA_HOME is unset, empty or relative,
    /// $HOME/.local/share/tessellon (and ./tessellon-data when HOME is unset too).
    /// Names inside it are formed with `writableDir() / "name"`.
    static std::filesystem::path writableDir();

    /// Overrides the data directory (tests, the desktop's --data-dir option). An empty path
    /// goes back to the default. Settings must be reloaded after a change.
    static void setWritableDir(std::filesystem::path dir);

    /// Sets the resource directories, searched in the given order.
    static void setResourceDirs(std::vector<std::filesystem::path> dirs);

    /// The resource directories in search order.
    static const std::vector<std::filesystem::path>& resourceDirs();

    /// The full path of `relativeName` in the first resource directory that holds it as a
    /// regular file. Absolute names, empty names and names with a ".." component are refused,
    /// so a name taken from outside data cannot reach outside the resource directories.
    static std::optional<std::filesystem::path> resolveResource(std::string_view relativeName);

    /// The whole content of the regular file `p`; nullopt when it is missing, unreadable, not a
    /// regular file or larger than `maxBytes`. Waits first for the writes of `p` handed to
    /// FileWriteQueue; while a write of `p` is held after a failure, its bytes are what is read
    /// (the file as the game left it, not the older one still on disk).
    static std::optional<std::string> readFile(const std::filesystem::path& p, std::size_t maxBytes);

    /// Replaces the content of `p` with `bytes` so that a crash or a full disk never leaves a
    /// half-written file: creates a new "<p>.tmp-<pid>-<16 random hex digits>" in the same
    /// directory (O_EXCL | O_NOFOLLOW: a file or link planted at any name is never opened),
    /// flushes it to storage, renames it over `p` (a link at `p` is replaced, never followed) and
    /// flushes the directory. On any failure the temporary file is removed, `p` is left as it
    /// was, and the result is false. After a success, temporaries of `p` left by writers that
    /// were killed (their process no longer runs; either name pattern, with or without the
    /// random part) are removed. Thread-safe.
    static bool writeFileAtomic(const std::filesystem::path& p, std::string_view bytes);

    /// The same write, telling why it failed in the player's terms (None: written). When a
    /// directory stands at `p` and `asideSuffix` is not empty, it is first moved to
    /// "<p><asideSuffix>" (replacing an older file there, never an older directory), which is
    /// said in one line on stderr, and the write is tried once more.
    static SaveProblem tryWriteFileAtomic(const std::filesystem::path& p, std::string_view bytes,
                                          std::string_view asideSuffix = {});

    /// Called after each successful atomic write with the file's path, on the writing thread
    /// (the web build copies the writable folder to the browser's storage from here). Null:
    /// nothing is called. Setting it waits for the queued writes under way.
    static void setWriteCompletedHook(std::function<void(const std::filesystem::path&)> hook);

    /// Renames `from` to `to` (replacing a file there), for a file the game sets aside. Waits
    /// first for the queued writes of `from`. False, with `error` set, when it could not be moved.
    static bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& error);

    /// Called after each successful moveFile with both paths, on the calling thread (the web
    /// build moves the stored copy the same way). Null: nothing is called.
    static void setFileMovedHook(
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> hook);

    /// Test hook: while set, writeFileAtomic stops after writing part of the temporary file
    /// (as a full disk or a crash would) and fails, leaving the old file intact. Writes already
    /// handed to FileWriteQueue are finished first, as they were handed over.
    static void setSimulateWriteFailure(bool fail);
};

}  // namespace eng
