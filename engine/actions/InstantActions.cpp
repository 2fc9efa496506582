/*
 * Carries out the one-shot actions: each execute() makes a single change to target_ or, for
 * CallFunc, calls the stored function.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace eng {

void Show::execute() {
    target_->setVisible(true);
}
void Hide::execute() {
    target_->setVisible(false);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
    // Calling an empty std::function would throw.
    if (fn_) fn_();
}

void RemoveSelf::execute() {
    target_->removeFromParent(true);
}

}  // namespace eng
