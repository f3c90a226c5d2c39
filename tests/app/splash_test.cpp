// The splash: the consent decision by build channel and stored key, the notice timing, the login and
// preload gate on the start button, the immediate hand-off channels, the logos by channel and the coin
// toy. The first scene is built from its file without the application root; a fake root supplies the
// platform layer's channel and app tag.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/splash_node.h"
#include "engine/app.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "platform/event_controller.h"
#include "platform/platform_fixture.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

using Channel = HalvikApplication::Channel;

// The application root with its start-up left out: only the channel and the app tag are real.
class FakeRoot : public GameApplication {
 public:
  // Set this and the tag before Start(), because the splash picks its logos, privacy text and
  // immediate hand-off while Show runs.
  Channel channelValue = Channel::brackfen_h5;
  std::string tag;
  void OnCreate() override {}
  void OnDestroy() override {}
  Channel channel() override { return channelValue; }
  std::string appTag() override { return tag; }
};

// Stands in for the root in the scene file: calls Show from its creation step, before the splash's own.
std::function<void()> gShowCallback;
class ShowOnCreate : public engine::Component {
 public:
  // Runs inside Build(), so gShowCallback must be filled before the scene is built. The splash's
  // node can already be found by name here, although its own creation step is still to come.
  void OnCreate() override {
    engine::Node* node = engine::Scenes::FindNode("SplashNode");
    ASSERT_NE(node, nullptr);
    node->Get<SplashNode>()->Show(gShowCallback);
  }
};
// Registering the type lets a scene list name it as a string, as the scene-order case does with
// "ShowOnCreate".
HALVIK_COMPONENT(ShowOnCreate);

// One recorded question from the splash. The callbacks are kept rather than run, so a case decides
// when, and whether, the player answers.
struct Asked {
  std::string text;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;
  bool showCancel = false;
};

// Parses the file afresh on each call, so an edit made to the list by one case cannot reach the
// next. A file that cannot be read makes the parse throw and so fails the case.
engine::Json SceneFile() {
  std::ifstream in(engine::App::PackagedDir() / "scenes/Startup.json");
  return engine::Json::parse(in);
}

class SplashTest : public platform_test::PlatformFixture {
 protected:
  // The static flag and coin count outlive a fixture, so they are cleared here as well as in
  // TearDown. The root is registered before a scene is built because the splash reads its channel
  // and tag through ProgressionServices::application.
  void SetUp() override {
    PlatformFixture::SetUp();
    GameApplication::IsLoadingRes = false;
    GameManager::splashPageGetCoinCount = 0;
    ListenToAsk();
    engine::Node& rootNode = engine::Node::Create("app");
    root = &rootNode.Add<FakeRoot>();
    ProgressionServices::application = root;
  }
  // The ask hook and gShowCallback can hold lambdas that capture this fixture, so both are dropped
  // before it goes away. The root pointer is cleared before the base class tears the platform
  // down.
  void TearDown() override {
    SplashNode::ResetAsk();
    GameApplication::IsLoadingRes = false;
    GameManager::splashPageGetCoinCount = 0;
    ProgressionServices::application = nullptr;
    gShowCallback = nullptr;
    PlatformFixture::TearDown();
  }

  // An engine reset puts the message box back, so a case that resets listens again.
  void ListenToAsk() {
    SplashNode::ask = [this](const std::string& text, std::function<void()> confirm, std::function<void()> cancel,
                             bool showCancel) { asked.push_back({text, std::move(confirm), std::move(cancel), showCancel}); };
  }

  // Call this before Start(): the build channel decides which notice, questions and tips the
  // splash shows. It is separate from the root's Channel, which decides the logos and the wording
  // of the privacy text.
  void UseChannelType(ChannelType type) {
    PublishSettingSO settings;
    settings.channelType = type;
    PublishSettingData::Use(settings);
  }

  // The first scene without the application root; `edit` may change the list first.
  void Build(const std::function<void(engine::Json&)>& edit = {}) {
    // The first entry of the scene file is the application root. It is removed before the edit
    // runs, so an edit sees the remaining roots from index 0.
    engine::Json roots = SceneFile();
    roots.erase(roots.begin());
    if (edit) edit(roots);
    engine::Templates::BuildRoots(roots, "Startup");
    splash = engine::Scenes::FindFirst<SplashNode>(true);
    ASSERT_NE(splash, nullptr);
  }
  // Show comes after the build, so the splash's creation step has already run. The callback counts
  // hand-offs instead of changing scene, which leaves the splash in place for further checks.
  void Start() {
    Build();
    splash->Show([this] { ++handOffs; });
  }

  // Searches below the splash's node. The callers dereference the result without a check, so a
  // name passed here has to exist in the built scene.
  engine::Node* Find(const char* name) const {
    return halvik::HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node>(splash->node()), name);
  }
  engine::ui::CanvasGroup& Group(const char* name) const { return *Find(name)->Get<engine::ui::CanvasGroup>(); }
  halvik::CustomButton& StartButton() const { return *Find("StartButton")->Get<halvik::CustomButton>(); }
  std::string Caption() const { return Find("StartButton")->GetInChildren<engine::ui::Text>(true)->text(); }
  // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame where the
  // cast alone would cut down: 0.25 s gives 15.5 and so 15 frames, 2.5 s gives 150.
  static int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

  // Not owned: the component belongs to its node. Cases that reset the engine create a new root
  // and assign this again before they start the splash.
  FakeRoot* root = nullptr;
  SplashNode* splash = nullptr;
  std::vector<Asked> asked;
  int handOffs = 0;
};

// ---- consent ----

struct ConsentCase {
  const char* name;
  ChannelType type;
  // True stands for a later launch: the privacy key is written and saved before the splash is
  // shown.
  bool keyStored;
  std::vector<std::string> dialogs;  // the texts asked, in order, confirming each
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentTest : public SplashTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, AsksTheChannelsQuestionsThenStoresConsentAndSignsIn) {
  const ConsentCase& c = GetParam();
  UseChannelType(c.type);
  // Written before Start() so that the splash finds the key when it decides whether to ask.
  if (c.keyStored) {
    SDKControllerBase::SetInt(SplashNode::kPrivacyKey, 1);
    engine::Prefs::Save();
  }
  Start();
  // Long enough for the slowest path: the full-screen notice is over by 2.4 s, and the first
  // question comes with the start page.
  Frames(FramesFor(2.5f));
  for (std::size_t i = 0; i < c.dialogs.size(); ++i) {
    // Exactly one question may be open at a time. No frames run between answers, so a yes has to
    // bring up the next question directly. For Douyin the count goes 1, 2, 3 as the loop advances.
    ASSERT_EQ(asked.size(), i + 1) << "dialog " << i;
    EXPECT_EQ(asked[i].text, GameManager::GetText(c.dialogs[i]));
    EXPECT_TRUE(asked[i].showCancel);
    // On a first launch the key must be absent while a question is open, so a player who leaves
    // halfway is asked again from the start. A key stored beforehand is exempt from the check.
    EXPECT_FALSE(SDKControllerBase::HasKey(SplashNode::kPrivacyKey) && !c.keyStored) << "stored before the last yes";
    EXPECT_FALSE(splash->canEnterGame());
    asked[i].onConfirm();
  }
  EXPECT_EQ(asked.size(), c.dialogs.size());
  // This also holds for the channels with an empty list: asking nothing counts as consent, and the
  // key is stored all the same.
  EXPECT_TRUE(SDKControllerBase::HasKey(SplashNode::kPrivacyKey));
  // No frame has run since the last yes, so the sign-in has to finish within that call. Where
  // nothing was asked, it finished during the frames above.
  EXPECT_TRUE(splash->canEnterGame()) << "signed in";
  EXPECT_FALSE(engine::App::QuitRequested());
  // Saved at once: the store reopened from disk still has it.
  engine::Prefs::Close();
  EXPECT_TRUE(engine::Prefs::HasKey(SplashNode::kPrivacyKey));
}

// The fake root's channel is brackfen_h5, one of the game's own, so the privacy text is "@3017".
INSTANTIATE_TEST_SUITE_P(
    ByChannel, ConsentTest,
    ::testing::Values(ConsentCase{"NoneFirstLaunch", ChannelType::None, false, {"@3017"}},
                      ConsentCase{"NoneSecondLaunch", ChannelType::None, true, {}},
                      ConsentCase{"TaptapFirstLaunch", ChannelType::Taptap, false, {"@3017"}},
                      ConsentCase{"KuaishouMiniFirstLaunch", ChannelType::KuaishouMini, false, {"@3017"}},
                      ConsentCase{"GooglePlay", ChannelType::GooglePlay, false, {}},
                      ConsentCase{"KuaishouMiniOversea", ChannelType::KuaishouMiniOversea, false, {}},
                      ConsentCase{"FacebookMini", ChannelType::FacebookMini, false, {}},
                      ConsentCase{"XiaomiOversea", ChannelType::XiaomiOversea, false, {}},
                      ConsentCase{"XiaomiH5Oversea", ChannelType::XiaomiH5Oversea, false, {}},
                      ConsentCase{"Wexley", ChannelType::Wexley, false, {}},
                      ConsentCase{"QuarnelWeixinMini", ChannelType::QuarnelWeixinMini, false, {}},
                      ConsentCase{"BaiduHGameH5", ChannelType::BaiduHGameH5, false, {}},
                      ConsentCase{"DouyinFirstLaunch", ChannelType::Douyin, false, {"@130011", "@130009", "@130010"}},
                      ConsentCase{"DouyinSecondLaunch", ChannelType::Douyin, true, {}}),
    [](const ::testing::TestParamInfo<ConsentCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SplashTest, CancellingAnyConsentDialogQuitsAndStoresNothing) {
  struct Case {
    ChannelType type;
    int confirmsBeforeCancel;
  };
  // Douyin asks three questions, so it is cancelled at the first, second and third; None asks one,
  // so there is a single place to cancel.
  for (Case c : {Case{ChannelType::None, 0}, Case{ChannelType::Douyin, 0}, Case{ChannelType::Douyin, 1},
                 Case{ChannelType::Douyin, 2}}) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " after " + std::to_string(c.confirmsBeforeCancel) + " yes");
    engine::Engine::Reset();
    ListenToAsk();
    engine::Scenes::CreateEmpty("Test");
    // Stored keys and the quit request are cleared between rounds. A leftover key would suppress
    // the questions, and the quit request of the previous round would let the check below pass by
    // itself.
    engine::Prefs::DeleteAll();
    engine::App::ClearQuitRequest();
    asked.clear();
    root = &engine::Node::Create("app").Add<FakeRoot>();
    ProgressionServices::application = root;
    UseChannelType(c.type);
    Start();
    Frames(FramesFor(2.5f));
    // Each yes opens the next question, so the index is valid only after the previous answer. With
    // two confirmations, entries 0 and 1 are answered and entry 2 is the one cancelled.
    for (int i = 0; i < c.confirmsBeforeCancel; ++i) asked.at(i).onConfirm();
    ASSERT_EQ(static_cast<int>(asked.size()), c.confirmsBeforeCancel + 1);
    asked.back().onCancel();
    EXPECT_TRUE(engine::App::QuitRequested());
    EXPECT_FALSE(SDKControllerBase::HasKey(SplashNode::kPrivacyKey));
    EXPECT_FALSE(splash->canEnterGame());
  }
}

TEST_F(SplashTest, ThePrivacyTextFollowsTheRootsOwnChannelGroup) {
  struct Case {
    Channel channel;
    const char* text;
  };
  // The build channel stays at None for the whole list, so a difference in text can come only from
  // the root's channel. The question is left unanswered, which means no round stores a key that
  // would silence the next.
  for (Case c : {Case{Channel::brackfen_h5, "@3017"}, Case{Channel::android_topon, "@3017"},
                 Case{Channel::ios_inland, "@3017"}, Case{Channel::android_vivo, "@3017"},
                 Case{Channel::android_oppo, "@3017"}, Case{Channel::android_xiaomi, "@3017"},
                 Case{Channel::android_googleplay, "@3006"}, Case{Channel::android_official, "@3006"},
                 Case{Channel::ios_appstore, "@3006"}, Case{Channel::android_kelvox, "@3006"}}) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    engine::Engine::Reset();
    ListenToAsk();
    engine::Scenes::CreateEmpty("Test");
    asked.clear();
    root = &engine::Node::Create("app").Add<FakeRoot>();
    root->channelValue = c.channel;
    ProgressionServices::application = root;
    UseChannelType(ChannelType::None);
    Start();
    Frames(FramesFor(2.5f));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, GameManager::GetText(c.text));
  }
  // Guards the loop above: if both keys gave the same text, the comparisons could not tell the two
  // groups apart.
  EXPECT_NE(GameManager::GetText("@3017"), GameManager::GetText("@3006"));
}

TEST_F(SplashTest, WithoutAPlatformLayerTheStandAloneChannelCountsAsTheGamesOwn) {
  // The fake root's node still exists, but the splash is no longer able to reach it through the
  // services.
  ProgressionServices::application = nullptr;
  UseChannelType(ChannelType::None);
  Start();
  Frames(FramesFor(2.5f));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, GameManager::GetText("@3017"));
}

// ---- timing ----

TEST_F(SplashTest, TheFullScreenNoticeFadesInAndHoldsBeforeTheStartPage) {
  UseChannelType(ChannelType::None);
  Start();
  auto& notice = *Find("healthTips")->Get<engine::ui::Text>();
  auto& page = Group("BeginPage");
  EXPECT_FLOAT_EQ(page.alpha(), 0);
  EXPECT_FALSE(page.interactable());
  EXPECT_FALSE(page.blocksRaycasts());
  EXPECT_FLOAT_EQ(Group("logoNode").alpha(), 0);

  Frames(FramesFor(0.25f));  // the blank
  EXPECT_FLOAT_EQ(notice.color().a, 0);
  Frames(FramesFor(0.4f));  // faded in by 0.6 s
  EXPECT_FLOAT_EQ(notice.color().a, 1);
  // The steps add up: 15, 24 and 93 frames make 132, which is 2.2 s. The 12 frames after these
  // checks end at 144, or 2.4 s, so the page has to open between the two.
  Frames(FramesFor(1.55f));  // 2.2 s: still holding
  EXPECT_FLOAT_EQ(page.alpha(), 0);
  EXPECT_TRUE(notice.enabled());
  EXPECT_TRUE(asked.empty());

  Frames(FramesFor(0.2f));  // 2.4 s
  EXPECT_FLOAT_EQ(page.alpha(), 1);
  EXPECT_TRUE(page.interactable());
  EXPECT_TRUE(page.blocksRaycasts());
  EXPECT_FALSE(notice.enabled());
  // The logo group stays hidden even after the page opens, because this build channel shows the
  // full-screen notice in its place.
  EXPECT_FLOAT_EQ(Group("logoNode").alpha(), 0);
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SplashTest, WithoutTheFullScreenNoticeTheStartPageOpensOnTheNextFrame) {
  for (ChannelType type : {ChannelType::GooglePlay, ChannelType::KuaishouMini, ChannelType::Wexley}) {
    SCOPED_TRACE(std::string(EnumName(type)));
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    root = &engine::Node::Create("app").Add<FakeRoot>();
    ProgressionServices::application = root;
    UseChannelType(type);
    Start();
    // Show itself leaves the page hidden. The change comes with the next frame, so code that runs
    // right after Show must not expect an open page.
    EXPECT_FLOAT_EQ(Group("BeginPage").alpha(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(Group("BeginPage").alpha(), 1);
    EXPECT_FALSE(Find("healthTips")->Get<engine::ui::Text>()->enabled());
  }
}

TEST_F(SplashTest, TheSmallNoticesAndThePublisherNoticeFollowTheBuildChannel) {
  struct Case {
    ChannelType type;
    bool smallTips;
    bool ownerTip;
  };
  // The age tip and the health advice share one flag, while the publisher's notice is independent
  // of them: KuaishouMini shows all three, None just the first two.
  for (Case c : {Case{ChannelType::None, true, false}, Case{ChannelType::KuaishouMini, true, true},
                 Case{ChannelType::GooglePlay, false, false}, Case{ChannelType::Wexley, false, false},
                 Case{ChannelType::BaiduHGameH5, false, false}, Case{ChannelType::Douyin, true, false}}) {
    SCOPED_TRACE(std::string(EnumName(c.type)));
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    root = &engine::Node::Create("app").Add<FakeRoot>();
    ProgressionServices::application = root;
    UseChannelType(c.type);
    Start();
    EXPECT_EQ(Find("AgeTips")->activeSelf(), c.smallTips);
    EXPECT_EQ(Find("健康游戏忠告")->activeSelf(), c.smallTips);
    EXPECT_EQ(Find("ownerTip")->activeSelf(), c.ownerTip);
  }
}

TEST_F(SplashTest, TheLogosFollowThePlatformChannelAndAppTag) {
  struct Case {
    Channel channel;
    const char* tag;
    bool pelmora, dranic, taptap;
    float tarnwickX;  // where the maker's logo ends up; -125 is its laid-out place beside a publisher's
  };
  // The rows also settle precedence. A kelvox channel tagged "taptap" shows the pelmora logo and
  // not the taptap one, and "taptap2" matches nothing, so the tag is compared whole. With no
  // partner logo shown, the maker's logo moves from -125 to 0.
  for (Case c : {Case{Channel::brackfen_h5, "", false, false, false, 0},
                 Case{Channel::android_kelvox, "", true, false, false, -125},
                 Case{Channel::ios_kelvox, "taptap", true, false, false, -125},
                 Case{Channel::android_middleeast, "", false, true, false, -125},
                 Case{Channel::android_vivo, "taptap", false, false, true, -125},
                 Case{Channel::android_vivo, "taptap2", false, false, false, 0}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.channel)) + " " + c.tag);
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    root = &engine::Node::Create("app").Add<FakeRoot>();
    root->channelValue = c.channel;
    root->tag = c.tag;
    ProgressionServices::application = root;
    // Held constant so that the logos can be seen to depend on the root's channel and tag alone.
    UseChannelType(ChannelType::GooglePlay);
    Start();
    EXPECT_TRUE(Find("tarnwickLogo")->activeSelf());
    EXPECT_EQ(Find("pelmoraLogo")->activeSelf(), c.pelmora);
    EXPECT_EQ(Find("dranicLogo")->activeSelf(), c.dranic);
    EXPECT_EQ(Find("taptapLogo")->activeSelf(), c.taptap);
    EXPECT_FLOAT_EQ(engine::ui::Rect::Of(*Find("tarnwickLogo"))->anchoredPosition().x, c.tarnwickX);
  }
}

// ---- the start button's gate ----

TEST_F(SplashTest, TheStartButtonWaitsForPreloadingThenPressesItself) {
  UseChannelType(ChannelType::GooglePlay);  // consent at once, sign-in at the end of the splash
  GameApplication::IsLoadingRes = true;
  Start();
  // Read before a frame runs, while the button still carries its laid-out text. The loading
  // caption replaces it later, and this copy proves that it is put back.
  const std::string ownCaption = Caption();
  EXPECT_EQ(splash->startBtnTextString(), ownCaption);
  EXPECT_EQ(splash->loadString(), GameManager::GetText("@1021"));
  EXPECT_FALSE(StartButton().enabled());

  Frames(30);
  // Sign-in and preloading are separate conditions: the first is met here, yet the button stays
  // disabled and shows the loading text until the second is met too.
  EXPECT_TRUE(splash->canEnterGame());
  EXPECT_FALSE(StartButton().enabled());
  EXPECT_EQ(Caption(), GameManager::GetText("@1021"));
  EXPECT_EQ(handOffs, 0);

  GameApplication::IsLoadingRes = false;
  Frames(1);
  EXPECT_EQ(Caption(), ownCaption);
  EXPECT_TRUE(StartButton().enabled());
  // A lower bound: the case requires that the button pressed itself, not that it did so exactly
  // once.
  EXPECT_GE(handOffs, 1);
}

TEST_F(SplashTest, PreloadingDoneFirstStillWaitsForTheSignIn) {
  UseChannelType(ChannelType::None);
  GameApplication::IsLoadingRes = true;
  Start();
  const std::string ownCaption = Caption();
  // One second is still inside the notice, so preloading ends before the consent question appears.
  // The 90 frames that follow bring the total to 2.5 s, when the question is open.
  Frames(60);
  GameApplication::IsLoadingRes = false;
  Frames(FramesFor(1.5f));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(StartButton().enabled());
  EXPECT_EQ(handOffs, 0);
  asked[0].onConfirm();
  // The gate is checked per frame, so the sign-in made by the yes takes effect on the next one.
  Frames(1);
  EXPECT_GE(handOffs, 1);
  EXPECT_EQ(Caption(), ownCaption) << "no loading caption once preloading is over";
}

TEST_F(SplashTest, AFailedSignInLeavesTheButtonDisabled) {
  UseChannelType(ChannelType::None);
  Start();
  Frames(FramesFor(2.5f));
  // The result is raised by hand while the consent question is unanswered, so no successful
  // sign-in follows it.
  EventController::sdkLoginResultEvent.Invoke(false);
  Frames(60);
  EXPECT_FALSE(StartButton().enabled());
  EXPECT_FALSE(splash->canEnterGame());
  EXPECT_EQ(handOffs, 0);
}

TEST_F(SplashTest, OnFacebookMiniTheGameOpensOneSecondAfterTheSignIn) {
  UseChannelType(ChannelType::FacebookMini);
  Start();
  Frames(2);  // the splash ends and signs in
  // Here the button is enabled before canEnterGame turns true; on this channel the second
  // condition waits for the delay.
  EXPECT_TRUE(StartButton().enabled());
  EXPECT_FALSE(splash->canEnterGame());
  // 54 frames stay short of the one-second delay and the next 12 carry the count past it, to 66
  // frames or 1.1 s.
  Frames(FramesFor(0.9f));
  EXPECT_EQ(handOffs, 0);
  Frames(FramesFor(0.2f));
  EXPECT_TRUE(splash->canEnterGame());
  EXPECT_GE(handOffs, 1);
}

TEST_F(SplashTest, SomeBuildsHandOverInsideShow) {
  struct Case {
    Channel channel;
    const char* tag;
  };
  // One row is chosen by channel and the other by tag. The second uses the default channel, which
  // without that tag goes through the ordinary splash.
  for (Case c : {Case{Channel::android_csj, ""}, Case{Channel::brackfen_h5, "1001-fennick"}}) {
    SCOPED_TRACE(c.tag);
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Test");
    asked.clear();
    handOffs = 0;
    root = &engine::Node::Create("app").Add<FakeRoot>();
    root->channelValue = c.channel;
    root->tag = c.tag;
    ProgressionServices::application = root;
    UseChannelType(ChannelType::None);
    // Preloading is left unfinished to show that these builds skip the gate as well as the notice.
    GameApplication::IsLoadingRes = true;
    Start();
    EXPECT_EQ(handOffs, 1) << "inside Show";
    // Nothing else of the splash ran: the layout's logos are untouched and nothing is asked.
    EXPECT_TRUE(Find("dranicLogo")->activeSelf());
    Frames(FramesFor(3));
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(splash->canEnterGame());
    // Three seconds later the count is still one, so no later step of the splash hands over a
    // second time.
    EXPECT_EQ(handOffs, 1);
  }
}

// ---- scene order and localisation ----

TEST_F(SplashTest, ShowWorksWhenTheRootCallsItBeforeTheSplashsOwnCreationStep) {
  UseChannelType(ChannelType::GooglePlay);
  // Set before Build(), because the creation step that uses it runs inside that call.
  gShowCallback = [this] { ++handOffs; };
  Build([](engine::Json& roots) {
    // Placed at the front of the list so that its creation step comes before the splash's, the
    // order in which the real root would call Show.
    roots.insert(roots.begin(), engine::Json{{"name", "Root"}, {"components", {{{"type", "ShowOnCreate"}}}}});
  });
  EXPECT_FLOAT_EQ(Group("BeginPage").alpha(), 0);
  EXPECT_FALSE(StartButton().enabled());
  // The splash's own creation step has run since Show, so this also checks that it did not undo
  // the logo choice.
  EXPECT_FALSE(Find("pelmoraLogo")->activeSelf());
  // The caption is read by the creation step that ran after Show.
  EXPECT_EQ(splash->startBtnTextString(), Caption());
  EXPECT_FALSE(splash->startBtnTextString().empty());
  Frames(2);
  EXPECT_FLOAT_EQ(Group("BeginPage").alpha(), 1);
  EXPECT_GE(handOffs, 1);
  // The coin's start position is its place on the laid-out screen, not before the canvas was placed.
  EXPECT_LT((splash->oriCoinPos() - Find("CoinObj")->position()).magnitude(), 0.01f);
}

TEST_F(SplashTest, TextsNamedByAKeyAreLocalised) {
  Build([](engine::Json& roots) {
    // The new text goes under the splash's node because Find searches there.
    engine::Json& splashNode = roots[0]["children"][0];
    splashNode["children"].push_back(
        {{"name", "@3006"}, {"components", {{{"type", "Rect"}}, {{"type", "Text"}, {"text", "laid out"}}}}});
  });
  EXPECT_EQ(Find("@3006")->Get<engine::ui::Text>()->text(), GameManager::GetText("@3006"));
  // Searching backwards from position 0 tests for a prefix, so the result is 0 only if the text
  // begins with these characters. The node's name is not a text key, so its text must stay
  // untouched.
  EXPECT_EQ(Find("healthTips")->Get<engine::ui::Text>()->text().rfind("健康游戏忠告", 0), 0u) << "left as laid out";
}

// ---- the coin toy ----

TEST_F(SplashTest, TenCoinTapsBankOneHundredCoins) {
  UseChannelType(ChannelType::None);
  // Keeps the start button's gate shut, so no hand-off can interfere with the taps.
  GameApplication::IsLoadingRes = true;
  Start();
  Frames(FramesFor(2.5f));
  auto& coinButton = *Find("GetCoinButton")->Get<halvik::CustomButton>();
  engine::Node& coin = *Find("CoinObj");
  auto& image = *coin.Get<engine::ui::Image>();
  // Taken in world space, whereas the flight is checked by local height below. The resting height
  // is kept to show that the coin ends above where it began.
  const engine::Vector3 start = splash->oriCoinPos();
  const float restY = coin.localPosition().y;
  for (int i = 0; i < 10; ++i) {
    coinButton.onClick.Invoke();
    EXPECT_LT((coin.position() - start).magnitude(), 0.01f) << "back in place on every tap";
    EXPECT_FLOAT_EQ(image.color().a, 1);
    // Five frames are shorter than the flight, so the next tap interrupts it. The coin has to
    // return to its start and full opacity before it flies again, or the error would build up over
    // ten taps.
    Frames(5);  // in flight
  }
  EXPECT_EQ(Find("GetCoinText")->Get<engine::ui::Text>()->text(), "X 100");
  EXPECT_EQ(splash->getCoinCount(), 100);
  // Ten taps at 10 coins each make 100. The total is mirrored in this static, which outlives the
  // splash and so can be read after the scene has changed.
  EXPECT_EQ(GameManager::splashPageGetCoinCount, 100);

  // Lets the last flight finish: the coin comes to rest at local height 35, fully faded.
  Frames(FramesFor(0.4f));
  EXPECT_NEAR(coin.localPosition().y, 35.0f, 1e-3f);
  EXPECT_GT(coin.localPosition().y, restY);
  EXPECT_FLOAT_EQ(image.color().a, 0);
}

}  // namespace

}  // namespace halvik
