/*
 * Keeps the track and its racers in step with the host vehicle, whose z drives all the per-frame
 * work; without a registered host that work does not run. ActivateOne walks a cursor through the
 * document-ordered units and adds each entered one to the active list, from which RemoveOneBehind
 * later destroys them. CycleSegments uses the segment buffer as a ring, laying slots end to end
 * from a fill position that only the build resets.
 */
#include "world/game_world_map.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "framework/halvik_utils.h"
#include "world/map_racer.h"
#include "world/map_unit.h"

namespace halvik {

engine::Node& GameWorldMap::mapSegmentsNode() {
  if (engine::Node* cached = mSegmentsNode.get()) return *cached;
  engine::Node& created = halvik::HalvikUtils::CreateNode("MapSegments", &node());
  mSegmentsNode = &created;
  return created;
}

engine::Node& GameWorldMap::mapElementsNode() {
  if (engine::Node* cached = mElementsNode.get()) return *cached;
  engine::Node& created = halvik::HalvikUtils::CreateNode("MapElements", &node());
  mElementsNode = &created;
  return created;
}

void GameWorldMap::AddPlayer(MapRacer& player) {
  if (!player.isHost()) {
    player.SetHost(mHost.get());
    player.onBeAttacked.Add(this, &GameWorldMap::OnAIBeAttacked);
  } else {
    mHost = &player;
    mHostTrans = &player.node();
    // Rivals registered before the host got whatever mHost held then, so they are given the new
    // one here; racers may be added in either order.
    for (const auto& other : mPlayers)
      if (MapRacer* rival = other.get(); rival && !rival->isHost()) rival->SetHost(&player);
  }
  mPlayers.emplace_back(&player);
}

void GameWorldMap::RemovePlayer(MapRacer& player) {
  if (mHost.get() == &player) {
    mHost = nullptr;
    mHostTrans = nullptr;
  }
  std::erase_if(mPlayers, [&player](const engine::Ref<MapRacer>& p) { return !p || p.get() == &player; });
}

void GameWorldMap::Play() {
  mIsPlaying = true;
  // Iterates over a copy, so a racer that adds or removes players during the call cannot
  // invalidate the loop.
  for (const auto& player : std::vector(mPlayers))
    if (MapRacer* racer = player.get()) racer->Play();
}

void GameWorldMap::Stop() {
  mIsPlaying = false;
  for (const auto& player : std::vector(mPlayers))
    if (MapRacer* racer = player.get()) racer->Stop();
}

void GameWorldMap::SortPlayerRank() {
  // No tie-break: racers at equal z may come out in either order.
  std::sort(mPlayers.begin(), mPlayers.end(), [](const engine::Ref<MapRacer>& a, const engine::Ref<MapRacer>& b) {
    MapRacer* ra = a.get();
    MapRacer* rb = b.get();
    // Racers that are gone sort last and two of them compare equal, which keeps the strict
    // ordering std::sort requires.
    if (!ra || !rb) return ra && !rb;
    return ra->node().position().z > rb->node().position().z;
  });
  for (std::size_t i = 0; i < mPlayers.size(); ++i)
    if (MapRacer* racer = mPlayers[i].get()) racer->rank = static_cast<int>(i);
}

void GameWorldMap::OnAIBeAttacked(Motorcycle* victim, Motorcycle* aggressor, int combo) {
  if (onAIBeAttacked.HasListeners()) onAIBeAttacked.Invoke(victim, aggressor, combo);
}

void GameWorldMap::InitPlayers(const std::vector<const AITemplate*>& aiList) {
  const float laneWidth = aiGenerateWidth / static_cast<float>(aiGenerateWidthSegments);
  float rowZ = aiGenerateOffsetZ;
  for (const AITemplate* ai : aiList) {
    std::vector<int> lanes;
    // Inserting each lane at a random place yields a shuffled order in which to try them.
    for (int i = 0; i < aiGenerateWidthSegments; ++i)
      lanes.insert(lanes.begin() + engine::Random::Range(0, i + 1), i);
    for (int lane : lanes) {
      // Lane centres lie symmetrically about x 0: with width 8 and 7 lanes, lane 0 is at about
      // -3.43, lane 3 at 0 and lane 6 at 3.43.
      float x = (laneWidth - aiGenerateWidth) * 0.5f + laneWidth * static_cast<float>(lane);
      engine::Vector3 half(laneWidth * 0.5f, 0.45f, aiGenerateGridHeight * 0.5f);
      if (engine::Physics::CheckBox({x, 0.5f, rowZ}, half, engine::Quaternion::identity,
                                    engine::Physics::DefaultRaycastLayers))
        continue;
      MapRacer* racer = (ai && createAI) ? createAI(*this, *ai) : nullptr;
      if (racer) racer->node().SetPosition({x, 0, rowZ});
      // One rival per row at most; if every lane is blocked, the row stays empty and that rival is
      // not placed.
      break;
    }
    rowZ += aiGenerateGridHeight;
  }
}

void GameWorldMap::OnLateUpdate() {
  engine::Node* host = mHostTrans.get();
  if (!mHost || !host) return;
  float hostZ = host->localPosition().z;
  RemoveOneBehind(hostZ);
  // Until the build completes, a null slot may still be loading, and ActivateOne would pass over
  // it for good.
  if (mMapElementLoadComplated) ActivateOne(hostZ);
  if (mIsPlaying) {
    SortPlayerRank();
    gameProgress = hostZ / length;
    if (gameProgress > 1 && onGameCompleted.HasListeners()) {
      gameProgress = 1;
      onGameCompleted.Invoke();
    }
  }
  CycleSegments(hostZ);
}

void GameWorldMap::RemoveOneBehind(float hostZ) {
  const std::size_t count = mActivateds.size();
  for (std::size_t i = 0; i < count && i < mActivateds.size(); ++i) {
    MapUnit* unit = mActivateds[i].get();
    if (!unit) {
      mActivateds.erase(mActivateds.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    MapUnitType type = unit->type();
    // These kinds stay however far behind they are, and skipping them lets later units be removed.
    if (type == MapUnitType::JumpingPlatform || type == MapUnitType::Cliff || type == MapUnitType::DeathZone) continue;
    if (hostZ - unit->refz() > DestroyRange) {
      engine::Destroy(unit->node());
      mActivateds.erase(mActivateds.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void GameWorldMap::ActivateOne(float hostZ) {
  if (mMapElementIndex >= mMapElementLength) return;
  MapUnit* unit = mMapElements[static_cast<std::size_t>(mMapElementIndex)].get();
  // A slot whose template failed to load, or whose unit is gone, is passed over.
  if (!unit) {
    ++mMapElementIndex;
    return;
  }
  // An element at z 120 enters once the host passes 70 with a range of 50; until then it holds
  // back all those after it.
  if (unit->node().localPosition().z - hostZ < ActivateRange) {
    unit->Enter();
    mActivateds.emplace_back(unit);
    ++mMapElementIndex;
  }
}

void GameWorldMap::CycleSegments(float hostZ) {
  if (!mMapSegmentBufferLoadComplated || mMapSegmentBuffer.empty()) return;
  // Segments without length could never fill the view.
  if (!(mSegmentLapLength > 0)) return;
  const std::size_t slots = mMapSegmentBuffer.size();
  // With three segments of length 40 the fill starts at 120; at host z 21 the view needs 121, so
  // slot 0 moves to 120 and the fill becomes 160.
  while (mCycleMapFillLength < hostZ + cycleMapViewDistance) {
    MapSegmentObject& slot = mMapSegmentBuffer[static_cast<std::size_t>(mMapSegmentBufferIndex) % slots];
    if (engine::Node* segment = slot.segmentObject.get()) segment->SetLocalPosition({0, 0, mCycleMapFillLength});
    mCycleMapFillLength += slot.length;
    ++mMapSegmentBufferIndex;
  }
}

}  // namespace halvik
