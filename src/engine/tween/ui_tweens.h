#pragma once
// Tween shortcuts on UI components (declared with Tween): include this where they are used, so the UI
// types are complete.
//
//   Tween::Fade(canvasGroup, 0, 0.15f).SetUpdate(true);
//   Tween::AnchorPosX(rect, 0, 0.6f).SetEase(Ease::OutBounce);
//   Tween::UvRect(rawImage, {1, 0, 0, 0}, 1).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
//
// Each tween's target is the component it moves, so killing the colour tweens of an image leaves the
// size tweens of its rect alone. TweenAnimation gains the kinds "Fade" (the node's canvas group, else its
// graphic), "Color", "FillAmount", "AnchorPos", "SizeDelta" and "UvRect" ("to": [x, y, width, height]).

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
