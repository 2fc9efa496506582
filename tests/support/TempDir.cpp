#include "support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace eng_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessellon-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

namespace {

void makeOwnerWritable(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
}

}  // namespace

TempDir::~TempDir() {
    // Tests leave read-only directories behind; open them up first so that everything can go.
    // The iterator descends after an entry is visited, so each directory is opened in time.
    makeOwnerWritable(path_);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) makeOwnerWritable(it->path());
    std::filesystem::remove_all(path_, ec);
}

}  // namespace eng_test
