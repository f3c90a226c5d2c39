// The race HUD's layouts drawn offscreen over a set-up race at 360 x 640: the pre-race strip with the
// urgent-task banner, a race in progress (progress bar and rank, HP bar, urgent badge, floating numbers,
// vehicle info box, reload tip, gunsight), a boss level's bar and the drag-to-control overlay. Each
// picture is written next to the test's temporary files (HALVIK_SCREENSHOT_DIR chooses the folder) to be
// looked at; the checks make sure the bars are drawn where their rectangles are.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "race/attack_cd_tips.h"
#include "race/drag_to_control_panel.h"
#include "race/game_world_gunsight.h"
#include "race/game_world_hp_bar.h"
#include "race/game_world_level_info.h"
#include "race/race_harness.h"
#include "race/race_offscreen_test.h"
#include "race/urgent_task_panel.h"
#include "support/popup_screenshot_fixture.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"
#include "world/treasure_box.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::Vector3;

class BossStandIn final : public Boss {
 public:
  void Setup(const BossTemplate& row, int hp) {
    mTemplate = &row;
    mHP = hp;
  }
};

class RaceHudScreenshotTest : public render_test::OffscreenTest {
 protected:
  static constexpr int kShotWidth = 360;
  static constexpr int kShotHeight = 640;

  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // The race drawn in set-up would leave the GL driver's allocations to the leak checker.
    GTEST_SKIP() << "drawn only in builds without the address sanitizer";
#endif
    // A window of the phone's shape, large enough to read the HUD's texts.
    auto& window = render_test::SharedWindow();
    if (window && (window->drawableWidth() != kShotWidth || window->drawableHeight() != kShotHeight)) {
      render_test::DrawingAllocations drawing;
      window.reset();
    }
    popup_test::OpenShotWindow(kShotWidth, kShotHeight);
    OffscreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    race_test::PrepareRaceContent();

    RaceHarnessOptions options;
    options.rivals = 3;
    race = std::make_unique<RaceHarness>(options);
    ASSERT_TRUE(race->Setup()) << race->error();
    hud = GameWorldLevelInfo::current();
    ASSERT_NE(hud, nullptr);
    topLayer = hud->node().parent();
    // The race scene's canvas: scaled to the 720 x 1280 reference, its top layer filling the screen.
    Node& canvas = *topLayer->parent();
    canvas.Add<ui::CanvasScaler>();
    auto& layer = *topLayer->Get<ui::Rect>();
    layer.SetAnchorMin({0, 0});
    layer.SetAnchorMax({1, 1});
    layer.SetSizeDelta({0, 0});
    engine::Camera* camera = race_test::LightRaceView();
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override {
    race.reset();
    race_test::ReleaseRaceContent();
    OffscreenTest::TearDown();
  }

  std::shared_ptr<engine::Texture2D> Shot(const std::string& name) {
    auto image = Frame(1);
    if (!image) return image;
    render_test::SaveShot(*image, name);
    return image;
  }

  // The share of the node's screen rectangle whose pixels `match`.
  template <class F>
  static float Share(const engine::Texture2D& image, const Node& node, F match) {
    std::array<Vector3, 4> corners = node.Get<ui::Rect>()->GetWorldCorners();
    const int x0 = std::max(0, static_cast<int>(corners[0].x)), y0 = std::max(0, static_cast<int>(corners[0].y));
    const int x1 = std::min(image.width(), static_cast<int>(corners[2].x));
    const int y1 = std::min(image.height(), static_cast<int>(corners[2].y));
    if (x1 <= x0 || y1 <= y0) return 0;
    int hits = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) hits += match(image.GetPixel(x, y)) ? 1 : 0;
    return static_cast<float>(hits) / static_cast<float>((x1 - x0) * (y1 - y0));
  }

  std::unique_ptr<RaceHarness> race;
  GameWorldLevelInfo* hud = nullptr;
  Node* topLayer = nullptr;
};

bool Green(engine::Color c) { return c.g > 0.6f && c.r < 0.5f && c.b < 0.5f; }
bool Red(engine::Color c) { return c.r > 0.7f && c.g < 0.3f && c.b < 0.35f; }
bool Cyan(engine::Color c) { return c.b > 0.8f && c.g > 0.6f && c.r < 0.45f; }
bool Orange(engine::Color c) { return c.r > 0.85f && c.g > 0.35f && c.g < 0.7f && c.b < 0.3f; }

TEST_F(RaceHudScreenshotTest, TheHudLayoutsReadOverARace) {
  engine::LogCapture log;
  MotorcycleHost& host = *race->host();
  const LevelTemplate* level = race->level();
  ASSERT_NE(level, nullptr);
  UrgentTaskTemplate task = *UrgentTaskTemplate::Lis().front();

  // Before the race: the level caption and the theme strip; the urgent-task banner sliding in.
  hud->SetLevelTypeAndMode(LevelType::normal, GameScene::SceneMode::normal);
  GameWorldHPBar& hpBar = GameWorldHPBar::Create(*topLayer);
  hpBar.player = &host;
  hpBar.Show();
  UrgentTaskPanel* urgent = &UrgentTaskPanel::Create(task);
  engine::Engine::Run(24);
  auto before = Shot("hud_before_race.png");
  ASSERT_TRUE(before);
  EXPECT_GT(Share(*before, *hud->vvlevelInfoBg(), [](engine::Color c) { return c.b > c.r + 0.03f && c.r < 0.35f; }), 0.5f)
      << "the theme strip's plate";
  EXPECT_GT(Share(*before, *urgent->vvleft(), Orange), 0.3f) << "the banner's left half";

  // A race in progress: progress and rank, the urgent badge, numbers over a rival, the vehicle box, a
  // reload tip and the gunsight on a treasure box ahead.
  race->Start();
  for (int frame = 0; frame < 900; ++frame)
    if (!race->Step()) break;
  hud->Play();
  hud->host = &host;
  hud->gameWorldMap = race->map();
  urgent->Excute(task.type);
  Driver& rider = *host.driver();
  MotorcycleAI* rival = nullptr;
  for (Motorcycle* racer : race->racers())
    if (auto* ai = dynamic_cast<MotorcycleAI*>(racer); ai && ai->node().position().z > host.node().position().z + 3)
      rival = ai;
  if (rival) {
    rider.lastATK = 48;
    hud->ShowAttackAI(*rival);
  }
  hud->ShowMiss(host);
  Node& car = Node::Create("RoadVehicle");
  car.SetPosition(host.node().position() + Vector3(-1.5f, 0, 10));
  auto& vehicle = car.Add<MapUnitVehicle>();
  vehicle.HP = 35;
  vehicle.HPMax = 100;
  rider.lastATK = 30;
  hud->ShowAttackVehicle(vehicle);
  AttackCDTips& tips = AttackCDTips::Create();
  tips.Show(2, 6, host);
  Node& boxNode = Node::Create("TreasureBox");
  boxNode.SetPosition(host.node().position() + Vector3(1.5f, 3, 18));
  Node::Create("gunsight", &boxNode);
  GameWorldGunsight& gunsight = GameWorldGunsight::Create();
  gunsight.target = &boxNode.Add<TreasureBox>();
  gunsight.Show();
  engine::Engine::Run(30);
  auto racing = Shot("hud_race.png");
  ASSERT_TRUE(racing);
  EXPECT_GT(Share(*racing, *hud->vvgameProgress(), Cyan), 0.05f) << "the progress fill";
  EXPECT_GT(Share(*racing, *hpBar.vvHPImage(), Green), 0.5f) << "the HP fill";
  EXPECT_NE(hud->vvdescription_Text()->text(), "");

  // A boss level's bar, the boss at 60 %.
  engine::Destroy(hud->node());
  engine::Engine::Run(1);
  hud = &GameWorldLevelInfo::Create(*topLayer, LevelType::boss, GameScene::SceneMode::challenge_boss);
  hud->Play();
  BossTemplate bossRow;
  bossRow.maxHP = 1000;
  Node& bossNode = Node::Create("Boss");
  bossNode.SetPosition(host.node().position() + Vector3(0, 0, 20));
  auto& boss = bossNode.Add<BossStandIn>();
  boss.Setup(bossRow, 600);
  hud->boss = &boss;
  gunsight.Hide();
  engine::Engine::Run(70);
  auto bossShot = Shot("hud_boss.png");
  ASSERT_TRUE(bossShot);
  Node& fill = *hud->vvbossHpBG()->Child(0);
  EXPECT_GT(Share(*bossShot, fill, Red), 0.35f) << "60 % of the bar is red";
  EXPECT_LT(Share(*bossShot, fill, Red), 0.75f);

  // Waiting for the touch that resumes the race.
  hud->Hide();
  hpBar.Hide();
  DragToControlPanel::Show();
  engine::Engine::Run(40);
  auto waiting = Shot("hud_drag_to_control.png");
  ASSERT_TRUE(waiting);
  ASSERT_NE(DragToControlPanel::instance(), nullptr);
  Node* hand = DragToControlPanel::instance()->vvImage().get();
  ASSERT_NE(hand, nullptr);
  EXPECT_GT(Share(*waiting, *hand, [](engine::Color c) { return c.r > 0.8f && c.g > 0.6f && c.b > 0.5f; }), 0.1f)
      << "the finger of the drag hint";
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace halvik
