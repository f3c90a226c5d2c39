/*
 * Fits UI to the screen in two independent ways: one component insets its rectangle by the safe
 * area, the other matches a camera and its canvas to a minimum visible size.
 */
#include "framework/screen_adapter.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"

namespace halvik {

void ScreenAdapter::OnCreate() {
  engine::ui::Rect& rect = engine::ui::Rect::Ensure(node());
  // Both sizes are read before any offset changes, since the offsets alter them. Insets are
  // fractions of the size: width 1000 with a right inset of 0.05 gives an offset of -50.
  float w = rect.width();
  float h = rect.height();
  rect.SetOffsetMax(engine::Vector2(-w * HalvikUtils::safeAreaRight(), -h * HalvikUtils::safeAreaTop()));
  rect.SetOffsetMin(engine::Vector2(w * HalvikUtils::safeAreaLeft(), h * HalvikUtils::safeAreaBottom()));
}

void CanvasScalerAdjust::ResetCamera() {
  auto* canvas = node().Get<engine::ui::Canvas>();
  // A missing canvas, a missing camera and a camera of another type all end as null and share the
  // one exception.
  auto* camera = canvas ? dynamic_cast<engine::Camera*>(canvas->worldCamera().get()) : nullptr;
  if (!camera) throw engine::NullReference("NullReference: CanvasScalerAdjust needs a canvas with a world camera");

  node().SetLocalScale(engine::Vector3(Scale, Scale, Scale));
  auto visible = [camera] {
    engine::Vector3 size = camera->ViewportToWorldPoint(engine::Vector3(1, 1, 0)) -
                           camera->ViewportToWorldPoint(engine::Vector3(0, 0, 0));
    return engine::Vector2(size.x, size.y);
  };
  engine::Vector2 seen = visible();
  // Dividing by s gives the canvas units seen per unit of orthographic size. With size 5, Scale
  // 0.01 and a view 5 wide and 10 high, s is 0.05 and the ratios are 100 and 200; 768/100 = 7.68
  // beats 1280/200 = 6.4, so 768 x 1536 units become visible.
  float s = camera->orthographicSize() * Scale;
  camera->SetOrthographicSize(std::max(MinWidth / (seen.x / s), MinHeight / (seen.y / s)));
  // Measured again because the new size changed the view; the results are rounded to whole canvas
  // units.
  seen = visible();
  engine::ui::Rect& rect = engine::ui::Rect::Ensure(node());
  rect.SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, std::trunc(seen.x / Scale + 0.5f));
  rect.SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, std::trunc(seen.y / Scale + 0.5f));
}

namespace {

const engine::FieldList& CanvasScalerAdjustFields() {
  static const engine::FieldList list{
      engine::fields::ReadOnly("Scale", &CanvasScalerAdjust::Scale),
      engine::fields::ReadOnly("MinWidth", &CanvasScalerAdjust::MinWidth),
      engine::fields::ReadOnly("MinHeight", &CanvasScalerAdjust::MinHeight),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(ScreenAdapter, engine::fields::None());
HALVIK_COMPONENT(CanvasScalerAdjust, CanvasScalerAdjustFields());

}  // namespace halvik
