/*
 * Stores an image as one row-major array, bottom row first, with pixel (x, y) at y * width + x.
 * Reads outside the image wrap, while writes there are dropped. Decoding and encoding reverse the
 * row order, since image files start at the top. Reinitialize and LoadImage raise the version
 * themselves; after the pixel setters the caller must call Apply() for the renderer to notice.
 */
#include "engine/image/texture2d.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/image/asset_keys.h"

namespace engine {

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height) {
  // At least one pixel exists in each direction, so Wrap never divides by zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(0, 0, 0, 0));
  ++version_;
}

int Texture2D::Wrap(int value, int size) const {
  switch (wrapMode_) {
    case TextureWrapMode::Clamp:
      return std::clamp(value, 0, size - 1);
    case TextureWrapMode::Mirror: {
      // The image and its mirror form one period. For size 4, value 4 gives 3, 5 gives 2, and -1
      // becomes 7 and then 0.
      int period = size * 2;
      int m = ((value % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
    default:
      // The remainder of a negative value is negative in C++, so size is added: for size 4, -1
      // gives 3.
      return ((value % size) + size) % size;
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  x = Wrap(x, width_);
  y = Wrap(y, height_);
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half positions, hence the shift. With width 4, u = 0.5 gives 1.5: an
  // equal mix of pixels 1 and 2.
  float fx = u * static_cast<float>(width_) - 0.5f;
  float fy = v * static_cast<float>(height_) - 0.5f;
  // Floor, not a cast, which would round -0.5 to 0 and leave a negative weight. At u = 0 the left
  // neighbour is -1, which GetPixel resolves by the wrap mode.
  float x0f = std::floor(fx);
  float y0f = std::floor(fy);
  float tx = fx - x0f;
  float ty = fy - y0f;
  int x0 = static_cast<int>(x0f);
  int y0 = static_cast<int>(y0f);
  Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
  Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
  Color bottom = Color::LerpUnclamped(c00, c10, tx);
  Color top = Color::LerpUnclamped(c01, c11, tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

std::vector<Color> Texture2D::GetPixels() const { return {pixels_.begin(), pixels_.end()}; }

bool Texture2D::SetPixels(std::span<const Color> colors) {
  if (colors.size() != pixels_.size()) return false;
  std::transform(colors.begin(), colors.end(), pixels_.begin(), [](const Color& c) { return Color32(c); });
  return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() != pixels_.size()) return false;
  std::copy(colors.begin(), colors.end(), pixels_.begin());
  return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  // stb takes the length as an int, so larger inputs are refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which fixes the row size below at w * 4
  // bytes.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) return false;
  // Members change only after a successful decode, so a failure leaves the old image whole.
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // The file's first row is the top one.
    const stbi_uc* src = data + static_cast<std::size_t>(h - 1 - y) * row;
    // Copies a whole row at once, which relies on Color32 being four bytes in RGBA order.
    std::memcpy(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], src, row);
  }
  stbi_image_free(data);
  ++version_;
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<std::uint8_t> flipped(pixels_.size() * 4);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(height_ - 1 - y) * row],
                &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)], row);
  std::vector<std::uint8_t> out;
  // stb may deliver the PNG in several pieces, so each is appended. The callback is a plain
  // function pointer and can't capture; the output vector travels as the context.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        auto* begin = static_cast<std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
      },
      &out, width_, height_, 4, flipped.data(), static_cast<int>(row));
  return out;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 1x1 image is a placeholder that LoadImage replaces.
  auto texture = std::make_shared<Texture2D>(1, 1);
  if (!texture->LoadImage(bytes)) return nullptr;
  texture->SetName(file.stem().string());
  texture->SetSource(PackagedKey(file));
  return texture;
}

}  // namespace engine
