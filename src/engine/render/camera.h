#pragma once
// Cameras. A camera looks along its node's forward axis. Screen points are pixels from the bottom-left
// corner of the camera's target (the screen, or its render texture) with z the distance in metres in
// front of the camera; viewport points are the same in 0..1 across the camera's rect.
//
// Every frame the renderer draws the enabled cameras that target render textures, then those that
// target the screen, each group by depth (lower first); a camera draws the renderers whose layer is in
// its culling mask. Render() draws one camera at once.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/render/ray.h"
#include "engine/render/render_texture.h"
#include "engine/templates.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component, public Describable {
 public:
  ~Camera() override;

  // The first enabled camera tagged "MainCamera"; null when there is none.
  static Camera* main();
  // Enabled cameras on active nodes, by depth, ties in creation order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Half the vertical size of an orthographic view, in metres.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }
  // Bit n set: draws renderers on layer n.
  int cullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // The part of the target drawn into, in 0..1.
  Rect rect() const { return rect_; }
  void SetRect(Rect rect) { rect_ = rect; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

  // Width over height of the pixel rect, unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0; }
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;

  // World to the GL view space (right-handed, looking down -z), and view to clip space.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 position) const;
  Vector3 ScreenToWorldPoint(Vector3 position) const;
  Vector3 WorldToViewportPoint(Vector3 position) const;
  Vector3 ViewportToWorldPoint(Vector3 position) const;
  Vector3 ScreenToViewportPoint(Vector3 position) const;
  Vector3 ViewportToScreenPoint(Vector3 position) const;
  // From the near plane through the point.
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ViewportPointToRay(Vector3 position) const;

  // Whether a world box is (partly) inside the view volume.
  bool SeesBounds(const Bounds& bounds) const;

  // Draws this camera now into its target, if a graphics device is open (headless: nothing).
  void Render();

  void OnCreate() override;
  Json Describe(const Node& root) const override;

  // Creation order, for stable sorting.
  std::uint64_t serial() const { return serial_; }

 private:
  // View-space point (GL convention) for a viewport point.
  Vector3 ViewportToView(Vector3 viewport) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
  int cullingMask_ = -1;
  float depth_ = 0.0f;
  Rect rect_{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> targetTexture_;
  float aspectOverride_ = 0.0f;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
