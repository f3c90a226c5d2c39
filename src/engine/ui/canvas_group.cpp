/*
 * Walks from a node up through its ancestors and combines the enabled groups found there into one
 * answer, stopping early at a group that ignores those above it.
 */
#include "engine/ui/canvas_group.h"

#include "engine/template_fields.h"

namespace engine::ui {

namespace {

// The group on a node: every group's node has a Rect, which knows its node's UI parts.
const CanvasGroup* GroupOn(const Node& node) {
  const Rect* rect = Rect::Of(node);
  const CanvasGroup* group = rect ? rect->parts().group : nullptr;
  // A disabled group counts as no group at all, so its ignoreParentGroups has no effect either.
  return group && group->enabled() ? group : nullptr;
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const Node& node) {
  for (const Node* n = &node; n; n = n->parent()) {
    const CanvasGroup* group = GroupOn(*n);
    if (!group) continue;
    // Tested before ignoreParentGroups, so a group that is itself not interactable still blocks.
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
    // Multiplied before the stop below, so the stopping group's own alpha counts: 0.5, then 0.5
    // with ignoreParentGroups, gives 0.25 whatever lies above.
    alpha *= group->alpha_;
    if (group->ignoreParentGroups_) return alpha;
  }
  return alpha;
}

const FieldList& CanvasGroup::TemplateFields() {
  static const FieldList list{
      fields::Custom<CanvasGroup>(
          "alpha",
          [](CanvasGroup& group, const Json& j, const std::string& key, TemplateContext&) {
            float alpha = group.alpha_;
            fields::Read(j, key, alpha);
            // Goes through SetAlpha so template values are clamped too: 1.5 becomes 1.
            group.SetAlpha(alpha);
          },
          [](const CanvasGroup& group, const Node&) -> Json { return group.alpha_; }),
      fields::Member("interactable", &CanvasGroup::interactable_),
      fields::Member("blocksRaycasts", &CanvasGroup::blocksRaycasts_),
      fields::Member("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_),
  };
  return list;
}

Json CanvasGroup::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(CanvasGroup, CanvasGroup::TemplateFields());

}  // namespace engine::ui
