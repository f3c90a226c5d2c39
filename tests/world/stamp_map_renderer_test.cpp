// The stamp map of tyre marks: its set-up and globals, where road points land in it, the scroll after the
// camera, the marks it draws (squares for points, capped strips for strokes) and its reused queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_texture_draw.h"
#include "engine/render/shader.h"
#include "engine/render/render_fixture.h"
#include "race/race_offscreen_test.h"
#include "engine/render/shader.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "race/race_harness.h"
#include "world/motorcycle.h"
#include "world/stamp_map_renderer.h"
#include "world_fixture.h"

namespace halvik {

namespace {

class StampMapTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    camera = &engine::Node::Create("MainCamera");
    camera->SetTag("MainCamera");
    camera->Add<engine::Camera>();
    camera->SetPosition({0, 3, 5});
    stamps = &engine::Node::Create("GameScene").Add<StampMapRenderer>();
  }

  // A brush of one colour, read by nearest texel: `left` over its left half, `right` over its right half.
  void Brush(const std::string& name, std::uint8_t left, std::uint8_t right) {
    auto brush = std::make_shared<engine::Texture2D>(2, 1);
    brush->SetFilterMode(engine::FilterMode::Point);
    brush->SetPixels32(std::vector<engine::Color32>{{255, 255, 255, left}, {255, 255, 255, right}});
    stamps->mStampBrushs[name] = brush;
  }

  // The red value at column x and row y from the top.
  int Red(int x, int y) const {
    const auto& map = *stamps->mStampRT;
    return map.pixels32()[static_cast<std::size_t>((map.height() - 1 - y) * map.width() + x)].r;
  }

  struct Marked {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    double rowCentre = 0;  // weighted by value
  };
  Marked Marks(int fromRow = 0, int toRow = 2048) const {
    Marked m;
    double weight = 0;
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < 256; ++x)
        if (int r = Red(x, y); r > 0) {
          ++m.count;
          m.minX = std::min(m.minX, x);
          m.maxX = std::max(m.maxX, x);
          m.minY = std::min(m.minY, y);
          m.maxY = std::max(m.maxY, y);
          m.rowCentre += static_cast<double>(r) * y;
          weight += r;
        }
    if (weight > 0) m.rowCentre /= weight;
    return m;
  }

  engine::Node* camera = nullptr;
  StampMapRenderer* stamps = nullptr;
};

TEST_F(StampMapTest, SetUpClearsAOneChannelMapAndPublishesItWithItsPlaceAndScale) {
  ASSERT_TRUE(stamps->mStampRT);
  const auto& map = *stamps->mStampRT;
  EXPECT_EQ(map.width(), 256);
  EXPECT_EQ(map.height(), 2048);
  EXPECT_EQ(map.format(), engine::RenderTextureFormat::R8);
  EXPECT_EQ(map.depth(), 0);
  EXPECT_EQ(Marks().count, 0);
  EXPECT_EQ(stamps->mTempRT->height(), 2048);
  EXPECT_NE(stamps->mTempRT, stamps->mStampRT);
  EXPECT_EQ(stamps->mCameraTrans.get(), camera);
  EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_Stamp_Texture"), stamps->mStampRT);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_Global_Stamp_OffsetZ"), -5);
  const engine::Vector4 texel = engine::Shader::GetGlobalVector("_Global_Stamp_TexelSize");
  EXPECT_FLOAT_EQ(texel.x, 1.0f / 15);
  EXPECT_FLOAT_EQ(texel.y, 1.0f / 120);
  EXPECT_FLOAT_EQ(texel.z, 1.0f / 256);
  EXPECT_FLOAT_EQ(texel.w, 1.0f / 2048);
}

TEST_F(StampMapTest, RoadPointsMapToPixelsFromTheTopLeft) {
  struct Case {
    float x, zAboveOffset;
    float px, py;
  };
  const Case cases[] = {{-7.5f, 0, 0, 2048}, {7.5f, 0, 256, 2048}, {0, 60, 128, 1024}, {0, 120, 128, 0},
                        {3.75f, 30, 192, 1536}};
  for (float offset : {-5.0f, 131.0f}) {
    stamps->mMapOffsetZ = offset;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << ", offset + " << c.zAboveOffset);
      engine::Vector2 p = stamps->WorldToPixel({c.x, offset + c.zAboveOffset});
      EXPECT_NEAR(p.x, c.px, 1e-3f);
      EXPECT_NEAR(p.y, c.py, 1e-2f);
    }
  }
}

TEST_F(StampMapTest, TheMapScrollsOneStepOfEightPerFrameBehindTheCamera) {
  struct Step {
    float cameraZ;
    float scrollPoint, offset;  // after the frame
  };
  // 20 beyond the last scroll point: two steps, one a frame, then 4 beyond the new point.
  const Step steps[] = {{25, 13, 3}, {25, 21, 11}, {25, 21, 11}, {29, 21, 11}, {29.5f, 29, 19}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cameraZ);
    camera->SetPosition({0, 3, s.cameraZ});
    Frames(1);
    EXPECT_FLOAT_EQ(stamps->mCameraPosZ, s.scrollPoint);
    EXPECT_FLOAT_EQ(stamps->mMapOffsetZ, s.offset);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_Stamp_OffsetZ"), s.offset);
  }
}

TEST_F(StampMapTest, AStampWhoseEndsCoincideDrawsOneSquareCentredOnThePoint) {
  Brush("solid", 255, 255);
  struct Case {
    int size;
    float x, z;  // x and z above the map's offset
  };
  const Case cases[] = {{5, 0, 60}, {7, -3.3f, 10.7f}, {12, 7.0f, 118.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    engine::Blit(nullptr, *stamps->mStampRT, *stamps->mStampMat, 1);
    const engine::Vector3 p(c.x, 0.4f, stamps->mMapOffsetZ + c.z);
    stamps->AddStamp(p, p, c.size, "solid");
    Frames(1);
    const engine::Vector2 a = stamps->WorldToPixel({p.x, p.z});
    const int h = c.size / 2;
    // The pixels whose centres lie in (a.x - h, a.y - h, size, size).
    Marked m = Marks();
    EXPECT_EQ(m.count, c.size * c.size);
    EXPECT_EQ(m.minX, static_cast<int>(std::ceil(a.x - static_cast<float>(h) - 0.5f)));
    EXPECT_EQ(m.minY, static_cast<int>(std::ceil(a.y - static_cast<float>(h) - 0.5f)));
    EXPECT_EQ(m.maxX - m.minX + 1, c.size);
    // The width presses: 0.05 * size of a full brush.
    EXPECT_EQ(Red(m.minX, m.minY), static_cast<int>(std::lrint(0.05f * static_cast<float>(c.size) * 255)));
  }
  // Size 5 at (128, 1024): the square (126, 1022, 5, 5).
  engine::Blit(nullptr, *stamps->mStampRT, *stamps->mStampMat, 1);
  const engine::Vector3 centre(0, 0, stamps->mMapOffsetZ + 60);
  stamps->AddStamp(centre, centre, 5, "solid");
  Frames(1);
  Marked m = Marks();
  EXPECT_EQ(m.minX, 126);
  EXPECT_EQ(m.maxX, 130);
  EXPECT_EQ(m.minY, 1022);
  EXPECT_EQ(m.maxY, 1026);
}

TEST_F(StampMapTest, AStrokeIsAStripCappedByTheBrushHalvesAtItsStartAndEnd) {
  // A strong left half caps the start; the middle column and the right half are weaker.
  Brush("capped", 255, 128);
  const float z = stamps->mMapOffsetZ + 30;
  stamps->AddStamp({0, 0, z}, {0, 0, z + 1}, 8, "capped");
  Frames(1);
  const engine::Vector2 a = stamps->WorldToPixel({0, z}), c = stamps->WorldToPixel({0, z + 1});
  ASSERT_GT(a.y - c.y, 16);
  Marked m = Marks();
  // From 4 pixels beyond the end to 4 behind the start, 8 wide.
  EXPECT_EQ(m.minX, 124);
  EXPECT_EQ(m.maxX, 131);
  EXPECT_EQ(m.minY, static_cast<int>(std::ceil(c.y - 4 - 0.5f)));
  EXPECT_EQ(m.maxY, static_cast<int>(std::ceil(a.y + 4 - 0.5f)) - 1);
  const int strong = static_cast<int>(std::lrint(0.4f * 255)), weak = static_cast<int>(std::lrint(0.4f * 128));
  EXPECT_EQ(Red(127, static_cast<int>(a.y + 1.5f)), strong);  // behind the start: the start cap
  EXPECT_EQ(Red(127, static_cast<int>((a.y + c.y) / 2)), weak);
  EXPECT_EQ(Red(127, static_cast<int>(c.y - 1.5f)), weak);  // beyond the end: the end cap
}

TEST_F(StampMapTest, MarksDrawnInTheOrderQueuedBlendOverEachOther) {
  Brush("half", 128, 128);
  const engine::Vector3 p(1, 0, stamps->mMapOffsetZ + 50);
  for (int i = 0; i < 3; ++i) stamps->AddStamp(p, p, 20, "half");
  Frames(1);
  const engine::Vector2 a = stamps->WorldToPixel({p.x, p.z});
  // 128 over 0, then over 128 (128 + 64), then over 192 (128 + 96).
  EXPECT_EQ(Red(static_cast<int>(a.x), static_cast<int>(a.y)), 224);
  EXPECT_EQ(stamps->mStampBufferCount, 0);
}

TEST_F(StampMapTest, TheQueueGrowsToTheBusiestFrameAndIsReusedAfter) {
  Brush("solid", 255, 255);
  const engine::Vector3 p(0, 0, 20);
  struct Frame {
    int stamps;
    std::size_t entries;
  };
  const Frame frames[] = {{3, 3}, {2, 3}, {0, 3}, {5, 5}, {4, 5}};
  const StampMapRenderer::StampInfo* storage = nullptr;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.stamps);
    for (int i = 0; i < f.stamps; ++i) stamps->AddStamp(p, p + engine::Vector3(0, 0, 0.1f * static_cast<float>(i)), 4, "solid");
    EXPECT_EQ(stamps->mStampBufferCount, f.stamps);
    EXPECT_EQ(stamps->mStamps.size(), f.entries);
    EXPECT_EQ(stamps->mStampCount, static_cast<int>(f.entries));
    if (f.stamps < static_cast<int>(f.entries) && storage) {
      EXPECT_EQ(stamps->mStamps.data(), storage);
    }
    storage = stamps->mStamps.data();
    Frames(1);
    EXPECT_EQ(stamps->mStampBufferCount, 0);
  }
  // Brushes are loaded once by name.
  stamps->AddStamp(p, p, 4, "tire");
  stamps->AddStamp(p, p, 4, "tire");
  EXPECT_EQ(stamps->mStampBrushs.size(), 2u);
  ASSERT_TRUE(stamps->mStampBrushs["tire"]);
  EXPECT_EQ(stamps->mStamps[0].brush, stamps->mStamps[1].brush);
}

TEST_F(StampMapTest, AScrollMovesTheMarksDownByTheStepAndClearsTheTopBand) {
  Brush("solid", 255, 255);
  // One mark in the top band, one halfway.
  const engine::Vector3 top(2, 0, stamps->mMapOffsetZ + 117), middle(-2, 0, stamps->mMapOffsetZ + 60);
  stamps->AddStamp(top, top, 8, "solid");
  stamps->AddStamp(middle, middle, 8, "solid");
  Frames(1);
  const double topRow = Marks(0, 300).rowCentre, middleRow = Marks(300, 2048).rowCentre;
  ASSERT_LT(topRow, 136);
  camera->SetPosition({0, 3, 13.5f});
  Frames(1);
  const double a = 8.0 * 2048 / 120;
  EXPECT_EQ(Marks(0, 137).count, 0);
  EXPECT_NEAR(Marks(0, 300).rowCentre, topRow + a, 0.05);
  EXPECT_NEAR(Marks(300, 2048).rowCentre, middleRow + a, 0.05);
  // The marks stay where they were on the road (rows' centres are half a pixel below their index).
  EXPECT_NEAR(stamps->WorldToPixel({middle.x, middle.z}).y, middleRow + 0.5 + a, 0.05);
}

TEST_F(StampMapTest, DestructionClearsTheGlobalMapAndReleasesBothTextures) {
  auto map = stamps->mStampRT, scratch = stamps->mTempRT;
  engine::Destroy(stamps->node());
  Frames(1);
  EXPECT_FALSE(engine::Shader::GetGlobalTexture("_Global_Stamp_Texture"));
  EXPECT_FALSE(map->IsCreated());
  EXPECT_FALSE(scratch->IsCreated());
}

TEST_F(StampMapTest, AMissingBrushIsLoggedOnceAndDrawsNothing) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Brush/none");
  const engine::Vector3 p(0, 0, 20);
  stamps->AddStamp(p, p, 6, "none");
  stamps->AddStamp(p, p, 6, "none");
  Frames(1);
  EXPECT_EQ(Marks().count, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// A race drawn offscreen from the follow camera after a few seconds on a level whose theme keeps a
// stamp map: the rivals ahead have left tyre marks on the road, which the road shows darker than it is.
// The picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the folder).
class StampMapScreenshot : public race_test::RaceOffscreenTest {};

TEST_F(StampMapScreenshot, TyreMarksDarkenTheRoadAheadOfTheFollowCamera) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
  ASSERT_TRUE(ResourceCollector::IsLoadAllComplete());
  engine::LogCapture log;
  RaceHarnessOptions options;
  options.level = "100101";
  options.rivals = 8;
  RaceHarness race(options);
  ASSERT_TRUE(race.Setup()) << race.error();
  engine::Camera* camera = race_test::LightRaceView();
  ASSERT_NE(camera, nullptr);
  race.Start();
  for (int frame = 0; frame < 60 * 6; ++frame) ASSERT_TRUE(race.Step()) << race.ResultLine();
  auto* stamps = engine::Scenes::FindFirst<StampMapRenderer>();
  ASSERT_NE(stamps, nullptr) << "the theme keeps a stamp map";
  auto marked = Frame(1);
  ASSERT_TRUE(marked);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());

  render_test::SaveShot(*marked, "race_tyre_marks.png");

  // The same moment without the map: the marks were darker road.
  auto map = engine::Shader::GetGlobalTexture("_Global_Stamp_Texture");
  ASSERT_TRUE(map);
  engine::Shader::SetGlobalTexture("_Global_Stamp_Texture", nullptr);
  std::shared_ptr<engine::Texture2D> plain;
  {
    render_test::DrawingAllocations drawing;
    camera->Render();
    plain = render_test::SharedWindow()->ReadPixels();
  }
  engine::Shader::SetGlobalTexture("_Global_Stamp_Texture", map);
  int darker = 0, lighter = 0;
  for (int y = 0; y < marked->height(); ++y)
    for (int x = 0; x < marked->width(); ++x) {
      engine::Color a = marked->GetPixel(x, y), b = plain->GetPixel(x, y);
      darker += a.r + a.g + a.b < b.r + b.g + b.b - 0.1f;
      lighter += a.r + a.g + a.b > b.r + b.g + b.b + 0.05f;
    }
  EXPECT_GT(darker, marked->width() * marked->height() / 500) << "no tyre marks on the road";
  EXPECT_EQ(lighter, 0);
}

}  // namespace
}  // namespace halvik
