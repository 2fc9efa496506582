#pragma once

#include <string>

#include "services/MessageBridge.h"

namespace tessellon::web {

/// The bridge's receiver on the web: every outgoing message's JSON text goes to the page's
/// script (window.tessellon.receiveCppMessage), which is the platform side there. Its answers
/// come back through tessellon_web_receive, the same incoming path a phone's platform side uses.
class WebPlatformSide : public BridgeReceiver {
  public:
    void receiveCppMessage(const std::string& json) override;
};

}  // namespace tessellon::web
