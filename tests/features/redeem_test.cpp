// Redeem codes: the remote list read defensively (one malformed element voids the whole list, logged), matching lower-cased and untrimmed, used and unknown codes with their toasts, amounts at the
// bounds, the grant and the used mark persisting together, the reward popup, and the popup's presses
// taken once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "features/redeem_panel.h"
#include "features/redeem_reward_panel.h"
#include "features/setting_fixture.h"
#include "framework/panex_atlas.h"
#include "framework/tips.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using setting_test::SettingFixture;
using testing_support::ExpectLog;

// The RedeemCodes tests feed JSON documents straight to ReadCodes and compare the resulting map.
// The RedeemTest cases go the whole way: Remote() supplies the list, Open() shows the popup, a
// code is typed and confirmed, and the balances, toast, analytics event and reward popup are
// checked. Remote() has to come before Open() so that the popup finds the list. Balances and used
// marks live in the saved store, so looped cases reset what they depend on.
struct Expected {
  bool isGem;
  int count;
};

void ExpectCodes(const std::map<std::string, RedeemPanel::RedeemCode>& codes,
                 const std::map<std::string, Expected>& expected) {
  // The size check catches surplus codes, which the loop below cannot see because it walks the
  // expected ones.
  EXPECT_EQ(codes.size(), expected.size());
  for (const auto& [code, want] : expected) {
    auto found = codes.find(code);
    if (found == codes.end()) {
      ADD_FAILURE() << "missing code " << code;
      // A missing code is reported and skipped, since the end iterator must not be dereferenced
      // and the remaining codes are still worth checking.
      continue;
    }
    // The entry repeats its own map key, so both have to be in lower case.
    EXPECT_EQ(found->second.code, code);
    EXPECT_EQ(found->second.isGem, want.isGem) << code;
    EXPECT_EQ(found->second.count, want.count) << code;
  }
}

TEST(RedeemCodes, OneMalformedElementVoidsTheWholeListAndIsLogged) {
  struct Case {
    const char* name;
    const char* element;
  };
  // Each row spoils one thing. The large counts have to be judged before they are narrowed to int:
  // cut to 32 bits, 2147483648 would turn negative and -9223372036854775808 would become 0, so the
  // range must be checked on the wide value.
  const std::vector<Case> malformed{
      {"not an object", R"("abc")"},
      {"no code", R"({"type": "gem", "count": 5})"},
      {"no type", R"({"code": "x", "count": 5})"},
      {"no count", R"({"code": "x", "type": "gem"})"},
      {"null code", R"({"code": null, "type": "gem", "count": 5})"},
      {"empty code", R"({"code": "", "type": "gem", "count": 5})"},
      {"object code", R"({"code": {"a": 1}, "type": "gem", "count": 5})"},
      {"count a text", R"({"code": "x", "type": "gem", "count": "5"})"},
      {"count a fraction", R"({"code": "x", "type": "gem", "count": 2.5})"},
      {"count zero", R"({"code": "x", "type": "gem", "count": 0})"},
      {"count negative", R"({"code": "x", "type": "gem", "count": -1})"},
      {"count past 2^31-1", R"({"code": "x", "type": "gem", "count": 2147483648})"},
      {"count past 64 bits", R"({"code": "x", "type": "gem", "count": 18446744073709551615})"},
      {"count far below", R"({"code": "x", "type": "gem", "count": -9223372036854775808})"},
  };
  for (const Case& c : malformed) {
    SCOPED_TRACE(c.name);
    ExpectLog(engine::LogLevel::Warning, "element 1 is malformed");
    // The bad element sits at index 1 between two good ones, so an empty result shows that the
    // code already read and the one still to come are both dropped.
    nlohmann::json document = nlohmann::json::parse(std::string(R"({"redeemInfo": [{"code": "Keep", "type": "gem", "count": 7}, )") +
                                                     c.element + R"(, {"code": "after", "type": "coin", "count": 9}]})");
    EXPECT_TRUE(RedeemPanel::ReadCodes(&document).empty());
    // The log is checked inside the loop, so each row has to produce its own warning.
    testing_support::CheckLog();
  }
}

TEST(RedeemCodes, CodesAreLowerCasedTypesComparedExactlyAndTheLaterTwinWins) {
  nlohmann::json document = nlohmann::json::parse(R"({"redeemInfo": [
      {"code": "ABC", "type": "gem", "count": 1},
      {"code": "abc", "type": "coin", "count": 2},
      {"code": 123, "type": "gem", "count": 3},
      {"code": "Shout", "type": "GEM", "count": 4},
      {"code": "num", "type": 1, "count": 6},
      {"code": "ÇA-ВА", "type": "gem", "count": 8},
      {"code": " pad ", "type": "gem", "count": 2147483647}]})");
  // ABC and abc fall together and the later coin entry replaces the gem one. The number 123 is
  // taken as text. A type other than the exact word gem, such as GEM or 1, is not an error and
  // counts as coins. Spaces around a code are kept.
  ExpectCodes(RedeemPanel::ReadCodes(&document), {{"abc", {false, 2}},
                                                  {"123", {true, 3}},
                                                  {"shout", {false, 4}},
                                                  {"num", {false, 6}},
                                                  {"ça-ва", {true, 8}},
                                                  {" pad ", {true, 2147483647}}});
}

TEST(RedeemCodes, NoDocumentOrNoListGivesNoCodes) {
  EXPECT_TRUE(RedeemPanel::ReadCodes(nullptr).empty());
  nlohmann::json none = nlohmann::json::parse(R"({"redeem": true})");
  EXPECT_TRUE(RedeemPanel::ReadCodes(&none).empty());
  // A null document and a missing list are ordinary cases without a log line to expect. A list
  // that is present but has the wrong shape is worth a warning.
  ExpectLog(engine::LogLevel::Warning, "redeemInfo is not an array");
  nlohmann::json notList = nlohmann::json::parse(R"({"redeemInfo": {"code": "a", "type": "gem", "count": 1}})");
  EXPECT_TRUE(RedeemPanel::ReadCodes(&notList).empty());
}

class RedeemTest : public SettingFixture {
 protected:
  void SetUp() override {
    SettingFixture::SetUp();
    SDKControllerBase::SetInt("coin", 0);
    SDKControllerBase::SetInt("gem", 0);
    // The zero balances are written to disk too, so a test that reopens the store starts from
    // known values.
    engine::Prefs::Save();
  }
  void Remote(const std::string& list) {
    // A failed ASSERT leaves just this helper, and the calling test goes on without the list.
    ASSERT_TRUE(shopApp->ReadRemoteParams(R"({"redeem": true, "redeemInfo": )" + list + "}"));
  }
  RedeemPanel& Open() {
    RedeemPanel::Create();
    Settle();
    return Only<RedeemPanel>();
  }
  static void Type(RedeemPanel& panel, const std::string& text) { panel.vvInputField_InputField()->SetText(text); }
  static std::string Toast() {
    // No live toast gives an empty string, which the tests read as "nothing was refused".
    Tips* tips = Tips::sLastTips.get();
    return tips ? tips->vvText()->Get<engine::ui::Text>()->text() : "";
  }
};

TEST_F(RedeemTest, TypedCodesMatchLowerCasedAndUntrimmed) {
  Remote(R"([{"code": "GiftA", "type": "gem", "count": 30}, {"code": "giftb", "type": "coin", "count": 40},
              {"code": "ПОДАРОК", "type": "gem", "count": 50}])");
  struct Case {
    const char* typed;
    const char* toast;  // empty: accepted
    int gem, coin;
    const char* tracked;  // the code the analytics event names
  };
  // The tracked code is the lower-cased one, whatever case was typed. A space before or after
  // giftb makes it a different code, because neither side is trimmed.
  const std::vector<Case> cases{
      {"gifta", "", 30, 0, "gifta"},
      {"GIFTB", "", 0, 40, "giftb"},
      {"подарОК", "", 50, 0, "подарок"},  // letters beyond ASCII match in either case too
      {" giftb", "Invalid", 0, 0, ""},
      {"giftb ", "Invalid", 0, 0, ""},
      {"nothing", "Invalid", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The used mark is stored under a prefix followed by the lower-cased code, so the Cyrillic key
    // is in lower case as well. Clearing all three keeps the rows independent of their order.
    SDKControllerBase::DeleteKey("__RedeemCodeGettedgifta");
    SDKControllerBase::DeleteKey("__RedeemCodeGettedgiftb");
    SDKControllerBase::DeleteKey("__RedeemCodeGettedподарок");
    SDKControllerBase::SetInt("coin", 0);
    SDKControllerBase::SetInt("gem", 0);
    RedeemPanel& panel = Open();
    EXPECT_EQ(TextOf(panel, "Placeholder"), "Enter a code");
    Type(panel, c.typed);
    panel.OnPressConfirm();
    Settle();
    EXPECT_EQ(GameManager::gem(), c.gem);
    EXPECT_EQ(GameManager::coin(), c.coin);
    if (*c.toast) {
      EXPECT_EQ(Toast(), c.toast);
      EXPECT_EQ(&Only<RedeemPanel>(), &panel) << "the popup stays open";
      EXPECT_EQ(panel.vvInputField_InputField()->text(), c.typed) << "and keeps the input";
      // A refused code leaves the popup open, so it has to be removed here before the next row
      // opens its own.
      engine::DestroyImmediate(&panel.node());
    } else {
      EXPECT_TRUE(Live<RedeemPanel>().empty());
      ASSERT_NE(Last("gt_redeemcode"), nullptr);
      EXPECT_EQ(Last("gt_redeemcode")->Param("redeemcode"), c.tracked);
      RewardPanel& reward = Only<RewardPanel>();
      // One of the two amounts is zero in each accepted row, so the sum is the granted amount.
      EXPECT_EQ(TextOf(reward, "count"), std::to_string(c.gem + c.coin));
      engine::DestroyImmediate(&reward.node());
    }
  }
}

// A code is redeemed once per device, also after a restart.
TEST_F(RedeemTest, AUsedCodeGetsItsToastAfterARestartToo) {
  Remote(R"([{"code": "once", "type": "gem", "count": 5}])");
  RedeemPanel& first = Open();
  Type(first, "ONCE");
  first.OnPressConfirm();
  Settle();
  ASSERT_EQ(GameManager::gem(), 5);
  // With the first reward popup gone, the check for none at the end speaks for the second attempt
  // alone.
  engine::DestroyImmediate(&Only<RewardPanel>().node());
  Reopen();
  // The list is supplied again after the reopening, so the code is a known one and its used mark
  // is what turns it down.
  ASSERT_TRUE(app->ReadRemoteParams(R"({"redeemInfo": [{"code": "once", "type": "gem", "count": 5}]})"));
  RedeemPanel& again = Open();
  Type(again, "once");
  again.OnPressConfirm();
  Settle();
  EXPECT_EQ(Toast(), "Used");
  EXPECT_EQ(GameManager::gem(), 5);
  EXPECT_TRUE(Live<RewardPanel>().empty());
}

// The accepted code's amount and its used mark reach the disk together, before "get" is pressed: a
// kill right after the acceptance loses neither.
TEST_F(RedeemTest, TheGrantAndTheUsedMarkPersistTogetherAtAcceptance) {
  Remote(R"([{"code": "kill", "type": "coin", "count": 250}])");
  RedeemPanel& panel = Open();
  Type(panel, "kill");
  // No frames run between this press and the closing of the store, so the save must happen within
  // the press itself.
  panel.OnPressConfirm();
  // Killed now: the store reopens from disk with only what was saved.
  engine::Prefs::Close();
  EXPECT_EQ(SDKControllerBase::GetInt("__RedeemCodeGettedkill"), 1);
  EXPECT_EQ(SDKControllerBase::GetInt("coin"), 250);
}

TEST_F(RedeemTest, AmountsAtTheBounds) {
  struct Case {
    long long count;
    bool accepted;
  };
  const std::vector<Case> cases{{0, false}, {1, true}, {2147483647, true}, {2147483648LL, false}, {-5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Starting from zero lets the largest count, 2147483647, be added without overflowing an int.
    SDKControllerBase::SetInt("gem", 0);
    SDKControllerBase::DeleteKey("__RedeemCodeGettedb");
    // The warning is announced before the list is supplied, so it is expected wherever the reading
    // happens. The index is 0 because the list has one element.
    if (!c.accepted) ExpectLog(engine::LogLevel::Warning, "element 0 is malformed");
    Remote(R"([{"code": "b", "type": "gem", "count": )" + std::to_string(c.count) + "}]");
    RedeemPanel& panel = Open();
    Type(panel, "b");
    panel.OnPressConfirm();
    Settle();
    EXPECT_EQ(GameManager::gem(), c.accepted ? static_cast<int>(c.count) : 0);
    // A count out of range voids the list, so the code is then simply unknown and gets the same
    // toast as a mistyped one.
    EXPECT_EQ(Toast(), c.accepted ? "" : "Invalid");
    // An accepted case leaves the reward popup behind and a refused one the redeem popup and a
    // toast, so all three kinds are cleared. A leftover toast would make Toast() return Invalid in
    // the accepted case that follows.
    for (RedeemPanel* open : Live<RedeemPanel>()) engine::DestroyImmediate(&open->node());
    for (RewardPanel* open : Live<RewardPanel>()) engine::DestroyImmediate(&open->node());
    for (Tips* tips : Live<Tips>()) engine::DestroyImmediate(&tips->node());
  }
}

// The switch off (no remote document): every code is unknown.
TEST_F(RedeemTest, WithoutRemoteParametersEveryCodeIsUnknown) {
  RedeemPanel& panel = Open();
  EXPECT_TRUE(panel.redeemCodes.empty());
  Type(panel, "anything");
  panel.OnPressConfirm();
  Settle();
  EXPECT_EQ(Toast(), "Invalid");
}

TEST_F(RedeemTest, TheRewardPopupShowsTheGrantAndItsGetPaysNothingMore) {
  struct Case {
    const char* type;
    const char* sprite;
    bool gem;
  };
  for (const Case& c : {Case{"gem", "remind_dom", true}, Case{"coin", "remind_coin", false}}) {
    SCOPED_TRACE(c.type);
    SDKControllerBase::DeleteKey("__RedeemCodeGettedr");
    SDKControllerBase::SetInt("coin", 0);
    SDKControllerBase::SetInt("gem", 0);
    Remote(std::string(R"([{"code": "r", "type": ")") + c.type + R"(", "count": 12}])");
    RedeemPanel& panel = Open();
    Type(panel, "r");
    panel.OnPressConfirm();
    Settle();
    RewardPanel& reward = Only<RewardPanel>();
    EXPECT_EQ(reward.vvicon_Image()->sprite(), PanexAtlas::GetSprite(c.sprite));
    // Two failed sprite lookups would also compare equal, so the sprite must be shown to exist.
    ASSERT_NE(reward.vvicon_Image()->sprite(), nullptr);
    EXPECT_EQ(TextOf(reward, "count"), "12");
    engine::Ref<RewardPanel> ref(&reward);
    reward.PressGet();
    reward.PressGet();
    // The 12 was already paid when the code was confirmed, so the balance must be the same after
    // both presses.
    EXPECT_EQ(c.gem ? GameManager::gem() : GameManager::coin(), 12) << "granted once, at acceptance";
    EXPECT_FALSE(reward.vvget_CustomButton()->enabled());
    // The popup must outlast the first 30 frames and be gone after 70 in all.
    Frames(30);
    EXPECT_TRUE(ref) << "kept for a second";
    Frames(40);
    EXPECT_FALSE(ref);
  }
}

// Confirm and cancel each end the popup; once one was taken, the popup's other presses do nothing.
TEST_F(RedeemTest, OnlyTheFirstEndingPressCounts) {
  struct Case {
    const char* first;
    const char* second;
    int gem;
  };
  // The first press decides: a cancel followed by a confirm grants nothing, and a confirm followed
  // by either button grants the 5 gems once.
  const std::vector<Case> cases{{"confirm", "confirm", 5}, {"confirm", "cancel", 5}, {"cancel", "confirm", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    SDKControllerBase::DeleteKey("__RedeemCodeGettedtwice");
    SDKControllerBase::SetInt("gem", 0);
    Remote(R"([{"code": "twice", "type": "gem", "count": 5}])");
    RedeemPanel& panel = Open();
    Type(panel, "twice");
    int closed = 0;
    // The handler refers to a local of this loop pass, so the popup has to be closed before the
    // pass ends.
    panel.onClose.Add([&] { ++closed; });
    Click(panel, c.first);
    // No frames run between the two clicks, so the second one can reach the popup before its
    // closing has finished.
    Click(panel, c.second);
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GameManager::gem(), c.gem);
    EXPECT_EQ(Live<RewardPanel>().size(), c.gem ? 1u : 0u);
    EXPECT_TRUE(Toast().empty()) << "no used-code toast from the second press";
    for (RewardPanel* open : Live<RewardPanel>()) engine::DestroyImmediate(&open->node());
  }
}

}  // namespace
}  // namespace halvik
