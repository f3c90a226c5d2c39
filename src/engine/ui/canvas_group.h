#pragma once
// A canvas group fades, disables and hides from pointers a whole subtree: its alpha multiplies into every
// graphic below, interactable false makes every selectable below inert, and blocksRaycasts false lets
// pointers pass through the graphics below. ignoreParentGroups stops the groups above from counting.

#include "engine/ui/rect.h"

namespace engine::ui {

class CanvasGroup : public UIBehaviour, public Describable {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  // Whether the groups on and above `node` allow interaction.
  static bool AllowsInteraction(const Node& node);
  // The product of the alphas of the groups on and above `node`.
  static float AlphaAt(const Node& node);

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
