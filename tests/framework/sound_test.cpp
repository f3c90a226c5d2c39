// Sounds by key: effect ids and their sources, delays and expiry, the pool, music changes with fades on
// unscaled time, the mute switches in the store, and keys or clips that do not exist.
#include <gtest/gtest.h>

#include <string>

#include "data/config_manager.h"
#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "framework/sample_sound_2d.h"
#include "framework/sound_2d.h"
#include "framework/test_clips.h"
#include "platform/sdk_controller.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

// Plays sounds from a small table over generated clips and checks ids, sources, volumes and mute
// flags as frames pass. SampleSound2D takes a key, turns it into a path and settings through the
// proxy hooks and hands it to Sound2D, which owns the effect pool and the music source. Clips load
// asynchronously, so a test steps a frame between starting a sound and expecting it to play. The
// hooks, the sound table and the stored mute flags are shared static state that SetUp() sets, and
// a Player() must exist before sounds are played.
class SoundTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The lengths matter to the frame counts below: 0.1 s is 6 frames, 0.5 s is 30 and 2 s is 120.
    clips.Clip("audio/click.wav", 0.1);
    clips.Clip("audio/boom.wav", 0.5);
    clips.Clip("audio/music_a.wav", 2.0);
    clips.Clip("audio/music_b.wav", 2.0);
    ConfigManager::sInitialized = true;
    // Rows are separated by %-% and fields by %^%, in the order key, path, delay, volume, loop.
    // Row 1001, for example, waits 0.5 s and plays at volume 0.8. Row 1099 names a clip that was
    // not generated.
    SoundTemplate::SetSerializeCsv(
        "1012%^%Sound/audio/click.wav%^%0%^%1%^%False%-%\n"
        "1001%^%Sound/audio/boom.wav%^%0.5%^%0.8%^%False%-%\n"
        "1020%^%Sound/audio/boom.wav%^%0%^%1%^%True%-%\n"
        "1099%^%Sound/audio/missing.wav%^%0%^%1%^%False%-%\n"
        "2001%^%Sound/audio/music_a.wav%^%0%^%0.7%^%True%-%\n"
        "2002%^%Sound/audio/music_b.wav%^%0%^%0.5%^%True");
    // The hooks resolve keys against the table above; with OnKey2Audio unset, a key cannot be
    // turned into a sound.
    SampleSound2D::OnKey2Audio = Sound2DKey2AudioProxy::OnKey2Audio;
    SampleSound2D::OnKey2AudioNoParam = Sound2DKey2AudioProxy::OnKey2AudioNoParam;
    // The flags live in the preferences store, so a mute left there by another test would
    // otherwise carry over.
    engine::Prefs::DeleteKey(Sound2D::kEffectMuteKey);
    engine::Prefs::DeleteKey(Sound2D::kMusicMuteKey);
  }
  void TearDown() override {
    // The last test creates no player, and the static calls throw without one, hence the check.
    // Effects are stopped while the base fixture is still up.
    if (Sound2D::instance) SampleSound2D::StopAllEffect();
    SampleSound2D::OnKey2Audio = nullptr;
    SampleSound2D::OnKey2AudioNoParam = nullptr;
    SoundTemplate::SetSerializeCsv("");
    ConfigManager::sInitialized = false;
    EngineFixture::TearDown();
  }
  // Adding the component is enough for the static calls to find the player, so most tests ignore
  // the returned reference.
  Sound2D& Player() { return engine::Node::Create("__obrinapplication__").Add<Sound2D>(); }

  testing_support::PackagedClips clips;
};

TEST_F(SoundTest, EffectsGetIdsAndSourcesAndTheLatestStartOfAKeyIsStopped) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  Sound2D& player = Player();
  EXPECT_TRUE(player.node().Get<engine::AudioListener>());
  SampleSound2D::PlayEffect("1012");
  // This start goes by path and not by key, so it takes id 2 without becoming the latest start of
  // key 1012.
  EXPECT_EQ(Sound2D::PlayEffect("Sound/audio/click.wav"), 2) << "the first id of a run is 1";
  SampleSound2D::PlayEffect("1012");
  EXPECT_NE(SampleSound2D::QueryEffect("1012"), nullptr) << "kept while its clip loads";
  EXPECT_FALSE(SampleSound2D::IsEffectPlaying("1012")) << "but its source does not play yet";
  EXPECT_EQ(Sound2D::effectPool().size(), 3u) << "sources still loading are not reused";
  // One frame is enough for the clips to load and for their sources to start.
  Frames(1);
  ASSERT_TRUE(Sound2D::IsEffectPlaying(1));
  ASSERT_TRUE(Sound2D::IsEffectPlaying(3));
  engine::AudioSource* latest = SampleSound2D::QueryEffect("1012");
  // The key was started as id 1 and again as id 3, and it now stands for the later one.
  EXPECT_EQ(latest, Sound2D::QueryEffect(3));

  SampleSound2D::StopEffect("1012");
  EXPECT_FALSE(latest->isPlaying());
  EXPECT_TRUE(Sound2D::IsEffectPlaying(1)) << "only the latest start of the key stops";
  EXPECT_FALSE(SampleSound2D::IsEffectPlaying("1012"));
  // The key does not fall back to id 1, even though that effect is still playing.
  EXPECT_EQ(SampleSound2D::QueryEffect("1012"), nullptr);
  EXPECT_EQ(SampleSound2D::GetEffectTime("1012"), 0);

  // 12 frames are 0.2 s, twice the length of the clips.
  Frames(12);  // the 0.1 s clips end
  EXPECT_EQ(Sound2D::QueryEffect(1), nullptr) << "a finished effect is forgotten";
  SampleSound2D::PlayEffect("1012");
  EXPECT_EQ(Sound2D::effectPool().size(), 3u) << "a finished source is reused";
}

TEST_F(SoundTest, ADelayedEffectCountsAsPlayingUntilItsClipEnds) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  Player();
  SampleSound2D::PlayEffect("1001");  // delay 0.5 s, 0.5 s long, volume 0.8
  Frames(1);
  engine::AudioSource* source = SampleSound2D::QueryEffect("1001");
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  engine::Time::SetScale(0);
  // With the first frame that makes 25 frames, about 0.42 s, so the 0.5 s delay still runs: the
  // effect counts as playing while its time stays at 0.
  Frames(24);  // 0.4 s into the delay, on unscaled time
  EXPECT_TRUE(SampleSound2D::IsEffectPlaying("1001"));
  EXPECT_EQ(SampleSound2D::GetEffectTime("1001"), 0);
  // Now at 55 frames, about 0.92 s: the delay is over and some 0.4 s of the clip have played.
  Frames(30);
  EXPECT_TRUE(SampleSound2D::IsEffectPlaying("1001"));
  EXPECT_GT(SampleSound2D::GetEffectTime("1001"), 0.2f);
  // At 85 frames, about 1.4 s, the 0.5 s delay and the 0.5 s clip are both over, so the id is
  // forgotten.
  Frames(30);
  EXPECT_FALSE(SampleSound2D::IsEffectPlaying("1001"));
  EXPECT_EQ(Sound2D::QueryEffect(1), nullptr);

  SampleSound2D::PlayEffect("1012", true, 0, 0.3f);  // the caller's settings: looping
  // One second is ten times the length of the clip, so it can still be playing here only because
  // it loops.
  Frames(60);
  EXPECT_TRUE(SampleSound2D::IsEffectPlaying("1012")) << "a looping effect stays until stopped";
  SampleSound2D::StopAllEffect();
  EXPECT_FALSE(SampleSound2D::IsEffectPlaying("1012"));
  for (const auto& pooled : Sound2D::effectPool()) EXPECT_FALSE(pooled->isPlaying());
}

TEST_F(SoundTest, MissingKeysClipsAndHooksPlayNothing) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Sound2DKey2AudioProxy: the sound table has no row '7777'");
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'audio/missing.wav' couldn't be loaded: no address, reso");
  testing_support::ExpectLog(engine::LogLevel::Error, "必须做一个Key转audio信息的代理！");
  Player();
  SampleSound2D::PlayEffect("7777");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "7777"));
  // An unknown key is turned down before a source is taken from the pool.
  EXPECT_TRUE(Sound2D::effectPool().empty());
  SampleSound2D::PlayBackground("7777", 1, 1);
  EXPECT_EQ(Sound2D::musicSource(), nullptr);

  // Bypasses the table, so an id is given out first and the failure shows up when the clip loads.
  int id = Sound2D::PlayEffect("Sound/audio/missing.wav", false, 0, 1);
  EXPECT_NE(Sound2D::QueryEffect(id), nullptr);
  Frames(2);
  EXPECT_EQ(Sound2D::QueryEffect(id), nullptr) << "a clip that fails to load forgets its id";
  EXPECT_TRUE(Sound2D::effectPool().empty()) << "and frees its source";

  SampleSound2D::OnKey2Audio = nullptr;
  // Emptied so that the next check can be met only by a message logged after the hook was removed.
  log.Clear();
  SampleSound2D::PlayEffect("1012");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, SampleSound2D::kMissingProxy));
  EXPECT_FALSE(SampleSound2D::IsEffectPlaying("1012"));
  EXPECT_TRUE(Sound2D::effectPool().empty());
}

TEST_F(SoundTest, AnEffectStoppedWhileItsClipLoadsStaysSilent) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  Player();
  // A looping row is used because a clip that wrongly started after the stop would still be
  // sounding at the check below.
  SampleSound2D::PlayEffect("1020");  // looping
  SampleSound2D::StopEffect("1020");
  Frames(5);
  ASSERT_EQ(Sound2D::effectPool().size(), 1u);
  EXPECT_FALSE(Sound2D::effectPool()[0]->isPlaying());
  SampleSound2D::PlayEffect("1012");
  EXPECT_EQ(Sound2D::effectPool().size(), 1u) << "its source is free again";
}

TEST_F(SoundTest, MuteSwitchesPersistAndApplyAtOnce) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  // Written before the player exists and before the flag is first asked for, since it is read from
  // the store at first use.
  engine::Prefs::SetInt(Sound2D::kEffectMuteKey, 1);
  Player();
  EXPECT_TRUE(SampleSound2D::IsSoundEffectMute()) << "read from the store on first use";
  EXPECT_FALSE(SampleSound2D::IsBackgroundMute());
  SampleSound2D::SetIsSoundEffectMute(false);
  // Reads the store directly and not through the getter, to prove that the setter wrote the change
  // through.
  EXPECT_EQ(SDKControllerBase::GetInt(Sound2D::kEffectMuteKey), 0);

  SampleSound2D::PlayEffect("1020");
  SampleSound2D::PlayBackground("2001", 0.5f, 0.5f);
  Frames(1);
  engine::AudioSource* effect = SampleSound2D::QueryEffect("1020");
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->mute());
  SampleSound2D::SetIsSoundEffectMute(true);
  EXPECT_TRUE(effect->mute()) << "a playing effect is muted at once";
  // Started after the mute, so its source has to take the flag over when it begins.
  SampleSound2D::PlayEffect("1012");
  Frames(1);
  EXPECT_TRUE(SampleSound2D::QueryEffect("1012")->mute()) << "and every later one";
  EXPECT_EQ(SDKControllerBase::GetInt(Sound2D::kEffectMuteKey), 1);

  ASSERT_NE(Sound2D::musicSource(), nullptr);
  // Muting the effects has left the music alone; the two switches have separate keys and flags.
  EXPECT_FALSE(Sound2D::musicSource()->mute());
  SampleSound2D::SetIsBackgroundMute(true);
  EXPECT_TRUE(Sound2D::musicSource()->mute());
  EXPECT_EQ(SDKControllerBase::GetInt(Sound2D::kMusicMuteKey), 1);
}

TEST_F(SoundTest, MusicChangesFadeOnUnscaledTime) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  Player();
  SampleSound2D::PlayBackground("2001", 1, 1);
  Frames(1);
  engine::AudioSource* first = Sound2D::musicSource();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->isPlaying());
  EXPECT_TRUE(first->loop()) << "music loops whatever the row says";
  // 70 frames are about 1.17 s, past the fade of 1 s.
  Frames(70);
  EXPECT_NEAR(first->volume(), 0.7f, 1e-3) << "faded in to the row's volume";
  float position = first->time();

  SampleSound2D::PlayBackground("2001", 1, 1);
  Frames(1);
  EXPECT_EQ(Sound2D::musicSource(), first) << "the same music keeps playing";
  // The position has moved on from the noted one, so the music was not started over. The clip
  // lasts 2 s and has not wrapped round yet.
  EXPECT_GT(first->time(), position);

  // A Ref turns empty when its source is destroyed, which the raw pointer could not show.
  engine::Ref<engine::AudioSource> old(first);
  engine::Time::SetScale(0);  // a change during a pause still completes
  SampleSound2D::PlayBackground("2002", 1, 1);
  Frames(1);
  engine::AudioSource* second = Sound2D::musicSource();
  ASSERT_NE(second, first);
  EXPECT_TRUE(second->isPlaying());
  // About half of the 1 s fade: both sources are alive, the old one on its way down and the new
  // one on its way up.
  Frames(30);
  ASSERT_TRUE(old);
  EXPECT_LT(old->volume(), 0.7f);
  EXPECT_GT(second->volume(), 0.0f);
  // 71 frames since the change, about 1.18 s, so the fade is over although the time scale is still
  // 0.
  Frames(40);
  EXPECT_FALSE(old) << "the old source is released after its fade";
  EXPECT_NEAR(second->volume(), 0.5f, 1e-3);

  SampleSound2D::StopBackground();
  // Stopping takes effect within the call, without a fade.
  EXPECT_FALSE(second->isPlaying());
  SampleSound2D::PlayBackground("2002", 1, 0);
  Frames(1);
  ASSERT_NE(Sound2D::musicSource(), nullptr);
  EXPECT_NE(Sound2D::musicSource(), second) << "after a stop the same key starts again";
  EXPECT_TRUE(Sound2D::musicSource()->isPlaying());
}

TEST_F(SoundTest, CallsWithoutAPlayerFailAtTheCaller) {
  // No Player() here: the missing instance shows up as an exception at the call itself and is not
  // silently ignored.
  EXPECT_THROW(Sound2D::PlayEffect("Sound/audio/click.wav"), engine::NullReference);
}

}  // namespace
}  // namespace halvik
