// The asynchronous build of a level: every template load starts at once, then segments and elements are
// placed in document order as their loads finish, one routine across frames.

#include <limits>
#include <memory>

#include "data/config_enums.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "platform/publish_setting.h"
#include "progression/theme_manager.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"
#include "world/map_unit.h"

namespace halvik {

namespace {

using TemplateLoad = std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>>;

bool CurrentLevelIsBonus() {
  const LevelTemplate* level = ThemeManager::Instance().currentLevel;
  return level && level->type == LevelType::bonus;
}

// The load of an entry's template, or null (logged) when the entry names none.
TemplateLoad StartLoad(const LevelJson& entry, const char* what, std::size_t index) {
  try {
    return engine::Assets::LoadAsync<engine::ObjectTemplate>(
        halvik::HalvikUtils::GetTemplateAddress(LevelFile::ReadPath(entry)));
  } catch (const LevelFormatError& error) {
    engine::Log::Error(std::string("Level ") + what + " " + std::to_string(index) + ": " + error.what());
    return nullptr;
  }
}

bool Loaded(const TemplateLoad& load) {
  if (!load) return false;
  if (load->succeeded() && load->result()) return true;
  engine::Log::Error("Map template '" + load->address() + "' failed to load; skipped");
  return false;
}

std::string LastPathPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void GameWorldMap::Serialize(const std::string& levelResPath, bool needShadowMap) {
  auto text = engine::Assets::Load<engine::TextAsset>(levelResPath);
  if (!text) return;
  std::optional<LevelJson> document = LevelFile::Parse(text->text(), levelResPath);
  // Text resources are released once read.
  engine::Assets::Unload(text);
  if (document) Serialize(*document, needShadowMap);
}

void GameWorldMap::Serialize(const LevelJson& jsonData, bool needShadowMap) {
  // The routine works on its own copy, so building twice does not multiply the laps.
  StartRoutine(Build(jsonData, needShadowMap));
}

engine::Routine GameWorldMap::Build(LevelJson document, bool needShadowMap) {
  if (needShadowMap) {
    std::optional<LevelShadowMap> shadow;
    try {
      shadow = LevelFile::ReadShadowMap(document);
    } catch (const LevelFormatError& error) {
      engine::Log::Error(std::string("Level shadow map: ") + error.what());
      co_return;
    }
    if (shadow)
      GameWorldTool::SetShadowMap(engine::Assets::Load<engine::Texture2D>(shadow->path), shadow->width, shadow->height,
                                  shadow->offset);
  }
  if (!document.is_object() || !document.contains("MapSegments") || !document["MapSegments"].is_array() ||
      !document.contains("MapElements") || !document["MapElements"].is_array()) {
    engine::Log::Error("Level document lacks its \"MapSegments\" or \"MapElements\" array");
    co_return;
  }
  // The level kind matters only when there are laps to expand.
  const int repeat = PublishSettingData::levelRepeat();
  const LevelJson expanded = LevelFile::ExpandLaps(document, repeat, repeat > 1 && CurrentLevelIsBonus());
  const LevelJson& segments = expanded["MapSegments"];
  const LevelJson& elements = expanded["MapElements"];

  mMapSegmentBuffer.assign(segments.size(), MapSegmentObject{});
  mMapSegmentBufferIndex = 0;
  mMapSegmentBufferLoadComplated = false;
  mMapElementLength = static_cast<int>(elements.size());
  mMapElements.assign(elements.size(), nullptr);
  mMapElementIndex = 0;
  mMapElementLoadComplated = false;
  length = std::numeric_limits<float>::max();

  std::vector<TemplateLoad> segmentLoads, elementLoads;
  for (std::size_t i = 0; i < segments.size(); ++i) segmentLoads.push_back(StartLoad(segments[i], "segment", i));
  for (std::size_t i = 0; i < elements.size(); ++i) elementLoads.push_back(StartLoad(elements[i], "element", i));

  float lastEnd = 0;
  mSegmentLapLength = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LevelJson& entry = segments[i];
    engine::Vector3 position(LevelFile::ReadLenient(entry, "posX"), LevelFile::ReadLenient(entry, "posY"),
                             LevelFile::ReadLenient(entry, "posZ"));
    MapSegmentObject& slot = mMapSegmentBuffer[i];
    // A segment that failed keeps its length, so the recycled track keeps its spacing.
    slot.length = LevelFile::ReadLenient(entry, "length");
    mSegmentLapLength += slot.length;
    lastEnd = position.z + slot.length;
    const TemplateLoad& load = segmentLoads[i];
    if (load) co_await load;
    if (!Loaded(load)) continue;
    engine::Node& segment = engine::Templates::Instantiate(*load->result(), &mapSegmentsNode());
    // Named by its path, as the level writer reads it back.
    segment.SetName(entry["path"].get<std::string>());
    segment.SetLocalPosition(position);
    slot.segmentObject = &segment;
    lastEnd = position.z + slot.length;
  }
  mapLength = lastEnd;
  mCycleMapFillLength = lastEnd;
  mMapSegmentBufferLoadComplated = true;

  for (std::size_t i = 0; i < elements.size(); ++i) {
    const TemplateLoad& load = elementLoads[i];
    if (load) co_await load;
    if (!Loaded(load)) continue;
    engine::Node& instance = engine::Templates::Instantiate(*load->result(), &mapElementsNode());
    instance.SetName(LastPathPart(elements[i]["path"].get<std::string>()));
    MapUnit* unit = instance.Get<MapUnit>();
    if (!unit) {
      engine::Log::Error("Map template '" + load->address() + "' carries no map unit; skipped");
      engine::Destroy(instance);
      continue;
    }
    try {
      unit->Serialize(elements[i]);
    } catch (const LevelFormatError& error) {
      // The track stays incomplete: later elements are never placed.
      engine::Log::Error("Level element " + std::to_string(i) + " (" + load->address() + "): " + error.what());
      engine::Destroy(instance);
      co_return;
    }
    mMapElements[i] = unit;
    if (unit->type() == MapUnitType::Terminal) length = std::min(length, unit->node().position().z + 1.0f);
    // The activation range applies while building, without waiting for every element.
    if (mHost && mHostTrans) ActivateOne(mHostTrans->localPosition().z);
  }
  mMapElementLoadComplated = true;
}

}  // namespace halvik
