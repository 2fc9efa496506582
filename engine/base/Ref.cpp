/*
 * Creates the life token on first request, so unwatched objects allocate none.
 */
#include "engine/base/Ref.h"

namespace eng {

Ref::~Ref() = default;

std::weak_ptr<void> Ref::lifeToken() const {
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
}

}  // namespace eng
