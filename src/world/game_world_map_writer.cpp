// The level writer: the assembled track under a map node back into a level document.

#include <algorithm>
#include <map>
#include <utility>

#include "engine/log.h"
#include "engine/node.h"
#include "framework/halvik_utils.h"
#include "tools/editor_scene.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"
#include "world/map_unit.h"
#include "world/map_unit_kinds.h"

namespace halvik {

namespace {

// Builds the segment array in ascending world z and adds every length to sizeZ, so the caller
// passes in the starting value. A length is normally the world z distance to the next segment, and
// a gap or overlap between neighbours goes into it. With A at 0, B at 100 and another A at 160,
// the lengths are 100, 60 and 100, and sizeZ grows by 260.
LevelJson WriteSegments(engine::Node& segmentsNode, float& sizeZ) {
  std::vector<engine::Node*> children;
  // The pointers are collected first because SetSiblingIndex below changes the order that Child(i)
  // follows.
  for (int i = 0; i < segmentsNode.ChildCount(); ++i) children.push_back(segmentsNode.Child(i));
  // A stable exchange sort by world z, and the scene takes that order.
  for (std::size_t i = 1; i < children.size(); ++i)
    for (std::size_t j = i; j > 0 && children[j]->position().z < children[j - 1]->position().z; --j)
      std::swap(children[j], children[j - 1]);
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(static_cast<int>(i));

  LevelJson segments = LevelJson::array();
  std::map<std::string, float, std::less<>> lengths;
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::Node& child = *children[i];
    engine::Vector3 p = child.localPosition();
    LevelJson entry = LevelJson::object();
    entry["path"] = child.name();
    // Positions are local and rounded to thousandths, so 12.34567 is written as 12.346; the length
    // is not rounded.
    entry["posZ"] = LevelFile::Real(LevelFile::Round3(p.z));
    entry["posX"] = LevelFile::Real(LevelFile::Round3(p.x));
    entry["posY"] = LevelFile::Real(LevelFile::Round3(p.y));
    float length = 0;
    if (i + 1 < children.size()) {
      length = children[i + 1]->position().z - child.position().z;
      lengths[child.name()] = length;
    } else if (auto known = lengths.find(child.name()); known != lengths.end()) {
      // The last segment has no successor to measure against. It takes the distance found for the
      // nearest earlier segment of the same name, because later entries overwrite earlier ones in
      // the map.
      length = known->second;
    } else if (auto* box = child.Get<MapBlockBox>()) {
      length = box->length;
      lengths[child.name()] = length;
    } else {
      // The last resort is the rendered size cut to a whole number, which is why it is logged as
      // possibly inexact.
      length = static_cast<float>(GameWorldTool::CalcMapSegmentLength(child));
      lengths[child.name()] = length;
      engine::Log::Error(EditorScene::LastLevelName +
                         ".txt 该地图最后一块长度计算可能不准，请为最后一块地图添加MapBlockBox组件手动算");
    }
    entry["length"] = LevelFile::Real(length);
    sizeZ += length;
    segments.push_back(std::move(entry));
  }
  return segments;
}

LevelJson WriteElements(engine::Node& elementsNode) {
  std::vector<MapUnit*> units = elementsNode.GetAllInChildren<MapUnit>(false);
  // Inactive or disabled units are left out of the written document.
  std::erase_if(units, [](const MapUnit* unit) { return !unit->isActiveAndEnabled(); });
  // Ties in z fall back to x and then y, so the output does not depend on child order unless two
  // units share a position.
  std::sort(units.begin(), units.end(), [](const MapUnit* a, const MapUnit* b) {
    engine::Vector3 pa = a->node().localPosition(), pb = b->node().localPosition();
    if (pa.z != pb.z) return pa.z < pb.z;
    if (pa.x != pb.x) return pa.x < pb.x;
    return pa.y < pb.y;
  });
  LevelJson elements = LevelJson::array();
  for (const MapUnit* unit : units) elements.push_back(unit->ToJson());
  return elements;
}

}  // namespace

LevelJson GameWorldMap::ToJson(engine::Node& map) {
  LevelJson document = LevelJson::object();
  float sizeZ = 0;
  engine::Node* segments = halvik::HalvikUtils::FindNodeInAllChildren(&map, "MapSegments");
  // A missing node still gives an empty array, because LevelFile::Parse refuses a document without
  // both arrays.
  document["MapSegments"] = segments ? WriteSegments(*segments, sizeZ) : LevelJson::array();
  if (auto* self = map.Get<GameWorldMap>()) self->editor_size_z = sizeZ;
  engine::Node* elements = halvik::HalvikUtils::FindNodeInAllChildren(&map, "MapElements");
  document["MapElements"] = elements ? WriteElements(*elements) : LevelJson::array();
  return document;
}

}  // namespace halvik
