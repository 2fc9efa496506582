// libFuzzer entry point; the body is shared with the replay test (fuzz/targets/).

#include "fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tessellon_fuzz::fuzzSavedGame(data, size);
}
