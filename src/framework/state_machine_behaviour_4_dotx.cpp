/*
 * Compares each animator layer with the state remembered from the frame before and turns the
 * differences into events.
 */
#include "framework/state_machine_behaviour_4_dotx.h"

#include "engine/node.h"

namespace halvik {

void StateMachineBehaviour4DotX::OnLateUpdate() {
  auto* animator = node().Get<engine::Animator>();
  if (!animator) return;
  layers_.resize(static_cast<std::size_t>(animator->layerCount()));
  for (int i = 0; i < animator->layerCount(); ++i) {
    Layer& layer = layers_[static_cast<std::size_t>(i)];
    bool fading = animator->IsInTransition(i);
    // During a fade the destination counts as the state, so entry is raised when the fade starts.
    engine::AnimatorStateInfo target =
        fading ? animator->GetNextAnimatorStateInfo(i) : animator->GetCurrentAnimatorStateInfo(i);
    if (!target.valid) continue;
    if (!layer.known || layer.state.fullPathHash != target.fullPathHash) {
      if (layer.known) onStateExit.Invoke(i, layer.state);
      layer.known = true;
      layer.completed = false;
      layer.state = target;
      onStateEnter.Invoke(i, target);
    }
    layer.state = target;
    if (!layer.completed) {
      // On a direct switch entry and completion fire in the same frame, and updates begin with the
      // next.
      if (!fading) {
        layer.completed = true;
        onStateEnterCompleted.Invoke(i, target);
      }
    } else {
      onStateUpdate.Invoke(i, target);
    }
  }
}

}  // namespace halvik
