// The bullet-time gunsight: drawn behind the other overlays, invisible until shown, fading in on
// unscaled time, riding 0.6 below the treasure box's gunsight point, and cleared at once by Hide.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "race/game_world_gunsight.h"
#include "race_hud_fixture.h"
#include "world/treasure_box.h"

namespace halvik {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::Vector3;

// Checks the gunsight overlay against a treasure box built by hand: its place in the canvas, its
// fade and how its marker tracks the box. Show starts the fade and, with a target set, each frame
// puts the marker at the projected point; Hide drops the target and the alpha together.
class GameWorldGunsightTest : public RaceHudFixture {
 protected:
  void SetUp() override {
    RaceHudFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, and the lines below need
    // its host.
    if (HasFatalFailure()) return;
    Node& box = Node::Create("TreasureBox");
    box.SetPosition(host->node().position() + Vector3(2, 3, 20));
    Node& sight = Node::Create("gunsight", &box);
    treasure = &box.Add<TreasureBox>();
    engine::Tween::Kill(sight);  // the box's own swing is not what is looked at here
    // Set after the swing is killed, since a running tween could move the point again.
    sight.SetLocalPosition({0.5f, 1, 0});
    gunsight = &GameWorldGunsight::Create();
  }
  ui::CanvasGroup& Group() { return *gunsight->node().Get<ui::CanvasGroup>(); }

  TreasureBox* treasure = nullptr;
  GameWorldGunsight* gunsight = nullptr;
};

TEST_F(GameWorldGunsightTest, SitsBehindTheOverlaysAndFadesInWhenShown) {
  EXPECT_EQ(gunsight->node().parent(), topLayer->parent()) << "under the root canvas";
  // The first child of a canvas is drawn first, hence behind its siblings.
  EXPECT_EQ(gunsight->node().parent()->Child(0), &gunsight->node());
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
  // With game time stopped, only a fade on unscaled time can progress.
  engine::Time::SetScale(0);
  gunsight->Show();
  Frames(10);
  EXPECT_GT(Group().alpha(), 0);
  EXPECT_LT(Group().alpha(), 1);
  Frames(10);
  EXPECT_FLOAT_EQ(Group().alpha(), 1);
}

TEST_F(GameWorldGunsightTest, FollowsTheBoxUntilHidden) {
  Node& marker = *gunsight->vvgunsight();
  const Vector3 before = marker.position();
  Frames(1);
  EXPECT_EQ(marker.position(), before) << "no target: the marker stays";

  gunsight->target = treasure;
  gunsight->Show();
  for (Vector3 move : {Vector3(0, 0, 0), Vector3(-3, 1, 4)}) {
    treasure->node().SetPosition(treasure->node().position() + move);
    Frames(1);
    // The offset is taken in world units before projection, not in pixels.
    const Vector3 screen = Screen(treasure->gunSight()->position() - Vector3(0, 0.6f, 0));
    EXPECT_NEAR(marker.position().x, screen.x, 0.5f);
    EXPECT_NEAR(marker.position().y, screen.y, 0.5f);
  }

  gunsight->Hide();
  EXPECT_FALSE(gunsight->target);
  EXPECT_FLOAT_EQ(Group().alpha(), 0);
  const Vector3 left = marker.position();
  treasure->node().SetPosition(treasure->node().position() + Vector3(3, 0, 0));
  // As many frames as the whole fade-in takes, so a surviving tween would show.
  Frames(20);
  EXPECT_EQ(marker.position(), left);
  EXPECT_FLOAT_EQ(Group().alpha(), 0) << "the fade-in was killed";
}

}  // namespace
}  // namespace halvik
