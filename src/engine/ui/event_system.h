#pragma once
// The event system turns this frame's touches (and a hovering mouse and its wheel) into pointer events
// on the UI, at the start of every frame after input: a press goes to the nearest handler of the node
// hit, a release to the pressed node, a click only when the release lands on the node that took the
// press, drags to the nearest drag handler once the pointer has moved pixelDragThreshold pixels (and a
// press that turns into someone else's drag gets its release then, and no click). A finger that lifts
// leaves every node it was over. Hits come from the canvas pass (see canvas_update.h).

#include <map>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

class EventSystem final : public EngineSystem {
 public:
  static EventSystem& current();

  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  // Off: the canvases still update, but no pointer events are sent. Switching it off inside a pointer
  // handler also drops the pointers not yet handled this frame (a scene switch blocks a second finger).
  bool sendPointerEvents() const { return sendPointerEvents_; }
  void SetSendPointerEvents(bool value) { sendPointerEvents_ = value; }

  // The node a press last selected; a text field takes keys while it is selected.
  Node* selected() const { return selected_.get(); }
  void SetSelected(Node* node);

  // Whether the pointer (any pointer for -1) is over a graphic that takes pointers.
  bool IsPointerOverUI(int pointerId = -1) const;
  // The data of a pointer (touch id, or -1 for the hovering mouse); null when unknown.
  const PointerEventData* GetPointerData(int pointerId) const;

  void FrameBegin() override;
  void Reset() override;

 private:
  void ProcessTouch(const Touch& touch);
  void ProcessHover(Vector2 position);
  void ProcessScroll(Vector2 delta);
  void HitTest(PointerEventData& data);
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, Node* newEnter);
  void DeselectIfSelectionChanged(Node* current);

  std::map<int, PointerEventData> pointers_;
  Ref<Node> selected_;
  int dragThreshold_ = 10;
  bool sendPointerEvents_ = true;
};

}  // namespace engine::ui
