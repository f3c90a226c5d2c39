// Node lookup order, the cached UI accessors, addresses, instantiation with a pose, the root canvas, the
// safe area, layer masks and packaged files.
#include "framework/halvik_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"
#include "framework/ui_binding.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace halvik {
namespace {

using engine::Node;
using engine::Vector3;

class HalvikUtilsTest : public testing_support::EngineFixture {
 protected:
  // A null parent puts the node at the top of the tree.
  Node& Make(const std::string& name, Node* parent) { return Node::Create(name, parent); }
};

// The search checks a parent's direct children, then repeats that inside each child in sibling
// order. It is not breadth-first: for X, root's children A, C and X2 do not match, nor do A's
// children B and Y, so the search goes on into B and finds its X, although C has an X one level
// higher up.
TEST_F(HalvikUtilsTest, FindNodeInAllChildrenSearchesEachLevelBeforeGoingDeeperButEarlierSubtreesFirst) {
  struct Case {
    const char* what;
    const char* wanted;
    const char* expectedParent;  // name of the found node's parent, "" for none found
  };
  // root: A { B { X }, Y }, C { X, Z }, X2 { Y }
  Node& root = Make("root", nullptr);
  Node& a = Make("A", &root);
  Node& b = Make("B", &a);
  Make("X", &b);
  Make("Y", &a);
  Node& c = Make("C", &root);
  Make("X", &c);
  Make("Z", &c);
  // X2 begins with X, so a prefix comparison would wrongly return it for X. Its Y comes after A's
  // and must lose to it.
  Node& x2 = Make("X2", &root);
  Make("Y", &x2);
  const Case cases[] = {
      {"A's whole subtree before C's", "X", "B"},
      {"a direct child of A before anything deeper", "Y", "A"},
      {"found only under a later sibling", "Z", "C"},
      {"a direct child of the root", "C", "root"},
      {"the parent itself is never matched", "root", ""},
      {"names are compared whole, case-sensitive", "x", ""},
      {"a slash is not a path", "A/B", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Node* found = HalvikUtils::FindNodeInAllChildren(&root, test.wanted);
    if (*test.expectedParent == 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name(), test.wanted);
      EXPECT_EQ(found->parent()->name(), test.expectedParent);
    }
  }
}

TEST_F(HalvikUtilsTest, ADirectChildWinsOverAnEarlierSiblingsGrandchild) {
  Node& root = Make("root", nullptr);
  Node& early = Make("early", &root);
  Node& deep = Make("X", &early);
  Node& direct = Make("X", &root);
  // early is the first sibling, so a plain depth-first walk would reach deep before direct. Both
  // lookups have to check root's own children first.
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(&root, "X"), &direct);
  EXPECT_EQ(HalvikUtils::FindNodeByName(&root, "X"), &direct);
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(&early, "X"), &deep);
  EXPECT_EQ(HalvikUtils::FindNodeByName(&root, "early")->name(), "early");
  EXPECT_EQ(HalvikUtils::FindNodeByName(&early, "missing"), nullptr);
}

TEST_F(HalvikUtilsTest, NullOrDestroyedParentsFindNothing) {
  EXPECT_EQ(HalvikUtils::FindNodeByName(nullptr, "X"), nullptr);
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(nullptr, "X"), nullptr);
  Node& root = Make("root", nullptr);
  Make("X", &root);
  // The Ref turns null once its node is gone, whereas the plain reference root would dangle after
  // the frame.
  engine::Ref<Node> handle(&root);
  engine::Destroy(root);
  EXPECT_NE(HalvikUtils::FindNodeByName(handle, "X"), nullptr) << "still usable until the frame ends";
  Frames(1);
  EXPECT_EQ(HalvikUtils::FindNodeByName(handle, "X"), nullptr);
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(handle, "X"), nullptr);
}

class Marker : public engine::Component {};

// The lookup takes two steps, the node by name and then the component on it. Either step failing
// gives null, so a caller cannot tell a missing node from a missing component.
TEST_F(HalvikUtilsTest, FindComponentLooksOnTheFoundNode) {
  Node& root = Make("root", nullptr);
  Node& target = Make("target", &Make("holder", &root));
  Marker& marker = target.Add<Marker>();
  Make("bare", &root);
  EXPECT_EQ(HalvikUtils::FindComponent<Marker>(&root, "target"), &marker);
  EXPECT_EQ(HalvikUtils::FindComponent<Marker>(&root, "bare"), nullptr);
  EXPECT_EQ(HalvikUtils::FindComponent<Marker>(&root, "missing"), nullptr);
}

// A panel binding its layout the way every scene controller and popup does.
class BoundPanel : public engine::Component {
 public:
  // The macros generate the accessors called below: vvBoundPanel(), vvclose(), vvclose_Marker(),
  // vvclose_Rect(), vvacc() and vvacc_Marker(). The plain form uses one name for both accessor and
  // node; the NAMED form takes the node's name separately, so vvacc() searches for accText.
  HALVIK_VV_ROOT(BoundPanel)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, Marker)
  HALVIK_VV_PLACEMENT(close)
  HALVIK_VV_NAMED(acc, "accText")
  HALVIK_VV_COMPONENT(acc, Marker)
};

TEST_F(HalvikUtilsTest, AccessorsCacheAndLookAgainOnceTheNodeIsGone) {
  Node& root = Make("BoundPanel", nullptr);
  BoundPanel& panel = root.Add<BoundPanel>();
  EXPECT_EQ(panel.vvBoundPanel().get(), &root) << "the root accessor returns the component's own node";

  EXPECT_FALSE(panel.vvclose()) << "missing at first";
  Node& close = Make("close", &Make("frame", &root));
  EXPECT_EQ(panel.vvclose().get(), &close) << "a missing node is searched for again";
  Marker& marker = close.Add<Marker>();
  EXPECT_EQ(panel.vvclose_Marker().get(), &marker);
  EXPECT_FALSE(panel.vvclose_Rect()) << "no placement yet";
  auto& placement = engine::ui::Rect::Ensure(close);
  EXPECT_EQ(panel.vvclose_Rect().get(), &placement);

  // A second "close" that comes earlier in the search order is not picked up while the first lives.
  Node& earlier = Make("close", &root);
  // earlier is now a direct child in first place, so a fresh search would return it rather than
  // close, which lies under frame. Getting close back shows that the cached node was used.
  earlier.SetSiblingIndex(0);
  EXPECT_EQ(panel.vvclose().get(), &close);

  engine::Destroy(close);
  Frames(1);
  EXPECT_EQ(panel.vvclose().get(), &earlier) << "the replacement of the same name";
  // vvclose_Marker() has already cached the old node's marker, so it must notice that node's end
  // as well.
  Marker& replacement = earlier.Add<Marker>();
  EXPECT_EQ(panel.vvclose_Marker().get(), &replacement) << "the component follows the new node";

  engine::Destroy(earlier);
  Frames(1);
  EXPECT_FALSE(panel.vvclose());
  // A live node without the component gives an empty result, as vvclose_Rect() did above. With no
  // node there is nothing to look on and the accessor throws, so test vvclose() first where the
  // node may be missing.
  EXPECT_THROW(panel.vvclose_Marker(), engine::NullReference) << "a component of a missing node";
}

TEST_F(HalvikUtilsTest, AnAccessorMayBindANodeOfAnotherName) {
  Node& root = Make("BoundPanel", nullptr);
  BoundPanel& panel = root.Add<BoundPanel>();
  Node& text = Make("accText", &root);
  Marker& marker = text.Add<Marker>();
  EXPECT_EQ(panel.vvacc().get(), &text);
  EXPECT_EQ(panel.vvacc_Marker().get(), &marker);
}

// The template and texture forms append .prefab and .psd themselves, so their argument carries no
// extension. GetMovedAddress adds just the folder and keeps the extension it is given.
TEST_F(HalvikUtilsTest, AddressesAreBuiltFromShortNames) {
  EXPECT_EQ(HalvikUtils::GetTemplateAddress("Entities/Player/player"),
            "Assets/Game/Resources_moved/Entities/Player/player.prefab");
  EXPECT_EQ(HalvikUtils::GetTextureAddress("UI/bg"), "Assets/Game/Resources_moved/UI/bg.psd");
  EXPECT_EQ(HalvikUtils::GetMovedAddress("Anim/player.controller"),
            "Assets/Game/Resources_moved/Anim/player.controller");
}

TEST_F(HalvikUtilsTest, InstantiateKeepsTheTemplatePoseOrAppliesTheGivenOne) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Asset 'ui/framework_test/no_such_layout' couldn't be loaded: n");
  Node& parent = Make("parent", nullptr);
  // With no pose passed, the template's own position (5, 0, 0) and scale 2 survive the parenting.
  Node& kept = HalvikUtils::Instantiate("ui/framework_test/lookup_panel.json", &parent);
  EXPECT_EQ(kept.parent(), &parent);
  EXPECT_EQ(kept.localPosition(), Vector3(5, 0, 0));
  EXPECT_EQ(kept.localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(&kept, "X")->parent()->name(), "B");

  Node& posed = HalvikUtils::Instantiate("ui/framework_test/lookup_panel.json", &parent, Vector3(1, 2, 3),
                                         engine::Quaternion::Euler(0, 90, 0), Vector3::one);
  EXPECT_EQ(posed.parent(), &parent);
  EXPECT_EQ(posed.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(posed.localScale(), Vector3::one);
  EXPECT_NEAR(posed.localEulerAngles().y, 90, 1e-3);

  // This overload copies a live node instead of loading an asset, and the copy takes its children
  // along.
  Node& copy = HalvikUtils::Instantiate(kept, nullptr, Vector3(0, 1, 0), engine::Quaternion::identity, Vector3(3, 3, 3));
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(HalvikUtils::FindNodeInAllChildren(&copy, "X")->parent()->name(), "B");

  // The result is a reference, so a failed load cannot come back as null and is thrown.
  EXPECT_THROW(HalvikUtils::Instantiate("ui/framework_test/no_such_layout"), engine::NullReference);
}

TEST_F(HalvikUtilsTest, AddChildAndCreateNodeSetParentThenPose) {
  Node& parent = Make("parent", nullptr);
  parent.SetLocalPosition(Vector3(10, 0, 0));
  Node& child = Make("child", nullptr);
  child.SetLocalPosition(Vector3(4, 4, 4));
  // With no pose passed, AddChild sets the local position to zero: the child's (4, 4, 4) is
  // dropped and it lands on its parent at (10, 0, 0).
  HalvikUtils::AddChild(child, &parent);
  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(child.localPosition(), Vector3::zero);
  EXPECT_EQ(child.position(), Vector3(10, 0, 0));

  // The pose is relative to the parent, so (10, 0, 0) plus (0, 1, 0) gives the world position (10,
  // 1, 0).
  Node& made = HalvikUtils::CreateNode("made", &parent, Vector3(0, 1, 0), engine::Quaternion::identity, Vector3(2, 2, 2));
  EXPECT_EQ(made.name(), "made");
  EXPECT_EQ(made.parent(), &parent);
  EXPECT_EQ(made.position(), Vector3(10, 1, 0));
  EXPECT_EQ(made.localScale(), Vector3(2, 2, 2));
}

TEST_F(HalvikUtilsTest, RootCanvasIsTheActiveNodeNamedCanvas) {
  EXPECT_EQ(HalvikUtils::RootCanvas(), nullptr);
  Node& node = Make("Canvas", nullptr);
  auto& canvas = node.Add<engine::ui::Canvas>();
  EXPECT_EQ(HalvikUtils::RootCanvas(), &canvas);
  // An inactive canvas is not found even though the call before succeeded, so callers must be
  // ready for null.
  node.SetActive(false);
  EXPECT_EQ(HalvikUtils::RootCanvas(), nullptr);
}

TEST_F(HalvikUtilsTest, SafeAreaFractions) {
  engine::Screen::SetSize(1000, 2000);
  // The insets are pixels in the order left, bottom, right, top. Left and right are divided by the
  // width, bottom and top by the height: 50 / 1000 = 0.05, 100 / 2000 = 0.05, 30 / 1000 = 0.03,
  // 200 / 2000 = 0.1.
  engine::Screen::SetSafeAreaInsets(50, 100, 30, 200);
  EXPECT_NEAR(HalvikUtils::safeAreaLeft(), 0.05f, 1e-6f);
  EXPECT_NEAR(HalvikUtils::safeAreaBottom(), 0.05f, 1e-6f);
  EXPECT_NEAR(HalvikUtils::safeAreaRight(), 0.03f, 1e-6f);
  EXPECT_NEAR(HalvikUtils::safeAreaTop(), 0.1f, 1e-6f);
  // Screen size and insets are static state, so they must not leak into later tests.
  engine::Screen::Reset();
  EXPECT_NEAR(HalvikUtils::safeAreaTop(), 0.0f, 1e-6f);
}

TEST_F(HalvikUtilsTest, NameToLayerSetsOneBitPerKnownName) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "no layer is named 'NoSuchLayer'");
  testing_support::ExpectLog(engine::LogLevel::Warning, "no layer is named ''");
  struct Case {
    std::vector<std::string_view> names;
    int mask;
  };
  // Road is bit 10 and Wheel bit 9, together 1024 + 512 = 1536. Bits are combined with OR, so a
  // repeated Road stays 1024 instead of adding up to 2048. An unknown name adds no bit and leaves
  // the others intact.
  const Case cases[] = {
      {{}, 0},
      {{"Road", "Wheel"}, (1 << 10) | (1 << 9)},
      {{"Road", "Road"}, 1 << 10},
      {{"NoSuchLayer"}, 0},
      {{""}, 0},
      {{"Road", "NoSuchLayer", "Wheel"}, (1 << 10) | (1 << 9)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalvikUtils::NameToLayer(c.names), c.mask) << ::testing::PrintToString(c.names);
  }
}

TEST_F(HalvikUtilsTest, NameToLayerWarnsOncePerUnknownName) {
  // These names appear in no other test here, because a name that was already warned about would
  // stay silent and lower the count.
  testing_support::ExpectLog(engine::LogLevel::Warning, "no layer is named 'UnknownOnceA'");
  testing_support::ExpectLog(engine::LogLevel::Warning, "no layer is named 'UnknownOnceB'");
  engine::LogCapture capture;
  HalvikUtils::NameToLayer({"UnknownOnceA", "Road"});
  HalvikUtils::NameToLayer({"UnknownOnceA"});
  HalvikUtils::NameToLayer({"UnknownOnceB"});
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "UnknownOnceA"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "UnknownOnceB"));
}

TEST_F(HalvikUtilsTest, ReadPackagedFileReadsBelowThePackagedFolderOnly) {
  // The packaged folder is static state, so it is saved here and put back at the end.
  std::filesystem::path saved = engine::App::PackagedDir();
  std::filesystem::path dir = engine::App::DataDir() / "packaged";
  std::filesystem::create_directories(dir / "ChannelProfile" / "x");
  std::ofstream(dir / "ChannelProfile" / "x" / "productInfo.json") << R"({"noads": {}})";
  std::ofstream(dir / "empty.txt");
  std::ofstream(dir / "with space.txt") << "spaced";
  std::ofstream(engine::App::DataDir() / "outside.txt") << "secret";
  engine::App::SetPackagedDir(dir);
  EXPECT_EQ(HalvikUtils::ReadPackagedFile("ChannelProfile/x/productInfo.json"), R"({"noads": {}})");
  EXPECT_EQ(HalvikUtils::ReadPackagedFile("with space.txt"), "spaced");
  // An empty file gives the same result as a missing one, so callers cannot tell them apart.
  EXPECT_EQ(HalvikUtils::ReadPackagedFile("empty.txt"), std::nullopt);
  EXPECT_EQ(HalvikUtils::ReadPackagedFile("missing.txt"), std::nullopt);
  // outside.txt does exist, so the empty result comes from the path leaving the folder and not
  // from a missing file.
  EXPECT_EQ(HalvikUtils::ReadPackagedFile("../outside.txt"), std::nullopt);
  // Joining paths with operator/ drops the left side when the right one is absolute, so the join
  // alone would not keep such a name inside the folder.
  EXPECT_EQ(HalvikUtils::ReadPackagedFile((engine::App::DataDir() / "outside.txt").string()), std::nullopt);
  engine::App::SetPackagedDir(saved);
}

}  // namespace
}  // namespace halvik
