#pragma once
// Sprites by name from the game's sprite atlases ("UI/" + the atlas type's name, loaded on first use).
// Every answer is remembered, a missing sprite as null, so an atlas is asked once per name. A missing
// atlas makes every lookup throw engine::NullReference at the caller.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/image/sprite.h"
#include "engine/image/sprite_atlas.h"

namespace halvik {

class PanexAtlas {
 public:
  enum class AtlasType { game = 0 };

  static std::shared_ptr<engine::Sprite> GetSprite(std::string_view name) { return GetSprite(AtlasType::game, name); }
  static std::shared_ptr<engine::Sprite> GetSprite(AtlasType type, std::string_view name);
  static std::string_view TypeName(AtlasType type);

  // Forgets the atlases and their answers (tests, and a changed packaged folder).
  static void Clear() { records_.clear(); }

 private:
  struct Record {
    std::shared_ptr<engine::SpriteAtlas> atlas;
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
  };
  static inline std::map<AtlasType, Record> records_;
};

}  // namespace halvik
