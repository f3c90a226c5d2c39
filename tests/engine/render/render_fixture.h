#pragma once
// Offscreen drawing for the renderer's tests: one offscreen window for the test program, frames driven
// with a fixed delta, and pixel reads of what was drawn. Without a GL context the tests fail in CI
// (CI=true) and are skipped elsewhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/image/texture2d.h"
#include "engine/render/graphics.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/window/window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace render_test {

// Mesa's software renderer keeps a few bytes of every shader it compiles at draw time past exit, which
// the leak checker would report: allocations made while drawing are not leak-checked. What the tests
// build outside drawing still is.
class DrawingAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  DrawingAllocations() { __lsan_disable(); }
  ~DrawingAllocations() { __lsan_enable(); }
#else
  DrawingAllocations() {}
  ~DrawingAllocations() {}
#endif
  DrawingAllocations(const DrawingAllocations&) = delete;
  DrawingAllocations& operator=(const DrawingAllocations&) = delete;
};

// Writes `image` as the PNG `name` into HALVIK_SCREENSHOT_DIR, else next to the test's temporary files,
// to be looked at.
inline void SaveShot(const engine::Texture2D& image, const std::string& name) {
  const char* dir = std::getenv("HALVIK_SCREENSHOT_DIR");
  std::filesystem::path out = std::filesystem::path(dir ? dir : ::testing::TempDir()) / name;
  auto png = image.EncodeToPNG();
  std::ofstream(out, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

inline std::unique_ptr<engine::Window>& SharedWindow() {
  static std::unique_ptr<engine::Window> window;
  return window;
}

class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  static void TearDownTestSuite() {
    DrawingAllocations drawing;
    SharedWindow().reset();
  }

  void SetUp() override {
    auto& window = SharedWindow();
    if (!window) {
      std::string error;
      engine::WindowOptions options;
      options.width = kWidth;
      options.height = kHeight;
      options.offscreen = true;
      options.vsync = false;
      {
        DrawingAllocations drawing;
        window = engine::Window::Open(options, &error);
      }
      if (!window) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "no GL context in CI: " << error;
        GTEST_SKIP() << "no GL context: " << error;
      }
    }
    engine::Engine::Reset();
    engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    engine::Scenes::CreateEmpty("RenderTest");
  }

  void TearDown() override { engine::Engine::Reset(); }

  // Runs frames of 1/60 s and reads the last one back.
  std::shared_ptr<engine::Texture2D> Frame(int frames = 1) {
    DrawingAllocations drawing;
    engine::Engine::Run(frames);
    return SharedWindow()->ReadPixels();
  }

  static engine::Color Pixel(const engine::Texture2D& image, int x, int y) { return image.GetPixel(x, y); }
  static engine::Color Centre(const engine::Texture2D& image) {
    return image.GetPixel(image.width() / 2, image.height() / 2);
  }
  // Pixels for which `match` holds, and the box around them.
  struct Found {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    float meanY = 0;
  };
  static Found FindPixels(const engine::Texture2D& image, const std::function<bool(engine::Color)>& match) {
    Found f;
    double sumY = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (match(image.GetPixel(x, y))) {
          ++f.count;
          f.minX = std::min(f.minX, x);
          f.maxX = std::max(f.maxX, x);
          f.minY = std::min(f.minY, y);
          f.maxY = std::max(f.maxY, y);
          sumY += y;
        }
    if (f.count) f.meanY = static_cast<float>(sumY / f.count);
    return f;
  }
};

}  // namespace render_test
