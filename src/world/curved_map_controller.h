#pragma once
// Bends the world along the track: every frame the level's curve texture is sampled at the node's z
// (v runs from the track's start to its length) and its red and green channels, less mid grey, become
// the sideways and vertical bend the world shaders read.

#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

namespace halvik {

class CurvedMapController final : public engine::Component {
 public:
  // Loads the curve texture at resource path `curvedMap` and, when there is one, adds a controller to
  // `node` and initialises it; without a texture nothing is added and the world stays unbent in x and z.
  static CurvedMapController* Append(engine::Node& node, std::string_view curvedMap, float mapLength);

  void OnCreate() override;
  void Init(std::shared_ptr<engine::Texture2D> texture, float mapLength);
  void OnUpdate() override;

  std::shared_ptr<engine::Texture2D> curvedMapTex;
  int globalWorldCurvedX_ID = -1;
  int globalWorldCurvedZ_ID = -1;
  engine::Ref<engine::Node> selfTrans;
  float sampleFactor = 1;
};

}  // namespace halvik
