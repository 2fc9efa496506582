/*
 * Encodes outgoing calls as JSON text for one receiver and dispatches incoming texts to callbacks
 * kept in registration order. An incoming text is parsed, matched by selector, then either run at
 * once or queued as an action on its target node. The callback list has no lock, so other threads
 * must enter through postFromPlatform.
 */
#include "services/MessageBridge.h"

#include <algorithm>
#include <utility>

#include "engine/actions/InstantActions.h"
#include "engine/base/MainThreadQueue.h"
#include "services/BridgeMessages.h"

namespace tessellon {

namespace {

using nlohmann::json;

// Deeper texts are dropped: copying and destroying a json value recurse once per level.
constexpr int kMaxIncomingDepth = 64;

// Parses an incoming text without exceptions; discarded when it is not JSON or nests too deep.
json parseIncoming(std::string_view text) {
    if (text.size() > MessageBridge::kMaxIncomingBytes) return json(json::value_t::discarded);
    bool tooDeep = false;
    // Returning false makes the parser leave out only the value at hand, which would yield a
    // partial document; the flag lets the whole text be rejected.
    const json::parser_callback_t watchDepth = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxIncomingDepth) tooDeep = true;
        return !tooDeep;
    };
    json parsed = json::parse(text.begin(), text.end(), watchDepth, false);
    if (tooDeep) return json(json::value_t::discarded);
    return parsed;
}

}  // namespace

MessageBridge& MessageBridge::shared() {
    // Never destroyed: the desktop's dialog thread may still post an answer while the process ends.
    static MessageBridge* bridge = new MessageBridge;
    return *bridge;
}

void MessageBridge::setReceiver(BridgeReceiver* receiver) {
    receiver_ = receiver;
}

void MessageBridge::setTap(std::function<void(const std::string&)> tap) {
    tap_ = std::move(tap);
}

std::string MessageBridge::encode(const std::string& name, const nlohmann::json& params) {
    json envelope = json::object();
    envelope[bridge::envelope::kCallingMethodName] = name;
    envelope[bridge::envelope::kCallingMethodParams] = params.is_null() ? json::object() : params;
    // Texts such as the remote link may hold invalid UTF-8: replace it instead of throwing.
    return envelope.dump(-1, ' ', true, json::error_handler_t::replace);
}

bool MessageBridge::send(const std::string& name, const nlohmann::json& params) {
    if (name.empty()) return false;
    const std::string text = encode(name, params);
    // The tap runs before the receiver, so a log shows a message ahead of anything the receiver
    // does in response. The result is true even with no receiver set.
    if (tap_) tap_(text);
    if (receiver_) receiver_->receiveCppMessage(text);
    return true;
}

void MessageBridge::registerCallback(const std::string& group, const std::string& selector, BridgeCallback fn,
                                     eng::Node* target) {
    if (!fn) return;
    dropEntriesOfDestroyedTargets();
    // hasTarget is stored because a null weak pointer alone can't tell "registered without a
    // target" from "target destroyed". Duplicate selectors are kept, and the earliest living one
    // answers.
    callbacks_.push_back(Entry{group, selector, std::move(fn), eng::WeakPtr<eng::Node>(target),
                               target != nullptr, nextEntryId_++});
}

void MessageBridge::removeGroup(const std::string& group) {
    std::erase_if(callbacks_, [&group](const Entry& e) { return e.group == group; });
}

// Being const, this can't purge dead entries, so it tests isAlive itself.
bool MessageBridge::hasCallback(const std::string& selector) const {
    return std::any_of(callbacks_.begin(), callbacks_.end(),
                       [&selector](const Entry& e) { return e.selector == selector && isAlive(e); });
}

void MessageBridge::receiveFromPlatform(std::string_view text) {
    json message = parseIncoming(text);
    if (!message.is_object()) return;
    const auto name = message.find(bridge::envelope::kCallingMethodName);
    if (name == message.end() || !name->is_string()) return;
    // Must come before the search: a dead entry would hide a later living one with the same
    // selector, and its null target would be dereferenced below.
    dropEntriesOfDestroyedTargets();
    const auto entry = std::find_if(callbacks_.begin(), callbacks_.end(), [&name](const Entry& e) {
        return e.selector == name->get_ref<const std::string&>();
    });
    if (entry == callbacks_.end()) return;

    const auto paramsIt = message.find(bridge::envelope::kCallingMethodParams);
    json params = paramsIt == message.end() ? json() : std::move(*paramsIt);
    // A copy of the function: the callback may remove its own group while it runs.
    BridgeCallback fn = entry->fn;
    if (!entry->hasTarget) {
        fn(nullptr, params);
        return;
    }
    eng::Node* target = entry->target.get();
    // The action holds the id, not the entry, since the list may change before it runs. If entry 7
    // is removed and its selector registered again as 8, the pending action looks for 7 and does
    // nothing.
    target->runAction(eng::CallFunc::create(
        [fn = std::move(fn), params = std::move(params), watched = entry->target, id = entry->id] {
            eng::Node* alive = watched.get();
            if (alive && MessageBridge::shared().isRegistered(id)) fn(alive, params);
        }));
}

void MessageBridge::postFromPlatform(std::string json) {
    // Checked before queueing so that an oversized text never waits in the queue; parseIncoming
    // repeats the test for direct calls.
    if (json.size() > kMaxIncomingBytes) return;
    eng::MainThreadQueue::shared().post(
        [text = std::move(json)] { MessageBridge::shared().receiveFromPlatform(text); });
}

// nextEntryId_ keeps counting, so an action still pending from before can't match a registration
// made afterwards.
void MessageBridge::reset() {
    callbacks_.clear();
    receiver_ = nullptr;
    tap_ = nullptr;
}

bool MessageBridge::isAlive(const Entry& e) {
    return !e.hasTarget || e.target.get() != nullptr;
}

bool MessageBridge::isRegistered(std::uint64_t id) const {
    return std::any_of(callbacks_.begin(), callbacks_.end(), [id](const Entry& e) { return e.id == id; });
}

void MessageBridge::dropEntriesOfDestroyedTargets() {
    std::erase_if(callbacks_, [](const Entry& e) { return !isAlive(e); });
}

}  // namespace tessellon
