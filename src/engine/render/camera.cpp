/*
 * Keeps the list of live cameras and converts points between world, view, viewport and screen
 * space. OnCreate registers a camera and the destructor removes it; lookups filter and sort that
 * list on each call. The conversions meet in viewport space, with pixelRect linking it to pixels
 * and the node's position and rotation linking it to the world. Picking rays and the box
 * visibility test build on the same camera settings.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/render/graphics.h"
#include "engine/screen.h"

namespace engine {
namespace {

// Holds plain pointers and owns none of them, so a camera must leave the list before its memory
// goes.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

std::uint64_t& NextSerial() {
  static std::uint64_t serial = 0;
  return serial;
}

}  // namespace

Camera::~Camera() { std::erase(Registry(), this); }

void Camera::OnCreate() {
  // Serials start at 1 and are not reused, which gives cameras of equal depth a fixed order.
  serial_ = ++NextSerial();
  Registry().push_back(this);
}

// The list is sorted by depth, so among several tagged cameras the one with the lowest depth wins.
// Each call rebuilds and sorts the list.
Camera* Camera::main() {
  for (Camera* camera : allCameras())
    if (camera->node().tag() == "MainCamera") return camera;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* camera : Registry())
    if (!camera->destroyPending() && camera->isActiveAndEnabled()) out.push_back(camera);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    return a->serial_ < b->serial_;
  });
  return out;
}

Rect Camera::pixelRect() const {
  float w = targetTexture_ ? static_cast<float>(targetTexture_->width()) : static_cast<float>(Screen::width());
  float h = targetTexture_ ? static_cast<float>(targetTexture_->height()) : static_cast<float>(Screen::height());
  // Edges are clamped rather than the size, so a rect hanging off the target is cut. Edges at
  // -0.25 and 0.5 on a target 800 wide become pixels 0 and 400.
  float x0 = std::clamp(rect_.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f);
  float y0 = std::clamp(rect_.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
  return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }

float Camera::aspect() const {
  // Zero or a negative override means none is set.
  if (aspectOverride_ > 0) return aspectOverride_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Unit scale keeps the node's own scale from stretching the view. The z flip then puts a point 5
  // metres ahead at view z -5.
  Matrix4x4 cameraToWorld = Matrix4x4::TRS(node().position(), node().rotation(), Vector3::one);
  return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic_) {
    float h = orthographicSize_, w = orthographicSize_ * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
  Vector4 view = worldToCameraMatrix() * Vector4(position, 1.0f);
  Vector4 clip = projectionMatrix() * view;
  // A point level with a perspective camera has w near 0, and the tiny substitute avoids dividing
  // by zero. The returned z comes from view space, so it stays a distance in metres and is
  // negative behind the camera.
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  Rect r = pixelRect();
  // A rect with no width or height maps that coordinate to 0 instead of dividing by zero.
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

// Undoes the projection by finding half the view height at the given distance. With a 90 degree
// field of view and z = 10 that half height is 10, so viewport y = 1 gives view y = 10. An
// orthographic view has the same height at any distance.
Vector3 Camera::ViewportToView(Vector3 viewport) const {
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  float halfH = orthographic_ ? orthographicSize_ : viewport.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  return {nx * halfH * aspect(), ny * halfH, -viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
  Vector3 view = ViewportToView(position);
  // View space is the camera's local space with z mirrored.
  return node().position() + node().rotation() * Vector3(view.x, view.y, -view.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vector3 position) const {
  // The z passed in is ignored; the near distance replaces it. Orthographic rays are parallel,
  // while perspective rays spread from the camera's position.
  Vector3 onNear = ViewportToWorldPoint({position.x, position.y, near_});
  if (orthographic_) return Ray(onNear, node().forward());
  return Ray(onNear, onNear - node().position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const { return ViewportPointToRay(ScreenToViewportPoint(position)); }

// Rejects a box only when it lies wholly behind one plane, so a box just outside a corner of the
// view can still pass. The planes need no normalising because only the sign of the sum is used.
bool Camera::SeesBounds(const Bounds& bounds) const {
  Matrix4x4 m = projectionMatrix() * worldToCameraMatrix();
  // Planes from the rows of the view-projection matrix: left, right, bottom, top, near, far.
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Vector3 c = bounds.center, e = bounds.extents;
  for (const Vector4& p : planes) {
    float distance = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    // How far the box reaches towards the plane from its centre. With distance -3 and radius 4 the
    // sum is 1, so the box crosses the plane and is kept.
    float radius = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
    if (distance + radius < 0) return false;
  }
  return true;
}

void Camera::Render() { Graphics::RenderCamera(*this); }

}  // namespace engine
