#pragma once
// Process-wide helpers of the race world. The shadow map is a global shader texture with its size and
// offset; the world shaders read "_Global_ShadowMap", "_Global_ShadowMap_Width", "_Global_ShadowMap_Height"
// and "_Global_ShadowMap_Offset".

#include <memory>

namespace engine {
class Texture2D;
}

namespace halvik {

class GameWorldTool {
 public:
  static void SetShadowMap(std::shared_ptr<engine::Texture2D> tex, float width, float height, float offset);
  // The resource texture "DefaultShadowMap" (1 x 1 white), width 1, height 1, offset 0.
  static void SetDefaultShadowMap();
};

}  // namespace halvik
