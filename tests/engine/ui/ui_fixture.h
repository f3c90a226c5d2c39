#pragma once
// A small UI world: a 720 x 1280 screen, a root canvas scaled to a 720 x 1280 reference with a
// raycaster, helpers to make rect nodes and images, and fingers that tap and drag frame by frame.

#include <string>

#include "engine/input/input.h"
#include "engine/screen.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace testing_support {

class UiFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    engine::Input::SetMultiTouchEnabled(false);
  }

  engine::ui::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, bool raycaster = true) {
    engine::Node& node = engine::Node::Create(name);
    auto& canvas = node.Add<engine::ui::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    node.Add<engine::ui::CanvasScaler>();
    if (raycaster) node.Add<engine::ui::GraphicRaycaster>();
    return canvas;
  }

  // A rect centred on its parent's centre (anchors and pivot in the middle).
  engine::ui::Rect& MakeRect(const std::string& name, engine::Node& parent, engine::Vector2 position,
                             engine::Vector2 size) {
    engine::Node& node = engine::Node::Create(name, &parent);
    auto& rect = engine::ui::Rect::Ensure(node);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
  }

  engine::ui::Image& MakeImage(const std::string& name, engine::Node& parent, engine::Vector2 position,
                               engine::Vector2 size) {
    return MakeRect(name, parent, position, size).node().Add<engine::ui::Image>();
  }

  // Screen pixels of the canvas centre, for a canvas that fills the 720 x 1280 screen.
  static engine::Vector2 Centre() { return {360, 640}; }

  void Press(engine::Vector2 at, int finger = 0) {
    engine::Input::FeedPointerDown(finger, at);
    Frames(1);
  }
  void Move(engine::Vector2 to, int finger = 0) {
    engine::Input::FeedPointerMove(finger, to);
    Frames(1);
  }
  void Release(engine::Vector2 at, int finger = 0) {
    engine::Input::FeedPointerUp(finger, at);
    Frames(1);
  }
  void Tap(engine::Vector2 at, int finger = 0) {
    Press(at, finger);
    Release(at, finger);
  }
  // Press, move in `steps` equal frames to `to`, release there.
  void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 5, int finger = 0) {
    Press(from, finger);
    for (int i = 1; i <= steps; ++i)
      Move(engine::Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps)), finger);
    Release(to, finger);
  }
};

}  // namespace testing_support
