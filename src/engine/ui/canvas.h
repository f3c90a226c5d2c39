#pragma once
// Canvases. A root canvas in a screen-space mode covers the screen: its node sits at the screen's centre
// with a scale of scaleFactor, so canvas units times scaleFactor are screen pixels (origin bottom-left).
// The scale factor comes from a CanvasScaler on the same node, or from the canvas's own setting. A
// world-space canvas keeps the size and pose its layout gives it. A canvas below another one draws in
// its parent's order unless it overrides sorting; then it sorts among the root canvases by its own order.
// Pointer events reach a canvas's graphics only through a GraphicRaycaster on the canvas's node; world-space
// canvases are drawn by their camera but take no pointers.

#include <functional>

#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public UIBehaviour, public Describable {
 public:
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }
  // The camera a camera-space or world-space canvas is drawn with (the renderer's camera component).
  const Ref<Component>& worldCamera() const { return worldCamera_; }
  void SetWorldCamera(Ref<Component> camera) { worldCamera_ = std::move(camera); }
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float distance) { planeDistance_ = distance; }

  // Screen pixels per canvas unit: the scaler's, else the value set here (1 by default). Always 1 for a
  // world-space or nested canvas's own setting; nested canvases report their root's.
  float scaleFactor() const;
  void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1.0f; }
  float referencePixelsPerUnit() const;

  bool isRootCanvas() const;
  // The topmost enabled canvas above (or this one).
  Canvas* rootCanvas() const;
  // The sort order this canvas draws with: its own when it is a root or overrides, else its parent's.
  int renderOrder() const;

  // Lays out every canvas now (the event system and the renderer also do it every frame).
  static void ForceUpdateCanvases();
  // Puts a screen-space root canvas over the screen now, sized and scaled (the canvas pass does this
  // every frame; queries of world positions do it first too).
  void Place();

  // Places a camera-space canvas in the world in front of its camera; set by the renderer. Without it
  // (or without a camera) a camera-space canvas is placed as an overlay.
  using CameraPlacement = std::function<bool(const Canvas&, Vector3& position, Quaternion& rotation, float& unitsPerPixel)>;
  static void SetCameraPlacement(CameraPlacement placement);
  static const CameraPlacement& cameraPlacement();

  // Live canvases, in the order they were created.
  static const std::vector<Canvas*>& all();
  std::uint64_t creationIndex() const { return creationIndex_; }

  void OnCreate() override;
  void OnEnable() override { Place(); }
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Unregister();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Ref<Component> worldCamera_;
  float planeDistance_ = 100.0f;
  float scaleFactor_ = 1.0f;
  std::uint64_t creationIndex_ = 0;
  bool registered_ = false;
};

class CanvasScaler final : public UIBehaviour, public Describable {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{720.0f, 1280.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0: match the width, 1: the height, on a log scale between
  float scaleFactor = 1.0f;         // for ConstantPixelSize
  float referencePixelsPerUnit = 100.0f;
  float defaultSpriteDPI = 96.0f;   // for ConstantPhysicalSize: the density the art was made for
  float fallbackScreenDPI = 96.0f;

  // The factor for a screen of `size` pixels at `dpi`.
  float ComputeScaleFactor(Vector2 size, float dpi) const;

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

};

// Makes a canvas's graphics reachable by pointer events. Add it to the canvas node; remove it (or
// disable it) and the canvas no longer takes pointers.
class GraphicRaycaster final : public UIBehaviour, public Describable {
 public:
  Json Describe(const Node& root) const override;
};

}  // namespace engine::ui
