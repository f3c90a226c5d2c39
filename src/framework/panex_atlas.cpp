/*
 * Looks sprites up through two levels of cache, first the atlas record for the type and then the
 * sprite by name, filling each on a miss.
 */
#include "framework/panex_atlas.h"

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/reset_registry.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("PanexAtlas", &PanexAtlas::Clear);
}  // namespace

std::string_view PanexAtlas::TypeName(AtlasType type) {
  switch (type) {
    case AtlasType::game: return "game";
  }
  return "";
}

std::shared_ptr<engine::Sprite> PanexAtlas::GetSprite(AtlasType type, std::string_view name) {
  auto found = records_.find(type);
  if (found == records_.end()) {
    Record record;
    // The record is stored even when the load gives null, so a missing atlas is not loaded again
    // until Clear.
    record.atlas = engine::Assets::Load<engine::SpriteAtlas>("UI/" + std::string(TypeName(type)));
    found = records_.emplace(type, std::move(record)).first;
  }
  Record& record = found->second;
  auto it = record.sprites.find(name);
  if (it != record.sprites.end()) return it->second;
  if (!record.atlas)
    throw engine::NullReference("NullReference: no sprite atlas 'UI/" + std::string(TypeName(type)) + "'");
  // A null sprite is stored as well; the lookup above tests for the entry, not for the pointer.
  return record.sprites.emplace(std::string(name), record.atlas->GetSprite(name)).first->second;
}

}  // namespace halvik
