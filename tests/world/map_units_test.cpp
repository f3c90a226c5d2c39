// The static map kinds: reading and writing their element objects, entry, and their contact reactions.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "platform/event_controller.h"
#include "racer_double.h"
#include "world/game_world_tool.h"
#include "world/map_unit_kinds.h"
#include "world_fixture.h"

namespace halvik {

namespace {

using MapUnitsTest = WorldFixture;

LevelJson Json(const char* text) { return LevelJson::parse(text); }

// Builds a unit that has read its element but has not been entered, so a test calls Enter itself
// when it needs a running unit. Pass trigger as false for kinds that react to solid contacts
// instead of overlaps.
template <class T>
T& MakeUnit(const char* name, const char* element, bool trigger = true) {
  // Each unit gets a MapElements parent of its own, which is where the gem test looks for the
  // pickup effect.
  engine::Node& node = engine::Node::Create(name, &engine::Node::Create("MapElements"));
  node.Add<engine::BoxCollider>().SetSize({2, 2, 2});
  node.Get<engine::BoxCollider>()->SetIsTrigger(trigger);
  T& unit = node.Add<T>();
  unit.Serialize(Json(element));
  return unit;
}

// The text is compared, so key order and number form both count. An accelerator writes py after pz
// and adds it as 0.0 even though it was read without one, the air block adds its three scales, and
// the animated prop keeps its angles as integers.
TEST_F(MapUnitsTest, ElementObjectsRoundTripInTheirKeyOrder) {
  struct Case {
    MapUnit* unit;
    const char* written;
  };
  auto& pad = MakeUnit<MapUnitAccelerator>("accelerator01", R"({"px": 1.5, "pz": 20.0})");
  auto& gem = MakeUnit<MapUnitGem>("gem", R"({"px": 0.25, "py": 1.0, "pz": 30.0})");
  auto& block = MakeUnit<MapUnitAirBlock>("wall", R"({"px": 0.0, "pz": 40.0, "py": 2.0, "sx": 3.0, "sy": 1.0, "sz": 0.5})");
  auto& prop = MakeUnit<MapUnitAnimated>("crane", R"({"px": 0.0, "py": 0.0, "pz": 5.0, "rx": 0, "ry": 90, "rz": 0})");
  const Case cases[] = {
      {&pad, R"({"path":"Entities/MapElement/Accelerator/accelerator01","px":1.5,"pz":20.0,"py":0.0})"},
      {&gem, R"({"path":"Entities/MapElement/Treasure/gem","px":0.25,"py":1.0,"pz":30.0})"},
      {&block, R"({"path":"Entities/MapElement/AirBlock/wall","px":0.0,"pz":40.0,"py":2.0,"sx":3.0,"sy":1.0,"sz":0.5})"},
      {&prop, R"({"path":"Entities/MapElement/Animated/crane","px":0.0,"py":0.0,"pz":5.0,"rx":0,"ry":90,"rz":0})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.unit->ToJson().dump(), c.written);
  // The helper sets no layer, so these layers come from the units themselves.
  EXPECT_EQ(block.node().layer(), GameWorldTool::Layer_Obstacle);
  EXPECT_TRUE(block.node().Get<engine::Collider>()->isTrigger());
  EXPECT_EQ(gem.node().layer(), GameWorldTool::Layer_Gem);
}

// The kinds differ in what they demand: a gem throws without py, whereas an accelerator takes 0
// for it. Positions must be reals, so a pz of 40 is refused, and the prop's angles must be
// integers, so an rx of 0.0 is refused.
TEST_F(MapUnitsTest, RequiredKeysPerKind) {
  auto& node = engine::Node::Create("gem");
  auto& gem = node.Add<MapUnitGem>();
  EXPECT_THROW(gem.Serialize(Json(R"({"px": 0.0, "pz": 1.0})")), LevelFormatError) << "a gem needs its py";
  auto& pad = engine::Node::Create("pad").Add<MapUnitAccelerator>();
  pad.Serialize(Json(R"({"px": 0.0, "pz": 1.0})"));
  EXPECT_EQ(pad.node().localPosition().y, 0.0f);
  EXPECT_THROW(pad.Serialize(Json(R"({"px": 0.0, "pz": 40})")), LevelFormatError);
  auto& prop = engine::Node::Create("prop").Add<MapUnitAnimated>();
  EXPECT_THROW(prop.Serialize(Json(R"({"px": 0.0, "py": 0.0, "pz": 1.0, "rx": 0.0, "ry": 0, "rz": 0})")),
               LevelFormatError);
}

// Goes through the conditions one by one: a gem that isn't entered ignores contact, a running one
// still ignores a rival, and only the player's contact counts. The pick stops the unit and
// disables its collider, which rules out a second one.
TEST_F(MapUnitsTest, OnlyThePlayerPicksAGemAndOnlyOnce) {
  auto& gem = MakeUnit<MapUnitGem>("gem", R"({"px": 0.0, "py": 0.5, "pz": 10.0})");
  int picked = 0;
  MapUnitGem::hostGetted.Add([&] { ++picked; });
  RacerDouble::Make(false, {0, 0.5f, 10});
  Frames(3);
  EXPECT_EQ(picked, 0) << "not running yet, and a rival besides";
  gem.Enter();
  RacerDouble& rival = RacerDouble::Make(false, {0, 0.5f, 10});
  Frames(3);
  EXPECT_EQ(picked, 0);
  RacerDouble& host = RacerDouble::Make(true, {0, 0.5f, 10});
  Frames(3);
  EXPECT_EQ(picked, 1);
  EXPECT_FALSE(gem.isRunning());
  EXPECT_FALSE(gem.node().Get<engine::Collider>()->enabled());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "1010"), 1);
  EXPECT_NE(gem.node().parent()->Find("Explode"), nullptr) << "the effect went under the gem's parent";
  (void)rival;
  (void)host;
  // Leaving and coming back would make a fresh trigger contact, so the count stays at 1 only
  // because the gem is spent.
  host.node().SetPosition({0, 0.5f, 30});
  Frames(2);
  host.node().SetPosition({0, 0.5f, 10});
  Frames(2);
  EXPECT_EQ(picked, 1);
}

// The piece waits as a kinematic trigger and turns into a solid, moving body on Enter. The z used
// for removal is fixed when the element is read, 100 + 150 = 250, and stays there when the
// obstacle is moved to 300, so being knocked along the track doesn't postpone its removal.
TEST_F(MapUnitsTest, AnObstacleBecomesPhysicalOnEntryAndIsRemovedByItsLoadPosition) {
  engine::Node& root = engine::Node::Create("barrels");
  engine::Node& piece = engine::Node::Create("barrel", &root);
  auto& body = piece.Add<engine::RigidBody>();
  body.SetIsKinematic(true);
  auto& collider = piece.Add<engine::BoxCollider>();
  collider.SetIsTrigger(true);
  auto& obstacle = root.Add<MapUnitObstacle>();
  // Holds right after the unit is added, with no frame in between, so the bodies below the root
  // have to exist before the unit does.
  EXPECT_EQ(body.interpolation(), engine::RigidBodyInterpolation::Interpolate);
  obstacle.Serialize(Json(R"({"px": 0.0, "pz": 100.0})"));
  EXPECT_EQ(obstacle.refz(), 250.0f);
  root.SetLocalPosition({0, 0, 300});
  EXPECT_EQ(obstacle.refz(), 250.0f);
  obstacle.Enter();
  EXPECT_FALSE(body.isKinematic());
  EXPECT_FALSE(collider.isTrigger());
}

// Contact with the cliff makes the physics ignore the pair of road and racer hull, so the racer
// falls while the road stays solid for others. This applies to rivals and to the player alike, but
// only the player's fall raises the camera event.
TEST_F(MapUnitsTest, ACliffDropsAnyRacerThroughTheRoadAndStopsTheCameraForThePlayer) {
  engine::Node& road = engine::Node::Create("road");
  // The box is 40 long and centred on the origin, so it reaches from z -20 to 20 and lies under
  // the cliff at z 10.
  road.Add<engine::BoxCollider>().SetSize({10, 1, 40});
  MakeUnit<MapUnitCliff>("cliff", R"({"px": 0.0, "pz": 10.0})");
  int stops = 0;
  // Counts only events that ask for a stop; one sent with false adds nothing.
  EventController::stopFollowCameraEvent.Add([&](bool stop) { stops += stop ? 1 : 0; });
  RacerDouble& rival = RacerDouble::Make(false, {0, 1, 10});
  Frames(3);
  engine::Collider& hull = *rival.node().GetInChildren<engine::Collider>();
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*road.Get<engine::Collider>(), hull));
  EXPECT_EQ(stops, 0);
  RacerDouble& host = RacerDouble::Make(true, {0, 1, 10});
  Frames(3);
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*road.Get<engine::Collider>(),
                                                  *host.node().GetInChildren<engine::Collider>()));
  EXPECT_EQ(stops, 1);
  // The event is static and outlives the test, while its handler refers to the local counter, so
  // it must be detached before returning.
  EventController::stopFollowCameraEvent.RemoveAll();
}

// Uses the player, who would otherwise raise the event, and counts each call whatever its
// argument, so that even a false would be noticed.
TEST_F(MapUnitsTest, ACliffWithoutARoadDoesNothing) {
  MakeUnit<MapUnitCliff>("cliff", R"({"px": 0.0, "pz": 10.0})");
  int stops = 0;
  EventController::stopFollowCameraEvent.Add([&](bool) { ++stops; });
  RacerDouble::Make(true, {0, 1, 10});
  Frames(3);
  EXPECT_EQ(stops, 0);
  EventController::stopFollowCameraEvent.RemoveAll();
}

// The zone's collider is solid here, so contacts arrive as collisions instead of trigger overlaps.
// The event is shared by all zones and passes the sender, which the handler checks.
TEST_F(MapUnitsTest, ADeathZoneReportsPhysicalContactsOnlyOnceRunning) {
  auto& zone = MakeUnit<MapUnitDeathZone>("lava", R"({"px": 0.0, "pz": 10.0})", false);
  int strikes = 0;
  MapUnitDeathZone::beStriked.Add([&](MapUnitDeathZone* sender, const engine::Collision&) {
    EXPECT_EQ(sender, &zone);
    ++strikes;
  });
  RacerDouble& early = RacerDouble::Make(false, {0, 1.4f, 10});
  Frames(3);
  EXPECT_EQ(strikes, 0);
  // The first racer is gone, with a frame to take effect, before the zone is entered, so the
  // single strike can only come from the second one.
  engine::Destroy(early.node());
  Frames(1);
  zone.Enter();
  RacerDouble::Make(false, {0, 1.4f, 10});
  Frames(3);
  EXPECT_EQ(strikes, 1);
}

// The camera at z 20 is already past the prop at z 10 when the unit is entered, so the delay
// starts at once. The child stays hidden through frame 55 and is shown by frame 65, which leaves
// some room around the second.
TEST_F(MapUnitsTest, AnOffscreenPropLaunchesAboutASecondAfterTheCameraHasPassedIt) {
  engine::Node& camera = engine::Node::Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.Add<engine::Camera>();
  camera.SetPosition({0, 3, 20});
  engine::Node& prop = engine::Node::Create("crane");
  // The unit hides and later shows this child, not its own node, so the child has to be there
  // before the unit is added.
  engine::Node& root = engine::Node::Create("arm", &prop);
  auto& unit = prop.Add<MapUnitAnimated>();
  unit.Serialize(Json(R"({"px": 0.0, "py": 0.0, "pz": 10.0, "rx": 0, "ry": 0, "rz": 0})"));
  EXPECT_FALSE(root.activeSelf()) << "hidden until launched";
  unit.Enter();
  Frames(55);
  EXPECT_FALSE(root.activeSelf());
  Frames(10);
  EXPECT_TRUE(root.activeSelf());
  // The prop reports this fixed value instead of one derived from its own z of 10.
  EXPECT_EQ(unit.refz(), 999999.0f);
}

// At 0.04 s a frame the timer reads 0.04, 0.08, 0.12 and passes 0.1 on the third frame. It then
// starts again from zero: carrying the extra 0.02 over would bring the third change on frame 8,
// not 9.
TEST_F(MapUnitsTest, AFlipBookChangesTextureAtItsPaceAndComplainsAboutTooFewFrames) {
  auto red = std::make_shared<engine::Texture2D>(1, 1);
  auto blue = std::make_shared<engine::Texture2D>(1, 1);
  engine::Node& pad = engine::Node::Create("accelerator01");
  pad.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Quad));
  pad.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  auto anim = std::make_unique<MapUnitAccelerator_TexAnim>();
  anim->textures = {red, blue};
  anim->changeTime = 0.1f;
  // Textures and pace are set before attaching because the component decides then whether it can
  // run, as isInit shows straight afterwards.
  auto& flip = static_cast<MapUnitAccelerator_TexAnim&>(pad.Attach(std::move(anim), engine::detail::kUpdate));
  ASSERT_TRUE(flip.isInit);
  auto texture = [&] { return pad.Get<engine::MeshRenderer>()->material()->GetTexture("_MainTex"); };
  std::vector<int> changes;
  auto last = texture();
  for (int frame = 1; frame <= 9; ++frame) {
    Frames(1, 1.0f / 25.0f);
    if (texture() != last) changes.push_back(frame);
    last = texture();
  }
  EXPECT_EQ(changes, (std::vector<int>{3, 6, 9}));

  testing_support::ExpectLog(engine::LogLevel::Error, "accelerator02textures有问题");
  engine::Node& still = engine::Node::Create("accelerator02");
  still.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Quad));
  still.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Standard"));
  auto single = std::make_unique<MapUnitAccelerator_TexAnim>();
  // One texture leaves nothing to flip to, so the component stays uninitialised and logs an error
  // that starts with its node's name.
  single->textures = {red};
  auto& stuck = static_cast<MapUnitAccelerator_TexAnim&>(still.Attach(std::move(single), engine::detail::kUpdate));
  EXPECT_FALSE(stuck.isInit);
  auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "accelerator02textures有问题");
}

// The finish line's texture is checked after two frames, and by identity, which relies on the
// asset cache handing out the same object for the same path. A platform gets a rocket on Enter
// only if it has a weaponRocket child and the addRocket hook is set; each condition is tested
// missing in turn.
TEST_F(MapUnitsTest, TheFinishLineTakesItsLocalisedTextureAndAJumpPlatformItsRocket) {
  engine::Node& gate = engine::Node::Create("terminal");
  gate.Add<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(engine::PrimitiveType::Plane));
  gate.Add<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture"));
  auto& terminal = gate.Add<MapUnitTerminal>();
  terminal.Serialize(Json(R"({"px": 0.0, "pz": 600.0})"));
  Frames(2);
  auto texture = gate.Get<engine::MeshRenderer>()->material()->GetTexture("_MainTex");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture, engine::Assets::Load<engine::Texture2D>("Assets/Game/Resources_moved/Terminal/finish_en.psd"));

  engine::Node& ramp = engine::Node::Create("jump_rocket01");
  engine::Node& mount = engine::Node::Create("weaponRocket", &ramp);
  auto& platform = ramp.Add<MapUnitJumpPlatform>();
  // The hook is static and shared with other tests, so it is saved here and put back at the end.
  auto pickups = MapUnitJumpPlatform::addRocket;
  MapUnitJumpPlatform::addRocket = nullptr;
  platform.Enter();
  EXPECT_FALSE(platform.rocket) << "no rocket without the pickups";
  // A MapBlockBox stands in for the rocket; the platform just keeps whatever component the hook
  // returns, and finding it on the mount shows which node was passed.
  MapUnitJumpPlatform::addRocket = [](engine::Node& node) -> engine::Component* { return &node.Add<MapBlockBox>(); };
  platform.Enter();
  EXPECT_EQ(platform.rocket.get(), mount.Get<MapBlockBox>());
  // The hook is still set here, so only the missing mount keeps this platform without a rocket.
  auto& plain = engine::Node::Create("jump01").Add<MapUnitJumpPlatform>();
  plain.Enter();
  EXPECT_FALSE(plain.rocket);
  MapUnitJumpPlatform::addRocket = pickups;
}

}  // namespace

}  // namespace halvik
