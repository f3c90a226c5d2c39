// Touch phases, the mouse as the first touch, and keys with the back key, frame by frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Feeds raw pointer, key and text events between frames and checks the state that Input then shows
// for each frame. Events take effect when Frames runs, so each test feeds, advances and reads in
// that order. Several moves before one frame merge into one, while a press and a release fed
// together are spread over two frames so that both edges can be seen.
class InputTest : public EngineFixture {};

TEST_F(InputTest, TouchPhasesAndDeltasFrameByFrame) {
  Input::FeedPointerDown(0, {100, 100});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2{});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::FeedPointerMove(0, {110, 90});
  Input::FeedPointerMove(0, {130, 80});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20)) << "moves within a frame add up";
  EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 100));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::FeedPointerUp(0, {130, 80});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // An ended touch is listed for one frame and dropped in the next, while the mouse position keeps
  // the place where the finger lifted.
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(130, 80));
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsSeenOverTwoFrames) {
  Input::FeedPointerDown(0, {5, 5});
  Input::FeedPointerUp(0, {5, 5});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MultiTouchSwitch) {
  Input::SetMultiTouchEnabled(false);
  Input::FeedPointerDown(0, {1, 1});
  Input::FeedPointerDown(1, {2, 2});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  Input::FeedPointerUp(0, {1, 1});
  Input::FeedPointerMove(1, {3, 3});
  // Two frames are needed: the first still lists finger 0 as ended, the second has dropped it.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0) << "the refused finger stays refused until it lifts";
  // Lifting clears the refusal, and with no other finger down the new press is accepted even
  // though multi-touch is still off.
  Input::FeedPointerUp(1, {3, 3});
  Input::FeedPointerDown(1, {4, 4});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  Input::SetMultiTouchEnabled(true);
  Input::FeedPointerDown(2, {5, 5});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  // GetTouch takes a position in the list, not a finger id: the second entry belongs to finger 2.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
}

TEST_F(InputTest, KeyEdgesAndTheBackKey) {
  Input::FeedKey(kBackKey, true);
  Input::FeedKey(kBackKey, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape)) << "released the frame after it was pressed";
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Input::FeedText("ab");
  // Text fed before one frame is joined in order, and the next frame starts empty again.
  Input::FeedText("中");
  Frames(1);
  EXPECT_EQ(Input::inputString(), "ab中");
  Frames(1);
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace engine
