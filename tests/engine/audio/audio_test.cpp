// Audio on the null device (the tests run with the dummy driver): clip lengths from WAV files, and
// source timing on the engine's unscaled frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

// A PCM WAV file of `seconds` of silence.
std::vector<std::uint8_t> Wav(float seconds, int rate = 22050, int channels = 1, int bits = 16) {
  // Half a second at the default rate is 11,025 frames of 2 bytes, so 22,050 bytes of sound.
  // Rounding keeps a product that falls just short of a whole number from losing a frame.
  auto frames = static_cast<std::uint32_t>(std::lround(seconds * static_cast<float>(rate)));
  std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
  std::uint32_t data = frames * blockAlign;
  // The header takes the first 44 bytes. 8-bit PCM is unsigned with silence at 128; wider samples
  // are signed with silence at 0.
  std::vector<std::uint8_t> bytes(44 + data, bits == 8 ? 128 : 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
  std::memcpy(&bytes[0], "RIFF", 4);
  // A RIFF size leaves out the tag and the size field themselves: 44 + data - 8 = 36 + data.
  put32(4, 36 + data);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, static_cast<std::uint16_t>(channels));
  put32(24, static_cast<std::uint32_t>(rate));
  put32(28, static_cast<std::uint32_t>(rate) * blockAlign);
  put16(32, static_cast<std::uint16_t>(blockAlign));
  put16(34, static_cast<std::uint16_t>(bits));
  std::memcpy(&bytes[36], "data", 4);
  put32(40, data);
  return bytes;
}

// Each test starts with a source that holds a half-second clip and is not yet playing. Play on
// awake is turned off in SetUp so that timing starts at the test's own Play.
class AudioTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    node = &Node::Create("Sound2D");
    source = &node->Add<AudioSource>();
    source->SetPlayOnAwake(false);
    clip = AudioClip::FromMemory("half", Wav(0.5f));
    ASSERT_NE(clip, nullptr);
    source->SetClip(clip);
  }
  // Converts to whole frames at 60 a second, the step Frames takes by default: 0.25 s is 15
  // frames.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

  Node* node = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> clip;
};

TEST(AudioClip, LengthComesFromTheFile) {
  struct Case {
    float seconds;
    int rate;
    int channels;
    int bits;
  };
  // The rows differ in bytes per frame (2, 4 and 1) as well as in rate, so a length worked out
  // from the byte count without the channels or the sample size would be wrong.
  for (Case c : {Case{0.5f, 22050, 1, 16}, Case{1.25f, 44100, 2, 16}, Case{2.0f, 8000, 1, 8}}) {
    auto clip = AudioClip::FromMemory("c", Wav(c.seconds, c.rate, c.channels, c.bits));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), c.seconds, 1e-4f);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
  }
}

TEST(AudioClip, LoadsFromAFileAndRefusesOthers) {
  testing_support::ExpectLog(engine::LogLevel::Error, "AudioClip: bad is not a readable OGG Vorbis file (error 31)");
  testing_support::ExpectLog(engine::LogLevel::Error, "AudioClip: text is neither WAV nor OGG");
  testing_support::ExpectLog(engine::LogLevel::Error, "AudioClip: cannot open ");
  LogCapture log;
  auto dir = std::filesystem::path(App::DataDir()) / "audio";
  std::filesystem::create_directories(dir);
  {
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are loaded.
    std::ofstream(dir / "tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(Wav(0.75f).data()),
                                                             static_cast<std::streamsize>(Wav(0.75f).size()));
    // Has the OGG marker, so it gets as far as the OGG reader before failing. The next file is
    // named .wav but is refused for its content.
    std::ofstream(dir / "bad.ogg", std::ios::binary) << "OggS but not really";
    std::ofstream(dir / "text.wav", std::ios::binary) << "hello";
  }
  auto clip = AudioClip::LoadFile(dir / "tone.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_NEAR(clip->length(), 0.75f, 1e-4f);
  EXPECT_EQ(AudioClip::LoadFile(dir / "bad.ogg"), nullptr);
  EXPECT_EQ(AudioClip::LoadFile(dir / "text.wav"), nullptr);
  EXPECT_EQ(AudioClip::LoadFile(dir / "missing.wav"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(AudioTest, PlaysForTheClipsLengthOnTheNullDevice) {
  source->Play();
  EXPECT_FALSE(AudioDevice::IsReal());
  EXPECT_TRUE(source->isPlaying());
  Seconds(0.25f);
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
  // 15 + 14 = 29 frames is just short of the clip's 30; the one after ends it and puts the time
  // back to 0.
  Frames(14);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, TimingTable) {
  struct Case {
    const char* what;
    float delay;  // PlayDelayed when >= 0
    float pitch;
    bool loop;
    float timeScale;
    float after;
    bool playing;
    float time;
  };
  // Time in the clip is the time since the call, less the delay, times the pitch. With the 0.5 s
  // clip, half pitch after 0.5 s gives 0.25, looping for 1.25 s wraps twice to 0.25, and a delay
  // of 0.25 s ends it at 0.75.
  const Case cases[] = {
      {"delay counts as playing", 0.25f, 1, false, 1, 0.2f, true, 0.0f},
      {"delayed then playing", 0.25f, 1, false, 1, 0.5f, true, 0.25f},
      {"delayed then ended", 0.25f, 1, false, 1, 0.75f, false, 0.0f},
      {"double pitch ends at half", -1, 2, false, 1, 0.25f, false, 0.0f},
      {"half pitch", -1, 0.5f, false, 1, 0.5f, true, 0.25f},
      {"loop wraps", -1, 1, true, 1, 1.25f, true, 0.25f},
      {"time scale 0 does not stop audio", -1, 1, false, 0, 0.5f, false, 0.0f},
  };
  for (const Case& c : cases) {
    Time::SetScale(c.timeScale);
    source->SetPitch(c.pitch);
    source->SetLoop(c.loop);
    if (c.delay >= 0) {
      source->PlayDelayed(c.delay);
    } else {
      source->Play();
    }
    Seconds(c.after);
    EXPECT_EQ(source->isPlaying(), c.playing) << c.what;
    EXPECT_NEAR(source->time(), c.time, 1e-3f) << c.what;
    source->Stop();
  }
}

TEST_F(AudioTest, PauseHoldsTheTimeAndStopRewinds) {
  source->Play();
  Seconds(0.2f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  Seconds(1.0f);
  // The second spent paused adds nothing; 0.2 before and 0.2 after make 0.4, still inside the
  // clip.
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  source->UnPause();
  Seconds(0.2f);
  EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, OneShotsEndOnTheirOwnBesideTheClip) {
  auto longer = AudioClip::FromMemory("long", Wav(1.0f));
  source->PlayOneShot(clip);
  source->PlayOneShot(longer, 0.5f);
  // One-shots run beside the source's own clip and don't count as it playing. They end at 0.5 s
  // and 1 s by their clips' lengths; the volume given has no part in that.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 2);
  Seconds(0.5f);
  EXPECT_EQ(source->oneShotCount(), 1);
  Seconds(0.5f);
  EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioTest, NoClipPlaysNothingAndSettingAClipStops) {
  source->Play();
  // Changing the clip ends the playback begun with the old one; with no clip at all, Play does
  // nothing.
  source->SetClip(AudioClip::FromMemory("other", Wav(2.0f)));
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeMuteMasterAndFade) {
  source->SetVolume(2.0f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetMute(true);
  EXPECT_TRUE(source->mute());
  AudioListener::SetVolume(0.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  AudioListener::SetVolume(1.0f);

  source->Play();
  // Starts from the volume 1 that the clamp left, so halfway through the 0.3 s a linear fade
  // stands at 0.5.
  Tween fade = Tween::Fade(*source, 0.0f, 0.3f).SetEase(Ease::Linear);
  Seconds(0.15f);
  EXPECT_NEAR(source->volume(), 0.5f, 1e-3f);
  EXPECT_EQ(Tween::Kill(*source), 1);  // the fade targets the source
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakePlaysWhenEnabled) {
  source->Play();
  node->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // Turned on while the node is inactive, so the next activation starts the clip without a Play.
  source->SetPlayOnAwake(true);
  node->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  Destroy(*source);
  Frames(1);
  Seconds(1.0f);  // a destroyed source is no longer stepped
}

TEST_F(AudioTest, TemplateFields) {
  Json layout = Json::parse(R"({"name": "Music", "components": [
      {"type": "AudioListener"},
      {"type": "AudioSource", "volume": 0.4, "pitch": 1.5, "loop": true, "mute": true, "playOnAwake": false}]})");
  Node& music = Templates::Build(layout, nullptr, "test");
  auto* s = music.Get<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(music.Get<AudioListener>(), nullptr);
  EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
  EXPECT_TRUE(s->loop());
  EXPECT_TRUE(s->mute());
  EXPECT_FALSE(s->playOnAwake());
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace engine
