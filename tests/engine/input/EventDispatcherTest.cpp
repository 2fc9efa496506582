/*
 * Drives the shared dispatcher with made-up touches and key releases, and compares the callbacks
 * that ran, in order, with an expected list. The fixture's `listen` builds a listener that writes
 * to `log`, adds it to the dispatcher and keeps its registration in a map under the same name, so
 * erasing a map entry removes that listener. Tests then read the log with `takeLog`, which also
 * empties it for the next gesture. Where a test needs other captures or another owner, it builds
 * the listener by hand and holds the registration itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "support/StageFixture.h"

namespace {

using eng::Director;
using eng::EventDispatcher;
using eng::KeyboardListener;
using eng::KeyCode;
using eng::ListenerRegistration;
using eng::RefPtr;
using eng::Touch;
using eng::TouchListener;

// Listeners that write what they receive into one shared log, as "name:event".
class TouchInput : public eng_test::StageFixture {
  protected:
    // Each registration was given the dispatcher's address and removes its listener through it, so
    // they go before the base class tears down. The listeners' lambdas capture `this` and must not
    // stay registered longer than the fixture.
    void TearDown() override {
        registrations.clear();
        StageFixture::TearDown();
    }

    static EventDispatcher& events() { return Director::shared().eventDispatcher(); }

    /// A listener that claims the touch when `claims`, logs every event, and registers itself.
    TouchListener& listen(const std::string& name, int priority, bool claims, bool swallows = false) {
        RefPtr<TouchListener> l = TouchListener::create();
        l->swallowTouches = swallows;
        l->onTouchBegan = [this, name, claims](Touch&) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch&) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch&) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch&) { log.push_back(name + ":cancelled"); };
        events().addTouchListener(l, priority);
        // For a name already in the map, this assignment drops the older listener, after the new
        // one has been added.
        registrations[name] = ListenerRegistration(&events(), l);
        // The local pointer ends here, so the reference holds only as long as the listener stays
        // registered. Tests use it to swap in other callbacks.
        return *l;
    }
    // The exchange leaves `log` empty, so each expectation sees only the events since the previous
    // call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    // One whole gesture under a single id: it begins at `at`, then moves and ends 5 units to the
    // right, by default from (100, 100) to (105, 100).
    static void tap(int id = 0, eng::Vec2 at = {100, 100}) {
        events().touchBegan(id, at);
        events().touchMoved(id, at + eng::Vec2{5, 0});
        events().touchEnded(id, at + eng::Vec2{5, 0});
    }

    std::vector<std::string> log;
    std::map<std::string, ListenerRegistration> registrations;
};

using Log = std::vector<std::string>;

// The listeners are added out of order, so the expected log proves the sorting. The two at -10 tie
// and keep the order in which they were added. All of them decline, which lets the touch travel
// down the whole list.
TEST_F(TouchInput, FixedPrioritiesAreServedInAscendingOrder) {
    listen("p5", 5, false);
    listen("p-2000", -2000, false);
    listen("p-10a", -10, false);
    listen("p0", 0, false);
    listen("p-10b", -10, false);
    listen("p-1999", -1999, false);
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(takeLog(),
              (Log{"p-2000:began", "p-1999:began", "p-10a:began", "p-10b:began", "p0:began", "p5:began"}));
}

// Returning true from began is the claim. "declines" hears nothing after began, and the swallowing
// claimer at 3 stops the walk, so "afterSwallow" at 4 is never asked. Both claimers then get the
// move and the end, still in priority order.
TEST_F(TouchInput, ClaimersAloneReceiveTheRestOfTheirTouch) {
    listen("declines", 1, false);
    listen("claims", 2, true);
    listen("claimsAndSwallows", 3, true, true);
    listen("afterSwallow", 4, true);
    tap();
    EXPECT_EQ(takeLog(), (Log{"declines:began", "claims:began", "claimsAndSwallows:began", "claims:moved",
                              "claimsAndSwallows:moved", "claims:ended", "claimsAndSwallows:ended"}));
    // A cancel takes the place of the end: the claimers get cancelled and no ended.
    events().touchBegan(3, {1, 1});
    events().touchCancelled(3, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"declines:began", "claims:began", "claimsAndSwallows:began", "claims:cancelled",
                              "claimsAndSwallows:cancelled"}));
}

// `swallowTouches` has no effect without a claim. The first listener sets it but returns false, so
// the touch goes on to priority 2, which claims it and keeps it from priority 3.
TEST_F(TouchInput, OnlyAClaimedTouchIsSwallowed) {
    listen("swallowsButDeclines", 1, false, true);
    listen("swallows", 2, true, true);
    listen("later", 3, true);
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(takeLog(), (Log{"swallowsButDeclines:began", "swallows:began"}));
}

TEST_F(TouchInput, TouchesAreTrackedSeparatelyById) {
    TouchListener& left = listen("left", 1, false);
    // Claims by position: touch 1 at x = 100 is below 240 and gets two claimers, while touch 2 at
    // x = 300 is left to "any" alone.
    left.onTouchBegan = [this](Touch& t) {
        log.push_back("left:began");
        return t.getLocation().x < 240;
    };
    listen("any", 2, true);
    events().touchBegan(1, {100, 100});
    events().touchBegan(2, {300, 100});
    // Touch 1 is still down here, yet "left" must not hear this move, because its claim covers
    // touch 1 only.
    events().touchMoved(2, {310, 100});
    events().touchEnded(1, {100, 100});
    events().touchEnded(2, {310, 100});
    EXPECT_EQ(takeLog(), (Log{"left:began", "any:began", "left:began", "any:began", "any:moved", "left:ended",
                              "any:ended", "any:ended"}));
    // Moves and ends of a touch nobody claimed, or that already ended, reach nobody.
    events().touchMoved(7, {1, 1});
    events().touchEnded(2, {1, 1});
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(TouchInput, TheTouchCarriesItsStartPreviousAndCurrentLocation) {
    std::vector<Touch> seen;
    RefPtr<TouchListener> l = TouchListener::create();
    l->onTouchBegan = [&](Touch& t) {
        // Stores a copy, so each entry keeps the locations as they were during that callback.
        seen.push_back(t);
        return true;
    };
    l->onTouchMoved = [&](Touch& t) { seen.push_back(t); };
    l->onTouchEnded = [&](Touch& t) { seen.push_back(t); };
    events().addTouchListener(l, 0);
    // Declared after `seen` and therefore destroyed before it, so the listener is gone before the
    // vector its lambdas refer to.
    ListenerRegistration reg(&events(), l);
    events().touchBegan(4, {10, 20});
    events().touchMoved(4, {30, 40});
    events().touchEnded(4, {50, 60});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].getPreviousLocation(), (eng::Vec2{10, 20}));
    EXPECT_EQ(seen[1].getLocation(), (eng::Vec2{30, 40}));
    EXPECT_EQ(seen[2].getPreviousLocation(), (eng::Vec2{30, 40}));
    EXPECT_EQ(seen[2].getLocation(), (eng::Vec2{50, 60}));
    // The start stays at the point of began, while the previous location steps along: (10, 20) at
    // the move, then (30, 40) at the end.
    for (const Touch& t : seen) {
        EXPECT_EQ(t.getStartLocation(), (eng::Vec2{10, 20}));
        EXPECT_EQ(t.getId(), 4);
    }
}

TEST_F(TouchInput, ListenersRemovedInsideAHandlerGetNothingMore) {
    TouchListener& first = listen("first", 1, true);
    listen("second", 2, true);
    listen("third", 3, true);
    // The first touch: everyone claims. Its move removes "second" (and "first" itself).
    events().touchBegan(0, {1, 1});
    // Replaced after began, so all three claims on touch 0 already stand when the removals happen.
    first.onTouchMoved = [this](Touch&) {
        log.push_back("first:moved");
        // This runs in the middle of delivering the move. "second" has claimed the touch but must
        // be skipped in this same pass, and "third" must still be reached although the list
        // changes under the loop. The lambda's own listener goes last, and nothing captured is
        // used after that.
        registrations.erase("second");
        registrations.erase("first");
    };
    events().touchMoved(0, {2, 2});
    events().touchEnded(0, {2, 2});
    EXPECT_EQ(takeLog(), (Log{"first:began", "second:began", "third:began", "first:moved", "third:moved",
                              "third:ended"}));
    EXPECT_EQ(events().touchListenerCount(), 1u);
    tap();
    EXPECT_EQ(takeLog(), (Log{"third:began", "third:moved", "third:ended"}));
}

TEST_F(TouchInput, AHandlerMayDestroyTheObjectThatOwnsItsListener) {
    // A popup whose close button deletes the popup from inside the button's own handler.
    struct Popup {
        // Ties the button to the popup: destroying the popup unregisters the listener.
        ListenerRegistration registration;
        std::vector<std::string>* log = nullptr;
    };
    auto popup = std::make_unique<Popup>();
    popup->log = &log;
    RefPtr<TouchListener> button = TouchListener::create();
    button->onTouchBegan = [](Touch&) { return true; };
    // The `unique_ptr` is captured by reference, so `reset` destroys the popup while this lambda
    // is still running. The log entry has to come first because it is reached through the popup.
    button->onTouchEnded = [&popup](Touch&) {
        popup->log->push_back("closing");
        popup.reset();
    };
    events().addTouchListener(button, -2000);
    popup->registration = ListenerRegistration(&events(), button);
    // Gives up the test's own reference, so it cannot be what keeps the button alive during its
    // callback.
    button.reset();
    listen("below", -10, true);
    tap();
    EXPECT_EQ(popup, nullptr);
    // The button claims without swallowing, so "below" follows the touch too and still gets its
    // ended after the popup is gone. On the second tap only "below" is left.
    EXPECT_EQ(takeLog(), (Log{"below:began", "below:moved", "closing", "below:ended"}));
    tap();
    EXPECT_EQ(takeLog(), (Log{"below:began", "below:moved", "below:ended"}));
}

TEST_F(TouchInput, ListenersAddedInsideAHandlerWaitForTheNextEvent) {
    TouchListener& opener = listen("opener", 10, true);
    opener.onTouchBegan = [this](Touch&) {
        log.push_back("opener:began");
        // The new listener's priority of -2000 puts it ahead of the opener, yet it hears nothing
        // of the running tap: it was not there for began, so it has no claim to the move and end.
        // On the next tap it comes first and swallows, which silences the opener.
        if (!registrations.count("popup")) listen("popup", -2000, true, true);
        return true;
    };
    tap();
    EXPECT_EQ(takeLog(), (Log{"opener:began", "opener:moved", "opener:ended"}));
    tap();
    EXPECT_EQ(takeLog(), (Log{"popup:began", "popup:moved", "popup:ended"}));
}

TEST_F(TouchInput, ARegistrationRemovesItsListenerWhenDestroyed) {
    listen("kept", 1, false);
    {
        // The move hands over the duty to remove the listener. When the inner scope ends, `moved`
        // is destroyed and the count falls from 1 to 0.
        ListenerRegistration moved = std::move(registrations.at("kept"));
        registrations.erase("kept");  // the moved-from registration removes nothing
        EXPECT_TRUE(moved.active());
        EXPECT_EQ(events().touchListenerCount(), 1u);
        events().touchBegan(0, {1, 1});
        EXPECT_EQ(takeLog(), Log{"kept:began"});
    }
    EXPECT_EQ(events().touchListenerCount(), 0u);
    events().touchBegan(1, {1, 1});
    EXPECT_TRUE(takeLog().empty());

    // Assigning over a registration removes the listener it held.
    listen("replaced", 1, false);
    listen("other", 2, false);
    // "other" lives on under the key "replaced", and its own entry is left inactive.
    registrations.at("replaced") = std::move(registrations.at("other"));
    events().touchBegan(2, {1, 1});
    EXPECT_EQ(takeLog(), Log{"other:began"});
}

TEST_F(TouchInput, ADisabledDispatcherDropsEverything) {
    listen("claims", 1, true);
    RefPtr<KeyboardListener> keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode) { log.push_back("key"); };
    events().addKeyboardListener(keys, -20);
    ListenerRegistration keyRegistration(&events(), keys);
    // Events that arrive while disabled are dropped, not queued: after enabling, the log holds one
    // tap and one key, with nothing replayed from before.
    events().setEnabled(false);
    tap();
    events().keyPressed(KeyCode::Back);
    events().keyReleased(KeyCode::Back);
    EXPECT_TRUE(takeLog().empty());
    events().setEnabled(true);
    tap();
    events().keyReleased(KeyCode::Back);
    EXPECT_EQ(takeLog(), (Log{"claims:began", "claims:moved", "claims:ended", "key"}));
}

TEST_F(TouchInput, KeyReleasesReachKeyboardListenersInPriorityOrder) {
    std::vector<std::string> keysLog;
    std::vector<ListenerRegistration> regs;
    for (int priority : {5, -20, 0}) {
        RefPtr<KeyboardListener> l = KeyboardListener::create();
        l->onKeyReleased = [&keysLog, priority](KeyCode k) {
            keysLog.push_back(std::to_string(priority) + (k == KeyCode::Back ? ":back" : ":other"));
        };
        events().addKeyboardListener(l, priority);
        // When the vector grows, it moves the earlier registrations to new storage. Their
        // listeners stay registered, since a moved-from registration removes nothing.
        regs.emplace_back(&events(), l);
    }
    events().keyReleased(KeyCode::Back);
    events().keyReleased(KeyCode::Other);
    EXPECT_EQ(keysLog, (Log{"-20:back", "0:back", "5:back", "-20:other", "0:other", "5:other"}));
    // Index 1 follows from the order of adding: 5, -20, 0. `erase` moves the entry for 0 over it,
    // which removes the -20 listener, then destroys the emptied last slot without effect.
    regs.erase(regs.begin() + 1);  // the -20 one
    keysLog.clear();
    events().keyReleased(KeyCode::Back);
    EXPECT_EQ(keysLog, (Log{"0:back", "5:back"}));
}

}  // namespace
