/*
 * Filters pointer notifications down to the primary pointer and forwards them as events, using one
 * flag to tell a click from a drag.
 */
#include "framework/panex_event.h"

#include "engine/template_fields.h"
#include "engine/templates.h"

namespace halvik {

bool PanexEvent::IsPrimary(const Data& eventData) {
  return eventData.button == engine::ui::PointerButton::Left && eventData.pointerId == 0;
}

void PanexEvent::OnPointerDown(Data& eventData) {
  if (!IsPrimary(eventData)) return;
  // Each primary press starts as a possible click; the flag is cleared nowhere else.
  moved_ = false;
  onPointerDown.Invoke(eventData);
  onPointerDownWithSender.Invoke(eventData, *this);
}

void PanexEvent::OnBeginDrag(Data& eventData) {
  if (!IsPrimary(eventData)) return;
  moved_ = true;
  onBeginDrag.Invoke(eventData);
}

void PanexEvent::OnDrag(Data& eventData) {
  if (!IsPrimary(eventData)) return;
  onDrag.Invoke(eventData);
}

void PanexEvent::OnEndDrag(Data& eventData) {
  if (!IsPrimary(eventData)) return;
  onEndDrag.Invoke(eventData);
}

void PanexEvent::OnPointerUp(Data& eventData) {
  if (!IsPrimary(eventData)) return;
  onPointerUp.Invoke(eventData);
  // The flag outlives the end of the drag, so the click is suppressed whether the release or the
  // drag end is reported first.
  if (!moved_) onClick.Invoke(eventData);
}

HALVIK_COMPONENT(PanexEvent, engine::fields::None());

}  // namespace halvik
