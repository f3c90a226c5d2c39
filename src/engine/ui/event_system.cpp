/*
 * Runs once per frame from FrameBegin: canvases first, then each touch, then the hovering mouse
 * and the wheel. Each pointer has a PointerEventData in pointers_ that carries its press, drag and
 * hover state from one frame to the next. HitTest refreshes the node under the pointer, and the
 * Process methods compare it with the stored state to decide which handlers to call. Handlers can
 * run any code, so nodes are held as Ref and looked up again after calls that may have removed
 * them.
 */
#include "engine/ui/event_system.h"

#include "engine/guard.h"
#include "engine/time.h"
#include "engine/ui/canvas_update.h"

namespace engine::ui {

namespace ExecuteEvents {
// Kept out of the header so that the Execute templates there do not need engine/guard.h.
void Guard(Component* component, std::string_view step, const std::function<void()>& call) {
  Guarded(component->TypeName(), step, call);
}
}  // namespace ExecuteEvents

namespace {

constexpr double kDoubleClickTime = 0.3;
// The mouse's key in pointers_, next to the finger ids of the touches.
constexpr int kHoverPointer = -1;

// The variable exists only for its initializer, which registers the system during static
// initialization.
[[maybe_unused]] const bool kEventSystemRegistered = (Engine::AddSystem(&EventSystem::current(), -100), true);

// Climbs from a and returns the first node that also has b below it, so the nearest shared one.
// Null when either is missing or the trees are separate.
Node* CommonRoot(Node* a, Node* b) {
  if (!a || !b) return nullptr;
  for (Node* t = a; t; t = t->parent())
    if (b->IsChildOf(*t)) return t;
  return nullptr;
}

bool ShouldStartDrag(Vector2 pressed, Vector2 current, float threshold, bool useThreshold) {
  // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 100
  // against 100 and starts the drag.
  return !useThreshold || (pressed - current).sqrMagnitude() >= threshold * threshold;
}

}  // namespace

EventSystem& EventSystem::current() {
  static EventSystem system;
  return system;
}

void EventSystem::Reset() {
  UpdateCanvases();  // the scenes are gone: so is the draw list
  // Pointers and selection are dropped without exit, release or deselect events.
  pointers_.clear();
  selected_.reset();
  dragThreshold_ = 10;
  sendPointerEvents_ = true;
}

void EventSystem::SetSelected(Node* node) {
  if (selected_.get() == node) return;
  Node* old = selected_.get();
  // Changed before the callbacks, so a handler that asks for selected() already gets the new node.
  selected_ = Ref<Node>(node);
  if (old) ExecuteEvents::Execute(old, "OnDeselect", &IDeselectHandler::OnDeselect);
  if (node) ExecuteEvents::Execute(node, "OnSelect", &ISelectHandler::OnSelect);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  for (const auto& [id, data] : pointers_)
    if ((pointerId == -1 || id == pointerId) && data.hitNode) return true;
  return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::FrameBegin() {
  // Done even with pointer events off, and before any hit test, because hits are taken from this
  // pass.
  UpdateCanvases();
  if (!sendPointerEvents_) return;
  bool primaryTouched = false;
  for (const Touch& touch : Input::touches()) {
    if (!sendPointerEvents_) return;  // switched off by a handler of an earlier pointer this frame
    ProcessTouch(touch);
    // Finger 0 takes the place of the mouse for this frame, so the hover step is skipped.
    primaryTouched = primaryTouched || touch.fingerId == 0;
  }
  // The handlers of the last touch may have switched events off after the check in the loop.
  if (!sendPointerEvents_) return;
  if (Input::mousePresent() && !primaryTouched) ProcessHover(Input::mousePosition());
  if (Input::mouseScrollDelta().sqrMagnitude() > 0) ProcessScroll(Input::mouseScrollDelta());
}

void EventSystem::HitTest(PointerEventData& data) {
  RaycastResult hit;
  if (Raycast(data.position, hit)) {
    data.hitNode = Ref<Node>(hit.node);
    data.hitGraphic = Ref<Graphic>(hit.graphic);
    data.hitWorldPosition = hit.worldPosition;
  } else {
    // A miss clears the old hit, so later steps see a null node rather than last frame's.
    data.hitNode.reset();
    data.hitGraphic.reset();
    data.hitWorldPosition = {};
  }
}

void EventSystem::ProcessTouch(const Touch& touch) {
  PointerEventData& data = pointers_[touch.fingerId];
  data.pointerId = touch.fingerId;
  data.button = PointerButton::Left;
  bool pressed = touch.phase == TouchPhase::Began;
  bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  // At the start of a touch the stored position may belong to an earlier touch with the same
  // finger id, so no movement is reported.
  data.delta = pressed ? Vector2{} : touch.position - data.position;
  data.position = touch.position;
  data.scrollDelta = {};
  HitTest(data);
  ProcessPress(data, pressed, released);
  // On release ProcessPress has already ended the drag and sent the exits; a move here would enter
  // the node again.
  if (!released) {
    ProcessMove(data);
    ProcessDrag(data);
  }
}

void EventSystem::ProcessHover(Vector2 position) {
  // The mouse gets only enter and exit here; presses and drags come from touches.
  PointerEventData& data = pointers_[kHoverPointer];
  data.pointerId = kHoverPointer;
  data.delta = position - data.position;
  data.position = position;
  HitTest(data);
  ProcessMove(data);
}

void EventSystem::ProcessScroll(Vector2 delta) {
  auto it = pointers_.find(kHoverPointer);
  // The wheel uses the mouse's data, or finger 0's if the mouse has none. If neither exists, a
  // mouse pointer is made and hit-tested so the scroll has a target.
  if (it == pointers_.end()) it = pointers_.find(0);
  if (it == pointers_.end()) {
    PointerEventData& data = pointers_[kHoverPointer];
    data.pointerId = kHoverPointer;
    data.position = Input::mousePosition();
    HitTest(data);
    it = pointers_.find(kHoverPointer);
  }
  PointerEventData& data = it->second;
  data.scrollDelta = delta;
  ExecuteEvents::ExecuteHierarchy(data.hitNode.get(), "OnScroll", &IScrollHandler::OnScroll, data);
}

void EventSystem::DeselectIfSelectionChanged(Node* current) {
  // A press inside the selected node keeps the selection; a press elsewhere, empty space included,
  // clears it. The newly pressed node is not selected here.
  Node* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
  if (selectable != selected_.get()) SetSelected(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  Node* current = data.hitNode.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.used = false;
    data.pressPosition = data.position;
    DeselectIfSelectionChanged(current);
    // Enter events go out before OnPointerDown, so a node is hovered by the time it is pressed.
    if (data.enterNode.get() != current) HandlePointerExitAndEnter(data, current);
    Node* pressedNode =
        ExecuteEvents::ExecuteHierarchy(current, "OnPointerDown", &IPointerDownHandler::OnPointerDown, data);
    // A node with a click handler but no down handler still has to own the press, or the release
    // could not match it.
    if (!pressedNode) pressedNode = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    double now = Time::unscaledTime();
    // Presses on one node at 0.0, 0.2 and 0.6 s count as 1, 2 and 1, since the last gap is 0.4 s.
    // lastPressNode is filled at release.
    if (pressedNode && pressedNode == data.lastPressNode.get() && now - data.clickTime < kDoubleClickTime)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = now;
    data.pressNode = Ref<Node>(pressedNode);
    data.rawPressNode = Ref<Node>(current);
    data.dragNode = Ref<Node>(ExecuteEvents::GetEventHandler<IDragHandler>(current));
    // Sent at the press, before any movement, so the handler can still turn off useDragThreshold.
    if (Node* drag = data.dragNode.get())
      ExecuteEvents::Execute(drag, "OnInitializePotentialDrag",
                             &IInitializePotentialDragHandler::OnInitializePotentialDrag, data);
  }
  if (released) {
    Node* pressNode = data.pressNode.get();
    ExecuteEvents::Execute(pressNode, "OnPointerUp", &IPointerUpHandler::OnPointerUp, data);
    // Looked up from the node under the pointer now, so sliding off the pressed node before
    // lifting gives no click.
    Node* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (pressNode && pressNode == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute(pressNode, "OnPointerClick", &IPointerClickHandler::OnPointerClick, data);
    else if (data.dragNode && data.dragging)
      ExecuteEvents::ExecuteHierarchy(current, "OnDrop", &IDropHandler::OnDrop, data);
    data.eligibleForClick = false;
    // Remembered for the click count of the next press.
    data.lastPressNode = data.pressNode;
    data.pressNode.reset();
    data.rawPressNode.reset();
    // Comes after OnDrop, and only if OnBeginDrag was sent.
    if (Node* drag = data.dragNode.get(); drag && data.dragging)
      ExecuteEvents::Execute(drag, "OnEndDrag", &IEndDragHandler::OnEndDrag, data);
    data.dragging = false;
    data.dragNode.reset();
    // A finger that lifts is over nothing any more.
    HandlePointerExitAndEnter(data, nullptr);
  }
}

void EventSystem::ProcessMove(PointerEventData& data) { HandlePointerExitAndEnter(data, data.hitNode.get()); }

void EventSystem::ProcessDrag(PointerEventData& data) {
  Node* drag = data.dragNode.get();
  if (!data.IsPointerMoving() || !drag) return;
  if (!data.dragging &&
      ShouldStartDrag(data.pressPosition, data.position, static_cast<float>(dragThreshold_), data.useDragThreshold)) {
    // OnBeginDrag goes out while dragging is still false; the first OnDrag follows in the same
    // frame.
    ExecuteEvents::Execute(drag, "OnBeginDrag", &IBeginDragHandler::OnBeginDrag, data);
    data.dragging = true;
  }
  if (!data.dragging) return;
  // When the pressed node is also the drag node, it keeps its press and can still be clicked at
  // release.
  if (Node* pressNode = data.pressNode.get(); pressNode != drag) {
    // The press became a drag of something else: it is released now and will not click.
    ExecuteEvents::Execute(pressNode, "OnPointerUp", &IPointerUpHandler::OnPointerUp, data);
    data.eligibleForClick = false;
    data.pressNode.reset();
    data.rawPressNode.reset();
  }
  // Read again because the handlers called above may have removed the node.
  if (Node* target = data.dragNode.get())
    ExecuteEvents::Execute(target, "OnDrag", &IDragHandler::OnDrag, data);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, Node* newEnter) {
  // Covers a pointer that leaves everything and one whose entered node is gone: every node still
  // in hovered gets its exit. The list is moved out first, so handlers cannot disturb the loop.
  if (!newEnter || !data.enterNode) {
    auto hovered = std::move(data.hovered);
    data.hovered.clear();
    for (auto& node : hovered)
      if (Node* n = node.get()) ExecuteEvents::Execute(n, "OnPointerExit", &IPointerExitHandler::OnPointerExit, data);
    if (!newEnter) {
      data.enterNode.reset();
      return;
    }
  }
  Node* old = data.enterNode.get();
  if (old == newEnter) return;
  // Shared ancestors hear nothing. Moving from Panel/A to Panel/B sends exit to A and enter to B,
  // and Panel stays hovered.
  Node* common = CommonRoot(old, newEnter);
  if (old) {
    for (Node* t = old; t && t != common; t = t->parent()) {
      ExecuteEvents::Execute(t, "OnPointerExit", &IPointerExitHandler::OnPointerExit, data);
      // Also drops references to nodes that no longer exist.
      std::erase_if(data.hovered, [t](const Ref<Node>& h) { return h.get() == t || !h; });
    }
  }
  data.enterNode = Ref<Node>(newEnter);
  for (Node* t = newEnter; t && t != common; t = t->parent()) {
    ExecuteEvents::Execute(t, "OnPointerEnter", &IPointerEnterHandler::OnPointerEnter, data);
    data.hovered.emplace_back(t);
  }
}

}  // namespace engine::ui
