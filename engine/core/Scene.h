#pragma once

#include "engine/core/Node.h"

namespace eng {

/// The root of a screen: a node that fills the design area; the director runs one at a time.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();

  protected:
    Scene();
};

}  // namespace eng
