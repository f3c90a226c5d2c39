#pragma once
// A decoded sound: WAV (any format SDL reads) or OGG Vorbis. Its length comes from the file itself, so
// playback timing is the same with a sound device and without one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  // Null (logged) when the file is missing or neither WAV nor OGG.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<AudioClip> FromMemory(std::string name, std::vector<std::uint8_t> bytes);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  std::int64_t samples() const { return samples_; }

  // The sound device's copy, decoded on first use (null without a device or when decoding fails).
  Mix_Chunk* chunk();

 private:
  AudioClip() = default;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
  float length_ = 0.0f;
  int frequency_ = 0;
  int channels_ = 0;
  std::int64_t samples_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  bool chunkTried_ = false;
  int epoch_ = 0;
};

}  // namespace engine
