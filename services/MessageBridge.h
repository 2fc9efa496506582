#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace tessellon {

/// The platform side's receiver of outgoing messages. On a phone this is the static method
/// "ReceiveCppMessage" with the signature "(Ljava/lang/String;)V"; on the desktop it is the
/// desktop platform side. It gets one compact JSON text per message.
class BridgeReceiver {
  public:
    virtual ~BridgeReceiver() = default;
    virtual void receiveCppMessage(const std::string& json) = 0;
};

/// Answer callbacks get their target node and the answer's parameters converted from JSON.
using BridgeCallback = std::function<void(eng::Node* target, const nlohmann::json& params)>;

/// The message bridge between the game and the platform side of the app.
///
/// Outgoing: {"calling_method_name": name, "calling_method_params": params} as one compact JSON
/// text with non-ASCII characters escaped, handed synchronously to the receiver. A message with
/// an empty name is not sent.
///
/// Incoming: a JSON text of the same two members. The first callback registered under that
/// selector name runs with its target and the parameters, as a one-step action on the target
/// (so on the main thread, during the next frame); a callback without target runs at once.
/// Unknown selectors, texts that are not JSON objects, texts over 64 KiB and texts nested
/// deeper than 64 levels are dropped.
///
/// Main thread only, except postFromPlatform. A callback whose target has been destroyed counts
/// as removed. An answer already turned into an action is dropped if its callback is removed
/// (its group, or its target's destruction) before the action runs.
class MessageBridge {
  public:
    static constexpr std::size_t kMaxIncomingBytes = 64 * 1024;

    static MessageBridge& shared();

    /// Not owned; null drops every outgoing message.
    void setReceiver(BridgeReceiver* receiver);
    /// Sees every outgoing JSON text, whether or not a receiver is set (logs, tests).
    void setTap(std::function<void(const std::string&)> tap);

    /// Returns false (and sends nothing) when the name is empty.
    bool send(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
    /// The outgoing text; null parameters become {}, invalid UTF-8 in texts becomes U+FFFD.
    static std::string encode(const std::string& name, const nlohmann::json& params);

    /// The target is watched, not owned: an answer for a destroyed target is dropped.
    void registerCallback(const std::string& group, const std::string& selector, BridgeCallback fn,
                          eng::Node* target);
    void removeGroup(const std::string& group);
    bool hasCallback(const std::string& selector) const;

    /// The native entry point, on the main thread.
    void receiveFromPlatform(std::string_view json);
    /// The same from any thread: the text is handed to the main thread first.
    void postFromPlatform(std::string json);

    /// Forgets every callback, the receiver and the tap (tests).
    void reset();

  private:
    struct Entry {
        std::string group, selector;
        BridgeCallback fn;
        eng::WeakPtr<eng::Node> target;
        bool hasTarget;
        std::uint64_t id;  // tells a pending answer whether its registration still stands
    };
    static bool isAlive(const Entry& e);
    bool isRegistered(std::uint64_t id) const;
    void dropEntriesOfDestroyedTargets();

    std::vector<Entry> callbacks_;
    std::uint64_t nextEntryId_ = 1;
    BridgeReceiver* receiver_ = nullptr;
    std::function<void(const std::string&)> tap_;
};

}  // namespace tessellon
