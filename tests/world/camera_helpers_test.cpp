// The follow camera (smoothing on unscaled time, the stop-follow event, a new target) and the world
// curve that the camera's z reads from the level's curve texture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/shader.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "platform/event_controller.h"
#include "support/log_watch.h"
#include "world/curved_map_controller.h"
#include "world/follow_camera.h"
#include "world_fixture.h"

namespace halvik {

namespace {

// The tests place a camera node, move it or its target, let Frames run the updates, and read back
// the node's position or the two world curve shader globals. SetUp makes a target at the origin
// for every test, and Rig ties a follow camera to it. The stop-follow event is static, so a
// listener left by one test would be called in the next; TearDown empties it for that reason.
class CameraHelpersTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    target = &engine::Node::Create("Host");
  }
  void TearDown() override {
    EventController::stopFollowCameraEvent.RemoveAll();
    WorldFixture::TearDown();
  }
  // A rig at (0, 5, -10) following a target at the origin.
  FollowCamera& Rig() {
    // The position is set before the component is added, because the tests expect mInitialOffset
    // to equal it as soon as Rig returns, with no frame run.
    engine::Node& rig = engine::Node::Create("CameraFollow");
    rig.SetPosition({0, 5, -10});
    auto& camera = rig.Add<FollowCamera>();
    camera.Target = target;
    return camera;
  }
  static void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }

  engine::Node* target = nullptr;
};

TEST_F(CameraHelpersTest, TheCameraEasesTowardTheTargetOnUnscaledTimeKeepingNinetyPercentOfItsSideways) {
  struct Case {
    float timeScale;
    float delta;
    float k;  // share of the way covered in one frame
  };
  // The share k is 8 times the unscaled delta, capped at 1: a delta of 0.2 would give 1.6, so the
  // camera lands on the goal without overshooting. In the first case it goes from (0, 5, -10)
  // toward (9, 5, 40) by 8/60, to about (1.2, 5, -3.33). The cases with scale 0 would not move at
  // all on scaled time.
  const Case cases[] = {{1, 1.0f / 60, 8.0f / 60}, {0, 1.0f / 60, 8.0f / 60}, {0.2f, 1.0f / 30, 8.0f / 30},
                        {0, 0.2f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    // The previous case left the target at (10, 0, 50), so it returns to the origin before the
    // next rig is built.
    target->SetPosition({0, 0, 0});
    FollowCamera& camera = Rig();
    EXPECT_EQ(camera.mInitialOffset, engine::Vector3(0, 5, -10));
    engine::Time::SetScale(c.timeScale);
    target->SetPosition({10, 0, 50});
    Frames(1, c.delta);
    // The goal is the target plus the initial offset, with the target's x scaled by 0.9: 10
    // becomes 9, 0 + 5 is 5, and 50 - 10 is 40.
    engine::Vector3 goal{9, 5, 40};
    engine::Vector3 start{0, 5, -10};
    ExpectNear(camera.node().position(), start + (goal - start) * c.k);
    Frames(200, c.delta);
    ExpectNear(camera.node().position(), goal);
    engine::Destroy(camera.node());
    Frames(1);
  }
}

TEST_F(CameraHelpersTest, TheStopEventHoldsTheCameraUntilTheResumeEventAndANewTargetIsFollowed) {
  FollowCamera& camera = Rig();
  target->SetPosition({0, 0, 100});
  EventController::stopFollowCameraEvent.Invoke(true);
  EXPECT_TRUE(camera.needStopFollow);
  // Thirty frames would bring a following camera close to z 90, so an unchanged position shows the
  // hold.
  Frames(30);
  ExpectNear(camera.node().position(), {0, 5, -10});

  EventController::stopFollowCameraEvent.Invoke(false);
  Frames(200);
  ExpectNear(camera.node().position(), {0, 5, 90});

  engine::Node& pelvis = engine::Node::Create("Bip001 Pelvis");
  pelvis.SetPosition({-5, 1, 120});
  camera.Target = &pelvis;
  Frames(200);
  // The offset from the rig's start still applies to the new target: -5 x 0.9 is -4.5, 1 + 5 is 6,
  // and 120 - 10 is 110.
  ExpectNear(camera.node().position(), {-4.5f, 6, 110});

  // Without a target the camera stays where it is; it neither fails nor drifts back.
  camera.Target = nullptr;
  Frames(5);
  ExpectNear(camera.node().position(), {-4.5f, 6, 110});

  // A destroyed rig no longer hears the event.
  engine::Destroy(camera.node());
  Frames(1);
  EventController::stopFollowCameraEvent.Invoke(true);
  EXPECT_FALSE(EventController::stopFollowCameraEvent.HasListeners());
}

TEST_F(CameraHelpersTest, TemplatesSetTheRigsFactors) {
  auto rig = engine::ObjectTemplate::Parse(
      R"({"name": "CameraFollow", "position": [0, 6, -12],
          "components": [{"type": "FollowCamera", "horizontalFactor": 0.25, "smoothness": 4},
                         {"type": "CurvedMapController"}]})",
      "test");
  engine::Node& node = engine::Templates::Instantiate(*rig);
  auto* camera = node.Get<FollowCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->horizontalFactor, 0.25f);
  EXPECT_EQ(camera->smoothness, 4.0f);
  // No target is set here, so the offset comes from the rig's own position in the template.
  EXPECT_EQ(camera->mInitialOffset, engine::Vector3(0, 6, -12));
  ASSERT_NE(node.Get<CurvedMapController>(), nullptr);
  Frames(1);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), 0.0f) << "without a texture it sets nothing";
}

// Two rows: the track's start (red 0.7, green 0.2) and its end (red 0.3, green 0.6).
std::shared_ptr<engine::Texture2D> TwoRowCurve() {
  auto texture = std::make_shared<engine::Texture2D>(1, 2);
  // Clamping keeps positions before the first row's centre and past the last row's on that row's
  // colour. With repeat, z 100 would blend the end of the track with its start.
  texture->SetWrapMode(engine::TextureWrapMode::Clamp);
  texture->SetPixel(0, 0, {0.7f, 0.2f, 0.5f, 1});
  texture->SetPixel(0, 1, {0.3f, 0.6f, 0.5f, 1});
  return texture;
}

TEST_F(CameraHelpersTest, TheCurveGlobalsFollowTheCameraAlongTheTrack) {
  struct Case {
    float mapLength;
    float z;
    float x, zCurve;
  };
  // Each global is a channel minus 0.5, sampled at z / mapLength. The centres of the two rows lie
  // at 0.25 and 0.75, so z 25 of 100 still reads pure red 0.7, giving 0.2, while z 50 blends the
  // rows to red 0.5 and green 0.4, giving 0 and -0.1.
  const Case cases[] = {
      {100, 0, 0.2f, -0.3f},    {100, 25, 0.2f, -0.3f}, {100, 50, 0, -0.1f},
      {100, 100, -0.2f, 0.1f},  {100, 200, -0.2f, 0.1f},
      {0, 0.5f, 0, -0.1f},  // a length below 1 counts as 1
  };
  engine::Node& camera = engine::Node::Create("MainCamera");
  auto& controller = camera.Add<CurvedMapController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.mapLength << " z " << c.z);
    controller.Init(TwoRowCurve(), c.mapLength);
    camera.SetPosition({3, 5, c.z});
    Frames(1);
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), c.x, 0.005f);
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Z"), c.zCurve, 0.005f);
  }
}

TEST_F(CameraHelpersTest, AppendAddsAControllerOnlyForALevelWithACurveTexture) {
  engine::Node& camera = engine::Node::Create("MainCamera");
  EXPECT_EQ(CurvedMapController::Append(camera, "", 500), nullptr);
  // The expected error is registered before the call that logs it. A texture that fails to load
  // yields null and leaves the node without a controller.
  testing_support::ExpectLog(engine::LogLevel::Error, "Curves/curve_none");
  EXPECT_EQ(CurvedMapController::Append(camera, "Curves/curve_none", 500), nullptr);
  EXPECT_EQ(camera.Get<CurvedMapController>(), nullptr);
  Frames(1);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), 0.0f);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Z"), 0.0f);

  CurvedMapController* controller = CurvedMapController::Append(camera, "Curves/curve_left", 500);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(camera.Get<CurvedMapController>(), controller);
  // The factor is the reciprocal of the map length, so z 125 below samples the texture at 0.25.
  EXPECT_EQ(controller->sampleFactor, 1.0f / 500);
  EXPECT_EQ(controller->selfTrans.get(), &camera);
  camera.SetPosition({0, 0, 125});  // a quarter of the way: the left bend at its strongest
  Frames(1);
  EXPECT_LT(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), -0.1f);
  EXPECT_NEAR(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Z"), 0.0f, 0.005f);
}

}  // namespace

}  // namespace halvik
