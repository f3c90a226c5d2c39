#pragma once
// A motorcycle model shown in the garage: the preloaded race model made inert (its colliders and its
// rigid body are removed as soon as it is created), so it stands still on the stage.

#include "engine/component.h"

namespace engine {
class Node;
}

namespace halvik {

class MotorcycleTemplate;

class PreviewMotorcycle final : public engine::Component {
 public:
  // The model of `motorTemplate` under `parent`, or null (logged) when its model was not preloaded.
  static PreviewMotorcycle* Create(const MotorcycleTemplate& motorTemplate, engine::Node* parent);

  void OnCreate() override;
};

}  // namespace halvik
