/*
 * Supplies the default behaviour of a map unit: Serialize places the node from its element, ToJson
 * writes the element back, and Enter just marks the unit as running.
 */
#include "world/map_unit.h"

#include "engine/node.h"

namespace halvik {

float MapUnit::refz() const { return node().localPosition().z; }

void MapUnit::Enter() { isRunning_ = true; }

void MapUnit::Serialize(const LevelJson& json) {
  // All three coordinates are read before the node moves, so a throw leaves its position
  // unchanged.
  float x = LevelFile::ReadReal(json, "px");
  float y = LevelFile::ReadRealOr(json, "py", 0.0f);
  float z = LevelFile::ReadReal(json, "pz");
  node().SetLocalPosition({x, y, z});
}

LevelJson MapUnit::ToJson() const {
  engine::Vector3 p = node().localPosition();
  LevelJson json = LevelJson::object();
  json["path"] = resPathPrefix() + node().name();
  json["px"] = LevelFile::Real(p.x);
  json["pz"] = LevelFile::Real(p.z);
  json["py"] = LevelFile::Real(p.y);
  return json;
}

LevelJson MapUnit::PathAndPositionXYZ() const {
  engine::Vector3 p = node().localPosition();
  LevelJson json = LevelJson::object();
  json["path"] = resPathPrefix() + node().name();
  json["px"] = LevelFile::Real(p.x);
  json["py"] = LevelFile::Real(p.y);
  json["pz"] = LevelFile::Real(p.z);
  return json;
}

}  // namespace halvik
