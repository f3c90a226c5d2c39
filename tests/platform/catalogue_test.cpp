// The purchase catalogue: the packaged list per channel, its persistent copy from the store, the
// product fields and the subscription text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "platform/halvik_application_standalone.h"
#include "platform/iap_product.h"
#include "platform_fixture.h"
#include "support/log_watch.h"

namespace halvik {

namespace {

namespace fs = std::filesystem;
using Product = HalvikApplication::IapProduct;

// Exercises the purchase catalogue with real files: a packaged list per channel in a temporary
// folder, and a persistent copy in the data folder that replaces it when both hold the same ids.
// The tests write these files, build an application and read its products, which are built once
// and kept until a report from the store is accepted. Such a report is merged into the packaged
// list, written out as the persistent copy and announced to listeners. Files must be in place
// before the first read of the list.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Ids(const HalvikApplication::IapProductList& list) {
  std::vector<std::string> ids;
  for (const auto& product : list) ids.push_back(product->productId());
  return ids;
}

// The ids are deliberately not in alphabetical order, so a reader that sorted its keys would fail
// the order checks. Each entry also differs in form: one has all its texts, one a numeric price
// and no description, one no title but both periods.
constexpr const char* kBuiltIn = R"({
  "noads": {"price": "$1.99", "title": "No ads", "description": "Removes ads"},
  "gems": {"price": 0.99, "title": "Gems"},
  "vip": {"price": "$4.99", "freeTrialPeriod": "P3D", "subscriptionPeriod": "P1W"}
})";

// Points the engine at a packaged folder of its own and puts back the original folder and language
// afterwards, since both are global to the process.
class CatalogueTest : public platform_test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    originalPackaged = engine::App::PackagedDir();
    // The process id keeps test processes that run at the same time out of each other's folder.
    packaged = fs::temp_directory_path() / ("halvik-catalogue-" + std::to_string(::getpid()));
    fs::remove_all(packaged);
    engine::App::SetPackagedDir(packaged);
    // A persistent copy left by an earlier test would otherwise compete with the packaged list.
    fs::remove_all(engine::App::DataDir() / "ChannelProfile");
    originalLanguage = engine::App::SystemLanguage();
  }
  void TearDown() override {
    engine::App::SetPackagedDir(originalPackaged);
    engine::App::SetSystemLanguage(originalLanguage);
    fs::remove_all(packaged);
    PlatformFixture::TearDown();
  }
  // The default channel is the one the application falls back on when the store names none.
  void BuiltIn(const std::string& text, const std::string& channel = "brackfen_h5") {
    WriteText(packaged / "resources" / "ChannelProfile" / channel / "productInfo.json", text);
  }
  // Unlike the packaged list, the persistent copy has no channel in its path.
  fs::path NetFile() const { return engine::App::DataDir() / "ChannelProfile" / "productInfo.json"; }
  HalvikApplicationImp& MakeApp() { return engine::Node::Create("root").Add<HalvikApplicationImp>(); }

  fs::path originalPackaged;
  fs::path packaged;
  std::string originalLanguage;
};

// Uses no fixture, because it must read the packaged folder the game ships with and not the
// temporary one.
TEST(ShippedCatalogue, EntryZeroOfTheStandaloneChannelIsTheAdRemoval) {
  auto file = engine::App::PackagedDir() / "resources" / "ChannelProfile" / "brackfen_h5" / "productInfo.json";
  // ordered_json keeps the order of the file; plain json sorts its keys, and begin() would then
  // give the alphabetically first id.
  auto document = nlohmann::ordered_json::parse(ReadText(file));
  ASSERT_TRUE(document.is_object());
  ASSERT_GE(document.size(), 1u);
  EXPECT_EQ(document.begin().key(), "com.halvik.moto.noads");
}

TEST_F(CatalogueTest, ProductsInFileOrderWithTheirFields) {
  BuiltIn(kBuiltIn);
  auto& app = MakeApp();
  const auto& products = app.IapProdcuts();
  ASSERT_EQ(Ids(products), (std::vector<std::string>{"noads", "gems", "vip"}));
  EXPECT_EQ(products[0]->price(), "$1.99");
  EXPECT_EQ(products[0]->title(), "No ads");
  EXPECT_EQ(products[0]->description(), "Removes ads");
  EXPECT_EQ(products[1]->price(), "0.99") << "a number is taken as its text";
  EXPECT_EQ(products[1]->description(), "Not configured");
  EXPECT_EQ(products[2]->title(), "Not configured");
  EXPECT_EQ(products[0]->generateOriginalJsonData()["title"], "No ads");
  EXPECT_EQ(app.IapProdcutsMap().size(), 3u);
  // The map and the list share the same product objects.
  EXPECT_EQ(app.IapProdcutsMap().at("gems"), products[1]);
  EXPECT_EQ(&app.IapProdcuts(), &products) << "built once";
}

TEST_F(CatalogueTest, AMissingCatalogueLogsAndGivesAnEmptyList) {
  testing_support::ExpectLog(engine::LogLevel::Error, "StreamingAssets/ChannelProfile 中 【brackfen_h5】 的渠道");
  auto& app = MakeApp();
  engine::LogCapture capture;
  EXPECT_TRUE(app.IapProdcuts().empty());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "StreamingAssets/ChannelProfile 中 【brackfen_h5】 的渠道信息缺失，请检查！"));
  capture.Clear();
  // The empty result is kept like a full one, so the second read neither looks for the file nor
  // logs again.
  EXPECT_TRUE(app.IapProdcuts().empty());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0) << "no retry until an update";
}

TEST_F(CatalogueTest, TheChannelNamesTheFolder) {
  BuiltIn(R"({"play": {}})", "android_googleplay");
  // Only the folder of this channel is filled, so finding "play" proves the stored channel was
  // used. An entry with no fields is still a product.
  engine::Prefs::SetString("channel", "android_googleplay");
  auto& app = MakeApp();
  EXPECT_EQ(Ids(app.IapProdcuts()), (std::vector<std::string>{"play"}));
}

TEST_F(CatalogueTest, PeriodTexts) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "IapProduct p: freeTrialPeriod ");
  testing_support::ExpectLog(engine::LogLevel::Warning, "IapProduct p: subscriptionPeriod ");
  testing_support::ExpectLog(engine::LogLevel::Warning, "IapProduct p: subscriptionPeriod 7 cannot be read");
  struct Case {
    const char* period;
    int unit;
    int count;
  };
  // The letter gives the unit: D is 0, W 1, M 2 and Y 3, and an unknown letter such as Q also
  // gives 3. The count is a single digit, so P2Q reads as unit 3, count 2, while P12M is refused.
  // A refused text leaves both numbers at 0, the same unit as days, so only the count tells them
  // apart.
  const Case cases[] = {
      {"P3D", 0, 3}, {"p3d", 0, 3}, {"P1W", 1, 1}, {"P1m", 2, 1}, {"P1M", 2, 1}, {"P1Y", 3, 1},
      {"P2Q", 3, 2}, {"P0W", 1, 0},
      // Unreadable: no period for the product.
      {"P1", 0, 0}, {"", 0, 0}, {"P12M", 0, 0}, {"PXD", 0, 0}, {"P1 ", 0, 0},
  };
  for (const Case& c : cases) {
    // The same text goes into both fields, which must be read by the same rules.
    Product product("p", nlohmann::ordered_json{{"subscriptionPeriod", c.period}, {"freeTrialPeriod", c.period}});
    EXPECT_EQ(product.mSubscriptionPeriod_unit, c.unit) << c.period;
    EXPECT_EQ(product.mSubscriptionPeriod_numberOfUnits, c.count) << c.period;
    EXPECT_EQ(product.mFreeTrialPeriod_unit, c.unit) << c.period;
    EXPECT_EQ(product.mFreeTrialPeriod_numberOfUnits, c.count) << c.period;
  }
  // A numeric price is taken as text, but a numeric period is not: it logs a warning and leaves
  // the count at 0.
  Product numeric("p", nlohmann::ordered_json{{"subscriptionPeriod", 7}});
  EXPECT_EQ(numeric.mSubscriptionPeriod_numberOfUnits, 0);
}

TEST_F(CatalogueTest, AnUnreadablePeriodSparesTheOtherProducts) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "IapProduct a: subscriptionPeriod \"P\" cannot be read");
  BuiltIn(R"({"a": {"subscriptionPeriod": "P"}, "b": {"price": "$1", "subscriptionPeriod": "P1M"}})");
  auto& app = MakeApp();
  engine::LogCapture capture;
  const auto& products = app.IapProdcuts();
  ASSERT_EQ(products.size(), 2u);
  // The product stays in the list and only loses its subscription text, so the indexes of the
  // others do not shift.
  EXPECT_EQ(products[0]->subscriptionDetail(), "");
  EXPECT_EQ(products[1]->subscriptionDetail(), "$1/month");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "subscriptionPeriod"));
}

TEST_F(CatalogueTest, SubscriptionTexts) {
  struct Case {
    const char* language;
    const char* trial;
    const char* period;
    const char* text;
  };
  // A trial of P3D with a period of P1W at $4.99 gives the trial part, then the price per week.
  // The trial word stays plural even for one week, and a trial without a subscription period gives
  // no text at all.
  const Case cases[] = {
      {"English", "P3D", "P1W", "3 days trial,Then $4.99/week"},
      {"English", nullptr, "P1D", "$4.99/day"},
      {"English", nullptr, "P1M", "$4.99/month"},
      {"English", nullptr, "P1Y", "$4.99/year"},
      {"English", "P1W", "P1M", "1 weeks trial,Then $4.99/month"},
      {"ChineseSimplified", "P3D", "P1W", "3天试用,后续 $4.99/周"},
      {"ChineseTraditional", nullptr, "P1D", "$4.99/天"},
      {"English", "P3D", nullptr, ""},
  };
  for (const Case& c : cases) {
    engine::App::SetSystemLanguage(c.language);
    nlohmann::ordered_json value{{"price", "$4.99"}};
    if (c.trial) value["freeTrialPeriod"] = c.trial;
    if (c.period) value["subscriptionPeriod"] = c.period;
    Product product("p", value);
    EXPECT_EQ(product.subscriptionDetail(), c.text) << c.language << " " << (c.period ? c.period : "-");
    // Switching the language after the first read shows that the text is kept: the Chinese cases
    // must still return Chinese.
    engine::App::SetSystemLanguage("English");
    EXPECT_EQ(product.subscriptionDetail(), c.text) << "computed once";
  }
}

TEST_F(CatalogueTest, PersistentCopyValidation) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "product catalogue: nested deeper than 64 levels; refused");
  struct Case {
    const char* name;
    std::string persistent;
    bool kept;
  };
  // A copy is accepted when its set of ids equals the packaged one; order, prices and missing
  // fields do not matter. A refused copy is deleted and the packaged list used. The last case has
  // the right ids, so only its 100000 nested arrays, far past the limit of 64, can get it refused.
  const Case cases[] = {
      {"same ids, other order and prices", R"({"vip": {"price": "$9"}, "noads": {"price": "$2"}, "gems": {}})", true},
      {"one id missing", R"({"noads": {}, "gems": {}})", false},
      {"one id extra", R"({"noads": {}, "gems": {}, "vip": {}, "more": {}})", false},
      {"an id replaced", R"({"noads": {}, "gems": {}, "other": {}})", false},
      {"an array", R"([1, 2, 3])", false},
      {"not json", R"({"noads": )", false},
      {"the same ids, one nested too deep to copy",
       R"({"noads": {}, "gems": {}, "vip": )" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
  };
  for (const Case& c : cases) {
    BuiltIn(kBuiltIn);
    WriteText(NetFile(), c.persistent);
    auto& app = MakeApp();
    const auto& products = app.IapProdcuts();
    EXPECT_EQ(fs::exists(NetFile()), c.kept) << c.name;
    if (c.kept) {
      EXPECT_EQ(Ids(products), (std::vector<std::string>{"vip", "noads", "gems"})) << "its order defines the indexes";
      // Index 1 is now "noads", with the price of the copy and not the packaged $1.99.
      EXPECT_EQ(products[1]->price(), "$2");
    } else {
      EXPECT_EQ(Ids(products), (std::vector<std::string>{"noads", "gems", "vip"})) << c.name;
      EXPECT_EQ(products[0]->price(), "$1.99") << c.name;
    }
    // The list is built once per application, so each case needs a new one; the frame lets the
    // destruction take effect.
    engine::Destroy(app.node());
    Frames(1);
    fs::remove(NetFile());
  }
}

TEST_F(CatalogueTest, TheStoresReportIsMergedIntoThePackagedIds) {
  BuiltIn(kBuiltIn);
  auto& app = MakeApp();
  // Reading the list and the map first makes sure that both are already built when the report
  // arrives, so it has to replace them.
  ASSERT_EQ(app.IapProdcuts().size(), 3u);
  ASSERT_EQ(app.IapProdcutsMap().size(), 3u);
  int updates = 0;
  app.onIapProductUpdated.Add([&] { ++updates; });
  engine::platform::NativeCallbacks::Deliver(
      "__obrinapplication__", "callback_updateProductIdentifiers",
      std::string(R"({"vip": {"price": "€5,49"}, "gems": {"price": "€1,09", "title": "Gem pack"}, "unknown": {}})"));
  // No frame has run since Deliver, so the listener was called during the delivery itself.
  EXPECT_EQ(updates, 1);
  auto written = nlohmann::ordered_json::parse(ReadText(NetFile()));
  std::vector<std::string> writtenIds;
  for (const auto& [id, value] : written.items()) writtenIds.push_back(id);
  // The packaged list decides ids and order: "unknown" is dropped, and "noads" stays although the
  // report leaves it out.
  EXPECT_EQ(writtenIds, (std::vector<std::string>{"noads", "gems", "vip"}));
  EXPECT_FALSE(written["gems"].contains("freeTrialPeriod"));
  EXPECT_EQ(written["vip"], nlohmann::ordered_json({{"price", "€5,49"}})) << "a reported product is replaced whole";

  const auto& products = app.IapProdcuts();
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0]->price(), "$1.99") << "unreported products keep the packaged data";
  EXPECT_EQ(products[1]->price(), "€1,09");
  EXPECT_EQ(products[1]->title(), "Gem pack");
  EXPECT_EQ(products[2]->subscriptionDetail(), "") << "the report dropped the subscription";
  EXPECT_EQ(app.IapProdcutsMap().at("vip")->price(), "€5,49");

  // A restart reads the copy.
  auto& restarted = MakeApp();
  EXPECT_EQ(restarted.IapProdcuts()[1]->price(), "€1,09");
}

TEST_F(CatalogueTest, AMalformedReportChangesNothing) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "product catalogue: nested deeper than 64 levels; refused");
  testing_support::ExpectLog(engine::LogLevel::Warning, "callback_updateProductIdentifiers: the store's catalogue is ");
  BuiltIn(kBuiltIn);
  auto& app = MakeApp();
  const auto& before = app.IapProdcuts();
  int updates = 0;
  app.onIapProductUpdated.Add([&] { ++updates; });
  // Well-formed JSON with a known id, refused for its depth alone.
  const std::string deep = R"({"vip": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The four reports are cut off, an array, a plain string and too deep; each must be refused
  // before anything is written or announced.
  for (const std::string& report : {std::string("{\"vip\": "), std::string("[1]"), std::string("\"text\""), deep}) {
    engine::LogCapture capture;
    app.callback_updateProductIdentifiers(report);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "callback_updateProductIdentifiers")) << report.substr(0, 20);
  }
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(fs::exists(NetFile()));
  // The same address shows that the list was not even rebuilt.
  EXPECT_EQ(&app.IapProdcuts(), &before);
  EXPECT_EQ(app.IapProdcuts()[0]->price(), "$1.99");
}

TEST_F(CatalogueTest, AMalformedPackagedCatalogueGivesAnEmptyList) {
  testing_support::ExpectLog(engine::LogLevel::Error, "IapProdcuts: the catalogue of brackfen_h5 is not a JSON object");
  BuiltIn(R"({"noads": )");
  auto& app = MakeApp();
  engine::LogCapture capture;
  EXPECT_TRUE(app.IapProdcuts().empty());
  // A broken file gives one error and an empty list, as a missing one does, instead of an
  // exception.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

}  // namespace

}  // namespace halvik
