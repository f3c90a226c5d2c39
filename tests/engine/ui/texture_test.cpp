// CPU textures, PNG in and out, sprites and sprite atlases loaded by key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/image/sprite.h"
#include "engine/image/sprite_atlas.h"
#include "engine/image/texture2d.h"
#include "engine/log.h"
#include "support/log_watch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tests the image side of the engine without a screen: pixel reads and writes, PNG encoding and
// decoding, and sprites found by key. Texture rows count from the bottom, while atlas files
// measure rects from the image's top, so several checks use unequal corners or edge rows to catch
// a flip. The atlas tests write real files into a temporary packaged folder and load them through
// the Assets cache, which has to be cleared whenever that folder changes.
TEST(TextureTest, PixelsAndBilinearReadsFollowTheWrapMode) {
  Texture2D texture(2, 2);
  texture.SetPixel(0, 0, Color::black);
  texture.SetPixel(1, 0, Color::white);
  texture.SetPixel(0, 1, Color::white);
  texture.SetPixel(1, 1, Color::white);
  // Wrapped round, (5, 5) would land on (1, 1) and turn it red; the 0.75 average further down
  // would then be wrong.
  texture.SetPixel(5, 5, Color::red);  // outside: ignored
  EXPECT_EQ(texture.GetPixel(0, 0), Color::black);
  // Pixel centres are at a quarter and three quarters.
  EXPECT_EQ(texture.GetPixelBilinear(0.25f, 0.25f), Color::black);
  EXPECT_EQ(texture.GetPixelBilinear(0.75f, 0.25f), Color::white);
  // Halfway between a black and a white centre, so each counts for half. At (0.5, 0.5) all four
  // pixels count equally, one black and three white: 0.75.
  EXPECT_EQ(texture.GetPixelBilinear(0.5f, 0.25f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(texture.GetPixelBilinear(0.5f, 0.5f), Color(0.75f, 0.75f, 0.75f, 1));
  // Column 2 of a two-wide texture wraps to the black column 0, but clamps to the white column 1,
  // so the same read tells the modes apart.
  EXPECT_EQ(texture.GetPixel(2, 0), Color::black) << "repeat wraps round";
  texture.SetWrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(texture.GetPixel(2, 0), Color::white);
  EXPECT_EQ(texture.GetPixelBilinear(-1, 0), Color::black);
  std::uint64_t version = texture.version();
  texture.Apply();
  EXPECT_GT(texture.version(), version);
  // A 2 x 2 texture takes exactly four colours, so three are refused.
  EXPECT_FALSE(texture.SetPixels(std::vector<Color>(3)));
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndRowOrder) {
  Texture2D texture(3, 2);
  // PNG stores its rows from the top down and the texture from the bottom up. Different colours in
  // opposite corners, and a width unlike the height, reveal a flipped or transposed image.
  texture.SetPixel(0, 0, Color32(255, 0, 0, 255));  // bottom-left
  texture.SetPixel(2, 1, Color32(0, 0, 255, 128));  // top-right
  auto png = texture.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  // A PNG starts with an eight-byte signature whose second to fourth bytes spell PNG.
  EXPECT_EQ(png[1], 'P');
  // Deliberately the wrong size: LoadImage has to take the dimensions from the data.
  Texture2D loaded(1, 1);
  ASSERT_TRUE(loaded.LoadImage(png));
  EXPECT_EQ(loaded.width(), 3);
  EXPECT_EQ(loaded.height(), 2);
  EXPECT_EQ(loaded.pixels32(), texture.pixels32());
  std::vector<std::uint8_t> junk{1, 2, 3, 4};
  EXPECT_FALSE(loaded.LoadImage(junk));
  EXPECT_EQ(loaded.width(), 3) << "a failed load leaves the texture as it was";
}

// Builds a packaged folder on disk with one atlas and one plain image, and points the app at it
// for the length of a test.
class AtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = App::PackagedDir();
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("halvik-atlas-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "resources" / "UI");
    Texture2D image(128, 64);
    // Row 63 is the top one here, so this pixel lies inside the diamond's rect, which starts 10 in
    // from the left and 0 from the top in the atlas file.
    image.SetPixel(10, 63, Color::red);  // the top row, 10 in
    Write(root_ / "resources" / "UI" / "game.png", image.EncodeToPNG());
    std::ofstream(root_ / "resources" / "UI" / "game.atlas") << R"({
      "texture": "game.png", "pixelsPerUnit": 100,
      "sprites": [{"name": "game_diamond", "rect": [10, 0, 32, 16], "border": [1, 2, 3, 4]},
                  {"name": "store_吸血", "rect": [0, 32, 64, 32], "pivot": [0, 1]}]})";
    Write(root_ / "resources" / "UI" / "icon.png", image.EncodeToPNG());
    App::SetPackagedDir(root_);
    // Without this, a key already loaded by an earlier test could be answered from the cache and
    // not from the new files.
    Assets::Clear();
  }
  void TearDown() override {
    // The app is pointed back and the cache emptied before the files go, so nothing is looked up
    // in a deleted folder.
    App::SetPackagedDir(old_);
    Assets::Clear();
    // With an error code remove_all reports a failure here instead of throwing, so a failed
    // clean-up doesn't fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static void Write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path old_, root_;
  LogCapture log;
};

TEST_F(AtlasTest, SpritesByNameWithRectsFromTheImageTop) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  auto diamond = LoadSprite("UI/game#game_diamond");
  ASSERT_TRUE(diamond);
  EXPECT_EQ(diamond->name(), "game_diamond");
  // The file's top-based y is turned into a bottom-based one: 64 - 0 - 16 = 48.
  EXPECT_EQ(diamond->rect(), engine::Rect(10, 48, 32, 16)) << "16 tall at the top of a 64-tall image";
  EXPECT_EQ(diamond->border(), Vector4(1, 2, 3, 4));
  EXPECT_EQ(diamond->texture()->GetPixel(static_cast<int>(diamond->rect().x), 63), Color::red);
  auto chinese = LoadSprite("UI/game#store_吸血");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->pivot(), Vector2(0, 1));
  EXPECT_EQ(chinese->texture(), diamond->texture()) << "one image for the atlas";
  auto atlas = Assets::Load<SpriteAtlas>("UI/game");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteCount(), 2);
  EXPECT_EQ(atlas->GetSprite("nope"), nullptr);
  // A sprite's key loads it again.
  EXPECT_EQ(LoadSprite(diamond->source()), diamond);
}

TEST_F(AtlasTest, MissingSpritesAreNullAndLogged) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  testing_support::ExpectLog(engine::LogLevel::Error, "Sprite atlas 'UI/game' has no sprite 'nope'");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'UI/none' couldn't be loaded: no address, resource or pa");
  // Two different failures end in null: here the atlas loads but lacks the sprite, and with
  // UI/none the atlas itself can't be found.
  EXPECT_EQ(LoadSprite("UI/game#nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no sprite 'nope'"));
  EXPECT_EQ(LoadSprite("UI/none#x"), nullptr);
  EXPECT_EQ(LoadSprite(""), nullptr);
}

TEST_F(AtlasTest, AFieldOfTheWrongKindFailsTheAtlasOrSkipsTheSprite) {
  testing_support::ExpectLog(engine::LogLevel::Error, "it names no texture");
  testing_support::ExpectLog(engine::LogLevel::Error, R"("pixelsPerUnit" is not a number)");
  testing_support::ExpectLog(engine::LogLevel::Warning, "a sprite without a name or rect is skipped");
  const fs::path folder = root_ / "resources" / "UI";
  struct Case {
    const char* name;
    std::string json;
    int sprites;  // -1: the atlas is refused with an error
  };
  // Texture and scale apply to the whole atlas, so a bad value there refuses it. A bad sprite
  // entry costs only itself: the third case keeps "b" and counts 1, and the last, whose only entry
  // is a list 100,000 levels deep, counts 0 and must not exhaust the stack.
  const Case cases[] = {
      {"a texture that is no text", R"({"texture": 5})", -1},
      {"a scale that is no number", R"({"texture": "game.png", "pixelsPerUnit": "x"})", -1},
      {"a sprite name that is no text", R"({"texture": "game.png", "sprites": [{"name": 5, "rect": [0, 0, 8, 8]},
                                                                                {"name": "b", "rect": [0, 0, 8, 8]}]})",
       1},
      {"a list nested too deep to copy",
       R"({"texture": "game.png", "sprites": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}", 0},
  };
  for (const Case& c : cases) {
    // Clears the errors of the previous case, which would otherwise satisfy the check below.
    log.Clear();
    std::shared_ptr<SpriteAtlas> atlas;
    // Bad input has to come back as null or a skipped sprite, never as an exception.
    ASSERT_NO_THROW(atlas = SpriteAtlas::Parse(c.json, folder, "test")) << c.name;
    if (c.sprites < 0) {
      EXPECT_EQ(atlas, nullptr) << c.name;
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprite atlas 'test' couldn't be read")) << c.name;
    } else {
      ASSERT_TRUE(atlas) << c.name;
      EXPECT_EQ(atlas->spriteCount(), c.sprites) << c.name;
    }
  }
}

TEST_F(AtlasTest, AWholeImageIsOneSprite) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  auto icon = LoadSprite("UI/icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rect(), engine::Rect(0, 0, 128, 64));
  // The source is the file's path with its folder and extension, not the key used above, and it
  // must work as a key too.
  EXPECT_EQ(icon->source(), "resources/UI/icon.png");
  EXPECT_EQ(LoadSprite(icon->source()), icon);
  auto made = Sprite::Create(icon->texture(), engine::Rect(0, 0, 8, 8));
  std::string key = KeyOf(made);
  // A sprite cut in code has no file to name, so it gets a key of its own kind that finds the live
  // object again.
  EXPECT_TRUE(key.starts_with("memory:"));
  EXPECT_EQ(LoadSprite(key), made);
}

}  // namespace
}  // namespace engine
