#pragma once
// Short WAV clips written for the sound tests, in a private packaged folder that the asset loader reads
// while the test runs.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "support/temp_packaged_dir.h"

namespace testing_support {

// 16-bit mono PCM at 8 kHz: a quiet square wave of `seconds`.
inline void WriteWav(const std::filesystem::path& file, double seconds) {
  const std::uint32_t rate = 8000;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  auto tag = [&out](std::string_view text) { out.insert(out.end(), text.begin(), text.end()); };
  tag("RIFF");
  put(36 + samples * 2, 4);
  tag("WAVEfmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) put((i / 20) % 2 ? 0x0400u : 0xFC00u, 2);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                              static_cast<std::streamsize>(out.size()));
}

// Points the packaged folder at a fresh folder for the test's clips; the old one comes back afterwards.
class PackagedClips {
 public:
  PackagedClips() { engine::Assets::Clear(); }
  ~PackagedClips() {
    packaged_.reset();
    engine::Assets::Clear();
  }
  // A clip at <root>/<relative>.
  void Clip(const std::string& relative, double seconds) { WriteWav(packaged_->path() / relative, seconds); }
  const std::filesystem::path& root() const { return packaged_->path(); }

 private:
  std::optional<TempPackagedDir> packaged_{std::in_place};
};

}  // namespace testing_support
