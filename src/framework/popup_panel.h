#pragma once
// The base of most popups. Its creation step plays the open animation, all on unscaled time so popups
// open during a pause: the dimmer "bg" (an image anywhere below) fades in, the direct child "frame" drops
// in with a bounce, the subclass's pop-in placements scale up one after another, and the direct child
// "HidePage" is shown. Close hides "HidePage", destroys the popup and raises onClose. Every node the
// animation looks for is optional. Subclasses that override OnCreate call this one first.

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/object.h"

namespace halvik {

class PopupPanel : public engine::Component {
 public:
  engine::Event<> onClose;

  void OnCreate() override;
  // The placements to pop in, 0.3 s apart; none by default.
  virtual std::vector<engine::Node*> popupTransforms() { return {}; }
  void Close();

 protected:
  engine::Ref<engine::Node> hidePage_;
};

}  // namespace halvik
