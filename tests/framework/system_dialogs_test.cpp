// The system dialogs: the message dialog, the rating prompt, the update prompt and the real-name dialog,
// loaded from their layouts and answered through their buttons, with a platform layer the test controls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/net/local_http_server.h"
#include "engine/net/web_request.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/message_box.h"
#include "framework/new_version_box.h"
#include "framework/rate_box.h"
#include "framework/real_name_box.h"
#include "progression/game_manager.h"
#include "progression/progression_fixture.h"
#include "support/live_components.h"

namespace halvik {
namespace {

using engine::Node;
using Limit = HalvikApplication::AntiAddictionLimitType;
using Result = HalvikApplication::RealNameVerifiedResult;
using testing_support::LocalHttpServer;

// Verification answers wait until the test gives them; quitting is counted.
class DialogApp : public progression_test::FakeApp {
 public:
  // Callbacks stay here after they are called, so a test can give the same answer twice. Tests
  // that ask repeatedly clear the list first to keep index 0 the newest request.
  std::vector<RealNameCompleted> verifications;
  int quits = 0;
  void DealRealNameVerified(RealNameCompleted callback) override { verifications.push_back(std::move(callback)); }
  void QuitApp() override { ++quits; }
};

class SystemDialogsTest : public progression_test::ProgressionFixture {
 protected:
  // Replaces the base fixture's platform with a DialogApp and builds the canvas that the message
  // and rating dialogs attach to.
  void SetUp() override {
    ProgressionFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    // The base fixture's platform goes at once, before the new one is created, so the two never
    // exist side by side. The pointer is cleared because its node is gone.
    engine::DestroyImmediate(&app->node());
    app = nullptr;
    platform = &Node::Create("platform").Add<DialogApp>();
    platform->tag = appTag;
    // Set before GameManager::Init so that whatever looks up the platform through the services
    // from here on reaches the DialogApp.
    ProgressionServices::application = platform;
    GameManager::Init();
    Node& canvasNode = Node::Create("Canvas");
    canvasNode.Add<engine::ui::Canvas>();
    canvasNode.Add<engine::ui::CanvasScaler>().referenceResolution = {768, 1280};
    // An empty scene, enough to show which dialogs survive a scene change and which go with the
    // old scene.
    engine::Scenes::Register("DialogsNextScene", [](engine::Scene&) {});
  }
  void TearDown() override {
    engine::App::ClearOpenedURLs();
    ProgressionFixture::TearDown();
  }

  // Runs the base tables first, then sets the constant and string tables to the values that the
  // assertions below quote.
  void WriteTables() override {
    ProgressionFixture::WriteTables();
    using progression_test::Row;
    using progression_test::SetTable;
    // The authenticationGem value of 50 is both the number the real-name dialog displays and the
    // amount a successful verification adds to the gems.
    SetTable<ConstantTemplate>({Row<ConstantTemplate>(
        {{"key", "c1"}, {"initialGem", "20"}, {"initialCoin", "100"}, {"authenticationGem", "50"}})});
    // The text of @22014 starts with a space because it is appended to a limit's text: "Time
    // used." and " Verify now." give "Time used. Verify now."
    SetTable<StringTemplate>({
        Row<StringTemplate>({{"key", "@22001"}, {"text", "Verify ID"}}),
        Row<StringTemplate>({{"key", "@22006"}, {"text", "Play time"}}),
        Row<StringTemplate>({{"key", "@22009"}, {"text", "Curfew."}}),
        Row<StringTemplate>({{"key", "@22011"}, {"text", "Time used."}}),
        Row<StringTemplate>({{"key", "@22012"}, {"text", "No more guests."}}),
        Row<StringTemplate>({{"key", "@22013"}, {"text", "Trial over."}}),
        Row<StringTemplate>({{"key", "@22014"}, {"text", " Verify now."}}),
        Row<StringTemplate>({{"key", "@12005"}, {"text", "Nope"}}),
        Row<StringTemplate>({{"key", "@6006"}, {"text", "Shut"}}),
        // The dialogs' own button and title labels.
        Row<StringTemplate>({{"key", "@3030"}, {"text", "OK"}}),
        Row<StringTemplate>({{"key", "@3031"}, {"text", "Cancel"}}),
        Row<StringTemplate>({{"key", "@3035"}, {"text", "Like"}}),
        Row<StringTemplate>({{"key", "@3036"}, {"text", "Unlike"}}),
        Row<StringTemplate>({{"key", "@22020"}, {"text", "Name"}}),
        Row<StringTemplate>({{"key", "@22021"}, {"text", "ID number"}}),
    });
  }

  // Lets the layouts that were asked for arrive.
  void Settle() { Frames(2); }

  // Has the platform layer fetch `body` as its remote document.
  void UseRemoteDocument(const std::string& body) {
    // The server lives only as long as this call, so the request has to finish before the function
    // returns. It gives the same body to every request.
    LocalHttpServer server([body](const LocalHttpServer::Request&) {
      return LocalHttpServer::Response{200, body, {{"Content-Type", "application/json"}}};
    });
    auto settings = platform_test::TestSettings();
    settings.remoteConfigUrl = server.Url("/");
    // The settings must be in use before the routine starts, since they carry the address of the
    // local server.
    PlatformSettings::Use(settings);
    platform->StartRoutine(platform->DoRequestRemoteParams());
    // The request runs in real time, not in frame time, so the wait sleeps instead of stepping
    // frames. 20000 rounds of at least 1 ms allow about 20 seconds or more before the assertion
    // below fails.
    for (int i = 0; i < 20000 && engine::WebRequest::ActiveCount() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine::WebRequest::ActiveCount(), 0) << "the request did not end";
    // One frame lets the waiting routine resume and store the finished response.
    Frames(1);
    // A failed ASSERT in a helper returns from the helper only, so the calling test would carry on
    // without its document.
    ASSERT_NE(platform->GetRemoteOriginalJsonData(), nullptr);
  }

  // Finds hidden nodes too, which the tests rely on when they check that a button is not shown. A
  // missing name throws, so a renamed layout node fails the test with its name instead of through
  // a null pointer.
  static Node& Child(engine::Component& dialog, const std::string& name) {
    Node* node = HalvikUtils::FindNodeInAllChildren(&dialog.node(), name);
    if (!node) throw std::runtime_error("no node " + name);
    return *node;
  }
  // Invokes the button's event directly, with no pointer or visibility check, so even a hidden
  // button reacts. The node must carry a CustomButton.
  static void Click(engine::Component& dialog, const std::string& name) {
    Child(dialog, name).Get<CustomButton>()->onClick.Invoke();
  }
  static std::string TextOf(engine::Component& dialog, const std::string& name) {
    return Child(dialog, name).Get<engine::ui::Text>()->text();
  }
  // Reads the node's own active flag and ignores its parents, so it tells what the dialog set on
  // exactly this node.
  static bool Shown(engine::Component& dialog, const std::string& name) { return Child(dialog, name).activeSelf(); }
  // The second frame gives the load time to finish, so that dialogs bound to the old scene are
  // gone when this returns.
  void LoadNextScene() {
    engine::Scenes::Load("DialogsNextScene");
    Frames(2);
  }

  DialogApp* platform = nullptr;
};

// ---- MessageBox ----

TEST_F(SystemDialogsTest, MessageBoxShowsItsTextUnderTheRootCanvasAndConfirms) {
  int confirmed = 0, cancelled = 0;
  MessageBox::Create("Accept the terms?", [&] { ++confirmed; }, [&] { ++cancelled; }, true);
  EXPECT_TRUE(Live<MessageBox>().empty()) << "the layout arrives on a later frame";
  Settle();
  ASSERT_EQ(Live<MessageBox>().size(), 1u);
  MessageBox& box = *Live<MessageBox>().front();
  EXPECT_EQ(box.node().parent(), &HalvikUtils::RootCanvas()->node());
  EXPECT_EQ(TextOf(box, "Text"), "Accept the terms?");
  EXPECT_TRUE(Shown(box, "confirm"));
  EXPECT_TRUE(Shown(box, "cancel"));

  Click(box, "confirm");
  Click(box, "cancel");  // the same frame: the dialog already answered
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  Frames(1);
  // Closing is not immediate: the dialog object may still be found in the frame of the click, so
  // the check waits for the next one.
  EXPECT_TRUE(engine::Scenes::FindAll<MessageBox>(true).empty());
}

// The fourth argument alone hides the cancel button, and null callbacks are accepted at creation.
TEST_F(SystemDialogsTest, MessageBoxWithoutCancelShowsOnlyConfirm) {
  MessageBox::Create("Notice", nullptr, nullptr, false);
  Settle();
  ASSERT_EQ(Live<MessageBox>().size(), 1u);
  MessageBox& box = *Live<MessageBox>().front();
  EXPECT_TRUE(Shown(box, "confirm"));
  EXPECT_FALSE(Shown(box, "cancel"));
}

TEST_F(SystemDialogsTest, MessageBoxButtonsWithEmptyCallbacksOnlyClose) {
  // Each press closes its dialog, so every button gets a fresh one.
  for (const char* button : {"confirm", "cancel"}) {
    SCOPED_TRACE(button);
    MessageBox::Create("Text", nullptr, nullptr, true);
    Settle();
    ASSERT_EQ(Live<MessageBox>().size(), 1u);
    Click(*Live<MessageBox>().front(), button);
    Frames(1);
    EXPECT_TRUE(engine::Scenes::FindAll<MessageBox>(true).empty());
  }
}

TEST_F(SystemDialogsTest, MessageBoxCancelRunsOnlyTheCancelCallback) {
  // One string collects both answers, so a wrong callback, a second call or an extra confirm would
  // all change it.
  std::string answers;
  MessageBox::Create("Text", [&] { answers += "confirm;"; }, [&] { answers += "cancel;"; }, true);
  Settle();
  ASSERT_EQ(Live<MessageBox>().size(), 1u);
  Click(*Live<MessageBox>().front(), "cancel");
  EXPECT_EQ(answers, "cancel;");
}

// Unlike the update and real-name dialogs, this one hangs under the scene's canvas and is
// destroyed with it.
TEST_F(SystemDialogsTest, MessageBoxDiesWithItsScene) {
  MessageBox::Create("Text", nullptr, nullptr, true);
  Settle();
  ASSERT_EQ(Live<MessageBox>().size(), 1u);
  LoadNextScene();
  EXPECT_TRUE(engine::Scenes::FindAll<MessageBox>(true).empty());
}

// ---- RateBox ----

TEST_F(SystemDialogsTest, RateBoxAnswersLikeOrUnlikeAndReportsThePress) {
  struct Case {
    // The node name of the button differs from the name it reports: pressing "like" is reported as
    // "rate_like".
    const char* button;
    bool answer;
    const char* reported;
  };
  for (const Case& c : {Case{"like", true, "rate_like"}, Case{"unlike", false, "rate_unlike"}}) {
    SCOPED_TRACE(c.button);
    // The count below must be 1 in each pass, so the first pass's report is dropped before the
    // second begins.
    events.clear();
    std::vector<bool> answers;
    RateBox::Create([&](bool like) { answers.push_back(like); });
    Settle();
    ASSERT_EQ(Live<RateBox>().size(), 1u);
    RateBox& box = *Live<RateBox>().front();
    EXPECT_EQ(box.node().parent(), &HalvikUtils::RootCanvas()->node());
    // The node's name doubles as its key in the string table: the node "@12005" ends up showing
    // "Nope".
    EXPECT_EQ(TextOf(box, "@12005"), "Nope") << "\"@\" texts are localised";
    Click(box, c.button);
    // The second press comes in the same frame, while the dialog still exists. It must neither
    // answer nor report again.
    Click(box, c.button);
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
    ASSERT_EQ(Count("gt_all_button_click"), 1);
    EXPECT_EQ(Last("gt_all_button_click")->Param("button_name"), c.reported);
    Frames(1);
    EXPECT_TRUE(engine::Scenes::FindAll<RateBox>(true).empty());
  }
}

// A null callback must not stop the press from closing the dialog.
TEST_F(SystemDialogsTest, RateBoxWithoutCallbackStillCloses) {
  RateBox::Create(nullptr);
  Settle();
  ASSERT_EQ(Live<RateBox>().size(), 1u);
  Click(*Live<RateBox>().front(), "like");
  Frames(1);
  EXPECT_TRUE(engine::Scenes::FindAll<RateBox>(true).empty());
}

// ---- NewVersionBox ----

TEST(CompareVersionTest, ComparesDottedDecimalNumbersWithMissingPartsAsZero) {
  struct Case {
    const char* first;
    const char* second;
    // The result is 1 when the second version is newer, -1 when the first is newer and 0 when they
    // are equal.
    int expected;
  };
  // Parts compare as numbers, not as text: "1.2.9" against "1.2.10" gives 1 because 9 is below 10,
  // although "9" sorts after "1". The parts of twenty or more digits do not fit in 64 bits, so
  // converting them to an ordinary integer would break those cases. Leading zeros and spaces
  // around a version make no difference.
  const Case cases[] = {
      {"1.2.10", "1.2.10", 0},
      {"1.2.9", "1.2.10", 1},
      {"1.2.10", "1.2.9", -1},
      {"1.3", "1.2.10", -1},
      {"1.2.10", "1.3", 1},
      {"1.0", "1.0.0", 0},  // an up-to-date player is not asked to update
      {"1.0.0", "1.0", 0},
      {"1.2", "1.2.0.1", 1},
      {"1.2.0.1", "1.2", -1},
      {"1.02", "1.2", 0},
      {"2", "10", 1},
      {"99999999999999999999.1", "99999999999999999999.2", 1},
      {"100000000000000000000", "99999999999999999999", -1},
      {" 1.2", "1.2 ", 0},
      {"abc", "abc", 0},  // equal texts are not read
      // the first differing part decides before a later part is read
      {"1.2.beta", "1.1.0", -1},
      {"1.1.0", "1.2.beta", 1},
      {"2.x", "1.0", -1},
      {"1.0", "1.1.0-rc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
    EXPECT_EQ(NewVersionBox::CompareVersion(c.first, c.second), c.expected);
  }
}

TEST(CompareVersionTest, APartThatIsNotANumberThrows) {
  // Each text equals 1.0 up to its bad part, or is bad from the start, so the comparison has to
  // read that part. In "1.0.beta" the third part is read even though "1.0" has none and counts as
  // zero there.
  for (const char* bad : {"1.x", "1..2", "1.", "", "-1.0", "1.0-beta", "v1.0", "+1", "1.0.beta"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(NewVersionBox::CompareVersion("1.0", bad), std::invalid_argument);
    // The same text on the other side must throw as well, so validation does not depend on the
    // argument order.
    EXPECT_THROW(NewVersionBox::CompareVersion(bad, "1.0"), std::invalid_argument);
  }
}

// Builds the remote document by pasting the arguments between raw string pieces. Nothing is
// escaped, so a quote or backslash in an argument would produce invalid JSON.
std::string Announcement(const std::string& version, const std::string& content = "New bikes!",
                         const std::string& url = "https://example.com/get") {
  return R"({"lastVersion": {"version": ")" + version + R"(", "content": ")" + content + R"(", "url": ")" + url +
         R"("}})";
}

TEST_F(SystemDialogsTest, NewVersionBoxShowsNothingWithoutAPlatformOrADocument) {
  // The two calls meet different guards: first there is no platform at all, then a platform that
  // has no document yet.
  ProgressionServices::application = nullptr;
  NewVersionBox::Show();
  ProgressionServices::application = platform;
  NewVersionBox::Show();  // no document has arrived
  Settle();
  EXPECT_TRUE(engine::Scenes::FindAll<NewVersionBox>(true).empty());
}

TEST_F(SystemDialogsTest, NewVersionBoxShowsNothingForABrokenAnnouncement) {
  // Appending a part makes this newer than the running version, since the missing part counts as
  // zero. The documents that use it would therefore open the prompt if their one missing field
  // were present.
  const std::string newer = engine::App::Version() + ".1";
  // The cases cover a missing entry, an entry that is not an object, each missing field in turn, a
  // version given as a number, and versions that cannot be compared.
  const std::string documents[] = {
      R"({"other": 1})",
      R"({"lastVersion": "9.9.9"})",
      R"({"lastVersion": {"content": "c", "url": "u"}})",
      R"({"lastVersion": {"version": ")" + newer + R"(", "url": "u"}})",
      R"({"lastVersion": {"version": ")" + newer + R"(", "content": "c"}})",
      R"({"lastVersion": {"version": 2, "content": "c", "url": "u"}})",
      // a part that is not a number, reached before any part differs
      Announcement(engine::App::Version() + ".x"),
      Announcement(engine::App::Version() + "..1"),
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    UseRemoteDocument(document);
    NewVersionBox::Show();
    Settle();
    EXPECT_TRUE(engine::Scenes::FindAll<NewVersionBox>(true).empty());
  }
}

TEST_F(SystemDialogsTest, NewVersionBoxOpensWhenAPartDecidesBeforeOneThatIsNotANumber) {
  // The leading 9 has to be above the first part of the running version. Then it decides the
  // comparison and the unreadable part after it is never reached.
  for (const char* announced : {"9.x.1", "9..1", "9.beta"}) {
    SCOPED_TRACE(announced);
    UseRemoteDocument(Announcement(announced));
    NewVersionBox::Show();
    Settle();
    EXPECT_EQ(Live<NewVersionBox>().size(), 1u);
    // Each Show opens another prompt, so one left over from this pass would make the next pass
    // count two.
    for (NewVersionBox* box : Live<NewVersionBox>()) engine::DestroyImmediate(&box->node());
    Frames(1);
  }
}

TEST_F(SystemDialogsTest, NewVersionBoxShowsNothingWhenUpToDate) {
  const std::string version = engine::App::Version();
  // Adding ".0" leaves the version equal, and cutting the last part makes it equal or older: 1.2.3
  // becomes 1.2. The fixed "0.9" expects the running version to be at least that.
  for (const std::string& announced : {version, version + ".0", version.substr(0, version.rfind('.')), std::string("0.9")}) {
    SCOPED_TRACE(announced);
    UseRemoteDocument(Announcement(announced));
    NewVersionBox::Show();
    Settle();
    EXPECT_TRUE(engine::Scenes::FindAll<NewVersionBox>(true).empty());
  }
}

TEST_F(SystemDialogsTest, NewVersionBoxOpensForANewerVersionAndSurvivesSceneLoads) {
  // Long enough that the content's height must follow the text rather than keep a fixed size from
  // the layout.
  const std::string text = "Version 2 brings new bikes, new bosses and a long list of fixes for the road.";
  UseRemoteDocument(Announcement(engine::App::Version() + ".1", text, "https://example.com/download"));
  NewVersionBox::Show();
  Settle();
  ASSERT_EQ(Live<NewVersionBox>().size(), 1u);
  NewVersionBox& box = *Live<NewVersionBox>().front();
  EXPECT_EQ(box.node().parent(), nullptr) << "at the top of the scene";
  EXPECT_EQ(box.downloadURL, "https://example.com/download");
  auto& content = *Child(box, "Content").Get<engine::ui::Text>();
  EXPECT_EQ(content.text(), text);
  auto& rect = *Child(box, "Content").Get<engine::ui::Rect>();
  EXPECT_GT(content.preferredHeight(), 0);
  // The rectangle is resized to the text's preferred height. The check above it rules out two
  // zeros matching each other.
  EXPECT_FLOAT_EQ(rect.rect().height, content.preferredHeight());
  EXPECT_EQ(TextOf(box, "@6006"), "Shut") << "\"@\" texts come from the string table";

  // The upgrade button is pressed only after the scene change, which shows that the surviving
  // dialog still works. The reference taken earlier stays valid because the same object lives on.
  LoadNextScene();
  ASSERT_EQ(Live<NewVersionBox>().size(), 1u);
  Click(box, "upgrade");
  EXPECT_EQ(engine::App::OpenedURLs(), std::vector<std::string>{"https://example.com/download"});
  Frames(1);
  EXPECT_TRUE(engine::Scenes::FindAll<NewVersionBox>(true).empty());
}

TEST_F(SystemDialogsTest, NewVersionBoxCloseOpensNothingAndEveryShowOpensAnotherPrompt) {
  UseRemoteDocument(Announcement(engine::App::Version() + ".0.1"));
  NewVersionBox::Show();
  NewVersionBox::Show();
  Settle();
  // There is no reuse as in the real-name dialog: two calls before the layout arrives give two
  // independent prompts, and each has to be closed.
  ASSERT_EQ(Live<NewVersionBox>().size(), 2u);
  for (NewVersionBox* box : Live<NewVersionBox>()) Click(*box, "close");
  Frames(1);
  EXPECT_TRUE(engine::Scenes::FindAll<NewVersionBox>(true).empty());
  EXPECT_TRUE(engine::App::OpenedURLs().empty());
}

// ---- RealNameBox ----

TEST_F(SystemDialogsTest, RealNameBoxOpensInVerificationModeAndSurvivesSceneLoads) {
  RealNameBox::Show();
  // The instance is set when the layout arrives, not when Show is called.
  EXPECT_FALSE(RealNameBox::instance);
  Settle();
  ASSERT_EQ(Live<RealNameBox>().size(), 1u);
  RealNameBox& box = *Live<RealNameBox>().front();
  EXPECT_EQ(RealNameBox::instance.get(), &box);
  EXPECT_EQ(box.node().parent(), nullptr);
  EXPECT_EQ(TextOf(box, "title"), "Verify ID");
  EXPECT_EQ(TextOf(box, "gemCount"), "50");
  // Verification mode can be dismissed and advertises the gems, while the tips and the quit button
  // belong to the notice mode.
  EXPECT_TRUE(Shown(box, "close"));
  EXPECT_TRUE(Shown(box, "rewardNode"));
  EXPECT_TRUE(Shown(box, "verify"));
  EXPECT_FALSE(Shown(box, "tips"));
  EXPECT_FALSE(Shown(box, "quitApp"));

  LoadNextScene();
  EXPECT_EQ(RealNameBox::instance.get(), &box);
  Click(box, "close");
  // Closing clears the instance in the same call, while the object itself may last until the next
  // frame. Code that asks for the instance right after a close therefore sees none.
  EXPECT_FALSE(RealNameBox::instance);
  Frames(1);
  EXPECT_TRUE(engine::Scenes::FindAll<RealNameBox>(true).empty());
}

TEST_F(SystemDialogsTest, RealNameBoxNoticeModeFollowsTheLimitAndTheVerificationNeed) {
  struct Case {
    Limit limit;
    bool needVerified;
    const char* tips;
  };
  // The tips are the limit's own text, followed by the verification text when verification is
  // needed. With TimeUsed this gives "Time used." or "Time used. Verify now."
  const Case cases[] = {
      {Limit::TimeUsed, false, "Time used."},
      {Limit::TimeUsed, true, "Time used. Verify now."},
      {Limit::InLimitDuration, false, "Curfew."},
      {Limit::GuestRecreate, true, "No more guests. Verify now."},
      {Limit::GuestExperenceTimeUsed, false, "Trial over."},
      {Limit::GuestExperenceTimeUsed, true, "Trial over. Verify now."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.limit));
    SCOPED_TRACE(c.needVerified);
    // Has to be set before the notification, because the dialog picks its tips and buttons from
    // this flag when it is initialised.
    GameManager::SetNeedRealNameVerified(c.needVerified);
    HalvikApplication::AntiAddictionResultModel model;
    model.limitType = c.limit;
    RealNameBox::AntiAddictionNotified(model);
    Settle();
    ASSERT_TRUE(RealNameBox::instance);
    RealNameBox& box = *RealNameBox::instance;
    EXPECT_EQ(TextOf(box, "title"), "Play time");
    EXPECT_EQ(TextOf(box, "tips"), c.tips);
    EXPECT_TRUE(Shown(box, "tips"));
    EXPECT_FALSE(Shown(box, "close"));
    EXPECT_FALSE(Shown(box, "rewardNode"));
    // Exactly one of the two buttons shows: verify when the player still needs verification,
    // quitApp otherwise. With close hidden as well, the notice offers a single way on.
    EXPECT_EQ(Shown(box, "verify"), c.needVerified);
    EXPECT_EQ(Shown(box, "quitApp"), !c.needVerified);
    Click(box, "close");  // hidden, but it still closes when pressed by code
    Frames(1);
  }
}

TEST_F(SystemDialogsTest, RealNameBoxOtherLimitsGiveEmptyTipsWhenSetDirectly) {
  RealNameBox::Show();
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  HalvikApplication::AntiAddictionResultModel model;
  model.limitType = Limit::PreReminder;
  GameManager::SetNeedRealNameVerified(false);
  // AntiAddictionNotified ignores this limit, so the test calls Reinitialize itself to reach the
  // case with no text for the limit. The result is empty, or just the appended verification text
  // with its leading space.
  RealNameBox::instance->Reinitialize(model);
  EXPECT_EQ(TextOf(*RealNameBox::instance, "tips"), "");
  GameManager::SetNeedRealNameVerified(true);
  RealNameBox::instance->Reinitialize(model);
  EXPECT_EQ(TextOf(*RealNameBox::instance, "tips"), " Verify now.");
}

TEST_F(SystemDialogsTest, RealNameBoxReusesTheLiveDialog) {
  RealNameBox::Show();
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  RealNameBox* first = RealNameBox::instance.get();
  // With a live dialog, Show and the notification both reinitialise it instead of loading another
  // layout.
  RealNameBox::Show();
  HalvikApplication::AntiAddictionResultModel model;
  model.limitType = Limit::TimeUsed;
  RealNameBox::AntiAddictionNotified(model);
  // Checked before any frame passes, as switching a live dialog needs no loading.
  EXPECT_EQ(TextOf(*first, "title"), "Play time") << "the open dialog turns into the notice at once";
  Settle();
  EXPECT_EQ(Live<RealNameBox>().size(), 1u);
  EXPECT_EQ(RealNameBox::instance.get(), first);
  // The switch works in both directions: the title returns and the close button, hidden by the
  // notice, is shown again.
  RealNameBox::Show();
  EXPECT_EQ(TextOf(*first, "title"), "Verify ID");
  EXPECT_TRUE(Shown(*first, "close"));
}

TEST_F(SystemDialogsTest, RealNameBoxRequestsWhileTheLayoutLoadsOpenOneDialogInTheLatestMode) {
  RealNameBox::Show();
  HalvikApplication::AntiAddictionResultModel model;
  model.limitType = Limit::InLimitDuration;
  // No instance exists yet at this point, so the second request cannot switch a live dialog. It
  // must replace the mode that the pending one will open in, without starting a second dialog.
  RealNameBox::AntiAddictionNotified(model);
  Settle();
  ASSERT_EQ(Live<RealNameBox>().size(), 1u);
  EXPECT_EQ(TextOf(*RealNameBox::instance, "title"), "Play time");
  EXPECT_EQ(TextOf(*RealNameBox::instance, "tips"), "Curfew.");
}

TEST_F(SystemDialogsTest, RealNameBoxIgnoresPreReminderAndNone) {
  // First without an open dialog: these two limits must not create one.
  for (Limit limit : {Limit::PreReminder, Limit::None}) {
    HalvikApplication::AntiAddictionResultModel model;
    model.limitType = limit;
    RealNameBox::AntiAddictionNotified(model);
    Settle();
    EXPECT_TRUE(engine::Scenes::FindAll<RealNameBox>(true).empty());
  }
  RealNameBox::Show();
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  HalvikApplication::AntiAddictionResultModel reminder;
  reminder.limitType = Limit::PreReminder;
  // Then with one open: the reminder must leave it in verification mode, with its close button.
  RealNameBox::AntiAddictionNotified(reminder);
  EXPECT_EQ(TextOf(*RealNameBox::instance, "title"), "Verify ID");
  EXPECT_TRUE(Shown(*RealNameBox::instance, "close"));
}

TEST_F(SystemDialogsTest, RealNameBoxSuccessfulVerificationPaysOnceAndCloses) {
  for (Result success : {Result::SuccForAdult, Result::SuccForMinorAdult}) {
    SCOPED_TRACE(static_cast<int>(success));
    GameManager::SetNeedRealNameVerified(true);
    // Read anew in each pass because the balance carries over: the second pass starts 50 gems
    // above the first.
    int gems = GameManager::gem();
    RealNameBox::Show();
    Settle();
    ASSERT_TRUE(RealNameBox::instance);
    RealNameBox& box = *RealNameBox::instance;
    // The first pass's callback is still in the list. Without this, index 0 would answer for a
    // dialog that has already closed.
    platform->verifications.clear();
    Click(box, "verify");
    ASSERT_EQ(platform->verifications.size(), 1u);
    platform->verifications[0](success);
    EXPECT_EQ(GameManager::gem(), gems + 50);
    EXPECT_FALSE(GameManager::needRealNameVerified());
    // One successful answer pays, clears the need for verification and releases the instance, all
    // before the next frame.
    EXPECT_FALSE(RealNameBox::instance);
    platform->verifications[0](success);  // a repeated answer pays nothing more
    EXPECT_EQ(GameManager::gem(), gems + 50);
    Frames(1);
    EXPECT_TRUE(engine::Scenes::FindAll<RealNameBox>(true).empty());
  }
}

// This answer settles the verification and closes the dialog like a success, but pays no reward.
TEST_F(SystemDialogsTest, RealNameBoxAlreadyVerifiedClosesWithoutGems) {
  GameManager::SetNeedRealNameVerified(true);
  int gems = GameManager::gem();
  RealNameBox::Show();
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  Click(*RealNameBox::instance, "verify");
  ASSERT_EQ(platform->verifications.size(), 1u);
  platform->verifications[0](Result::AlreadyVerified);
  EXPECT_EQ(GameManager::gem(), gems);
  EXPECT_FALSE(GameManager::needRealNameVerified());
  EXPECT_FALSE(RealNameBox::instance);
  Frames(1);
  EXPECT_TRUE(engine::Scenes::FindAll<RealNameBox>(true).empty());
}

TEST_F(SystemDialogsTest, RealNameBoxFailedVerificationLeavesItOpenAndUnchanged) {
  GameManager::SetNeedRealNameVerified(true);
  int gems = GameManager::gem();
  RealNameBox::Show();
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  // Kept to show that the very same dialog stays open through every failure, rather than being
  // closed and opened again.
  RealNameBox* box = RealNameBox::instance.get();
  for (Result failure : {Result::FailCommon, Result::FailNet, Result::FailInvalidCardID, Result::FailInvalidLoginToken,
                         Result::FailNotMatch, Result::FailUserCancle, Result::FailForNotLogin}) {
    SCOPED_TRACE(static_cast<int>(failure));
    platform->verifications.clear();
    // The button must send a new request after each failure. If the dialog stayed locked by the
    // first one, the size check below would find no request.
    Click(*box, "verify");
    ASSERT_EQ(platform->verifications.size(), 1u);
    platform->verifications[0](failure);
    Frames(1);
    EXPECT_EQ(RealNameBox::instance.get(), box);
    EXPECT_EQ(GameManager::gem(), gems);
    EXPECT_TRUE(GameManager::needRealNameVerified());
  }
  // The player may try again.
  platform->verifications.clear();
  Click(*box, "verify");
  platform->verifications[0](Result::SuccForAdult);
  // The earlier failures added nothing, so one reward is the whole difference from the starting
  // balance.
  EXPECT_EQ(GameManager::gem(), gems + 50);
}

TEST_F(SystemDialogsTest, RealNameBoxQuitAppAsksThePlatformAndNothingHappensWithoutOne) {
  HalvikApplication::AntiAddictionResultModel model;
  model.limitType = Limit::TimeUsed;
  RealNameBox::AntiAddictionNotified(model);
  Settle();
  ASSERT_TRUE(RealNameBox::instance);
  Click(*RealNameBox::instance, "quitApp");
  EXPECT_EQ(platform->quits, 1);

  // Without a platform both buttons must do nothing: no quit, no request, and the dialog stays
  // open.
  ProgressionServices::application = nullptr;
  Click(*RealNameBox::instance, "quitApp");
  Click(*RealNameBox::instance, "verify");
  EXPECT_EQ(platform->quits, 1);
  EXPECT_TRUE(platform->verifications.empty());
  EXPECT_TRUE(RealNameBox::instance);
}

}  // namespace
}  // namespace halvik
