#pragma once
// Turns the UI's pointer and drag notifications on its node into events: drag steering in the race,
// the garage carousels, the settings board. Only the primary pointer counts (the left button or the
// first finger); a press that turned into a drag raises no onClick.

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ui/event_data.h"

namespace halvik {

class PanexEvent : public engine::Component,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IBeginDragHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IEndDragHandler {
 public:
  using Data = engine::ui::PointerEventData;

  engine::Event<Data&> onBeginDrag;
  engine::Event<Data&> onDrag;
  engine::Event<Data&> onEndDrag;
  engine::Event<Data&> onClick;
  engine::Event<Data&> onPointerDown;
  engine::Event<Data&> onPointerUp;
  engine::Event<Data&, PanexEvent&> onPointerDownWithSender;

  bool moved() const { return moved_; }

  void OnPointerDown(Data& eventData) override;
  void OnPointerUp(Data& eventData) override;
  void OnBeginDrag(Data& eventData) override;
  void OnDrag(Data& eventData) override;
  void OnEndDrag(Data& eventData) override;

 private:
  static bool IsPrimary(const Data& eventData);
  bool moved_ = false;
};

}  // namespace halvik
