#pragma once
// Tyre and hoof marks on the road: a one-channel render texture covering the road 15 wide (x from -7.5
// to +7.5) and 120 long, from `mMapOffsetZ` (its bottom row) onward (its top row). As the main camera
// passes 8 beyond the last scroll point the map scrolls one step of 8 per frame: its marks move down and
// the newly covered road at the top starts empty. Marks queued during a frame are drawn after it, in the
// order queued, through the brush passes of "Custom/Brush". The road shaders read the map through the
// globals "_Global_Stamp_Texture", "_Global_Stamp_OffsetZ" and "_Global_Stamp_TexelSize".
//
// Lifecycle: created (material, both maps, globals, camera); every frame after the others, one scroll
// step at most, then the queued marks; destroyed (the global map cleared, both maps released).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/object.h"

namespace engine {
class Material;
class Node;
class RenderTexture;
class Texture2D;
class TextureDrawing;
}  // namespace engine

namespace halvik {

class StampMapRenderer final : public engine::Component {
 public:
  static constexpr int pixelWidth = 256;
  static constexpr float worldWidth = 15;
  static constexpr float worldHeight = 120;
  static constexpr float refreshInterval = 8;

  // The passes of the brush material.
  enum class DrawType { BlendPreMultiply = 0, Clear = 1, Cover = 2 };

  struct StampInfo {
    engine::Vector2 p1;  // world x and z of the mark's start
    engine::Vector2 p2;  // and of its end
    int size = 0;        // width in pixels
    std::shared_ptr<engine::Texture2D> brush;
  };

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

  // Queues a mark from p1 to p2 (their y ignored) of width `size` pixels with the brush "Brush/" + brush.
  void AddStamp(engine::Vector3 p1, engine::Vector3 p2, int size, const std::string& brush);

  // The map's pixel of a road point (world x, z): (0, 0) at the top-left, y growing downward.
  engine::Vector2 WorldToPixel(engine::Vector2 xz) const;

  std::shared_ptr<engine::RenderTexture> mStampRT;
  std::shared_ptr<engine::RenderTexture> mTempRT;
  int mRTWidth = pixelWidth;
  int mRTHeight = static_cast<int>(worldHeight * pixelWidth / worldWidth);
  std::shared_ptr<engine::Material> mStampMat;
  engine::Ref<engine::Node> mCameraTrans;
  float mCameraPosZ = 5;
  float mMapOffsetZ = -5;
  int mGlobal_Stamp_Texture_ID = -1;
  int mGlobal_Stamp_OffsetZ_ID = -1;
  std::vector<engine::Vector2> mRectangleVertices = std::vector<engine::Vector2>(8);
  std::vector<engine::Vector2> mRectangleUvs = std::vector<engine::Vector2>(8);
  std::map<std::string, std::shared_ptr<engine::Texture2D>, std::less<>> mStampBrushs;
  std::vector<StampInfo> mStamps;
  int mStampCount = 0;
  int mStampBufferCount = 0;

 private:
  void Scroll();
  void DrawStamp(const StampInfo& stamp, engine::TextureDrawing& drawing);
};

}  // namespace halvik
