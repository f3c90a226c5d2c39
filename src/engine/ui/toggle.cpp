/*
 * Keeps a toggle's on state, its checkmark and its group's exclusivity in step. A click goes
 * through Set, which may refuse to turn off the last one on, then updates the checkmark, has the
 * group turn the others off, and finally raises onValueChanged. The group holds plain pointers to
 * its toggles, so they register on joining or enabling and unregister on leaving or destruction.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/template_fields.h"

namespace engine::ui {

Toggle::~Toggle() {
  // The group's list would otherwise keep a dangling pointer. Unregistering again after OnDestroy
  // does nothing.
  if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = Ref<Graphic>(graphic);
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->Unregister(*this);
  group_ = Ref<ToggleGroup>(group);
  if (group) {
    group->Register(*this);
    // A toggle that joins while on wins: the others in the group go off and raise their events.
    if (isOn_) group->NotifyToggleOn(*this, true);
  }
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* group = group_.get();
  // The last one on in a group that must keep one stays on.
  if (!value && group && isActiveAndEnabled() && !group->allowSwitchOff) {
    bool othersOn = false;
    for (Toggle* t : group->toggles_) othersOn = othersOn || (t != this && t->isOn_);
    if (!othersOn) return;
  }
  isOn_ = value;
  ShowGraphic();
  // The others go off first, so when this toggle's listeners run the group already has its new
  // state.
  if (value && group && isActiveAndEnabled()) group->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) {
    Color tint = g->tint();
    // Only alpha changes, so the checkmark keeps its colour.
    tint.a = isOn_ ? 1.0f : 0.0f;
    g->SetTint(tint);
  }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    // Templates set group_ directly, without SetGroup, so registration happens here.
    g->Register(*this);
    if (isOn_) g->NotifyToggleOn(*this, true);
  }
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_)
    if (t->isOn()) on.push_back(t);
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Lifts the keep-one rule for the loop, or the last toggle would refuse to go off.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Loops over a copy, because a listener may add or remove toggles and so alter toggles_.
  for (Toggle* t : std::vector<Toggle*>(toggles_)) {
    if (t == &toggle || !t->isOn_) continue;
    // Written directly rather than through Set, so the keep-one check isn't run for toggles that
    // are being replaced.
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

// graphic: the checkmark. group: a node with a ToggleGroup.
const FieldList& Toggle::TemplateFields() {
  static const FieldList list = fields::Join(Selectable::TemplateFields(), {
      fields::Member("isOn", &Toggle::isOn_),
      fields::ComponentRef("graphic", &Toggle::graphic_),
      fields::ComponentRef("group", &Toggle::group_),
  });
  return list;
}

Json Toggle::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const FieldList& ToggleGroup::TemplateFields() {
  static const FieldList list{fields::Member("allowSwitchOff", &ToggleGroup::allowSwitchOff)};
  return list;
}

Json ToggleGroup::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Toggle, Toggle::TemplateFields());
HALVIK_COMPONENT(ToggleGroup, ToggleGroup::TemplateFields());

}  // namespace engine::ui
