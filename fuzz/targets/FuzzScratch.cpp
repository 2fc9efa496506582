/*
 * A function-local static owns the temporary root, so the first scratchDir call creates it and
 * static destruction removes it, while a map keeps one path per name.
 */
#include "fuzz/targets/FuzzScratch.h"

#include <stdlib.h>

#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace tessellon_fuzz {

namespace fs = std::filesystem;

namespace {

// Owns the process's temporary tree and removes it at exit.
class ScratchRoot {
  public:
    ScratchRoot() {
        std::error_code ec;
        // mkdtemp rewrites the X's in place; if it fails, root_ stays empty and the destructor
        // removes nothing.
        std::string pattern = (fs::temp_directory_path(ec) / "tessellon-fuzz-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) root_ = pattern;
    }
    ~ScratchRoot() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const fs::path& sub(const char* name) {
        // Map nodes never move, so a returned reference stays valid while other names are added.
        auto [it, made] = subs_.try_emplace(name, root_ / name);
        if (made) {
            std::error_code ec;
            fs::create_directories(it->second, ec);
        }
        return it->second;
    }

  private:
    fs::path root_;
    std::map<std::string, fs::path> subs_;
};

}  // namespace

const fs::path& scratchDir(const char* name) {
    static ScratchRoot root;
    return root.sub(name);
}

bool writeBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Flushing first lets an error on bytes still buffered reach the result.
    return static_cast<bool>(out.flush());
}

}  // namespace tessellon_fuzz
