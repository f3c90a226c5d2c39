/*
 * Tracks whether a render texture currently exists and recycles temporary ones through a shared
 * pool. ReleaseTemporary marks a texture released and parks it; GetTemporary takes a matching one
 * out and creates it again. While parked, a texture is kept alive by the pool's reference.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<std::shared_ptr<RenderTexture>>& Pool() {
  static std::vector<std::shared_ptr<RenderTexture>> pool;
  return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture2D(width, height), depth_(depth), format_(format) {
  SetWrapMode(TextureWrapMode::Clamp);
}

bool RenderTexture::Create() {
  // A texture that still exists is left alone, pixels included.
  if (!created_) {
    Reinitialize(width(), height());
    created_ = true;
  }
  return true;
}

void RenderTexture::Release() { created_ = false; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  auto& pool = Pool();
  auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& t) {
    // Requested sizes are raised to at least 1, so asking for 0 x 0 can match a pooled 1 x 1
    // texture.
    return t->width() == std::max(1, width) && t->height() == std::max(1, height) && t->depth() == depth &&
           t->format() == format;
  });
  if (it == pool.end()) return std::make_shared<RenderTexture>(width, height, depth, format);
  auto texture = *it;
  pool.erase(it);
  // Pooled textures are marked released, so this rebuilds the image before it is handed out.
  texture->Create();
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto& pool = Pool();
  // Releasing twice must not pool a texture twice, or two later callers would share it.
  if (std::find(pool.begin(), pool.end(), texture) != pool.end()) return;
  texture->Release();
  // Bounded, so a caller that never asks again does not keep images alive without end.
  if (pool.size() >= 16) pool.erase(pool.begin());
  pool.push_back(texture);
}

void RenderTexture::ClearTemporaryPool() { Pool().clear(); }

void RenderTexture::StoreRendered(std::vector<Color32> pixels) {
  if (format_ == RenderTextureFormat::R8)
    for (auto& p : pixels) p = Color32(p.r, 0, 0, 255);
  SetPixels32(pixels);
  Apply();
}

}  // namespace engine
