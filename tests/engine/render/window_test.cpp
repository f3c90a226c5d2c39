// The window's events reach the engine: SDL events pushed into the offscreen window's queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/screen.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using render_test::OffscreenTest;

// Hand-built SDL events are queued, and the tests read what the engine made of them through Input,
// App and Screen. Push and Mouse only fill the queue; Step pumps the window and ticks the engine
// once, so checks on input come after a Step. Quit and focus belong to App rather than to a test,
// so the teardown puts both back before the next test runs.
class WindowEvents : public OffscreenTest {
 protected:
  void TearDown() override {
    App::ClearQuitRequest();
    App::SetFocus(true);
    OffscreenTest::TearDown();
  }

  // SDL_PushEvent returns 1 only when the event was queued, 0 when a filter dropped it. A failed
  // ASSERT leaves just this helper; the calling test runs on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the type decides which member may be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
    }
    Push(e);
  }
  // The events of this frame, then the frame.
  static void Step() {
    render_test::SharedWindow()->PumpEvents();
    Engine::Tick(1.0f / 60.0f);
  }
};

TEST_F(WindowEvents, TheMouseIsPointerZeroInPixelsFromTheBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 1);
  Touch touch = Input::GetTouch(0);
  EXPECT_EQ(touch.fingerId, 0);
  EXPECT_EQ(touch.phase, TouchPhase::Began);
  // The window is as large as its drawable: y flips, at pixel centres.
  EXPECT_NEAR(touch.position.x, 10.5f, 1e-4f);
  // Row 20 from the top has its centre at 20.5, hence kHeight - 20.5 from the bottom.
  EXPECT_NEAR(touch.position.y, static_cast<float>(kHeight) - 20.5f, 1e-4f);
  Mouse(SDL_MOUSEMOTION, 30, 20);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 20, 1e-4f);
  Mouse(SDL_MOUSEBUTTONUP, 30, 20);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowEvents, FingersGetTheLowestFreePointerNumbers) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  };
  finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_NEAR(Input::GetTouch(0).position.x, kWidth * 0.5f, 1e-3f);
  // SDL gives finger positions as fractions from the top left: 0.25 down is 0.75 up.
  EXPECT_NEAR(Input::GetTouch(0).position.y, kHeight * 0.75f, 1e-3f);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  // One frame takes in the lift and another passes before the next finger lands, so reuse in the
  // very next frame is not claimed.
  Step();
  Step();
  finger(SDL_FINGERDOWN, 79, 0.2f, 0.2f);
  Step();
  bool reused = false;
  // Finger 78 is still down, so the new touch is looked for by number and phase, not by index.
  for (const Touch& t : Input::touches()) reused = reused || (t.fingerId == 0 && t.phase == TouchPhase::Began);
  EXPECT_TRUE(reused) << "a lifted finger's number is given to the next one";
}

TEST_F(WindowEvents, EscapeIsTheBackKeyAndQuitAndFocusReachTheApp) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_a;
  Push(back);
  // Both keys are queued before this single frame, so neither press may hide the other.
  Step();
  EXPECT_TRUE(Input::GetKeyDown(kBackKey));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  Step();
  EXPECT_FALSE(App::Focused());

  // Losing focus alone must not ask to quit, and the later true can then only come from SDL_QUIT.
  EXPECT_FALSE(App::QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Step();
  EXPECT_TRUE(App::QuitRequested());
}

TEST_F(WindowEvents, TheScreenIsTheDrawableSize) {
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(Screen::height(), kHeight);
}

}  // namespace
