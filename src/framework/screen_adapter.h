#pragma once
// Screen fitting. ScreenAdapter pulls its rectangle in from the screen's edges by the safe-area insets,
// once, at creation. CanvasScalerAdjust scales a world-space UI canvas and sets its camera's orthographic
// size so that at least MinWidth x MinHeight canvas units are visible, then sizes the canvas to what the
// camera sees.

#include "engine/component.h"

namespace halvik {

class ScreenAdapter : public engine::Component {
 public:
  void OnCreate() override;
};

class CanvasScalerAdjust : public engine::Component {
 public:
  float Scale = 0.01f;
  float MinWidth = 768;
  float MinHeight = 1280;

  // Runs at creation; the canvas on this node must have an orthographic world camera.
  void ResetCamera();
  void OnCreate() override { ResetCamera(); }
};

}  // namespace halvik
