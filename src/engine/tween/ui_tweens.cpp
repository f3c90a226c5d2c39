/*
 * Builds tweens that move UI values and offers them to templates as animation kinds. Each shortcut
 * wraps a component in a getter and a setter and hands them to MakeValue, whose body reads the
 * start through the getter and then calls the setter with each new value. The registrations at the
 * end run during static initialisation. Each of their factories finds the component on the
 * animation's node, converts the "to" field to the type the shortcut takes, and returns an empty
 * Tween when the node has no such component.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/node.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_internal.h"

namespace engine {

Tween Tween::Fade(ui::CanvasGroup& group, float to, float duration) {
  // The lambdas outlive this call, so they hold a copied Ref instead of the parameter.
  Ref<ui::CanvasGroup> ref(&group);
  return tweening::MakeValue<float>([ref] { return ref->alpha(); }, [ref](float a) { ref->SetAlpha(a); }, to, duration,
                                    &group);
}

Tween Tween::Fade(ui::Graphic& graphic, float to, float duration) {
  Ref<ui::Graphic> ref(&graphic);
  return tweening::MakeValue<float>(
      [ref] { return ref->color().a; },
      [ref](float a) {
        // Reads the colour again at every step and replaces only its alpha, so red, green and blue
        // may be changed by other code, or by a ToColor tween, while this runs.
        Color c = ref->color();
        c.a = a;
        ref->SetColor(c);
      },
      to, duration, &graphic);
}

Tween Tween::ToColor(ui::Graphic& graphic, engine::Color to, float duration) {
  Ref<ui::Graphic> ref(&graphic);
  // Moves all four channels, alpha included, so it competes with a Fade running on the same
  // graphic.
  return tweening::MakeValue<engine::Color>([ref] { return ref->color(); }, [ref](engine::Color c) { ref->SetColor(c); },
                                            to, duration, &graphic);
}

Tween Tween::FillAmount(ui::Image& image, float to, float duration) {
  Ref<ui::Image> ref(&image);
  return tweening::MakeValue<float>([ref] { return ref->fillAmount(); },
                                    [ref](float v) { ref->SetFillAmount(v); }, to, duration, &image);
}

Tween Tween::AnchorPos(ui::Rect& rect, Vector2 to, float duration) {
  Ref<ui::Rect> ref(&rect);
  return tweening::MakeValue<Vector2>([ref] { return ref->anchoredPosition(); },
                                      [ref](Vector2 v) { ref->SetAnchoredPosition(v); }, to, duration, &rect);
}

Tween Tween::AnchorPosX(ui::Rect& rect, float to, float duration) {
  Ref<ui::Rect> ref(&rect);
  return tweening::MakeValue<float>([ref] { return ref->anchoredPosition().x; },
                                    [ref](float x) { ref->SetAnchoredPosition({x, ref->anchoredPosition().y}); }, to,
                                    duration, &rect);
}

Tween Tween::AnchorPosY(ui::Rect& rect, float to, float duration) {
  Ref<ui::Rect> ref(&rect);
  return tweening::MakeValue<float>([ref] { return ref->anchoredPosition().y; },
                                    [ref](float y) { ref->SetAnchoredPosition({ref->anchoredPosition().x, y}); }, to,
                                    duration, &rect);
}

Tween Tween::SizeDelta(ui::Rect& rect, Vector2 to, float duration) {
  Ref<ui::Rect> ref(&rect);
  return tweening::MakeValue<Vector2>([ref] { return ref->sizeDelta(); }, [ref](Vector2 v) { ref->SetSizeDelta(v); },
                                      to, duration, &rect);
}

Tween Tween::UvRect(ui::RawImage& image, engine::Rect to, float duration) {
  Ref<ui::RawImage> ref(&image);
  // All four numbers move, so a relative change of {1, 0, 0, 0} slides x by 1 and keeps the size.
  return tweening::MakeValue<engine::Rect>([ref] { return ref->uvRect(); },
                                           [ref](engine::Rect r) { ref->SetUvRect(r); }, to, duration, &image);
}

namespace {

// The variable exists only so that its initialiser runs the registrations.
[[maybe_unused]] const bool kKindsRegistered = [] {
  TweenAnimation::RegisterKind("Fade", [](TweenAnimation& a) {
    // The group comes first: when a node has both, its graphic's own alpha is left alone.
    if (auto* group = a.node().Get<ui::CanvasGroup>()) return Tween::Fade(*group, a.ToFloat(), a.options.duration);
    if (auto* graphic = a.node().Get<ui::Graphic>()) return Tween::Fade(*graphic, a.ToFloat(), a.options.duration);
    return Tween();
  });
  TweenAnimation::RegisterKind("Color", [](TweenAnimation& a) {
    auto* graphic = a.node().Get<ui::Graphic>();
    Vector4 c = a.ToVector4();
    // Components map in order, x to red through w to alpha.
    return graphic ? Tween::ToColor(*graphic, {c.x, c.y, c.z, c.w}, a.options.duration) : Tween();
  });
  TweenAnimation::RegisterKind("FillAmount", [](TweenAnimation& a) {
    auto* image = a.node().Get<ui::Image>();
    return image ? Tween::FillAmount(*image, a.ToFloat(), a.options.duration) : Tween();
  });
  TweenAnimation::RegisterKind("AnchorPos", [](TweenAnimation& a) {
    auto* rect = a.node().Get<ui::Rect>();
    // The position has two axes, so the z of the converted vector is dropped.
    return rect ? Tween::AnchorPos(*rect, a.ToVector3(), a.options.duration) : Tween();
  });
  TweenAnimation::RegisterKind("SizeDelta", [](TweenAnimation& a) {
    auto* rect = a.node().Get<ui::Rect>();
    return rect ? Tween::SizeDelta(*rect, a.ToVector3(), a.options.duration) : Tween();
  });
  TweenAnimation::RegisterKind("UvRect", [](TweenAnimation& a) {
    auto* image = a.node().Get<ui::RawImage>();
    Vector4 r = a.ToVector4();
    // Here z and w carry the width and height.
    return image ? Tween::UvRect(*image, {r.x, r.y, r.z, r.w}, a.options.duration) : Tween();
  });
  return true;
}();

}  // namespace
}  // namespace engine
