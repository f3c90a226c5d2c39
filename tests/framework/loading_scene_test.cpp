// Scene switching under the loading overlay: one switch at a time, fades on real time, the two load
// paths, the scene base's start state, pointers blocked for the whole switch, failed targets and broken
// overlays, and scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/image/texture2d.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/render/shader.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "framework/loading_scene.h"
#include "framework/sample_sound_2d.h"
#include "framework/scene_base.h"
#include "framework/scene_files.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace halvik {
namespace {

namespace fs = std::filesystem;
using Page = SceneBase::Page;

// The scene builders made by RegisterControllerScene fill both maps, and SetUp clears them.
// Reading a name with [] inserts 0 if it was not built, so a test can compare an unbuilt scene
// with 0 directly.
std::map<std::string, int> gBuilds;  // scene name -> builds
std::map<std::string, std::int64_t> gBuiltAt;  // scene name -> frame of its last build

// A scene controller; `CallsBase` false replaces the base creation step, as the grade rewards do.
template <Page P, bool CallsBase>
class TestController final : public SceneBase {
 public:
  Page page() const override { return P; }
  // With CallsBase false the time scale, shader globals and music stay as the previous scene left
  // them, which SceneBaseTest checks through GradeRewardScene.
  void OnCreate() override {
    if (CallsBase) SceneBase::OnCreate();
  }
};

// Nothing is built here: the builder runs when the scene is loaded. It notes the build and its
// frame first, then makes one node that carries the controller.
template <Page P, bool CallsBase>
void RegisterControllerScene(const std::string& name) {
  // The name is captured by copy because the builder outlives this call and the caller's string.
  engine::Scenes::Register(name, [name](engine::Scene&) {
    ++gBuilds[name];
    gBuiltAt[name] = engine::Time::frame();
    engine::Node::Create(name).Add<TestController<P, CallsBase>>();
  });
}

// Records what pointers it gets.
class Recorder final : public engine::ui::UIBehaviour,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IPointerClickHandler {
 public:
  void OnPointerDown(engine::ui::PointerEventData&) override { ++downs; }
  void OnPointerUp(engine::ui::PointerEventData&) override { ++ups; }
  // The count goes up before the callback runs, so a click that starts a switch is itself counted.
  void OnPointerClick(engine::ui::PointerEventData&) override {
    ++clicks;
    if (onClick) onClick();
  }
  int downs = 0, ups = 0, clicks = 0;
  std::function<void()> onClick;
};

class LoadingSceneTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Loading and NextScene are static and outlive a test. A Loading left true would make the next
    // GotoScene drop its request.
    LoadingScene::Loading = false;
    LoadingScene::NextScene.clear();
    gBuilds.clear();
    gBuiltAt.clear();
    // The null shadow map expected for GradeRewardScene holds only if no global texture is left
    // from an earlier test.
    engine::Shader::ResetGlobals();
    engine::Screen::SetSize(720, 1280);
    // Some tests hold fingers 0 and 1 down together and need both pointers delivered.
    engine::Input::SetMultiTouchEnabled(true);
    music.clear();
    // The hook records the requested key and returns false. It captures the fixture, so TearDown
    // has to clear it before the fixture is destroyed.
    SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
      music.push_back(key);
      return false;  // nothing to play in tests
    };
    RegisterGameScenes();
    RegisterControllerScene<Page::GameScene, true>("GameScene");
    RegisterControllerScene<Page::MotorcycleScene, true>("MotorcycleScene");
    RegisterControllerScene<Page::GradeRewardScene, false>("GradeRewardScene");
    // "Plain" is not one of the four main scene names, so it stands for a target that is loaded
    // through the scene list.
    RegisterControllerScene<Page::EditorScene, false>("Plain");
    // "WeaponScene" stays unregistered here: it is the asynchronous target that fails.
  }
  void TearDown() override {
    SampleSound2D::OnKey2Audio = nullptr;
    LoadingScene::Loading = false;
    // Drops pointers that a test left pressed, so that they do not carry over into the next one.
    engine::Input::Reset();
    EngineFixture::TearDown();
  }

  // Frames until the switch has ended (at most `limit`); the number of frames run.
  int RunSwitch(int limit = 200) {
    // The limit turns a switch that hangs into a failed expectation instead of an endless loop. A
    // normal switch is two fades of 0.3 s, about 36 frames at 60 a second, plus a few frames of
    // loading, far below 200. With no switch running the result is 0.
    int frames = 0;
    while (LoadingScene::Loading && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  static engine::Node* Overlay() { return engine::Scenes::FindNode("LoadingScene"); }
  // The alpha of this image is the fade that the tests measure. The result is null before the
  // overlay is built and after it is gone, so callers check it on each frame.
  static engine::ui::Image* OverlayImage() {
    engine::Node* overlay = Overlay();
    return overlay ? overlay->GetInChildren<engine::ui::Image>() : nullptr;
  }

  // A full-screen button on its own canvas that survives loads, so it stays under every overlay.
  Recorder& MakeSurvivingButton() {
    engine::Node& canvasNode = engine::Node::Create("ButtonCanvas");
    // A high order makes the button compete with the overlay: pointers are blocked only if the
    // overlay wins against 100.
    canvasNode.Add<engine::ui::Canvas>().SetSortingOrder(100);
    canvasNode.Add<engine::ui::CanvasScaler>();
    canvasNode.Add<engine::ui::GraphicRaycaster>();
    engine::Node& button = engine::Node::Create("Button", &canvasNode);
    auto& rect = engine::ui::Rect::Ensure(button);
    // Anchors at opposite corners of the parent with a size delta of zero stretch the button over
    // the whole canvas, so kCentre lies on it.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    button.Add<engine::ui::Image>();
    // The root canvas is kept, and the button with it, so the returned Recorder reference stays
    // valid after the old scene is unloaded.
    engine::Scenes::KeepAcrossLoads(canvasNode);
    return button.Add<Recorder>();
  }
  // Press and release are fed in separate frames, so a tap takes two frames. Tests that count
  // frames during a switch must include them.
  void Tap(engine::Vector2 at, int finger = 0) {
    engine::Input::FeedPointerDown(finger, at);
    Frames(1);
    engine::Input::FeedPointerUp(finger, at);
    Frames(1);
  }

  // Keys asked of the sound hook, in order of request.
  std::vector<std::string> music;
};

// The middle of the 720 x 1280 screen set in SetUp.
constexpr engine::Vector2 kCentre{360, 640};

TEST_F(LoadingSceneTest, ASwitchPassesThroughEveryStateAndEndsInTheTarget) {
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  // The flag and the target are set inside GotoScene, before any frame runs. That is what lets a
  // second request in the same frame be dropped.
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
  Frames(1);
  ASSERT_NE(Overlay(), nullptr);
  // The overlay must live in the survivors' scene, or unloading the old scene would take it away
  // in the middle of the switch.
  EXPECT_EQ(Overlay()->scene(), &engine::Scenes::Survivors());
  RunSwitch();
  EXPECT_FALSE(LoadingScene::Loading);
  EXPECT_EQ(Overlay(), nullptr);
  ASSERT_NE(engine::Scenes::Active(), nullptr);
  EXPECT_EQ(engine::Scenes::Active()->name(), "GameScene");
  EXPECT_EQ(engine::Scenes::Get("Test"), nullptr);  // the scene it left is gone
  EXPECT_EQ(gBuilds["GameScene"], 1);
}

TEST_F(LoadingSceneTest, TwoRequestsInOneFrameLoadTheTargetOnce) {
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  Frames(1);
  // One frame is enough to build the overlay, so a second one from the repeated request would show
  // here.
  EXPECT_EQ(engine::Scenes::FindAll<LoadingScene>().size(), 1u);
  RunSwitch();
  EXPECT_EQ(gBuilds["GameScene"], 1);
  EXPECT_EQ(engine::Scenes::Active()->name(), "GameScene");
}

TEST_F(LoadingSceneTest, ASecondTargetDuringASwitchIsDropped) {
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  // Ten frames are about 0.17 s, so the second request arrives while the 0.3 s fade-in is still
  // running.
  Frames(10);
  LoadingScene::GotoScene("MotorcycleScene", "LoadingScene");
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
  RunSwitch();
  // Extra frames after the end give a request that was queued instead of dropped the time to show
  // itself.
  Frames(30);
  EXPECT_EQ(engine::Scenes::Active()->name(), "GameScene");
  EXPECT_EQ(gBuilds["MotorcycleScene"], 0);
  // Once the switch has ended, a new request goes through.
  LoadingScene::GotoScene("MotorcycleScene", "LoadingScene");
  RunSwitch();
  EXPECT_EQ(engine::Scenes::Active()->name(), "MotorcycleScene");
}

TEST_F(LoadingSceneTest, FadesRunOnRealTimeWhileTheGameIsPaused) {
  // At scale 0 scaled time stands still, so a fade that used it would not end and the loop below
  // would stop at its limit with Loading still true.
  engine::Time::SetScale(0);
  // The grade rewards keep the time scale, so the fade-out also runs at scale 0.
  LoadingScene::GotoScene("GradeRewardScene", "LoadingScene");
  Frames(1);
  ASSERT_NE(OverlayImage(), nullptr);
  EXPECT_FLOAT_EQ(OverlayImage()->color().a, 0.0f);
  // The clock starts at the first overlay frame, whose alpha is still 0.
  const double shownAt = engine::Time::unscaledTime();
  double opaqueAt = -1, fadeOutFrom = -1;
  float lastAlpha = 0;
  for (int i = 0; i < 200 && LoadingScene::Loading; ++i) {
    Frames(1);
    if (!OverlayImage()) break;
    float alpha = OverlayImage()->color().a;
    // Both moments are caught once: the first frame at full alpha, then the first later frame
    // whose alpha is below that of the frame before.
    if (opaqueAt < 0 && alpha >= 1.0f) opaqueAt = engine::Time::unscaledTime();
    if (fadeOutFrom < 0 && opaqueAt >= 0 && alpha < lastAlpha) fadeOutFrom = engine::Time::unscaledTime();
    lastAlpha = alpha;
  }
  const double endedAt = engine::Time::unscaledTime();
  EXPECT_FALSE(LoadingScene::Loading);
  EXPECT_FLOAT_EQ(engine::Time::scale(), 0.0f);
  constexpr double kFrame = 1.0 / 60;
  ASSERT_GE(opaqueAt, 0);
  ASSERT_GE(fadeOutFrom, 0);
  // The frame step limits the precision: the fade may be seen to end up to one frame, about 0.017
  // s, away from 0.3 s.
  EXPECT_NEAR(opaqueAt - shownAt, 0.3, kFrame + 1e-6);
  // The first frame of the fade-out has already moved one step.
  EXPECT_NEAR(endedAt - fadeOutFrom, 0.3 - kFrame, kFrame + 1e-6);
  // Two fades and the frames of the asynchronous load.
  EXPECT_LE(endedAt - shownAt, 0.6 + 4 * kFrame + 1e-6);
}

struct RouteCase {
  const char* scene;
  // With 1, a fade-in that ends in frame 20 has its target built in frame 21; with 0, it is built
  // in frame 20 as well.
  int framesAfterFadeIn;  // when the target is built, counted from the frame the fade-in ends
};

class LoadingSceneRouteTest : public LoadingSceneTest, public ::testing::WithParamInterface<RouteCase> {};

// The four main scenes load asynchronously (built a frame later); any other name loads at the frame's
// end through the scene list.
TEST_P(LoadingSceneRouteTest, MainScenesLoadAsynchronouslyOthersThroughTheSceneList) {
  const RouteCase c = GetParam();
  LoadingScene::GotoScene(c.scene, "LoadingScene");
  Frames(1);
  std::int64_t opaqueFrame = -1;
  // Sixty frames are a full second, over three times the fade-in, so running out means that the
  // overlay did not become opaque.
  for (int i = 0; i < 60 && opaqueFrame < 0; ++i) {
    Frames(1);
    if (OverlayImage() && OverlayImage()->color().a >= 1.0f) opaqueFrame = engine::Time::frame();
  }
  ASSERT_GE(opaqueFrame, 0);
  RunSwitch();
  EXPECT_EQ(gBuilds[c.scene], 1);
  // Frame numbers are compared rather than times, which tells a load at the end of the same frame
  // from one that finishes a frame later.
  EXPECT_EQ(gBuiltAt[c.scene] - opaqueFrame, c.framesAfterFadeIn);
  EXPECT_EQ(engine::Scenes::Active()->name(), c.scene);
}

// The generator puts the scene name into the test name, so a failure shows its route.
INSTANTIATE_TEST_SUITE_P(Routes, LoadingSceneRouteTest,
                         ::testing::Values(RouteCase{"GameScene", 1}, RouteCase{"MotorcycleScene", 1},
                                           RouteCase{"GradeRewardScene", 1}, RouteCase{"Plain", 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.scene); });

// curveY is read only when runsBase is true; the value for GradeRewardScene has no effect.
struct BaseCase {
  const char* scene;
  bool runsBase;
  float curveY;
};

class SceneBaseTest : public LoadingSceneTest, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(SceneBaseTest, TheBaseCreationStepResetsTheSharedState) {
  const BaseCase c = GetParam();
  // The start values differ from those the base step sets: 0.5 against 1, 7 against -14 or 0, and
  // 3 against 0. A skipped step and a completed one therefore can't look alike.
  engine::Time::SetScale(0.5f);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_X", 3);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Y", 7);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Z", 3);
  LoadingScene::GotoScene(c.scene, "LoadingScene");
  RunSwitch();
  ASSERT_EQ(engine::Scenes::Active()->name(), c.scene);
  if (c.runsBase) {
    EXPECT_FLOAT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Y"), c.curveY);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), 0.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Z"), 0.0f);
    // Comparing the whole list also proves that the music was requested once and that no other key
    // was asked for.
    EXPECT_EQ(music, std::vector<std::string>{"2001"});
    // The base step installs a shadow map one texel wide, and the width and height globals must
    // agree with it.
    auto shadow = engine::Shader::GetGlobalTexture("_Global_ShadowMap");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->width(), 1);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Width"), 1.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Height"), 1.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_ShadowMap_Offset"), 0.0f);
  } else {
    // Without the base step the values set above must come through the switch unchanged.
    EXPECT_FLOAT_EQ(engine::Time::scale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_Y"), 7.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Global_WorldCurved_X"), 3.0f);
    EXPECT_TRUE(music.empty());
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_Global_ShadowMap"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneBaseTest,
                         ::testing::Values(BaseCase{"GameScene", true, -14.0f}, BaseCase{"MotorcycleScene", true, 0.0f},
                                           BaseCase{"GradeRewardScene", false, 0.0f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.scene); });

TEST_F(LoadingSceneTest, TheOverlayTakesEveryPointerAboveOtherCanvases) {
  MakeSurvivingButton();
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  Frames(2);
  // The overlay is new, so the canvases are brought up to date before the direct raycast.
  engine::ui::UpdateCanvases();
  engine::ui::RaycastResult hit;
  ASSERT_TRUE(engine::ui::Raycast(kCentre, hit));
  EXPECT_EQ(&hit.node->root(), Overlay());
  // Finishes the switch so that no overlay is left when the test ends.
  RunSwitch();
}

TEST_F(LoadingSceneTest, NoPointerReachesTheScenesUnderneathDuringASwitch) {
  Recorder& button = MakeSurvivingButton();
  Tap(kCentre);
  ASSERT_EQ(button.clicks, 1);

  // A press held from before the switch, released during it, reaches nothing either.
  engine::Input::FeedPointerDown(1, kCentre);
  Frames(1);
  // The first tap gave one down, up and click; finger 1 adds the second down. From here until the
  // switch ends none of the counts may move.
  ASSERT_EQ(button.downs, 2);
  LoadingScene::GotoScene("GameScene", "LoadingScene");
  // The frame before the overlay exists.
  Tap(kCentre);
  Frames(5);
  engine::Input::FeedPointerUp(1, kCentre);
  Frames(1);
  Tap(kCentre);
  // Guards the test itself: the taps and waits since the request took 10 frames, and they prove
  // something only if the switch is still running.
  ASSERT_TRUE(LoadingScene::Loading);
  RunSwitch();
  EXPECT_EQ(button.clicks, 1);
  // The one up belongs to the first tap. The release of finger 1 must not arrive, although its
  // press did.
  EXPECT_EQ(button.ups, 1);
  EXPECT_EQ(button.downs, 2);
  // After the switch the UI takes pointers again.
  Tap(kCentre);
  EXPECT_EQ(button.clicks, 2);
}

// Two fingers lift in one frame over a popup's pay button: the first click starts the switch, the
// second must not pay again.
TEST_F(LoadingSceneTest, ASecondFingerInTheFrameOfTheRequestIsBlocked) {
  Recorder& button = MakeSurvivingButton();
  button.onClick = [] { LoadingScene::GotoScene("GameScene", "LoadingScene"); };
  engine::Input::FeedPointerDown(0, kCentre);
  // The second finger is 10 pixels to the side, still on the same button.
  engine::Input::FeedPointerDown(1, kCentre + engine::Vector2{10, 0});
  Frames(1);
  engine::Input::FeedPointerUp(0, kCentre);
  // Both releases are fed before the next frame, so they are handled in one pass and the block has
  // to take effect between them.
  engine::Input::FeedPointerUp(1, kCentre + engine::Vector2{10, 0});
  Frames(1);
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(button.clicks, 1);
  RunSwitch();
  EXPECT_EQ(button.clicks, 1);
}

TEST_F(LoadingSceneTest, AFailedTargetStillEndsTheSwitchAndIsLogged) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Scene 'WeaponScene' couldn't be loaded because it is not regis");
  testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene: the scene 'WeaponScene' couldn't be loaded");
  testing_support::ExpectLog(engine::LogLevel::Error, "Scene 'NoSuchScene' couldn't be loaded because it is not regis");
  testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene: the scene 'NoSuchScene' couldn't be loaded");
  // One target for each load path: WeaponScene is a main scene and loads asynchronously,
  // NoSuchScene goes through the scene list.
  for (const char* target : {"WeaponScene", "NoSuchScene"}) {
    SCOPED_TRACE(target);
    // Without clearing, an entry from the previous round could satisfy the check below.
    log.Clear();
    LoadingScene::GotoScene(target, "LoadingScene");
    int frames = RunSwitch();
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(Overlay(), nullptr);
    Frames(1);
    EXPECT_EQ(engine::Scenes::Get("LoadingScene"), nullptr) << "the overlay's emptied scene is unloaded too";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LoadingScene: the scene '" + std::string(target) + "'"));
    // Pointer events are off during a switch. If a failed load did not turn them on again, the UI
    // would stay dead.
    EXPECT_TRUE(engine::ui::EventSystem::current().sendPointerEvents());
  }
}

TEST_F(LoadingSceneTest, ABrokenOverlaySceneSwitchesWithoutItAndDoesNotHang) {
  testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene: the overlay scene 'EmptyOverlay' has no loading ");
  testing_support::ExpectLog(engine::LogLevel::Error, "LoadingScene: the overlay scene 'NoSuchOverlay' is not registe");
  // This overlay scene loads, but its node carries no LoadingScene component, so nothing in it
  // could run the fades or end the switch.
  engine::Scenes::Register("EmptyOverlay", [](engine::Scene&) { engine::Node::Create("NotAnOverlay"); });
  for (const char* overlay : {"EmptyOverlay", "NoSuchOverlay"}) {
    SCOPED_TRACE(overlay);
    log.Clear();
    gBuilds.clear();
    LoadingScene::GotoScene("Plain", overlay);
    // Still one switch until the target is in: every request meanwhile is dropped.
    for (int frame = 0; frame < 10 && gBuilds["Plain"] == 0; ++frame) {
      // Asked again before each frame until Plain is built, so a gap in the Loading flag would let
      // GameScene in.
      LoadingScene::GotoScene("GameScene", overlay);
      Frames(1);
    }
    Frames(2);
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(gBuilds["Plain"], 1);
    EXPECT_EQ(gBuilds["GameScene"], 0);
    EXPECT_EQ(engine::Scenes::Active()->name(), "Plain");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "overlay scene '" + std::string(overlay) + "'"));
    EXPECT_TRUE(engine::ui::EventSystem::current().sendPointerEvents());
  }
}

// Runs scene files from a temporary packaged folder, without the overlay.
class SceneFilesTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The folder is held in an optional so that it is made after the base SetUp and removed before
    // the base TearDown.
    packaged_.emplace();
    fs::create_directories(packaged_->path() / "scenes");
  }
  void TearDown() override {
    packaged_.reset();
    EngineFixture::TearDown();
  }
  void Write(const std::string& path, const std::string& text) { packaged_->Write(path, text); }
  std::optional<testing_support::TempPackagedDir> packaged_;
};

TEST_F(SceneFilesTest, BuildsTheRootsInOrder) {
  Write("scenes/Two.json", R"([{"name": "First"}, {"name": "Second", "children": [{"name": "Child"}]}])");
  RegisterSceneFile("TwoRoots", "scenes/Two.json");
  engine::Scenes::Load("TwoRoots");
  Frames(1);
  engine::Scene* loaded = engine::Scenes::Get("TwoRoots");
  ASSERT_NE(loaded, nullptr);
  // Child is not counted as a root; it is found by its path under Second.
  ASSERT_EQ(loaded->RootCount(), 2);
  EXPECT_EQ(loaded->roots()[0]->name(), "First");
  EXPECT_EQ(loaded->roots()[1]->name(), "Second");
  EXPECT_NE(loaded->Find("Second/Child"), nullptr);
}

TEST_F(SceneFilesTest, AMissingOrBrokenFileBuildsAnEmptySceneNamedInTheError) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Scene 'Bad': its file '");
  // The first file is cut off in the middle; the second is valid JSON but has an object at the top
  // where a list of roots is needed.
  Write("scenes/Broken.json", "[{\"name\": ");
  Write("scenes/NotAList.json", R"({"name": "Root"})");
  for (const char* path : {"scenes/Missing.json", "scenes/Broken.json", "scenes/NotAList.json"}) {
    SCOPED_TRACE(path);
    log.Clear();
    // The same scene name is registered again for each path, so each round loads from its own
    // file.
    RegisterSceneFile("Bad", path);
    engine::Scenes::Load("Bad");
    Frames(1);
    engine::Scene* loaded = engine::Scenes::Get("Bad");
    // A bad file must still give a loaded scene, only without roots, so that whatever waits for
    // the load can go on.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->RootCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Scene 'Bad'"));
  }
}

}  // namespace
}  // namespace halvik
