/*
 * Keeps a scrolling picture of recent ground marks for the road shaders. AddStamp only fills a
 * queue; OnLateUpdate first scrolls the map if the camera has moved far enough, then draws the
 * queue and empties it. WorldToPixel depends on mMapOffsetZ, so the offset, the picture and the
 * shader global have to move together, which Scroll takes care of.
 */
#include "world/stamp_map_renderer.h"

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_texture_draw.h"
#include "engine/render/shader.h"

namespace halvik {
namespace {

int Pass(StampMapRenderer::DrawType type) { return static_cast<int>(type); }

}  // namespace

void StampMapRenderer::OnCreate() {
  mStampMat = std::make_shared<engine::Material>("Custom/Brush");
  mStampRT = engine::RenderTexture::GetTemporary(mRTWidth, mRTHeight, 0, engine::RenderTextureFormat::R8);
  mTempRT = engine::RenderTexture::GetTemporary(mRTWidth, mRTHeight, 0, engine::RenderTextureFormat::R8);
  // A temporary texture may hold old contents, so the map is cleared before use. The second one
  // needs no clearing, since Scroll overwrites it before reading it.
  engine::Blit(nullptr, *mStampRT, *mStampMat, Pass(DrawType::Clear));

  // Without a main camera the reference stays null and the map never scrolls.
  if (engine::Camera* camera = engine::Camera::main()) mCameraTrans = &camera->node();
  mCameraPosZ = 5;

  mGlobal_Stamp_Texture_ID = engine::Shader::PropertyToID("_Global_Stamp_Texture");
  mGlobal_Stamp_OffsetZ_ID = engine::Shader::PropertyToID("_Global_Stamp_OffsetZ");
  engine::Shader::SetGlobalFloat(mGlobal_Stamp_OffsetZ_ID, mMapOffsetZ);
  engine::Shader::SetGlobalTexture(mGlobal_Stamp_Texture_ID, mStampRT);
  engine::Shader::SetGlobalVector("_Global_Stamp_TexelSize",
                                  {1.0f / worldWidth, 1.0f / worldHeight, 1.0f / static_cast<float>(mRTWidth),
                                   1.0f / static_cast<float>(mRTHeight)});

  // The brush's left half caps the start, its middle column stretches along the mark, its right half
  // caps the end.
  mRectangleUvs = {{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {1, 1}};
}

// With the starting offset of -5 and a map of 256 by 2048, the point (0, -5) lands on (128, 2048)
// and (0, 115) on (128, 0). Both axes have about 17.07 pixels per unit, so shapes are not
// stretched.
engine::Vector2 StampMapRenderer::WorldToPixel(engine::Vector2 xz) const {
  return {(xz.x / worldWidth + 0.5f) * static_cast<float>(mRTWidth),
          (1.0f - (xz.y - mMapOffsetZ) / worldHeight) * static_cast<float>(mRTHeight)};
}

void StampMapRenderer::OnLateUpdate() {
  if (!mStampRT) return;
  engine::Node* camera = mCameraTrans.get();
  // Scrolling comes before drawing so that queued marks are placed with the new offset. The first
  // step happens once the camera passes z = 13, and moves the map's bottom row from -5 to 3.
  if (camera && camera->position().z - mCameraPosZ > refreshInterval) Scroll();
  if (mStampBufferCount == 0) return;
  engine::TextureDrawing drawing(*mStampRT);
  for (int i = 0; i < mStampBufferCount; ++i) DrawStamp(mStamps[static_cast<std::size_t>(i)], drawing);
  mStampBufferCount = 0;
}

void StampMapRenderer::Scroll() {
  mCameraPosZ += refreshInterval;
  mMapOffsetZ += refreshInterval;
  // The picture is copied out first because a texture cannot be safely read while it is being
  // drawn to.
  engine::Blit(mStampRT, *mTempRT, *mStampMat, Pass(DrawType::Cover));
  {
    // Not rounded: the marks keep their place on the road to a fraction of a row.
    const float a = refreshInterval * static_cast<float>(mRTHeight) / worldHeight;
    const auto width = static_cast<float>(mRTWidth);
    engine::TextureDrawing drawing(*mStampRT);
    // One step is 8 * 2048 / 120, about 136.5 rows. That many are cleared at the top, and the copy
    // is drawn lower by the same amount at full height, so its oldest rows fall off the bottom
    // edge.
    drawing.DrawTexture({0, 0, width, a}, nullptr, *mStampMat, Pass(DrawType::Clear));
    drawing.DrawTexture({0, a, width, static_cast<float>(mRTHeight)}, mTempRT, *mStampMat, Pass(DrawType::Cover));
  }
  engine::Shader::SetGlobalFloat(mGlobal_Stamp_OffsetZ_ID, mMapOffsetZ);
}

void StampMapRenderer::DrawStamp(const StampInfo& stamp, engine::TextureDrawing& drawing) {
  // A brush that could not be loaded draws nothing.
  if (!stamp.brush) return;
  // The red channel carries the mark's width to the shader.
  mStampMat->SetColor({0.05f * static_cast<float>(stamp.size), 1, 1, 1});
  const engine::Vector2 A = WorldToPixel(stamp.p1);
  // A mark without length has no direction to normalize, so it is drawn as a square around its
  // point.
  if ((stamp.p1 - stamp.p2).sqrMagnitude() < 1e-10f) {
    const int h = stamp.size / 2;
    const auto size = static_cast<float>(stamp.size);
    drawing.DrawTexture({A.x - static_cast<float>(h), A.y - static_cast<float>(h), size, size}, stamp.brush,
                        *mStampMat, Pass(DrawType::BlendPreMultiply));
    return;
  }
  const engine::Vector2 C = WorldToPixel(stamp.p2);
  // u is half the width along the mark and n the same length across it. From (100, 100) to (100,
  // 60) at size 10, u is (0, -5) and n is (-5, 0), so the strip covers x 95 to 105 and y 105 to
  // 55, caps included. Vertices go in +n, -n pairs to match mRectangleUvs.
  const engine::Vector2 u = (C - A).normalized() * (static_cast<float>(stamp.size) / 2.0f);
  const engine::Vector2 n(u.y, -u.x);
  mRectangleVertices[0] = A - u + n;
  mRectangleVertices[1] = A - u - n;
  mRectangleVertices[2] = A + n;
  mRectangleVertices[3] = A - n;
  mRectangleVertices[4] = C + n;
  mRectangleVertices[5] = C - n;
  mRectangleVertices[6] = C + u + n;
  mRectangleVertices[7] = C + u - n;
  mStampMat->SetMainTexture(stamp.brush);
  drawing.DrawTriangleStrip(mRectangleVertices, mRectangleUvs, *mStampMat, Pass(DrawType::BlendPreMultiply));
}

void StampMapRenderer::AddStamp(engine::Vector3 p1, engine::Vector3 p2, int size, const std::string& brush) {
  auto found = mStampBrushs.find(brush);
  if (found == mStampBrushs.end())
    found = mStampBrushs.emplace(brush, engine::Assets::Load<engine::Texture2D>("Brush/" + brush)).first;
  // mStampCount counts the slots that exist and mStampBufferCount those queued now. The list grows
  // only when all are taken; otherwise an old slot is reused and its fields overwritten.
  if (mStampCount == mStampBufferCount) {
    mStamps.emplace_back();
    ++mStampCount;
  }
  StampInfo& stamp = mStamps[static_cast<std::size_t>(mStampBufferCount)];
  stamp.brush = found->second;
  stamp.p1 = {p1.x, p1.z};
  stamp.p2 = {p2.x, p2.z};
  stamp.size = size;
  ++mStampBufferCount;
}

void StampMapRenderer::OnDestroy() {
  if (!mStampRT) return;
  // The global is cleared before the maps are released so shaders no longer refer to them.
  // Resetting mStampRT also makes a later OnLateUpdate or OnDestroy return at once.
  engine::Shader::SetGlobalTexture(mGlobal_Stamp_Texture_ID, nullptr);
  engine::RenderTexture::ReleaseTemporary(mStampRT);
  engine::RenderTexture::ReleaseTemporary(mTempRT);
  mStampRT.reset();
  mTempRT.reset();
}

}  // namespace halvik
