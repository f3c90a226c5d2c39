#pragma once
// A press button inside a scroll view: its press also starts a potential drag of the scroll view, and
// its drags move the scroll view, so a list of buttons still scrolls. A press released without turning
// into a drag clicks (and plays SoundKey); one that became a scroll clicks nothing. The press fade needs
// a canvas group set in the layout; without one the button only clicks.

#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "engine/ui/scroll_view.h"

namespace halvik {

class ScrollRectDrag : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IBeginDragHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IEndDragHandler {
 public:
  using Data = engine::ui::PointerEventData;

  engine::Event<> onClick;
  engine::Event<Data&> onPointerDown;
  engine::Event<Data&> onBeginDrag;
  engine::Event<Data&> onDrag;
  engine::Event<Data&> onEndDrag;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  std::string SoundKey = "1001";

  bool touched() const { return touched_; }
  engine::ui::ScrollView* scrollView() const { return scrollView_.get(); }

  void OnPointerDown(Data& eventData) override;
  void OnPointerUp(Data& eventData) override;
  void OnBeginDrag(Data& eventData) override;
  void OnDrag(Data& eventData) override;
  void OnEndDrag(Data& eventData) override;
  void OnStart() override;

 private:
  void Touch();
  void Untouch();

  bool touched_ = false;
  engine::Ref<engine::ui::ScrollView> scrollView_;
};

}  // namespace halvik
