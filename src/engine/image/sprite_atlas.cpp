/*
 * Reads the atlas JSON, loads its image and cuts one sprite per list entry, all sharing that
 * texture. LoadFile reads the file, hands the text to Parse and then gives the atlas and its
 * sprites their keys. Parse alone leaves those keys empty, as it isn't told the atlas file's path.
 * A bad root, image or density refuses the whole atlas, while an entry without a name or rect is
 * only skipped.
 */
#include "engine/image/sprite_atlas.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/image/asset_keys.h"
#include "engine/log.h"

namespace engine {
namespace {

// A short list or an element of the wrong type gives the fallback: "rect": [0, 0, 64] yields a
// height of 0.
float Number(const nlohmann::json& list, std::size_t i, float fallback) {
  return list.is_array() && i < list.size() && list[i].is_number() ? list[i].get<float>() : fallback;
}

// The member's text; empty when it is missing or not a text.
std::string Text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// The map keeps its keys ordered, so the names come out sorted, not in file order.
std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> out;
  for (const auto& [name, sprite] : sprites_) out.push_back(name);
  return out;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view json, const std::filesystem::path& folder,
                                                std::string_view what) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<SpriteAtlas> {
    Log::Error("Sprite atlas '" + std::string(what) + "' couldn't be read: " + why);
    return nullptr;
  };
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line checks.
  nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return fail("it is not a JSON object");
  auto textureName = Text(root, "texture");
  if (textureName.empty()) return fail("it names no texture");
  // The JSON text is UTF-8, which a plain narrow path wouldn't assume on Windows.
  std::filesystem::path texturePath = folder / std::filesystem::u8path(textureName);
  auto texture = Texture2D::LoadFile(texturePath);
  if (!texture) return fail("its image '" + texturePath.string() + "' couldn't be read");
  float ppu = 100.0f;
  if (auto it = root.find("pixelsPerUnit"); it != root.end()) {
    if (!it->is_number()) return fail("\"pixelsPerUnit\" is not a number");
    // Zero or a negative number passes here; Sprite::Create turns it into 100.
    ppu = it->get<float>();
  }

  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture_ = texture;
  // Looked up, not copied: a copy of a hostile list recurses as deep as it nests.
  static const nlohmann::json kNoSprites = nlohmann::json::array();
  // A missing list gives an atlas with no sprites, but a "sprites" value of another type, null
  // included, is refused.
  auto found = root.find("sprites");
  const nlohmann::json& sprites = found == root.end() ? kNoSprites : *found;
  if (!sprites.is_array()) return fail("\"sprites\" is not a list");
  float imageHeight = static_cast<float>(texture->height());
  for (const auto& item : sprites) {
    auto name = item.is_object() ? Text(item, "name") : std::string();
    if (name.empty() || !item.contains("rect")) {
      Log::Warning("Sprite atlas '" + std::string(what) + "': a sprite without a name or rect is skipped");
      continue;
    }
    const auto& r = item["rect"];
    float x = Number(r, 0, 0), top = Number(r, 1, 0), w = Number(r, 2, 0), h = Number(r, 3, 0);
    // The file counts y from the top and Rect from the bottom: in an image 256 high, top 0 and
    // height 64 give y = 192.
    engine::Rect rect(x, imageHeight - top - h, w, h);
    Vector2 pivot{0.5f, 0.5f};
    if (item.contains("pivot")) pivot = {Number(item["pivot"], 0, 0.5f), Number(item["pivot"], 1, 0.5f)};
    Vector4 border;
    if (item.contains("border")) {
      const auto& b = item["border"];
      border = {Number(b, 0, 0), Number(b, 1, 0), Number(b, 2, 0), Number(b, 3, 0)};
    }
    auto sprite = Sprite::Create(texture, rect, pivot, ppu, border);
    sprite->SetName(name);
    // When a name occurs twice, the later entry replaces the earlier one.
    atlas->sprites_.insert_or_assign(name, std::move(sprite));
  }
  return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto atlas = Parse(text, file.parent_path(), file.string());
  if (!atlas) return nullptr;
  // Set only once parsing has succeeded; LoadSprite later splits a sprite's key at the '#' to find
  // the atlas again.
  std::string key = PackagedKey(file);
  atlas->SetSource(key);
  // The sprites' own keys: "<atlas key>#<name>".
  for (auto& [name, sprite] : atlas->sprites_) sprite->SetSource(key + "#" + name);
  return atlas;
}

}  // namespace engine
