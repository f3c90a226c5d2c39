#pragma once
// A CPU image of RGBA8 pixels. Row 0 is the bottom row, as texture coordinates count v upwards; PNG files
// are flipped on load and save. Apply() bumps the version the renderer compares to know when to upload.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture2D {
 public:
  // Transparent black pixels; sizes below 1 become 1.
  Texture2D(int width, int height);
  virtual ~Texture2D() = default;
  Texture2D(const Texture2D&) = default;
  Texture2D& operator=(const Texture2D&) = default;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  // Coordinates outside the image follow the wrap mode.
  Color GetPixel(int x, int y) const;
  // u and v in 0..1 across the image, sampled between the four nearest pixel centres.
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, Color color);  // outside the image: ignored
  std::vector<Color> GetPixels() const;
  // Row by row from the bottom; false (and nothing changed) when the count is not width * height.
  bool SetPixels(std::span<const Color> colors);
  const std::vector<Color32>& pixels32() const { return pixels_; }
  bool SetPixels32(std::span<const Color32> colors);
  // The pixels to change in place, for drawing without a copy; Apply() afterwards.
  std::span<Color32> mutablePixels32() { return pixels_; }

  // Changes the size and clears every pixel.
  void Reinitialize(int width, int height);
  // Marks the pixels changed for the renderer.
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }

  // Replaces size and pixels with a PNG or JPEG image; false (texture unchanged) when it can't be read.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> EncodeToPNG() const;

  // The file below the packaged folder it came from ("resources/UI/bg.png"), or an in-memory key, so a
  // copied layout can name it again.
  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);

 private:
  int Wrap(int value, int size) const;

  int width_ = 1;
  int height_ = 1;
  std::vector<Color32> pixels_;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  FilterMode filterMode_ = FilterMode::Bilinear;
  std::uint64_t version_ = 1;
  std::string name_;
  std::string source_;
};

}  // namespace engine
