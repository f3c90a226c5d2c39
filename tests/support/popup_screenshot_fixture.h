#pragma once
// Offscreen pictures of the game's popups and screens: a portrait window large enough to read them, the
// application and the game's managers started from empty prefs, a canvas at the layouts' reference
// resolution, and each picture written to be looked at (HALVIK_SCREENSHOT_DIR chooses the folder).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/canvas.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"

namespace popup_test {

inline constexpr int kShotWidth = 405;
inline constexpr int kShotHeight = 720;

// Opens the program's shared window at the picture size unless an earlier test already opened one.
inline void OpenShotWindow(int width = kShotWidth, int height = kShotHeight) {
  if (render_test::SharedWindow()) return;
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  options.vsync = false;
  std::string error;
  render_test::DrawingAllocations drawing;
  render_test::SharedWindow() = engine::Window::Open(options, &error);
}

class PopupScreenshotTest : public render_test::OffscreenTest {
 protected:
  // `shotWindow` false draws in whichever window the program has, opening the renderer tests' default.
  explicit PopupScreenshotTest(bool shotWindow = true) : shotWindow_(shotWindow) {}

  void SetUp() override {
    if (shotWindow_) OpenShotWindow();
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Prefs::DeleteAll();
    BeforeGameInit();
    halvik::SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) {
      return false;
    };
    app = &engine::Node::Create("app").Add<halvik::HalvikApplicationStandaloneImp>();
    halvik::ProgressionServices::application = app;
    halvik::GameManager::Init();
  }
  // What must be in place before the game's managers start, on top of empty prefs.
  virtual void BeforeGameInit() {}

  void TearDown() override {
    halvik::SampleSound2D::OnKey2Audio = nullptr;
    halvik::ProgressionServices::application = nullptr;
    halvik::ShopManager::Reset();
    halvik::ThemeManager::Reset();
    halvik::GameManager::ResetForTests();
    engine::Prefs::DeleteAll();
    OffscreenTest::TearDown();
  }

  static engine::Node& Canvas() {
    engine::Node& node = engine::Node::Create("Canvas");
    node.Add<engine::ui::Canvas>();
    node.Add<engine::ui::CanvasScaler>().referenceResolution = {720, 1280};
    return node;
  }

  // Draws `frames` frames (a second by default: the openings end within it), writes the picture as
  // `name`.png and returns it, null without one.
  std::shared_ptr<engine::Texture2D> Shoot(const std::string& name, int frames = 60) {
    auto image = Frame(frames);
    if (image) render_test::SaveShot(*image, name + ".png");
    return image;
  }

  // A popup or screen by the name of its picture, and how it is opened on a canvas.
  struct Screen {
    const char* name;
    std::function<void(engine::Node& canvas)> open;
  };
  // Opens each screen on a canvas of its own, writes its picture and closes it again.
  void ShootEach(std::span<const Screen> screens) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(screen.name);
      engine::Node& canvas = Canvas();
      screen.open(canvas);
      auto image = Shoot(screen.name);
      ASSERT_TRUE(image);
      engine::Destroy(canvas);
      engine::Engine::Run(1);
    }
  }

  halvik::HalvikApplicationStandaloneImp* app = nullptr;

 private:
  bool shotWindow_;
};

}  // namespace popup_test
