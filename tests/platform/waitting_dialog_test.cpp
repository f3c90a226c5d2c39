// The busy overlay: one load however often it is shown, a hide during the load honoured on arrival,
// fades on real time, and a fresh overlay after the old one went.
#include "platform/waitting_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace halvik {

namespace {

// A layout whose load ends only when the test calls Arrive. That makes the time between the
// request and the arrival a state the test can stay in.
class ManualLayout : public WaittingDialog::Layout {
 public:
  void Load(std::function<void(engine::Node*)> arrived) override {
    ++loads;
    pending = std::move(arrived);
  }
  void SetAlpha(engine::Node&, float alpha) override { lastAlpha = alpha; }
  engine::Node* Arrive(bool fail = false) {
    // The callback is taken out and the member cleared before it runs, so a load started from
    // inside the callback is not overwritten and none can be answered twice.
    auto arrived = std::move(pending);
    pending = nullptr;
    // A failed load is reported as a null node through the same callback.
    engine::Node* node = fail ? nullptr : &engine::Node::Create("WaittingDialog");
    arrived(node);
    return node;
  }
  int loads = 0;
  // Starts outside the range from 0 to 1, so a fade that never reached the layout would be
  // noticed.
  float lastAlpha = -1;
  std::function<void(engine::Node*)> pending;
};

class WaittingDialogTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    WaittingDialog::UseLayout(layout);
  }
  void TearDown() override {
    // The engine is taken down while the test layout is still installed, and only then is the
    // default put back.
    EngineFixture::TearDown();
    WaittingDialog::UseLayout(nullptr);
  }
  std::shared_ptr<ManualLayout> layout = std::make_shared<ManualLayout>();
};

TEST_F(WaittingDialogTest, ShowLoadsOnceAndFadesInOnRealTime) {
  WaittingDialog::Show();
  WaittingDialog::Show();
  EXPECT_EQ(layout->loads, 1) << "a show during the load loads nothing more";
  engine::Node* node = layout->Arrive();
  WaittingDialog* overlay = WaittingDialog::instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(&overlay->node(), node);
  // The overlay is moved to the scene of survivors, so a change of scene while something is
  // loading does not remove it.
  EXPECT_EQ(node->scene(), &engine::Scenes::Survivors());
  EXPECT_EQ(overlay->alpha(), 0);

  engine::Time::SetScale(0);  // a paused game still sees the overlay
  // At 60 frames a second this is 0.15 s, half of a 0.3 s fade, hence 0.5. Ten more frames pass
  // the end, and alpha stops at 1.
  Frames(9);                  // 0.15 s
  EXPECT_NEAR(overlay->alpha(), 0.5f, 0.01f);
  Frames(10);
  EXPECT_FLOAT_EQ(overlay->alpha(), 1);
  EXPECT_FLOAT_EQ(layout->lastAlpha, 1);
  WaittingDialog::Show();
  EXPECT_EQ(layout->loads, 1);
}

TEST_F(WaittingDialogTest, HideFadesOutAndAShowAfterwardsLoadsAFreshOverlay) {
  WaittingDialog::Show();
  layout->Arrive();
  // 18 frames are the full 0.3 s, so the hide starts from an alpha of 1.
  Frames(18);
  WaittingDialog::Hide();
  Frames(9);
  ASSERT_NE(WaittingDialog::instance(), nullptr);
  EXPECT_NEAR(WaittingDialog::instance()->alpha(), 0.5f, 0.01f);
  Frames(10);
  // Once the fade out ends, the overlay and its node are both gone. That is why the next Show has
  // to load again.
  EXPECT_EQ(WaittingDialog::instance(), nullptr);
  EXPECT_EQ(engine::Scenes::FindNode("WaittingDialog"), nullptr);
  WaittingDialog::Hide();  // nothing to hide
  WaittingDialog::Show();
  EXPECT_EQ(layout->loads, 2);
}

TEST_F(WaittingDialogTest, ShowDuringTheFadeOutFadesBackIn) {
  WaittingDialog::Show();
  layout->Arrive();
  Frames(18);
  WaittingDialog::Hide();
  Frames(9);
  // The overlay still exists at about half alpha, so this turns its fade round instead of loading.
  // The 30 frames that follow are more than the fade needs.
  WaittingDialog::Show();
  Frames(30);
  ASSERT_NE(WaittingDialog::instance(), nullptr);
  EXPECT_FLOAT_EQ(WaittingDialog::instance()->alpha(), 1);
  EXPECT_EQ(layout->loads, 1);
}

TEST_F(WaittingDialogTest, HideDuringTheLoadLeavesTheOverlayHiddenOnArrival) {
  WaittingDialog::Show();
  WaittingDialog::Hide();
  // Hide does not cancel the load. It is only remembered, and the arrival then finds that nothing
  // should be shown.
  EXPECT_TRUE(WaittingDialog::loading());
  engine::Node* node = layout->Arrive();
  EXPECT_EQ(WaittingDialog::instance(), nullptr);
  // The arriving node never becomes an overlay, and the next frame removes it, so no unused node
  // stays in the scene.
  EXPECT_EQ(node->Get<WaittingDialog>(), nullptr);
  Frames(1);
  EXPECT_EQ(engine::Scenes::FindNode("WaittingDialog"), nullptr);

  // Hide then Show during one load: the later Show wins.
  WaittingDialog::Show();
  WaittingDialog::Hide();
  WaittingDialog::Show();
  EXPECT_EQ(layout->loads, 2);
  layout->Arrive();
  EXPECT_NE(WaittingDialog::instance(), nullptr);
}

TEST_F(WaittingDialogTest, AFailedLoadLetsTheNextShowTryAgain) {
  testing_support::ExpectLog(engine::LogLevel::Error, "WaittingDialog: the layout did not load");
  WaittingDialog::Show();
  layout->Arrive(true);
  // The failure has to end the loading state, because a Show during a load asks for nothing and
  // the overlay could never be shown again.
  EXPECT_FALSE(WaittingDialog::loading());
  EXPECT_EQ(WaittingDialog::instance(), nullptr);
  WaittingDialog::Show();
  EXPECT_EQ(layout->loads, 2);
}

}  // namespace

namespace {

// The shipped layout through the asset catalogue: its canvas group carries the fade.
class WaittingDialogLayoutTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The real directory has to be read first: once the temporary one exists, it takes the place
    // of the packaged directory.
    std::filesystem::path shipped = engine::App::PackagedDir();
    packaged.emplace();
    std::filesystem::create_directories(packaged->path() / "resources" / "Prefabs");
    std::filesystem::copy_file(shipped / "resources" / "Prefabs" / "WaittingDialog.json",
                               packaged->path() / "resources" / "Prefabs" / "WaittingDialog.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The catalogue maps the address the dialog asks for to the copied file, so the test needs
    // this one asset and none of the other shipped ones.
    packaged->Write("catalog.json",
                    R"([{"address": "Assets/Game/Resources_moved/Prefabs/WaittingDialog.prefab",
                "path": "resources/Prefabs/WaittingDialog.json", "kind": "template"}])");
    // Assets known from before are forgotten, so the next lookup uses the catalogue just written.
    engine::Assets::Clear();
    WaittingDialog::UseLayout(nullptr);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    // The temporary directory is given up before the assets are cleared, so nothing found in it
    // remains for later tests.
    packaged.reset();
    engine::Assets::Clear();
  }
  std::optional<testing_support::TempPackagedDir> packaged;
};

TEST_F(WaittingDialogLayoutTest, TheShippedLayoutFadesThroughItsCanvasGroup) {
  WaittingDialog::Show();
  EXPECT_EQ(WaittingDialog::instance(), nullptr) << "the layout arrives on a later frame";
  // Even a local file arrives through a frame, and that same frame already advances the fade.
  Frames(1);
  WaittingDialog* overlay = WaittingDialog::instance();
  ASSERT_NE(overlay, nullptr);
  auto* group = overlay->node().Get<engine::ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->blocksRaycasts());
  // The arrival frame and these eight make nine, or 0.15 s, which is half of the fade.
  Frames(8);  // with the arrival frame, 0.15 s of fading
  EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
  WaittingDialog::Hide();
  Frames(20);
  EXPECT_EQ(WaittingDialog::instance(), nullptr);
}

}  // namespace

}  // namespace halvik
