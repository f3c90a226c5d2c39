#pragma once
// Internal to the renderer: what one camera's pass knows, and the passes that other files add to it
// (effects, UI).

#include <vector>

#include "engine/math/math.h"
#include "engine/render/gl_device.h"
#include "engine/render/material.h"

namespace engine {
class Camera;
}

namespace engine::gl {

struct CameraView {
  Camera* camera = nullptr;
  Matrix4x4 view;
  Matrix4x4 projection;
  Matrix4x4 viewProjection;
  Vector3 position;
  Vector3 forward, right, up;
  Vector3 curve;  // the world-curve globals
  int cullingMask = -1;
  Rect viewport;  // pixels in the target
  bool orthographic = false;
};

// Geometry built on the CPU for one frame (particles, lines, trails, skinned meshes), in world space.
struct WorldBatch {
  const Material* material = nullptr;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  float distance = 0;  // from the camera, for back-to-front sorting
  int sortingOrder = 0;
};

Device& CurrentDevice();
// Sets the world program's state and uniforms for a material in this view; a road surface also reads the
// stamp map and the shadow map (the globals "_Global_Stamp_*" and "_Global_ShadowMap*").
void BindMaterial(const Material& material, const CameraView& view, bool road = false);
// Starts drawing a view: world programs take its uniforms (matrices, light, fog, curve) when next used.
void BindView(const CameraView& view);
// The world program the last BindMaterial chose (null if it failed to build).
WorldProgram* CurrentWorldProgram();

// Particles, lines and trails seen by the camera.
void CollectEffects(const CameraView& view, std::vector<WorldBatch>& out);
// Lays the canvases out for this frame's drawing.
void PrepareCanvases();
// Canvases drawn with a camera (camera-space and world-space ones), or with none: the overlays.
void DrawCanvasesForCamera(const CameraView& view);
void DrawOverlayCanvases(int width, int height);
// Forgets glyphs and buffers (device close).
void ShutdownUi();

}  // namespace engine::gl
