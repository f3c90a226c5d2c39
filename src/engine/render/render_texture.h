#pragma once
// A render texture is a CPU image that a camera can draw into: after the camera renders, its pixels are
// read back into the image, so game code and tests read them with GetPixel, and drawing it as a texture
// uploads it again. Headless, no camera draws into it; drawing outside a camera (render_texture_draw.h)
// works with or without a device.

#include <memory>

#include "engine/image/texture2d.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, R8 };

class RenderTexture : public Texture2D {
 public:
  // depth: bits of depth buffer (0, 16 or 24); R8 keeps only the red channel (green and blue read 0).
  RenderTexture(int width, int height, int depth = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);

  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }

  // A render texture exists from construction until Release(); Create() makes it again (cleared).
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }

  // Temporary textures come from a pool of released ones of the same size, depth and format.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Empties the pool (Engine::Reset).
  static void ClearTemporaryPool();

  // Replaces the pixels with a rendered image of the same size (bottom row first), keeping only red for R8.
  void StoreRendered(std::vector<Color32> pixels);

 private:
  int depth_;
  RenderTextureFormat format_;
  bool created_ = true;
};

}  // namespace engine
