// Object templates: building node trees from JSON, component readers and references, the order of the
// creation steps, copying live trees, the component registry and the field helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Tests the way JSON becomes a live node tree and how a live tree is copied. Probe components take
// their fields from the template, then append a line to a shared trace from their creation and
// enable steps, so a test can check both the values and the order. Building has phases that must
// not mix: nodes and fields first, then references, then steps waiting on references, and only
// then creation. The fixture points the trace at its own vector for the length of a test, and
// expected errors are announced before the call that logs them.
std::vector<std::string>* gTrace = nullptr;

// Does nothing while no fixture has set the trace, so the components can also run where nobody is
// listening.
void Trace(const std::string& line) {
  if (gTrace) gTrace->push_back(line);
}

enum class Mode { Idle = 0, Walk = 1, Run = 2 };

// Carries one field of every kind the helpers read, node and component references, and what it saw
// when its creation step ran.
class TemplateProbe : public Component, public Describable {
 public:
  std::string label;
  float speed = 0;
  int count = 0;
  bool flag = false;
  Vector3 offset;
  Color tint = Color::white;
  std::vector<Color> colors;
  std::vector<std::string> names;
  std::vector<float> weights;
  Mode mode = Mode::Idle;
  Ref<Node> target;
  TemplateProbe* partner = nullptr;
  Component* named = nullptr;

  bool targetSetAtCreate = false;
  bool partnerSetAtCreate = false;
  // Tells three situations apart at creation: -1 for no partner, 0 for a partner whose speed is
  // still the default, and otherwise the speed read from the template.
  float partnerSpeedAtCreate = -1;

  // Takes a snapshot of the references as they stand now; looking at them after the build could
  // not show whether they were set before this step.
  void OnCreate() override {
    Trace(node().name() + "/" + label + ".create");
    targetSetAtCreate = static_cast<bool>(target);
    partnerSetAtCreate = partner != nullptr;
    partnerSpeedAtCreate = partner ? partner->speed : -1;
  }
  void OnEnable() override { Trace(node().name() + "/" + label + ".enable"); }

  // Covers only part of what ReadProbe reads: tint, colors, names, weights, mode and named are not
  // written, so a copy has their defaults. References are written relative to the given root,
  // which is what lets them resolve to the matching nodes of the copy.
  Json Describe(const Node& root) const override {
    Json j{{"label", label}, {"speed", speed}, {"count", count}, {"flag", flag}};
    j["offset"] = {offset.x, offset.y, offset.z};
    j["target"] = fields::NodeRef(root, target.get());
    j["partner"] = fields::ComponentRef(root, partner);
    return j;
  }
};

// Plain values are stored at once, while references are handed to the context as callbacks,
// because the node they name may come later in the tree. The callbacks hold the probe by
// reference, so it has to stay alive until the context has run them.
void ReadProbe(TemplateProbe& probe, const Json& j, TemplateContext& context) {
  fields::Read(j, "label", probe.label);
  fields::Read(j, "speed", probe.speed);
  fields::Read(j, "count", probe.count);
  fields::Read(j, "flag", probe.flag);
  fields::Read(j, "offset", probe.offset);
  fields::Read(j, "tint", probe.tint);
  fields::Read(j, "colors", probe.colors);
  fields::Read(j, "names", probe.names);
  fields::Read(j, "weights", probe.weights);
  fields::Read(j, "mode", probe.mode);
  context.ResolveNode(fields::Field(j, "target"), [&probe](Node* node) { probe.target = node; });
  context.ResolveComponent<TemplateProbe>(fields::Field(j, "partner"),
                                          [&probe](TemplateProbe* other) { probe.partner = other; });
  // Asking for the base type leaves the choice to the reference itself, whose "component" key
  // names the type wanted on that node.
  context.ResolveComponent<Component>(fields::Field(j, "named"), [&probe](Component* c) { probe.named = c; });
  if (fields::Field(j, "traceAfterResolve").is_boolean()) {
    // Runs once references are set but before any creation step, so the target's name can already
    // be used here.
    context.AfterResolve([&probe] {
      Trace(probe.label + ".afterResolve target=" + (probe.target ? probe.target->name() : std::string("none")));
    });
  }
}

HALVIK_COMPONENT(TemplateProbe, ReadProbe);

// Registered without a reader, and not describable: copies of a live tree leave it out.
class TemplatePlain : public Component {
 public:
  void OnCreate() override { Trace(node().name() + "/plain.create"); }
};
HALVIK_COMPONENT(TemplatePlain);

// Its reader throws each time, so the created flag shows whether a component still gets its
// creation step after its fields failed to read.
class TemplateFaulty : public Component {
 public:
  bool created = false;
  void OnCreate() override { created = true; }
};
HALVIK_COMPONENT(TemplateFaulty, [](TemplateFaulty&, const Json&, TemplateContext&) {
  throw std::runtime_error("bad field");
});

class TemplatesTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gTrace = &trace;
  }
  void TearDown() override {
    // The vector belongs to the fixture and goes away with it, so the global pointer must not
    // outlast the test.
    gTrace = nullptr;
    EngineFixture::TearDown();
  }
  std::shared_ptr<ObjectTemplate> Parse(std::string_view text, std::string source = "test") {
    auto tmpl = ObjectTemplate::Parse(text, std::move(source));
    EXPECT_TRUE(tmpl) << text;
    return tmpl;
  }
  // Parses and instantiates in one go. The template stays in the fixture until the next call
  // replaces it; a test that needs two instances of the same template uses Parse and keeps the
  // result.
  Node& Make(std::string_view text, Node* parent = nullptr, std::optional<LocalPose> pose = std::nullopt) {
    tmpl_ = Parse(text);
    return Templates::Instantiate(*tmpl_, parent, pose);
  }
  std::vector<std::string> trace;

 private:
  std::shared_ptr<ObjectTemplate> tmpl_;
};

// Uses both forms of rotation: three numbers are Euler angles in degrees, four are a quaternion in
// x, y, z, w order. It also mixes colours given as lists and as hex strings, and inactive nodes
// with and without components.
constexpr std::string_view kThreeLevels = R"json({
  "name": "Root", "layer": 5, "tag": "Player",
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [
    {"type": "TemplateProbe", "label": "root", "speed": 1.5, "count": 3, "flag": true, "offset": [1, 0, -1],
     "tint": "#FF000080", "colors": [[0, 1, 0], "#0000FF"], "names": ["a", "b"], "weights": [0.5, 1],
     "mode": 2},
    {"type": "TemplatePlain", "enabled": false}],
  "children": [
    {"name": "A", "layer": 8, "rotation": [0, 0, 0.70710678, 0.70710678],
     "children": [
       {"name": "Leaf", "active": false, "position": [0, 0, 5], "scale": [1, 3, 1],
        "components": [{"type": "TemplateProbe", "label": "leaf", "speed": 7}]}]},
    {"name": "B", "active": false},
    {"name": "C"}]
})json";

TEST_F(TemplatesTest, ThreeLevelTreeKeepsNamesOrderLayersActiveFlagsPosesAndFields) {
  Node& root = Make(kThreeLevels);
  EXPECT_EQ(root.scene(), scene);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(root.name(), "Root");
  EXPECT_EQ(root.layer(), 5);
  EXPECT_EQ(root.tag(), "Player");
  EXPECT_EQ(root.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(root.localRotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(root.localScale(), Vector3(2, 2, 2));

  ASSERT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.Child(0)->name(), "A");
  EXPECT_EQ(root.Child(1)->name(), "B");
  EXPECT_EQ(root.Child(2)->name(), "C");
  Node& a = *root.Child(0);
  EXPECT_EQ(a.layer(), 8);
  // A quarter turn has sin 45° = cos 45° = 0.7071, so [0, 0, 0.7071, 0.7071] is 90 degrees about
  // the z axis.
  EXPECT_EQ(a.localRotation(), Quaternion::AngleAxis(90, Vector3::forward));
  EXPECT_EQ(root.Child(2)->layer(), 0) << "layers are per node, not inherited";
  EXPECT_FALSE(root.Child(1)->activeSelf());
  EXPECT_TRUE(root.Child(2)->activeInHierarchy());

  Node* leaf = root.Find("A/Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_FALSE(leaf->activeSelf());
  EXPECT_EQ(leaf->localPosition(), Vector3(0, 0, 5));
  EXPECT_EQ(leaf->localScale(), Vector3(1, 3, 1));

  ASSERT_EQ(root.ComponentCount(), 2);
  auto* probe = root.Get<TemplateProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->label, "root");
  EXPECT_FLOAT_EQ(probe->speed, 1.5f);
  EXPECT_EQ(probe->count, 3);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->offset, Vector3(1, 0, -1));
  // The last two hex digits are alpha: 80 is 128 in decimal, hence 128 / 255.
  EXPECT_EQ(probe->tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(probe->colors, (std::vector<Color>{Color(0, 1, 0), Color(0, 0, 1)}));
  EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1.0f}));
  // The enum is given by its number, so 2 becomes Run.
  EXPECT_EQ(probe->mode, Mode::Run);
  EXPECT_FALSE(root.Get<TemplatePlain>()->enabled());

  auto* leafProbe = leaf->Get<TemplateProbe>();
  ASSERT_NE(leafProbe, nullptr);
  EXPECT_FLOAT_EQ(leafProbe->speed, 7);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Leaf/leaf.create"), 1) << "created although inactive";
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Leaf/leaf.enable"), 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Root/plain.create"), 1);
}

// One parsed template can be instantiated repeatedly. Changing a field and a name in the first
// tree must not show in the second, and with no parent given both trees become roots of the scene.
TEST_F(TemplatesTest, EachInstanceIsIndependentOfTheOthers) {
  auto tmpl = Parse(kThreeLevels);
  Node& first = Templates::Instantiate(*tmpl);
  Node& second = Templates::Instantiate(*tmpl);
  ASSERT_NE(&first, &second);
  first.Get<TemplateProbe>()->speed = 99;
  first.Find("A")->SetName("Renamed");
  EXPECT_FLOAT_EQ(second.Get<TemplateProbe>()->speed, 1.5f);
  EXPECT_NE(second.Find("A"), nullptr);
  EXPECT_EQ(scene->RootCount(), 2);
}

// Paths start at the template's root, not at the node that holds the reference. Panel and First
// both point at nodes listed after them, so a reader that looked its targets up at once would find
// nothing.
constexpr std::string_view kReferences = R"json({
  "name": "Panel",
  "components": [{"type": "TemplateProbe", "label": "panel", "target": {"node": "Frame/Close"},
                  "partner": {"node": "Second"}, "named": {"node": "Second", "component": "TemplatePlain"}}],
  "children": [
    {"name": "First", "components": [{"type": "TemplateProbe", "label": "first", "speed": 1,
                                      "target": {"node": ""}, "partner": {"node": "Second"},
                                      "traceAfterResolve": true}]},
    {"name": "Second", "components": [{"type": "TemplateProbe", "label": "second", "speed": 4},
                                       {"type": "TemplatePlain"}]},
    {"name": "Frame", "children": [{"name": "Close"}]}]
})json";

TEST_F(TemplatesTest, ReferencesResolveWithinTheInstanceBeforeAnyCreationStep) {
  Node& root = Make(kReferences);
  auto* panel = root.Get<TemplateProbe>();
  auto* first = root.Find("First")->Get<TemplateProbe>();
  auto* second = root.Find("Second")->Get<TemplateProbe>();
  ASSERT_TRUE(panel && first && second);

  EXPECT_EQ(panel->target.get(), root.Find("Frame/Close"));
  EXPECT_EQ(panel->partner, second) << "a later sibling";
  EXPECT_EQ(panel->named, root.Find("Second")->Get<TemplatePlain>()) << "the component named by type";
  EXPECT_EQ(first->target.get(), &root) << "\"\" is the root";
  EXPECT_EQ(first->partner, second);

  // Fields of later nodes were read and references set before the first creation step ran.
  EXPECT_TRUE(panel->targetSetAtCreate);
  EXPECT_TRUE(panel->partnerSetAtCreate);
  // Second appears after Panel in the text, so seeing 4 here means its fields had been read too,
  // not just that the component existed.
  EXPECT_FLOAT_EQ(panel->partnerSpeedAtCreate, 4);
  EXPECT_TRUE(first->targetSetAtCreate);
  EXPECT_FLOAT_EQ(first->partnerSpeedAtCreate, 4);
  ASSERT_FALSE(trace.empty());
  // Panel's creation would otherwise be the first line, as parents come first; finding First's
  // step there proves that it ran ahead of every creation.
  EXPECT_EQ(trace.front(), "first.afterResolve target=Panel");

  // A second instance refers to its own nodes.
  Node& other = Make(kReferences);
  EXPECT_EQ(other.Get<TemplateProbe>()->partner, other.Find("Second")->Get<TemplateProbe>());
}

// Three ways to fail, each with its own error: a path that leads nowhere, a node that exists but
// lacks the component, and a plain string where an object with a "node" key belongs. The build
// goes on in each case and the field stays null.
TEST_F(TemplatesTest, BrokenReferencesAreLoggedAndLeaveNull) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'test': a reference should be {\"node\": \"path\"}, n");
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'test': no node 'Nowhere' for a reference");
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'test': no TemplateProbe on node 'R/Empty' for a refe");
  Node& root = Make(R"json({"name": "R", "components": [
      {"type": "TemplateProbe", "label": "r", "target": {"node": "Nowhere"}, "partner": {"node": "Empty"}},
      {"type": "TemplateProbe", "label": "s", "target": "Empty"}],
    "children": [{"name": "Empty"}]})json");
  auto probes = root.GetAll<TemplateProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_FALSE(probes[0]->target);
  EXPECT_EQ(probes[0]->partner, nullptr);
  EXPECT_FALSE(probes[1]->target);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no node 'Nowhere'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no TemplateProbe on node 'R/Empty'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a reference should be"));
}

// The labels follow the expected order a, b, c, g, d: G is below C1, so it comes before C1's
// sibling C2.
constexpr std::string_view kOrder = R"json({
  "name": "P", "components": [{"type": "TemplateProbe", "label": "a"}, {"type": "TemplateProbe", "label": "b"}],
  "children": [
    {"name": "C1", "components": [{"type": "TemplateProbe", "label": "c"}],
     "children": [{"name": "G", "components": [{"type": "TemplateProbe", "label": "g"}]}]},
    {"name": "C2", "active": false, "components": [{"type": "TemplateProbe", "label": "d"}]}]
})json";

// Each component is created and enabled before the next one is created, rather than all creations
// running first. The walk is depth first, and C2's component gets no enable line because its node
// is inactive.
TEST_F(TemplatesTest, CreationStepsRunParentsFirstInComponentOrder) {
  Make(kOrder);
  EXPECT_EQ(trace, (std::vector<std::string>{"P/a.create", "P/a.enable", "P/b.create", "P/b.enable", "C1/c.create",
                                             "C1/c.enable", "G/g.create", "G/g.enable", "C2/d.create"}));
}

// Creation does not wait for a node to become active, but enabling does. Activating the holder
// later must run only the enable steps, in the same order, without creating anything a second
// time.
TEST_F(TemplatesTest, UnderAnInactiveParentComponentsAreCreatedNotEnabled) {
  Node& holder = Node::Create("Holder");
  holder.SetActive(false);
  Node& root = Make(kOrder, &holder);
  EXPECT_EQ(root.parent(), &holder);
  // The node's own flag is untouched by its parent's; only the state through the hierarchy is off.
  EXPECT_TRUE(root.activeSelf());
  EXPECT_FALSE(root.activeInHierarchy());
  EXPECT_EQ(trace, (std::vector<std::string>{"P/a.create", "P/b.create", "C1/c.create", "G/g.create", "C2/d.create"}));

  trace.clear();
  holder.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"P/a.enable", "P/b.enable", "C1/c.enable", "G/g.enable"}))
      << "C2 stays inactive";
  trace.clear();
  root.Find("C2")->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"C2/d.enable"}));
}

// One bad entry must not cost the rest of the tree. Errors carry the template's source name, which
// is how a broken entry is traced to its file.
TEST_F(TemplatesTest, UnknownTypesAndFaultyReadersAreLoggedAndTheRestIsBuilt) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'UI/Prefabs/Shop': unknown component type 'NoSuchThin");
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'UI/Prefabs/Shop': a component of 'Shop' has no type");
  testing_support::ExpectLog(engine::LogLevel::Error, "TemplateFaulty.Read: bad field");
  auto tmpl = ObjectTemplate::Parse(R"json({"name": "Shop", "components": [
      {"type": "NoSuchThing"}, {"type": "TemplateFaulty"}, {"color": [1, 1, 1]}, {"type": "TemplateProbe"}],
    "children": [{"name": "Item"}]})json",
                                    "UI/Prefabs/Shop");
  ASSERT_TRUE(tmpl);
  Node& root = Templates::Instantiate(*tmpl);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component type 'NoSuchThing'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Template 'UI/Prefabs/Shop'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TemplateFaulty.Read: bad field"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no type"));
  // Of the four entries, the unknown type and the one without a type yield no component; the
  // faulty one and the probe remain.
  EXPECT_EQ(root.ComponentCount(), 2);
  ASSERT_NE(root.Get<TemplateFaulty>(), nullptr);
  EXPECT_TRUE(root.Get<TemplateFaulty>()->created) << "a reader's failure does not drop the component";
  EXPECT_NE(root.Get<TemplateProbe>(), nullptr);
  EXPECT_NE(root.Find("Item"), nullptr);
}

TEST_F(TemplatesTest, TheRootKeepsItsLocalPoseUnlessOneIsGiven) {
  constexpr std::string_view text =
      R"json({"name": "T", "position": [1, 2, 3], "rotation": [0, 45, 0], "scale": [3, 3, 3]})json";
  Node& parent = Node::Create("Parent");
  parent.SetLocalPosition(Vector3(10, 0, 0));

  Node& kept = Make(text, &parent);
  EXPECT_EQ(kept.parent(), &parent);
  EXPECT_EQ(kept.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(kept.localRotation(), Quaternion::Euler(0, 45, 0));
  // The parent is only moved, not turned or scaled, so the world position is the plain sum: 10 + 1
  // on x, then 2 and 3.
  EXPECT_EQ(kept.position(), Vector3(11, 2, 3));

  // A given pose replaces position and rotation together; there is no adding to the template's own
  // values.
  Node& posed = Make(text, &parent, LocalPose{Vector3(0, 5, 0), Quaternion::Euler(0, 0, 30)});
  EXPECT_EQ(posed.localPosition(), Vector3(0, 5, 0));
  EXPECT_EQ(posed.localRotation(), Quaternion::Euler(0, 0, 30));
  EXPECT_EQ(posed.localScale(), Vector3(3, 3, 3)) << "scale stays the template's";
}

// Truncated and empty texts fail in the parser, while a list and a string are valid JSON and are
// turned down because the root has to be an object. Both paths give null and an error instead of
// throwing to the caller.
TEST_F(TemplatesTest, ParseAndLoadFailuresAreLoggedAndGiveNull) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'Broken/Template' couldn't be parsed: [json.exception");
  testing_support::ExpectLog(engine::LogLevel::Error, "Template 'Broken/Template' couldn't be parsed: its root is not");
  testing_support::ExpectLog(engine::LogLevel::Error, "Template '/nonexistent/halvik/template.json' couldn't be read");
  struct Case {
    std::string_view text;
    std::string_view logged;
  };
  const Case cases[] = {
      {"{\"name\": ", "couldn't be parsed"},
      {"", "couldn't be parsed"},
      {"[1, 2]", "root is not a JSON object"},
      {"\"text\"", "root is not a JSON object"},
  };
  for (const auto& c : cases) {
    // Each case has to produce its own message; an earlier one left in the log would satisfy the
    // checks below.
    log.Clear();
    EXPECT_EQ(ObjectTemplate::Parse(c.text, "Broken/Template"), nullptr) << c.text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Template 'Broken/Template'")) << c.text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.text;
  }
  log.Clear();
  EXPECT_EQ(ObjectTemplate::LoadFile("/nonexistent/halvik/template.json"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/halvik/template.json"));

  // Line comments are not standard JSON, but templates may carry them.
  auto commented = ObjectTemplate::Parse("// a note\n{\"name\": \"N\"}", "commented");
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->name(), "N");
}

// A copy is made from the live state, not from the template the tree came from, and its probes are
// carried over by Describe and ReadProbe. That is why a component that cannot describe itself is
// left out with a warning.
TEST_F(TemplatesTest, CopyingALiveTreeKeepsItsStateAndSkipsWhatCannotBeCopied) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Component TemplatePlain on 'Panel/Second' is not copyable (i");
  Node& original = Make(kReferences);
  // Live changes after instantiation are what the copy must carry.
  original.SetLocalPosition(Vector3(4, 5, 6));
  original.SetLayer(3);
  original.Find("Frame")->SetActive(false);
  original.Find("Frame/Close")->SetLocalEulerAngles(Vector3(0, 30, 0));
  auto* first = original.Find("First")->Get<TemplateProbe>();
  first->speed = 12;
  first->count = 2;
  // Describe writes no enabled flag, so the copy can only match if copying carries the flag
  // itself.
  first->SetEnabled(false);
  Node& holder = Node::Create("Holder");
  trace.clear();
  // Drops what building the original logged, so the error count below speaks for the copy alone.
  log.Clear();

  Node& copy = Templates::Instantiate(original, &holder);
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_EQ(copy.name(), "Panel");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_EQ(copy.localPosition(), Vector3(4, 5, 6));
  ASSERT_EQ(copy.ChildCount(), 3);
  EXPECT_EQ(copy.Child(0)->name(), "First");
  EXPECT_EQ(copy.Child(2)->name(), "Frame");
  EXPECT_FALSE(copy.Find("Frame")->activeSelf());
  EXPECT_EQ(copy.Find("Frame/Close")->localRotation(), Quaternion::Euler(0, 30, 0));

  auto* copiedFirst = copy.Find("First")->Get<TemplateProbe>();
  ASSERT_NE(copiedFirst, nullptr);
  EXPECT_NE(copiedFirst, first);
  EXPECT_FLOAT_EQ(copiedFirst->speed, 12);
  EXPECT_EQ(copiedFirst->count, 2);
  EXPECT_FALSE(copiedFirst->enabled());
  // The target was the original's root, written as a path relative to it; read back inside the
  // copy, the same path leads to the copy's root.
  EXPECT_EQ(copiedFirst->target.get(), &copy) << "references point into the copy";
  EXPECT_EQ(copiedFirst->partner, copy.Find("Second")->Get<TemplateProbe>());
  EXPECT_EQ(copy.Get<TemplateProbe>()->target.get(), copy.Find("Frame/Close"));

  // Only the component is missing; its node and the probe beside it were copied, as the partner
  // check above shows.
  EXPECT_EQ(copy.Find("Second")->Get<TemplatePlain>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "TemplatePlain on 'Panel/Second' is not copyable"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  // The original is untouched.
  EXPECT_EQ(first->target.get(), &original);
  EXPECT_NE(original.Find("Second")->Get<TemplatePlain>(), nullptr);

  // A given pose replaces the original's.
  Node& posed = Templates::Instantiate(*original.Find("Frame/Close"), nullptr, LocalPose{Vector3(1, 1, 1)});
  EXPECT_EQ(posed.parent(), nullptr);
  EXPECT_EQ(posed.localPosition(), Vector3(1, 1, 1));
  EXPECT_EQ(posed.localRotation(), Quaternion::identity);
}

TEST_F(TemplatesTest, BuildMakesSceneRootsFromData) {
  // The scene's builder runs when the scene is loaded and captures nothing, so the data it reads
  // has to be static; the registration may also outlast this test body.
  static const Json description = Json::parse(R"json({"name": "SceneCanvas", "children": [
      {"name": "Fade", "components": [{"type": "TemplateProbe", "label": "fade", "target": {"node": ""}}]}]})json");
  Scenes::Register("TemplatesDataScene", [](Scene&) { Templates::Build(description, nullptr, "TemplatesDataScene"); });
  Scenes::Load("TemplatesDataScene");
  Frames(1);
  Scene* loaded = Scenes::Get("TemplatesDataScene");
  ASSERT_NE(loaded, nullptr);
  Node* fade = loaded->Find("SceneCanvas/Fade");
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->Get<TemplateProbe>()->target.get(), loaded->Find("SceneCanvas"));
}

// Says at its creation whether a node of another root of its scene exists yet.
class RootsWitness : public Component {
 public:
  std::string looksFor;
  void OnCreate() override {
    // Searches from the scene rather than from the node's own root, so the path begins with a
    // root's name, as in "Canvas/Splash".
    Trace(node().name() + " sees " + looksFor + ": " + (node().scene()->Find(looksFor) ? "yes" : "no"));
  }
};
HALVIK_COMPONENT(RootsWitness, [](RootsWitness& w, const Json& j, TemplateContext&) { fields::Read(j, "looksFor", w.looksFor); });

// App comes first in the list and looks for a node of the second root. Building and creating one
// root at a time would make its witness answer "no".
TEST_F(TemplatesTest, BuildRootsMakesEveryRootBeforeTheFirstCreationStep) {
  static const Json roots = Json::parse(R"json([
      {"name": "App", "components": [{"type": "RootsWitness", "looksFor": "Canvas/Splash"},
                                     {"type": "TemplateProbe", "label": "app", "target": {"node": "Own"}}],
       "children": [{"name": "Own"}]},
      {"name": "Canvas", "children": [{"name": "Splash", "components": [{"type": "TemplateProbe", "label": "splash"}]}]}])json");
  Scenes::Register("TemplatesRootsScene", [](Scene&) { Templates::BuildRoots(roots, "TemplatesRootsScene"); });
  Scenes::Load("TemplatesRootsScene");
  Frames(1);
  Scene* loaded = Scenes::Get("TemplatesRootsScene");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->RootCount(), 2);
  // The list order is the creation order, across roots; references stay within their root.
  EXPECT_EQ(trace, (std::vector<std::string>{"App sees Canvas/Splash: yes", "App/app.create", "App/app.enable",
                                             "Splash/splash.create", "Splash/splash.enable"}));
  EXPECT_EQ(loaded->Find("App")->Get<TemplateProbe>()->target.get(), loaded->Find("App/Own"));

  testing_support::ExpectLog(LogLevel::Error, "not a list of root nodes");
  // An object in place of the list is an error that builds nothing, and the caller gets an empty
  // result it can still loop over.
  EXPECT_TRUE(Templates::BuildRoots(Json::object(), "NotAList").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not a list of root nodes"));
}

// Two empty types that differ in nothing but their identity, enough to tell which registration a
// lookup returns.
class DuplicateA : public Component {};
class DuplicateB : public Component {};

// Replacing has to update both lookups: the name must lead to the new type, and the old type must
// no longer be found at all. The name is used by this test alone, so the swap does not disturb
// components other tests build.
TEST_F(TemplatesTest, ASecondRegistrationReplacesTheFirstWithAWarning) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Component type 'TemplatesDuplicate' is registered twice; the");
  ComponentRegistry::Register<DuplicateA>("TemplatesDuplicate");
  EXPECT_EQ(ComponentRegistry::FindType(typeid(DuplicateA))->name, "TemplatesDuplicate");
  ComponentRegistry::Register<DuplicateB>("TemplatesDuplicate");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'TemplatesDuplicate' is registered twice"));
  const auto* entry = ComponentRegistry::Find("TemplatesDuplicate");
  ASSERT_NE(entry, nullptr);
  // The name alone cannot show which registration won, so the factory is run and the type of what
  // it makes is checked.
  auto made = entry->factory();
  EXPECT_NE(dynamic_cast<DuplicateB*>(made.get()), nullptr);
  EXPECT_EQ(ComponentRegistry::FindType(typeid(DuplicateA)), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("NoSuchRegistration"), nullptr);
  // Registered by the macro at start-up.
  ASSERT_NE(ComponentRegistry::Find("TemplateProbe"), nullptr);
  // Looking up by type and by name must give the very same entry, not two equal ones.
  EXPECT_EQ(ComponentRegistry::FindType(typeid(TemplateProbe)), ComponentRegistry::Find("TemplateProbe"));
}

// Each variable starts at a value its JSON would not produce, such as -1 or "keep", so a field
// left alone can be told from one overwritten with a default. It runs without the engine fixture
// and therefore captures the log itself.
TEST(TemplateFields, ReadsKnownShapesAndLeavesTheValueAloneOtherwise) {
  testing_support::ExpectLog(engine::LogLevel::Warning, "Template field ");
  const Json j = Json::parse(R"json({
    "f": 2.5, "fi": 3, "i": 7, "ir": 2.6, "b": true, "bn": 0, "s": "text",
    "v2": [1, 2], "v3": [1, 2, 3], "v3short": [4, 5], "v4": [1, 2, 3, 4],
    "hex6": "#00FF00", "hex8": "#FF000080", "rgb": [0.5, 0.5, 0.5], "rgba": [1, 0, 0, 0.25],
    "wrong": "x", "badcolor": "#GG0000", "null": null})json");
  LogCapture log;

  float f = -1, fi = -1, fMissing = -1, fWrong = -1;
  fields::Read(j, "f", f);
  fields::Read(j, "fi", fi);
  fields::Read(j, "missing", fMissing);
  fields::Read(j, "wrong", fWrong);
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_FLOAT_EQ(fi, 3);
  EXPECT_FLOAT_EQ(fMissing, -1);
  EXPECT_FLOAT_EQ(fWrong, -1);

  int i = -1, ir = -1, iNull = -1;
  fields::Read(j, "i", i);
  // A fraction read into an int is rounded, not cut off: 2.6 gives 3.
  fields::Read(j, "ir", ir);
  fields::Read(j, "null", iNull);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(ir, 3);
  EXPECT_EQ(iNull, -1);

  bool b = false, bn = true;
  fields::Read(j, "b", b);
  // A number is accepted for a bool, and 0 means false; bn starts true so that the write is
  // visible.
  fields::Read(j, "bn", bn);
  EXPECT_TRUE(b);
  EXPECT_FALSE(bn);

  std::string s = "keep", sWrong = "keep";
  fields::Read(j, "s", s);
  fields::Read(j, "f", sWrong);
  EXPECT_EQ(s, "text");
  EXPECT_EQ(sWrong, "keep");

  Vector2 v2;
  Vector3 v3, v3short, v3Wrong(9, 9, 9);
  Vector4 v4;
  fields::Read(j, "v2", v2);
  fields::Read(j, "v3", v3);
  // Two numbers are enough for a Vector3: they fill x and y, and z is 0.
  fields::Read(j, "v3short", v3short);
  // Too many numbers are refused, not trimmed: four values leave the vector at 9, 9, 9.
  fields::Read(j, "v4", v3Wrong);
  fields::Read(j, "v4", v4);
  EXPECT_EQ(v2, Vector2(1, 2));
  EXPECT_EQ(v3, Vector3(1, 2, 3));
  EXPECT_EQ(v3short, Vector3(4, 5, 0));
  EXPECT_EQ(v3Wrong, Vector3(9, 9, 9));
  EXPECT_EQ(v4, Vector4(1, 2, 3, 4));

  struct ColorCase {
    const char* key;
    Color expected;
  };
  // Three numbers give an opaque colour, and four set alpha as well. A hex string with invalid
  // digits, a missing key and a list of two numbers all leave the starting magenta in place.
  const ColorCase colors[] = {
      {"hex6", Color(0, 1, 0, 1)},     {"hex8", Color(1, 0, 0, 128 / 255.0f)}, {"rgb", Color(0.5f, 0.5f, 0.5f, 1)},
      {"rgba", Color(1, 0, 0, 0.25f)}, {"badcolor", Color::magenta},          {"missing", Color::magenta},
      {"v2", Color::magenta},
  };
  for (const auto& c : colors) {
    Color color = Color::magenta;
    fields::Read(j, c.key, color);
    EXPECT_EQ(color, c.expected) << c.key;
  }
  EXPECT_EQ(fields::ToColor(j["hex6"]), Color(0, 1, 0, 1));
  // The To functions return a value instead of filling one, so the fallback is passed in and comes
  // back when the shape does not fit.
  EXPECT_EQ(fields::ToColor(j["wrong"], Color::black), Color::black);
  EXPECT_EQ(fields::ToVector3(j["v3"]), Vector3(1, 2, 3));
  EXPECT_EQ(fields::ToVector3(j["s"], Vector3::one), Vector3::one);

  // Reading a list replaces the old contents; the 9 does not stay in front of the new values.
  std::vector<float> list{9};
  fields::Read(j, "v3", list);
  EXPECT_EQ(list, (std::vector<float>{1, 2, 3}));
  std::vector<std::string> names{"keep"};
  fields::Read(j, "v3", names);
  EXPECT_EQ(names, (std::vector<std::string>{"keep"})) << "a list of numbers is not a list of strings";

  EXPECT_TRUE(fields::Field(j, "missing").is_null());
  // Asking a string for a key gives null rather than throwing, so readers can call Field without
  // checking the type first.
  EXPECT_TRUE(fields::Field(j["s"], "s").is_null()) << "not an object";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Template field 'wrong' should be a number"));
  // A value of the wrong shape is worth a warning, never an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
