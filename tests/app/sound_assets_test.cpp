// The shipped sound table against the shipped clips: every row's clip is in the catalogue as audio and
// loads, with a length that fits its use (music loops of several seconds, effects of a few at most), and
// plays when its key is played.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/config_manager.h"
#include "data/config_tables.h"
#include "engine/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/node.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "support/engine_fixture.h"

namespace halvik {

namespace {

constexpr std::string_view kMusicFolder = "Audio/Music/";
constexpr float kMinMusicSeconds = 4.0f;
constexpr float kMaxEffectSeconds = 4.0f;

class SoundAssets : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Assets::Clear();
    ConfigManager::onLanguageConvert = [](const std::string&) { return std::string("english"); };
    ConfigManager::Reset();
  }
  void TearDown() override {
    if (halvik::Sound2D::instance) halvik::SampleSound2D::StopAllEffect();
    halvik::SampleSound2D::OnKey2Audio = nullptr;
    halvik::SampleSound2D::OnKey2AudioNoParam = nullptr;
    ConfigManager::onLanguageConvert = nullptr;
    ConfigManager::Reset();
    engine::Assets::Clear();
    EngineFixture::TearDown();
  }
};

TEST_F(SoundAssets, EveryRowsClipLoadsAsAudioOfAFittingLength) {
  std::vector<const SoundTemplate*> rows = SoundTemplate::Lis();
  ASSERT_FALSE(rows.empty()) << "the sound table did not load";
  std::set<std::string> music;
  for (const SoundTemplate* row : rows) {
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE("sound " + row->key + " (" + row->ClipPath + ")");
    ASSERT_GT(row->ClipPath.size(), halvik::Sound2D::kClipPrefixLength);
    std::string address = row->ClipPath.substr(halvik::Sound2D::kClipPrefixLength);

    const engine::AssetLocation* location = engine::Assets::Locate(address);
    ASSERT_NE(location, nullptr) << "no catalogue entry " << address;
    EXPECT_EQ(location->kind, "audio");

    std::shared_ptr<engine::AudioClip> clip = engine::Assets::Load<engine::AudioClip>(address);
    ASSERT_NE(clip, nullptr) << address << " does not load";
    EXPECT_GT(clip->length(), 0.0f);
    if (address.starts_with(kMusicFolder)) {
      music.insert(address);
      EXPECT_GT(clip->length(), kMinMusicSeconds) << "music too short to loop";
    } else {
      EXPECT_LT(clip->length(), kMaxEffectSeconds) << "effect too long";
    }
  }
  EXPECT_FALSE(music.empty()) << "the table names no music";
}

// Played by key the way the game does it (table row -> proxy -> player -> catalogue), every effect and every
// music track gets its clip and starts instead of giving its source up.
TEST_F(SoundAssets, EveryKeyStartsPlayingFromItsShippedClip) {
  std::vector<const SoundTemplate*> rows = SoundTemplate::Lis();
  ASSERT_FALSE(rows.empty());
  halvik::SampleSound2D::OnKey2Audio = halvik::Sound2DKey2AudioProxy::OnKey2Audio;
  halvik::SampleSound2D::OnKey2AudioNoParam = halvik::Sound2DKey2AudioProxy::OnKey2AudioNoParam;
  engine::Node::Create("Application").Add<halvik::Sound2D>();
  for (const SoundTemplate* row : rows) {
    SCOPED_TRACE("sound " + row->key + " (" + row->ClipPath + ")");
    if (row->ClipPath.find(kMusicFolder) != std::string::npos) {
      halvik::SampleSound2D::PlayBackground(row->key, 0, 0);
      Frames(1);
      ASSERT_NE(halvik::Sound2D::musicSource(), nullptr);
      EXPECT_TRUE(halvik::Sound2D::musicSource()->isPlaying());
      halvik::SampleSound2D::StopBackground();
    } else {
      halvik::SampleSound2D::PlayEffect(row->key);
      Frames(1);
      EXPECT_TRUE(halvik::SampleSound2D::IsEffectPlaying(row->key));
      halvik::SampleSound2D::StopAllEffect();
    }
  }
}

}  // namespace

}  // namespace halvik
