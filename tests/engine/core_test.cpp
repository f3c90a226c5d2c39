// The object model: handles, lifecycle order, the guard, deferred destruction, delayed calls, routines,
// events and scenes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"
#include "support/log_watch.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Where Trace writes, or null when no CoreTest is running; lines sent while it is null are
// dropped.
std::vector<std::string>* gTrace = nullptr;

void Trace(const std::string& line) {
  if (gTrace) gTrace->push_back(line);
}

// Records its lifecycle steps as "<label>.<step>".
class Recorder : public Component {
 public:
  // Fixed steps are traced only on request, since their number depends on how the frame time adds
  // up and would clutter the other expected lists.
  explicit Recorder(std::string name = "r", bool fixed = false) : label(std::move(name)), traceFixed(fixed) {}
  std::string label;
  bool traceFixed;
  // Lets a test act from inside the component's own update, after the update line is recorded.
  std::function<void(Recorder&)> onUpdate;
  void OnCreate() override { Trace(label + ".create"); }
  void OnEnable() override { Trace(label + ".enable"); }
  void OnStart() override { Trace(label + ".start"); }
  void OnUpdate() override {
    Trace(label + ".update");
    if (onUpdate) onUpdate(*this);
  }
  void OnLateUpdate() override { Trace(label + ".late"); }
  void OnFixedUpdate() override {
    if (traceFixed) Trace(label + ".fixed");
  }
  void OnDisable() override { Trace(label + ".disable"); }
  void OnDestroy() override { Trace(label + ".destroy"); }
};

class Thrower : public Component {
 public:
  void OnUpdate() override { throw NullReference("boom"); }
};

class CoreTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gTrace = &trace;
  }
  void TearDown() override {
    // Cleared before the engine is torn down, so that components destroyed by it don't add lines
    // to a list that is on its way out.
    gTrace = nullptr;
    EngineFixture::TearDown();
  }
  Recorder& Make(const std::string& label, Node* parent = nullptr, bool traceFixed = false) {
    return Node::Create(label, parent).Add<Recorder>(label, traceFixed);
  }
  std::vector<std::string> trace;
};

TEST_F(CoreTest, RefReadsFalseOnlyAfterTheFrameEnds) {
  Node& node = Node::Create("a");
  Ref<Node> ref(node);
  Ref<Node> copy = ref;
  // Destroy only marks the node; it goes at the end of the frame, and then the handles to it read
  // false, the copy included.
  Destroy(node);
  EXPECT_TRUE(ref) << "still usable for the rest of the frame";
  EXPECT_TRUE(node.destroyPending());
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_THROW((void)ref->name(), NullReference);
  // A new object reusing the slot is not reachable through the old handle.
  Node& other = Node::Create("b");
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(Ref<Node>(other));
}

TEST_F(CoreTest, LifecycleOrderWithinAndAcrossFrames) {
  Recorder& a = Make("a", nullptr, true);
  a.onUpdate = [](Recorder& self) {
    if (Time::frame() == 1) self.node().Add<Recorder>("b", true);
  };
  EXPECT_EQ(trace, (std::vector<std::string>{"a.create", "a.enable"}));
  trace.clear();
  Frames(1, 0.02f);  // exactly one physics step
  // b is created and enabled inside a's update, but takes no further part in this frame. a has no
  // fixed step although one was due, because it had not started yet.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.update", "b.create", "b.enable", "a.late"}));
  trace.clear();
  Frames(1, 0.02f);
  // A component never takes physics steps before it started; b starts the frame after it was added.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.fixed", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(CoreTest, DestroyRunsDisableThenDestroyChildrenFirstAtFrameEnd) {
  Recorder& parent = Make("p");
  Make("c", &parent.node());
  Frames(1);
  trace.clear();
  // The node destroys itself and its child during the update. Both still get their late update,
  // and only then does the child go, followed by the parent.
  parent.onUpdate = [](Recorder& self) { Destroy(self.node()); };
  Frames(1);
  std::vector<std::string> expected{"p.update", "c.update", "p.late", "c.late",
                                    "c.disable", "c.destroy", "p.disable", "p.destroy"};
  EXPECT_EQ(trace, expected) << "a component destroyed in its own step finishes that step";
  EXPECT_EQ(Engine::ComponentCount(), 0);
}

TEST_F(CoreTest, ThrowInOneStepIsLoggedAndTheNextComponentRuns) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Thrower.OnUpdate: boom");
  // Created first so its update runs ahead of the recorder's. In both frames the exception must
  // end only the thrower's own step.
  Node::Create("t").Add<Thrower>();
  Make("after");
  Frames(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.OnUpdate: boom"));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.update"), 2);
}

TEST_F(CoreTest, DelayedDestroyRunsOnScaledTime) {
  Node& node = Node::Create("later");
  Ref<Node> ref(node);
  Destroy(node, 0.5f);
  Frames(20);  // 0.33 s
  EXPECT_TRUE(ref);
  Time::SetScale(0);
  Frames(100);
  EXPECT_TRUE(ref);
  Time::SetScale(1);
  // 20 + 15 frames make 0.58 s of scaled time; the 100 frames at scale 0 added nothing.
  Frames(15);
  EXPECT_FALSE(ref);
}

TEST_F(CoreTest, DeactivationDisablesAndReactivationEnablesWithoutRestart) {
  Recorder& r = Make("r");
  Frames(1);
  trace.clear();
  r.node().SetActive(false);
  Frames(1);
  r.node().SetActive(true);
  Frames(1);
  // No second r.start: a component starts once. The frame spent inactive leaves no line of its
  // own.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.disable", "r.enable", "r.update", "r.late"}));
}

TEST_F(CoreTest, DelayedCallsByName) {
  struct Caller : Component {};
  auto& c = Node::Create("c").Add<Caller>();
  std::vector<std::string> calls;
  c.DelayCall("A", 0.1f, [&] { calls.push_back("A1"); });
  c.DelayCall("A", 0.2f, [&] { calls.push_back("A2"); });
  c.DelayCall("B", 0.05f, [&] { calls.push_back("B"); });
  EXPECT_TRUE(c.IsDelayedCallPending("A"));
  // After 0.15 s, B (0.05) and the first A (0.1) have run in order of time, not of request; the
  // second A (0.2) is still waiting.
  Frames(9);  // 0.15 s
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A1"}));
  Time::SetScale(0);
  Frames(60);
  EXPECT_EQ(calls.size(), 2u) << "scaled time stopped";
  Time::SetScale(1);
  c.CancelDelayedCall("A");
  EXPECT_FALSE(c.IsDelayedCallPending("A"));
  Frames(30);
  EXPECT_EQ(calls.size(), 2u);

  c.DelayCall("C", 0.1f, [&] { calls.push_back("C"); });
  c.DelayCall("C", 0.1f, [&] { calls.push_back("C"); });
  Frames(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "C"), 2) << "each pending call under one name runs";

  c.DelayCall("D", 0.1f, [&] { calls.push_back("D"); });
  Destroy(c);
  Frames(30);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "D"), 0) << "delayed calls die with their component";
}

TEST_F(CoreTest, RepeatingDelayedCall) {
  struct Caller : Component {};
  auto& c = Node::Create("c").Add<Caller>();
  int count = 0;
  c.DelayCallRepeating("R", 0.1f, 0.1f, [&] { ++count; });
  // Calls fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s. 30 frames would end right on the fifth, where
  // rounding could decide, so one more is run.
  Frames(31);  // just past 0.5 s
  EXPECT_EQ(count, 5);
}

// A component whose routines record when they begin and when they get past a wait. Comparing the
// frame in the entry with the frame of the start shows how long the wait took.
struct Waits : Component {
  std::vector<std::string> log;
  // kind is taken by value because it is read again after each wait, when the caller's argument
  // may be gone; the routine keeps its own copy.
  Routine Run(std::string kind) {
    log.push_back("begin");
    if (kind == "seconds") co_await WaitSeconds(0.5);
    if (kind == "real") co_await WaitRealSeconds(0.5);
    if (kind == "frame") co_await WaitFrame();
    if (kind == "physics") co_await WaitPhysicsStep();
    if (kind == "end") co_await WaitEndOfFrame();
    if (kind == "until") co_await WaitUntil([this] { return flag; });
    log.push_back("end@" + std::to_string(Time::frame()));
  }
  Routine Outer() {
    log.push_back("outer");
    co_await Inner();
    log.push_back("outer-end@" + std::to_string(Time::frame()));
  }
  Routine Inner() {
    co_await WaitFrame();
    co_await WaitFrame();
    log.push_back("inner-end@" + std::to_string(Time::frame()));
  }
  bool flag = false;
};

TEST_F(CoreTest, RoutineWaits) {
  struct Case {
    std::string kind;
    float scale;
    int frames;
    bool ended;
  };
  // At 60 frames a second, 29 frames is 0.483 s and 31 is 0.517, either side of the 0.5 s wait. At
  // scale 0 the real-time wait ends and the scaled one does not. One frame of 1/60 s is shorter
  // than a 0.02 s physics step, hence the two for 'physics'. The flag is not set here, so 'until'
  // stays waiting.
  const Case cases[] = {
      {"seconds", 1, 29, false}, {"seconds", 1, 31, true},  {"seconds", 0, 100, false},
      {"real", 0, 31, true},     {"frame", 1, 1, true},     {"physics", 1, 2, true},
      {"end", 1, 1, true},       {"until", 1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " at scale " + std::to_string(c.scale));
    Engine::Reset();
    Scenes::CreateEmpty("Test");
    auto& w = Node::Create("w").Add<Waits>();
    Time::SetScale(c.scale);
    w.StartRoutine(w.Run(c.kind));
    EXPECT_EQ(w.log.front(), "begin") << "runs at once up to its first wait";
    Frames(c.frames);
    EXPECT_EQ(w.log.size() == 2, c.ended);
  }
}

TEST_F(CoreTest, RoutineEndOfFrameResumesInTheSameFrame) {
  auto& w = Node::Create("w").Add<Waits>();
  // Uses up frame 1, so the routine starts before frame 2 and its entry must name that same frame.
  Frames(1);
  w.StartRoutine(w.Run("end"));
  Frames(1);
  EXPECT_EQ(w.log.back(), "end@2");
}

TEST_F(CoreTest, RoutineUntilAndNested) {
  auto& w = Node::Create("w").Add<Waits>();
  w.StartRoutine(w.Run("until"));
  Frames(3);
  w.flag = true;
  Frames(1);
  EXPECT_EQ(w.log.back(), "end@4");

  w.log.clear();
  // Started after frame 4, the inner routine waits through 5 and 6, and the outer goes on in frame
  // 6 without losing a frame to the hand-over. The third frame run is spare.
  w.StartRoutine(w.Outer());
  Frames(3);
  EXPECT_EQ(w.log, (std::vector<std::string>{"outer", "inner-end@6", "outer-end@6"}));
}

TEST_F(CoreTest, RoutinesEndOnDeactivationStopAndDestruction) {
  auto& w = Node::Create("w").Add<Waits>();
  w.StartRoutine(w.Run("seconds"));
  w.node().SetActive(false);
  w.node().SetActive(true);
  // 40 frames is 0.67 s, longer than the wait. Switching the node off ended the routine for good:
  // reactivation does not resume it, so only 'begin' is logged.
  Frames(40);
  EXPECT_EQ(w.log.size(), 1u);

  RoutineHandle h = w.StartRoutine(w.Run("seconds"));
  w.StopRoutine(h);
  Frames(40);
  EXPECT_EQ(w.log.size(), 2u);

  w.StartRoutine(w.Run("seconds"));
  Destroy(w);
  Frames(40);  // the component is gone; nothing may touch it
  SUCCEED();
}

TEST_F(CoreTest, RoutineThrowIsLogged) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Bad.Routine: late failure");
  struct Bad : Component {
    Routine Run() {
      // The wait comes first so the exception is thrown when the engine resumes the routine, not
      // inside StartRoutine.
      co_await WaitFrame();
      throw std::runtime_error("late failure");
    }
  };
  auto& b = Node::Create("b").Add<Bad>();
  b.StartRoutine(b.Run());
  Frames(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.Routine: late failure"));
}

struct Listener : Component {
  std::vector<int> got;
  void OnValue(int v) { got.push_back(v); }
};

TEST_F(CoreTest, EventsKeepOrderSkipDestroyedOwnersAndRefuseDuplicates) {
  Event<int> event;
  std::vector<std::string> order;
  // Listeners may be added alone, tied to an owner whose destruction silences them, or as an owner
  // and method pair. The last argument of the pair form asks for a pair already present to be
  // refused.
  event.Add([&](int) { order.push_back("first"); });
  auto& owner = Node::Create("o").Add<Listener>();
  event.Add(owner, [&](int) { order.push_back("owned"); });
  EXPECT_TRUE(event.Add(&owner, &Listener::OnValue, true));
  EXPECT_FALSE(event.Add(&owner, &Listener::OnValue, true)) << "same pair refused";
  auto token = event.Add([&](int) { order.push_back("last"); });
  event.Invoke(7);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "owned", "last"}));
  EXPECT_EQ(owner.got, std::vector<int>{7});

  event.Remove(&owner, &Listener::OnValue);
  event.Remove(token);
  // The pair and the token were removed by hand; the 'owned' listener was not, and is skipped only
  // because its owner is gone.
  Destroy(owner.node());
  Frames(1);
  order.clear();
  event.Invoke(8);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(CoreTest, EventListenersChangedWhileRaising) {
  Event<> event;
  std::vector<std::string> order;
  Event<>::Token later = 0;
  bool nested = false;
  event.Add([&] {
    order.push_back("first");
    event.Remove(later);
    event.Add([&] { order.push_back("added"); });
    if (!nested) {
      nested = true;
      event.Invoke();  // a raise from inside a listener sees the list as it is now
    }
  });
  later = event.Add([&] { order.push_back("removed"); });
  event.Add([&] { order.push_back("last"); });
  event.Invoke();
  // The outer raise starts and the first listener removes one and adds one. The nested raise then
  // runs first, last and the one added before it began, but not the one added during it. Back
  // outside, the removed listener is skipped and the outer raise ends with last, without calling
  // what was added on the way.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "first", "last", "added", "last"}));
  EXPECT_EQ(event.size(), 4u) << "the removed listener is gone, the two added wait";
  order.clear();
  nested = true;
  event.RemoveAll();
  event.Invoke();
  EXPECT_TRUE(order.empty());
}

TEST_F(CoreTest, ThrowingListenerDoesNotStopTheOthers) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Event.Invoke: listener failed");
  Event<> event;
  int after = 0;
  event.Add([] { throw std::runtime_error("listener failed"); });
  event.Add([&] { ++after; });
  event.Invoke();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "listener failed"));
}

TEST_F(CoreTest, ScenesLoadSingleAdditiveAsyncAndKeepSurvivors) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it is not registere");
  Scenes::Register("One", [](Scene&) { Node::Create("OneRoot"); });
  Scenes::Register("Two", [](Scene&) { Node::Create("TwoRoot").Add<Recorder>("two"); });
  Node& keeper = Node::Create("Keeper");
  Scenes::KeepAcrossLoads(keeper);
  Node::Create("Temporary");

  Scenes::Load("One");
  EXPECT_EQ(Scenes::FindNode("OneRoot"), nullptr) << "loads happen at the frame's end";
  Frames(1);
  EXPECT_NE(Scenes::FindNode("OneRoot"), nullptr);
  EXPECT_EQ(Scenes::FindNode("Temporary"), nullptr);
  EXPECT_NE(Scenes::FindNode("Keeper"), nullptr);

  // An asynchronous load takes two frames: still pending after the first, in place after the
  // second. Additive keeps the scene already there, hence OneRoot is still found.
  auto op = Scenes::LoadAsync("Two", LoadMode::Additive);
  Frames(1);
  EXPECT_FALSE(op->done());
  Frames(1);
  EXPECT_TRUE(op->done());
  EXPECT_TRUE(op->succeeded());
  EXPECT_NE(Scenes::FindNode("OneRoot"), nullptr);
  EXPECT_NE(Scenes::FindPath("TwoRoot"), nullptr);

  auto unload = Scenes::UnloadAsync("Two");
  Frames(2);
  EXPECT_TRUE(unload->done());
  EXPECT_EQ(Scenes::FindNode("TwoRoot"), nullptr);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "two.destroy"), trace.end());

  auto missing = Scenes::LoadAsync("Nowhere");
  Frames(2);
  // A failed operation still finishes, so code that waits on done() is not left hanging;
  // succeeded() tells the difference.
  EXPECT_TRUE(missing->done());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(CoreTest, HierarchyPosesAndLookup) {
  Node& root = Node::Create("Root");
  Node& a = Node::Create("A", &root);
  Node& b = Node::Create("B", &a);
  root.SetPosition({10, 0, 0});
  root.SetEulerAngles({0, 90, 0});
  a.SetLocalPosition({0, 0, 1});
  // A turn of 90 degrees about y points the root's z axis along world x, so one unit ahead of x =
  // 10 is x = 11, z = 0.
  EXPECT_NEAR(a.position().x, 11, 1e-4);
  EXPECT_NEAR(a.position().z, 0, 1e-4);
  EXPECT_EQ(root.Find("A/B"), &b);
  EXPECT_EQ(Scenes::FindPath("Root/A/B"), &b);
  EXPECT_EQ(b.Path(), "Root/A/B");

  Vector3 world = b.position();
  b.SetParent(nullptr, true);
  EXPECT_NEAR((b.position() - world).magnitude(), 0, 1e-4);
  // Detached with its world pose kept, b had the local position x = 11. Attaching without keeping
  // the world pose leaves that number as it is, though it now counts from the root.
  b.SetParent(&root, false);
  EXPECT_NEAR(b.localPosition().x, 11, 1e-4) << "the local pose is kept, not the world pose";

  Node& first = Node::Create("First", &root);
  first.SetAsFirstSibling();
  EXPECT_EQ(root.Child(0), &first);
  EXPECT_EQ(first.GetSiblingIndex(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Change notices: each change below, made to a watched node and to an unwatched twin, lists the watched one
// once (a second change before the list is taken adds nothing), and a change after the list was taken
// lists it again.
struct NoticeCase {
  const char* name;
  std::function<void(Node& parent, Node& node, Node& other)> change;
};

// GoogleTest picks this up by name and prints the case's name instead of its raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class NodeNotice : public EngineFixture, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NodeNotice, AWatchedNodeIsListedOnceAndAnUnwatchedOneNever) {
  std::vector<Ref<Node>> changed;
  // Empties the list first, so that notices left from before can't be counted.
  Node::TakeChanged(changed);
  Node* watched = nullptr;
  // The first pass watches its node and the second does not; both get the same change, so a single
  // entry in the list shows the unwatched twin stayed out.
  for (int twin = 0; twin < 2; ++twin) {
    Node& parent = Node::Create("parent");
    parent.SetPosition({1, 2, 3});
    Node& node = Node::Create("node", &parent);
    node.SetLocalPosition({0, 0, 1});
    Node& other = Node::Create("other");
    other.SetPosition({0, 0, 5});
    if (twin == 0) {
      node.Watch();
      watched = &node;
    }
    GetParam().change(parent, node, other);
  }
  watched->SetLocalScale({2, 2, 2});
  Node::TakeChanged(changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].get(), watched);
  // The vector still holds the earlier entry; taking an empty list must replace it.
  Node::TakeChanged(changed);
  EXPECT_TRUE(changed.empty());
  watched->SetLocalPosition({0, 0, 2});
  Node::TakeChanged(changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].get(), watched);
}

// Each name becomes part of a test's name, so it must be unique and free of spaces and
// punctuation. In the cases that act on the parent, the call is not made on the node itself, and
// the notice must still reach it.
INSTANTIATE_TEST_SUITE_P(
    Changes, NodeNotice,
    ::testing::Values(
        NoticeCase{"SetLocalPosition", [](Node&, Node& n, Node&) { n.SetLocalPosition({1, 0, 0}); }},
        NoticeCase{"SetLocalRotation", [](Node&, Node& n, Node&) { n.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
        NoticeCase{"SetLocalEulerAngles", [](Node&, Node& n, Node&) { n.SetLocalEulerAngles({0, 30, 0}); }},
        NoticeCase{"SetLocalScale", [](Node&, Node& n, Node&) { n.SetLocalScale({1, 3, 1}); }},
        NoticeCase{"SetLocalPose", [](Node&, Node& n, Node&) { n.SetLocalPose({1, 0, 0}, Quaternion::identity); }},
        NoticeCase{"SetPosition", [](Node&, Node& n, Node&) { n.SetPosition({4, 0, 0}); }},
        NoticeCase{"SetRotation", [](Node&, Node& n, Node&) { n.SetRotation(Quaternion::Euler(10, 0, 0)); }},
        NoticeCase{"SetEulerAngles", [](Node&, Node& n, Node&) { n.SetEulerAngles({10, 0, 0}); }},
        NoticeCase{"SetPositionAndRotation",
                   [](Node&, Node& n, Node&) { n.SetPositionAndRotation({4, 0, 0}, Quaternion::Euler(0, 0, 10)); }},
        NoticeCase{"SetForward", [](Node&, Node& n, Node&) { n.SetForward({1, 0, 1}); }},
        NoticeCase{"SetUp", [](Node&, Node& n, Node&) { n.SetUp({0, 1, 1}); }},
        NoticeCase{"SetRight", [](Node&, Node& n, Node&) { n.SetRight({1, 1, 0}); }},
        NoticeCase{"TranslateSelf", [](Node&, Node& n, Node&) { n.Translate({0, 1, 0}); }},
        NoticeCase{"TranslateWorld", [](Node&, Node& n, Node&) { n.Translate({0, 1, 0}, Space::World); }},
        NoticeCase{"RotateSelf", [](Node&, Node& n, Node&) { n.Rotate({0, 15, 0}); }},
        NoticeCase{"RotateWorld", [](Node&, Node& n, Node&) { n.Rotate({0, 15, 0}, Space::World); }},
        NoticeCase{"RotateAxisSelf", [](Node&, Node& n, Node&) { n.Rotate({0, 1, 0}, 15.0f); }},
        NoticeCase{"RotateAxisWorld", [](Node&, Node& n, Node&) { n.Rotate({0, 1, 0}, 15.0f, Space::World); }},
        NoticeCase{"RotateAround", [](Node&, Node& n, Node&) { n.RotateAround({0, 0, 0}, {0, 1, 0}, 45.0f); }},
        NoticeCase{"LookAt", [](Node&, Node& n, Node& other) { n.LookAt(other); }},
        NoticeCase{"SetParentKeepingTheWorldPose", [](Node&, Node& n, Node& other) { n.SetParent(&other, true); }},
        NoticeCase{"SetParentKeepingTheLocalPose", [](Node&, Node& n, Node& other) { n.SetParent(&other, false); }},
        NoticeCase{"MovedToTheTop", [](Node&, Node& n, Node&) { n.SetParent(nullptr); }},
        NoticeCase{"ParentDetachedItsChildren", [](Node& parent, Node&, Node&) { parent.DetachChildren(); }},
        NoticeCase{"SetLayer", [](Node&, Node& n, Node&) { n.SetLayer(4); }},
        NoticeCase{"ParentSetTheLayerOfItsTree", [](Node& parent, Node&, Node&) { parent.SetLayerRecursively(4); }},
        NoticeCase{"SetActive", [](Node&, Node& n, Node&) { n.SetActive(false); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CoreTest, ChangeNoticesStopWithTheLastUnwatchAndADestroyedNodeReadsFalse) {
  std::vector<Ref<Node>> changed;
  Node::TakeChanged(changed);
  Node& node = Node::Create("node");
  // Watches are counted: two calls to Watch need two to Unwatch, so the first Unwatch leaves the
  // node watched.
  node.Watch();
  node.Watch();
  node.Unwatch();
  node.SetLocalPosition({1, 0, 0});
  Node::TakeChanged(changed);
  EXPECT_EQ(changed.size(), 1u) << "still watched once";
  node.Unwatch();
  node.SetLocalPosition({2, 0, 0});
  Node::TakeChanged(changed);
  EXPECT_TRUE(changed.empty());

  node.Watch();
  node.SetLocalPosition({3, 0, 0});
  // The notice stays in the list after the node is gone. It comes back as a handle that reads
  // false, so a reader has to test each handle before using it.
  DestroyImmediate(&node);
  Node::TakeChanged(changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_FALSE(changed[0]);
}

TEST_F(CoreTest, DestroyImmediateInsideAStepKeepsTheOthersRunning) {
  std::string order;
  struct SelfDestroyer : Component {
    // Removes the component while the engine is going through the components to update. b and c
    // must each still get exactly one update per frame, giving 'bc' and then 'bcbc'.
    void OnUpdate() override { DestroyImmediate(this); }
  };
  struct Appender : Component {
    std::string* out;
    char letter;
    Appender(std::string* o, char l) : out(o), letter(l) {}
    void OnUpdate() override { *out += letter; }
  };
  Node& a = Node::Create("a");
  Ref<Component> gone(&a.Add<SelfDestroyer>());
  Node::Create("b").Add<Appender>(&order, 'b');
  Node::Create("c").Add<Appender>(&order, 'c');
  Frames(1);
  EXPECT_EQ(order, "bc");
  EXPECT_FALSE(gone) << "an immediate destruction reads false at once";
  Frames(1);
  EXPECT_EQ(order, "bcbc");
}

TEST_F(CoreTest, DestroyingManyObjectsAtOnce) {
  struct Idle : Component {
    void OnUpdate() override {}
  };
  // The root has no component, so the count is exactly the 5000 children; destroying the root must
  // take them all in one frame.
  Node& root = Node::Create("root");
  for (int i = 0; i < 5000; ++i) Node::Create("n", &root).Add<Idle>();
  EXPECT_EQ(Engine::ComponentCount(), 5000);
  Destroy(root);
  Frames(1);
  EXPECT_EQ(Engine::ComponentCount(), 0);
}

}  // namespace
}  // namespace engine
