// How textures, sprites and sprite atlases load from packaged files.
#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/image/sprite.h"
#include "engine/image/sprite_atlas.h"
#include "engine/image/texture2d.h"

namespace engine {
namespace {

// Makes one sprite of the whole image, over a texture it decodes itself; null when the image can't
// be read.
std::shared_ptr<Sprite> LoadWholeImageSprite(const std::filesystem::path& file) {
  auto texture = Texture2D::LoadFile(file);
  if (!texture) return nullptr;
  auto sprite = Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                     static_cast<float>(texture->height())));
  sprite->SetName(file.stem().string());
  sprite->SetSource(PackagedKey(file));
  return sprite;
}

// The initializer runs during static initialisation, and the bool exists only to trigger it.
// Textures and sprites register the same extensions, so the loader depends on the requested type
// as well as the file.
[[maybe_unused]] const bool kImageLoadersRegistered = [] {
  Assets::RegisterLoader<Texture2D>({".png", ".jpg", ".jpeg"}, &Texture2D::LoadFile);
  Assets::RegisterLoader<Sprite>({".png", ".jpg", ".jpeg"}, &LoadWholeImageSprite);
  Assets::RegisterLoader<SpriteAtlas>({".atlas"}, &SpriteAtlas::LoadFile);
  return true;
}();

}  // namespace
}  // namespace engine
