#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tessellon_fuzz {

/// A directory of this process's own, `name` under one fresh directory in the system's
/// temporary directory ($TMPDIR), made on first use. The whole tree is removed when the
/// process ends normally; a crash leaves it behind for the caller's $TMPDIR to clean.
const std::filesystem::path& scratchDir(const char* name);

/// Replaces `file` with the bytes, plainly (the targets read files back, they do not test the
/// atomic writer). False when the file cannot be written.
bool writeBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

}  // namespace tessellon_fuzz
