#include "engine/ui/canvas_group.h"

namespace engine::ui {

namespace {

// The group on a node: every group's node has a Rect, which knows its node's UI parts.
const CanvasGroup* GroupOn(const Node& node) {
  const Rect* rect = Rect::Of(node);
  const CanvasGroup* group = rect ? rect->parts().group : nullptr;
  return group && group->enabled() ? group : nullptr;
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const Node& node) {
  for (const Node* n = &node; n; n = n->parent()) {
    const CanvasGroup* group = GroupOn(*n);
    if (!group) continue;
    if (!group->interactable_) return false;
    if (group->ignoreParentGroups_) return true;
  }
  return true;
}

float CanvasGroup::AlphaAt(const Node& node) {
  float alpha = 1;
  for (const Node* n = &node; n; n = n->parent()) {
    const CanvasGroup* group = GroupOn(*n);
    if (!group) continue;
    alpha *= group->alpha_;
    if (group->ignoreParentGroups_) return alpha;
  }
  return alpha;
}

// Template fields of "CanvasGroup": alpha, interactable, blocksRaycasts, ignoreParentGroups.
void ReadCanvasGroup(CanvasGroup& group, const Json& j, TemplateContext&) {
  float alpha = group.alpha_;
  fields::Read(j, "alpha", alpha);
  group.SetAlpha(alpha);
  fields::Read(j, "interactable", group.interactable_);
  fields::Read(j, "blocksRaycasts", group.blocksRaycasts_);
  fields::Read(j, "ignoreParentGroups", group.ignoreParentGroups_);
}

Json CanvasGroup::Describe(const Node&) const {
  return Json{{"alpha", alpha_},
              {"interactable", interactable_},
              {"blocksRaycasts", blocksRaycasts_},
              {"ignoreParentGroups", ignoreParentGroups_}};
}

HALVIK_COMPONENT(CanvasGroup, ReadCanvasGroup);

}  // namespace engine::ui
