// The asset catalogue and loads: addresses, labels, resource paths, the cache, failures, text assets and
// asynchronous loads completing on the next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"
#include "support/temp_packaged_dir.h"

namespace engine {
namespace {

using testing_support::EngineFixture;
namespace fs = std::filesystem;

// Five entries that cover the cases below: an address with two labels, one that is not plain
// ASCII, three kinds, and a last entry with no labels at all. The list tests compare results in
// this order and count all five, so moving, adding or relabelling an entry changes what they
// expect.
constexpr std::string_view kCatalog = R"json([
  {"address": "Assets/Game/Resources_moved/UI/Prefabs/AttackCooldownTips.prefab",
   "path": "resources/UI/Prefabs/AttackCooldownTips.json", "kind": "template", "labels": ["ui", "race"]},
  {"address": "store_吸血", "path": "textures/store.png", "kind": "texture", "labels": ["ui"]},
  {"address": "greeting", "path": "resources/Config/Greeting.txt", "kind": "text", "labels": ["ui"]},
  {"address": "Effect/ITO/levelup", "path": "resources/Effect/levelup.json", "kind": "template",
   "labels": ["ito_effect"]},
  {"address": "broken", "path": "resources/Broken.json", "kind": "template"}
])json";

// Gives each test a packaged folder of its own and an empty asset cache. A test writes its files
// first and asks Assets for them afterwards, since the catalogue comes from the folder's
// catalog.json and a lookup made too early finds none.
class AssetsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    packaged_.emplace();
    Assets::Clear();
  }
  void TearDown() override {
    // The folder goes first, then what was loaded from it, and the engine's own teardown runs
    // last. Without the Clear, the static cache would carry this test's assets into the next one.
    packaged_.reset();
    Assets::Clear();
    EngineFixture::TearDown();
  }
  void Write(const std::string& path, std::string_view text) { packaged_->Write(path, text); }
  // The catalogue above and the files it names.
  void WriteGameAssets() {
    Write("catalog.json", kCatalog);
    Write("resources/UI/Prefabs/AttackCooldownTips.json", R"({"name": "AttackCooldownTips"})");
    // The contents need not be an image: the tests only locate this entry or ask for it as a
    // template, which its kind refuses.
    Write("textures/store.png", "not really a png");
    Write("resources/Config/Greeting.txt", "hello");
    Write("resources/Effect/levelup.json", R"({"name": "levelup"})");
    // Cut off after the key, so the address and the file are both found and the failure comes from
    // parsing alone.
    Write("resources/Broken.json", "{\"name\": ");
  }
  static std::vector<std::string> Addresses(const std::vector<AssetLocation>& locations) {
    std::vector<std::string> out;
    for (const auto& location : locations) out.push_back(location.address);
    return out;
  }

  std::optional<testing_support::TempPackagedDir> packaged_;
};

TEST_F(AssetsTest, CatalogueLocatesAddressesAndListsLabelsInOrder) {
  WriteGameAssets();
  const AssetLocation* tips = Assets::Locate("Assets/Game/Resources_moved/UI/Prefabs/AttackCooldownTips.prefab");
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->path, "resources/UI/Prefabs/AttackCooldownTips.json");
  EXPECT_EQ(tips->kind, "template");
  EXPECT_EQ(tips->labels, (std::vector<std::string>{"ui", "race"}));
  ASSERT_NE(Assets::Locate("store_吸血"), nullptr) << "addresses are UTF-8";
  EXPECT_EQ(Assets::Locate("missing"), nullptr);

  EXPECT_EQ(Addresses(Assets::WithLabel("ui")),
            (std::vector<std::string>{"Assets/Game/Resources_moved/UI/Prefabs/AttackCooldownTips.prefab", "store_吸血",
                                      "greeting"}));
  EXPECT_EQ(Addresses(Assets::WithLabel("ui", "texture")), (std::vector<std::string>{"store_吸血"}));
  EXPECT_EQ(Addresses(Assets::WithLabel("ito_effect", "template")), (std::vector<std::string>{"Effect/ITO/levelup"}));
  // The label exists but only on a template, so label and kind must both match for an entry to be
  // listed.
  EXPECT_TRUE(Assets::WithLabel("ito_effect", "texture").empty());
  EXPECT_TRUE(Assets::WithLabel("nothing").empty());

  // Each labelled location loads by its address.
  for (const auto& location : Assets::WithLabel("ito_effect", "template"))
    EXPECT_NE(Assets::Load<ObjectTemplate>(location.address), nullptr) << location.address;
}

// A prefix is matched on the address's text, not on folder boundaries; a kind narrows the list.
TEST_F(AssetsTest, AddressPrefixListsMatchingLocationsInCatalogueOrder) {
  WriteGameAssets();
  EXPECT_EQ(Addresses(Assets::WithAddressPrefix("Assets/Game/Resources_moved/")),
            (std::vector<std::string>{"Assets/Game/Resources_moved/UI/Prefabs/AttackCooldownTips.prefab"}));
  EXPECT_EQ(Addresses(Assets::WithAddressPrefix("Effect/ITO/lev")), (std::vector<std::string>{"Effect/ITO/levelup"}));
  // The empty prefix matches every address, including the entry without labels and the one whose
  // file can't be parsed: being listed does not depend on the file being loadable.
  EXPECT_EQ(Addresses(Assets::WithAddressPrefix("")).size(), 5u);
  EXPECT_EQ(Addresses(Assets::WithAddressPrefix("", "text")), (std::vector<std::string>{"greeting"}));
  EXPECT_TRUE(Assets::WithAddressPrefix("Effect/", "texture").empty());
  EXPECT_TRUE(Assets::WithAddressPrefix("effect/").empty()) << "prefixes are case-sensitive";
  EXPECT_TRUE(Assets::WithAddressPrefix("Effect/ITO/levelup/").empty());
}

TEST_F(AssetsTest, AMissingCatalogueIsEmptyAndLoggedOnce) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  // The first lookup finds no catalog.json and warns; the two after it reuse the empty catalogue,
  // which is why three calls give one warning.
  EXPECT_EQ(Assets::Locate("anything"), nullptr);
  EXPECT_TRUE(Assets::WithLabel("ui").empty());
  EXPECT_EQ(Assets::Locate("other"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "catalog.json"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  // Resource paths work without one.
  Write("resources/Config/Plain.txt", "plain");
  // The key has neither the resources/ folder nor the extension; the load supplies both and ends
  // at resources/Config/Plain.txt.
  auto text = Assets::Load<TextAsset>("Config/Plain");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "plain");
}

TEST_F(AssetsTest, BadCatalogueEntriesAreSkippedAndAnUnreadableCatalogueIsEmpty) {
  testing_support::ExpectLog(engine::LogLevel::Error, "skipped: ");
  testing_support::ExpectLog(engine::LogLevel::Error, "couldn't be read: it is not a JSON list");
  testing_support::ExpectLog(engine::LogLevel::Warning, "is listed twice; the first entry counts");
  // Only the first entry is taken. It has no kind and no labels, so those two are optional, while
  // an address is required and the path must stay inside the packaged folder.
  Write("catalog.json", R"json([
    {"address": "good", "path": "a.txt"},
    {"path": "b.txt"},
    {"address": "escape", "path": "../outside.txt"},
    {"address": "absolute", "path": "/etc/passwd"},
    42,
    {"address": "good", "path": "c.txt"}
  ])json");
  ASSERT_NE(Assets::Locate("good"), nullptr);
  EXPECT_EQ(Assets::Locate("good")->path, "a.txt") << "the first of two entries counts";
  EXPECT_EQ(Assets::Locate("escape"), nullptr);
  EXPECT_EQ(Assets::Locate("absolute"), nullptr);
  // One error each for the entry without an address, the path with '..', the absolute path and the
  // number 42. The repeated address is a warning, so it does not count here.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'good' is listed twice"));

  log.Clear();
  Write("catalog.json", R"({"address": "not a list"})");
  // Reads the rewritten file now. The lookup after it shows that a failed read also drops the
  // entries known before, so 'good' is gone.
  Assets::LoadCatalog();
  EXPECT_EQ(Assets::Locate("good"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not a JSON list"));
}

TEST_F(AssetsTest, KeysAreAddressesThenResourcePathsThenPackagedFiles) {
  WriteGameAssets();
  // The two texts differ so that the result shows which file was picked.
  Write("resources/Data/Both.txt", "from txt");
  Write("resources/Data/Both.json", "from json");
  Write("resources/Data/Table.csv", "a,b");
  // Lies outside resources/ and is asked for with its extension, so only the last step, a path
  // from the packaged folder itself, can find it.
  Write("config/raw.bytes", "raw");
  Write("resources/greeting.txt", "the resource, not the address");
  struct Case {
    std::string key;
    std::string text;
  };
  const Case cases[] = {
      {"greeting", "hello"},                // an address wins over a resource of the same name
      {"Config/Greeting", "hello"},         // resource path without its extension
      {"Data/Both", "from txt"},            // extensions in the loader's order
      {"Data/Table", "a,b"},
      {"config/raw.bytes", "raw"},          // a file relative to assets/
  };
  for (const auto& c : cases) {
    auto asset = Assets::Load<TextAsset>(c.key);
    ASSERT_NE(asset, nullptr) << c.key;
    EXPECT_EQ(asset->text(), c.text) << c.key;
  }
}

TEST_F(AssetsTest, LoadsAreCachedPerTypeAndFile) {
  WriteGameAssets();
  const std::string address = "Assets/Game/Resources_moved/UI/Prefabs/AttackCooldownTips.prefab";
  // The cache goes by the type together with the file that an address or path leads to, not by the
  // key that was asked for. Hence two spellings share one template, while the same file asked for
  // as text is a separate asset.
  auto byAddress = Assets::Load<ObjectTemplate>(address);
  ASSERT_NE(byAddress, nullptr);
  EXPECT_EQ(byAddress->name(), "AttackCooldownTips");
  EXPECT_EQ(Assets::Load<ObjectTemplate>(address), byAddress);
  EXPECT_EQ(Assets::Load<ObjectTemplate>("UI/Prefabs/AttackCooldownTips"), byAddress)
      << "the address and the resource path name one file, so one template";

  // The catalogue lists this file as a template, but a resource path doesn't go through that
  // entry, so its kind doesn't stand in the way and the raw JSON is returned.
  auto asText = Assets::Load<TextAsset>("UI/Prefabs/AttackCooldownTips");
  ASSERT_NE(asText, nullptr);
  EXPECT_EQ(asText->text(), R"({"name": "AttackCooldownTips"})");

  Node& tips = Templates::Instantiate(*byAddress);
  EXPECT_EQ(tips.name(), "AttackCooldownTips");

  // Empties the cache while byAddress still holds the old template. Because that object is still
  // alive, the reloaded one can't occupy the same memory, so unequal pointers prove a new load.
  Assets::Clear();
  auto reloaded = Assets::Load<ObjectTemplate>(address);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_NE(reloaded, byAddress);
}

// A type no loader is registered for, so loading it must fail even where the key is good.
struct Unloadable {};

TEST_F(AssetsTest, FailuresLogTheKeyAndGiveNull) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'UI/Prefabs/Nothing' couldn't be loaded: no address, res");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset '../catalog.json' couldn't be loaded: the key leaves the");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset '/etc/hostname' couldn't be loaded: the key leaves the p");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'store_吸血' couldn't be loaded: it is a texture, not ");
  testing_support::ExpectLog(engine::LogLevel::Error, "' couldn't be parsed: [json.exception.parse_error.101] parse e");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'broken' couldn't be loaded: its file '");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset '' couldn't be loaded: no address, resource or packaged ");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'greeting' couldn't be loaded: nothing loads engine::(an");
  WriteGameAssets();
  struct Case {
    std::string key;
    std::string logged;
  };
  // The rows stop at different points: nothing found, a path outside the packaged folder, a kind
  // that doesn't match, a file that can't be parsed. The empty key is no special case and ends as
  // not found.
  const Case cases[] = {
      {"UI/Prefabs/Nothing", "no address, resource or packaged file"},
      {"../catalog.json", "leaves the packaged folder"},
      {"/etc/hostname", "leaves the packaged folder"},
      {"store_吸血", "it is a texture, not a template"},
      {"broken", "couldn't be read"},
      {"", "no address, resource or packaged file"},
  };
  for (const auto& c : cases) {
    // Without this, a message left by an earlier row could satisfy the checks of the next.
    log.Clear();
    EXPECT_EQ(Assets::Load<ObjectTemplate>(c.key), nullptr) << c.key;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset '" + c.key + "' couldn't be loaded")) << c.key;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.key;
  }
  log.Clear();
  EXPECT_EQ(Assets::Load<Unloadable>("greeting"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nothing loads"));

  // A failure is not cached: the file may appear later.
  Write("resources/UI/Prefabs/Nothing.json", R"({"name": "Nothing"})");
  // The same key failed as the first row above. It now succeeds without a Clear in between.
  EXPECT_NE(Assets::Load<ObjectTemplate>("UI/Prefabs/Nothing"), nullptr);
}

TEST_F(AssetsTest, TextAssetsGiveAFreshByteCopyEachTime) {
  // No catalog.json is written here. The load looks for an address before a resource path, so it
  // meets the missing catalogue, warns and goes on.
  testing_support::ExpectLog(engine::LogLevel::Warning, "is missing; no addresses are known");
  Write("resources/DesignBinaryData/DesignGradeData.bytes", std::string("\x01\x02\x03", 3));
  auto asset = Assets::Load<TextAsset>("DesignBinaryData/DesignGradeData");
  ASSERT_NE(asset, nullptr);
  std::vector<std::uint8_t> bytes = asset->bytes();
  ASSERT_EQ(bytes.size(), 3u);
  for (auto& b : bytes) b ^= 0xFF;  // the table loader decodes in place
  // Flipping all bits turned the local 1, 2, 3 into 254, 253, 252; the cached asset must still
  // hand out the file's bytes.
  EXPECT_EQ(Assets::Load<TextAsset>("DesignBinaryData/DesignGradeData")->bytes(),
            (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(AssetsTest, ARegisteredLoaderServesItsTypeAndKind) {
  struct Blob {
    std::size_t size;
  };
  // Gives the extensions to try for a resource path, the function that turns a file into the
  // asset, and the kind its catalogue entries have. A Blob's size is the file's length, so '12345'
  // loads as 5.
  Assets::RegisterLoader<Blob>(
      {".blob", ".bin"},
      [](const fs::path& file) { return std::make_shared<Blob>(Blob{static_cast<std::size_t>(fs::file_size(file))}); },
      "blob");
  Write("catalog.json", R"([{"address": "b", "path": "data/b.bin", "kind": "blob"},
                            {"address": "t", "path": "data/t.txt", "kind": "text"}])");
  Write("data/b.bin", "12345");
  Write("data/t.txt", "1");
  Write("resources/Blobs/One.bin", "123");
  ASSERT_NE(Assets::Load<Blob>("b"), nullptr);
  EXPECT_EQ(Assets::Load<Blob>("b")->size, 5u);
  EXPECT_EQ(Assets::Load<Blob>("Blobs/One")->size, 3u);
  testing_support::ExpectLog(LogLevel::Error, "it is a text, not a blob");
  // The loader could measure this file too; it is the entry's kind, text instead of blob, that
  // refuses it.
  EXPECT_EQ(Assets::Load<Blob>("t"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "it is a text, not a blob"));
}

// Both outcomes: done is set, a frame later and never inside the call.
TEST_F(AssetsTest, AsyncLoadsFinishOnTheNextFrameWhetherTheySucceedOrFail) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'Effect/ITO/missing' couldn't be loaded: no address, res");
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'store_吸血' couldn't be loaded: it is a texture, not ");
  WriteGameAssets();
  struct Case {
    std::string address;
    AssetStatus status;
  };
  const Case cases[] = {
      {"Effect/ITO/levelup", AssetStatus::Succeeded},
      {"Effect/ITO/missing", AssetStatus::Failed},
      {"store_吸血", AssetStatus::Failed},  // a texture asked for as a template
  };
  // Already cached loads are no faster.
  ASSERT_NE(Assets::Load<ObjectTemplate>("Effect/ITO/levelup"), nullptr);
  for (const auto& c : cases) {
    log.Clear();
    int completions = 0;
    // Nothing is finished when the call returns, even for the cached template, so the caller has
    // time to add its listener before completion.
    auto load = Assets::LoadAsync<ObjectTemplate>(c.address);
    load->OnCompleted([&](AssetLoad<ObjectTemplate>& done) {
      ++completions;
      EXPECT_TRUE(done.done());
    });
    EXPECT_FALSE(load->done()) << c.address;
    EXPECT_EQ(load->status(), AssetStatus::None);
    EXPECT_EQ(load->progress(), 0.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(load->address(), c.address);

    Frames(1);
    EXPECT_TRUE(load->done()) << c.address;
    EXPECT_EQ(load->status(), c.status) << c.address;
    EXPECT_EQ(load->succeeded(), c.status == AssetStatus::Succeeded);
    EXPECT_EQ(load->result() != nullptr, c.status == AssetStatus::Succeeded);
    // Progress goes from 0 to 1 on failure as well, so it tells that the load is over, not that it
    // worked.
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    if (c.status == AssetStatus::Failed) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset '" + c.address + "'")) << c.address;
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }

    // A listener added once the load is done runs at once.
    int late = 0;
    load->OnCompleted([&](AssetLoad<ObjectTemplate>&) { ++late; });
    EXPECT_EQ(late, 1);
    Frames(1);
    EXPECT_EQ(completions, 1);
  }
}

// Asks for one asset in its first update and for a second from the first one's completion
// listener, recording the frame of each request. The listener captures this, so the component has
// to outlive the load.
class AsyncRequester : public Component {
 public:
  std::shared_ptr<AssetLoad<TextAsset>> load;
  std::shared_ptr<AssetLoad<TextAsset>> chained;
  std::int64_t askedIn = -1;
  std::int64_t chainedAskedIn = -1;
  void OnUpdate() override {
    // Without this guard each update would start a new load and replace the one under test.
    if (load) return;
    askedIn = Time::frame();
    load = Assets::LoadAsync<TextAsset>("greeting");
    load->OnCompleted([this](AssetLoad<TextAsset>&) {
      chainedAskedIn = Time::frame();
      chained = Assets::LoadAsync<TextAsset>("Config/Greeting");
    });
  }
};

TEST_F(AssetsTest, LoadsAskedForDuringAFrameCompleteNoEarlierThanTheNext) {
  WriteGameAssets();
  // Counting from the first Frames(1): frame 1 asks, frame 2 completes the first load and asks for
  // the second inside its listener, frame 3 completes the second. A load started during completion
  // is therefore not picked up by the same pass.
  auto& requester = Node::Create("Requester").Add<AsyncRequester>();
  Frames(1);  // the first update asks
  ASSERT_TRUE(requester.load);
  EXPECT_EQ(requester.askedIn, Time::frame());
  EXPECT_FALSE(requester.load->done());

  Frames(1);
  EXPECT_TRUE(requester.load->succeeded());
  EXPECT_EQ(requester.load->result()->text(), "hello");
  ASSERT_TRUE(requester.chained) << "the completion listener ran";
  EXPECT_EQ(requester.chainedAskedIn, Time::frame());
  EXPECT_FALSE(requester.chained->done()) << "a load asked for while loads complete waits a frame too";

  Frames(1);
  EXPECT_TRUE(requester.chained->succeeded());
  // One was asked for by address and the other by resource path, but both lead to Greeting.txt.
  EXPECT_EQ(requester.chained->result(), requester.load->result()) << "one file, one asset";
}

TEST_F(AssetsTest, AThrowingCompletionListenerIsLoggedAndTheOthersStillRun) {
  testing_support::ExpectLog(engine::LogLevel::Error, "AssetLoad.Completed: requester destroyed");
  WriteGameAssets();
  auto load = Assets::LoadAsync<TextAsset>("greeting");
  bool second = false;
  // Added first, so if the exception were not caught for each listener, the second one would be
  // skipped.
  load->OnCompleted([](AssetLoad<TextAsset>&) { throw NullReference("requester destroyed"); });
  load->OnCompleted([&](AssetLoad<TextAsset>&) { second = true; });
  Frames(1);
  EXPECT_TRUE(second);
  EXPECT_TRUE(load->succeeded());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetLoad.Completed: requester destroyed"));
}

}  // namespace
}  // namespace engine
