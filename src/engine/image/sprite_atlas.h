#pragma once
// A sprite atlas: named sprites over one image. Its file (".atlas") is JSON next to the image:
//
//   {"texture": "game.png", "pixelsPerUnit": 100,
//    "sprites": [{"name": "game_diamond", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5],
//                 "border": [0, 0, 0, 0]}]}
//
// "texture" is relative to the atlas file; "rect" is x, y, width, height in pixels from the image's
// top-left corner, as image editors and packers count; "border" is left, bottom, right, top in pixels;
// "pivot" and "border" are optional. Names are UTF-8 and compared exactly.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/sprite.h"

namespace engine {

class SpriteAtlas {
 public:
  // Null when the sprite is not in the atlas.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  std::vector<std::string> names() const;
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  // Null (logged with the reason) when the JSON or its image can't be read.
  static std::shared_ptr<SpriteAtlas> Parse(std::string_view json, const std::filesystem::path& folder,
                                            std::string_view what);
  static std::shared_ptr<SpriteAtlas> LoadFile(const std::filesystem::path& file);

 private:
  std::shared_ptr<Texture2D> texture_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  std::string source_;
};

}  // namespace engine
