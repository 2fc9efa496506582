// Answers from the platform side are outside data: any text must be either delivered to its
// callback or dropped, never crash, and whatever is delivered must encode again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/MessageBridge.h"

namespace {

void reencode(eng::Node*, const nlohmann::json& params) {
    (void)tessellon::MessageBridge::encode("callBackRequestGame", params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessellon::MessageBridge& bridge = tessellon::MessageBridge::shared();
    bridge.reset();
    // Without a target the callback runs at once, inside receiveFromPlatform.
    bridge.registerCallback("RateGameSelectors", "callBackRequestGame", reencode, nullptr);
    bridge.registerCallback("Other", "answer", reencode, nullptr);
    bridge.receiveFromPlatform(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
