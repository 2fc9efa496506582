#pragma once

#include <map>
#include <string>

namespace eng {

/// Persistent integers by key, kept in FileUtils::writableDir() / "settings.plist" as a
/// property-list dictionary of integers.
///
/// Main thread only. Changes stay in memory until flush(). A corrupt or truncated file reads
/// as empty; before the next flush writes a good one it is kept as "settings.plist.unreadable"
/// (replacing an older one), so that the values it held can still be recovered. A file with a
/// value that is not an integer of the int range (a string, a real, 10^23) is damaged the same
/// way: it is kept aside before the next flush, and the keys that did read stay in force.
class Settings {
  public:
    /// The store the game uses.
    static Settings& shared();

    /// The value stored under `key`, 0 when absent. The file is read on first use.
    int getInteger(const std::string& key) const;

    /// Sets `key` to `value` in memory; flush() makes it persistent.
    void setInteger(const std::string& key, int value);

    /// Rewrites the whole file atomically, through FileWriteQueue: the file follows every write
    /// queued before it. On failure the previous file stays as it was (FileWriteQueue::finish
    /// reports it, SaveStatus tells the player) and the write is held for a retry. A directory
    /// at the file's name is moved aside as "settings.plist.unreadable" at the first failed
    /// write. An unreadable file that cannot be kept aside is not overwritten either.
    void flush();

    /// Forgets the values in memory; the next use reads the file again (a simulated restart
    /// in tests, and needed after FileUtils::setWritableDir).
    void reload();

    /// Whether the value of `key` is unknown: the file was there but damaged when it was read,
    /// and `key` neither read from it nor was set since. (A missing file is no loss: every key
    /// is known to be 0.)
    bool isUnknown(const std::string& key) const;

  private:
    void ensureLoaded() const;

    mutable bool loaded_ = false;
    mutable std::map<std::string, int> values_;
    mutable bool unreadableOnDisk_ = false;  // the file there could not be read, and is not kept yet
    mutable bool damagedWhenRead_ = false;   // values may have been lost with the file
};

}  // namespace eng
