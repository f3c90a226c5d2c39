#pragma once
// Pointer events. A component receives an event by implementing its handler interface; the event system
// finds handlers on the node under the pointer or, for press, click, drag and scroll, on its nearest
// ancestor that has one (enter and exit go to each node the pointer enters or leaves). Every handler call
// is guarded: a throw is logged and the other handlers still run.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine::ui {

class Graphic;

enum class PointerButton { Left, Right, Middle };

class PointerEventData {
 public:
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // since the last frame
  Vector2 pressPosition;  // where the current press began
  Vector2 scrollDelta;
  int clickCount = 0;     // presses in a row on the same node, each within 0.3 s of the last
  double clickTime = 0;   // unscaled time of the last press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;  // a potential-drag handler may turn it off to drag at once

  Ref<Node> hitNode;       // the node under the pointer this frame
  Ref<Graphic> hitGraphic;
  Vector3 hitWorldPosition;
  Ref<Node> enterNode;     // the node the pointer is over, as enter/exit saw it
  Ref<Node> pressNode;     // the node that took the press (its handler), until release
  Ref<Node> rawPressNode;  // the node hit at the press
  Ref<Node> lastPressNode;
  Ref<Node> dragNode;      // the node whose drag handler gets the drags
  std::vector<Ref<Node>> hovered;

  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
// The selected node (the one a press last selected) hears when it loses the selection.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {

// Handlers of type H on the node: enabled components on an active node.
template <class H>
std::vector<H*> HandlersOn(const Node& node) {
  std::vector<H*> out;
  if (!node.activeInHierarchy()) return out;
  for (const auto& c : node.components()) {
    if (!c->enabled() || c->destroyPending()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
  return out;
}

template <class H>
bool CanHandle(const Node* node) {
  return node && !HandlersOn<H>(*node).empty();
}

// The node itself or its nearest ancestor with a handler of type H.
template <class H>
Node* GetEventHandler(Node* node) {
  for (Node* n = node; n; n = n->parent())
    if (CanHandle<H>(n)) return n;
  return nullptr;
}

void Guard(Component* component, std::string_view step, const std::function<void()>& call);

// Calls every handler of type H on the node; false when there was none.
template <class H, class... A, class... B>
bool Execute(Node* node, std::string_view step, void (H::*method)(A...), B&... args) {
  if (!node) return false;
  auto handlers = HandlersOn<H>(*node);
  for (H* h : handlers) {
    auto* component = dynamic_cast<Component*>(h);
    Ref<Component> alive(component);
    if (!alive || !component->enabled()) continue;
    Guard(component, step, [&] { (h->*method)(args...); });
  }
  return !handlers.empty();
}

// Execute on the first node from `node` upwards that has a handler; that node, or null.
template <class H, class... A, class... B>
Node* ExecuteHierarchy(Node* node, std::string_view step, void (H::*method)(A...), B&... args) {
  Node* target = GetEventHandler<H>(node);
  if (target) Execute(target, step, method, args...);
  return target;
}

}  // namespace ExecuteEvents

}  // namespace engine::ui
