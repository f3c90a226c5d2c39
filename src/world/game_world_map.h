#pragma once
// The race track: built from a level document over the following frames (segments under "MapSegments",
// elements under "MapElements"), it keeps the elements near the player vehicle active, removes those
// left behind, recycles the segments endlessly ahead of the player, places the rivals on a start grid,
// sorts the racers into rank order and raises completion once the player passes the finish.
//
// After every frame, while the player vehicle is registered: at most one activated element is removed,
// at most one element enters (strictly in document order), then, while playing, the racers are ranked,
// progress is updated and completion raised past the finish, then segments are recycled ahead of the
// player. Positions compared are local z values; the map, its two child nodes and the player vehicle's
// parent share one frame.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "world/level_file.h"

namespace halvik {

class AITemplate;
class MapRacer;
class MapUnit;
class Motorcycle;

}  // namespace halvik

namespace engine {
class Node;
}

namespace halvik {

class GameWorldMap final : public engine::Component {
 public:
  struct MapSegmentObject {
    float length = 0;
    engine::Ref<engine::Node> segmentObject;
  };

  float ActivateRange = 50;
  float DestroyRange = 25;
  float cycleMapViewDistance = 100;
  int aiGenerateWidthSegments = 7;
  float aiGenerateWidth = 8;
  float aiGenerateGridHeight = 4;
  float aiGenerateOffsetZ = 4;

  engine::Event<> onGameCompleted;
  // Victim, aggressor, combo count.
  engine::Event<Motorcycle*, Motorcycle*, int> onAIBeAttacked;

  // The finish z: the float maximum until a terminal has been placed.
  float length = std::numeric_limits<float>::max();
  // The end z of the last segment; 0 until every segment is placed.
  float mapLength = 0;
  float gameProgress = 0;
  float editor_size_z = 0;

  // Creates a rival with its template under the map and registers it through AddPlayer; installed by
  // the racers. Without it InitPlayers places nobody.
  static inline std::function<MapRacer*(GameWorldMap&, const AITemplate&)> createAI;

  // Loads the text resource at `levelResPath` and starts the build; returns at once.
  void Serialize(const std::string& levelResPath, bool needShadowMap);
  void Serialize(const LevelJson& jsonData, bool needShadowMap);
  void InitPlayers(const std::vector<const AITemplate*>& aiList);
  void AddPlayer(MapRacer& player);
  void RemovePlayer(MapRacer& player);
  void Play();
  void Stop();
  void SortPlayerRank();
  void OnAIBeAttacked(Motorcycle* victim, Motorcycle* aggressor, int combo);
  // The assembled track under `map` as a level document (the level editor's writer).
  static LevelJson ToJson(engine::Node& map);

  const std::vector<engine::Ref<MapRacer>>& players() const { return mPlayers; }
  engine::Node& mapSegmentsNode();
  engine::Node& mapElementsNode();

  bool isPlaying() const { return mIsPlaying; }
  bool segmentsLoaded() const { return mMapSegmentBufferLoadComplated; }
  bool elementsLoaded() const { return mMapElementLoadComplated; }
  const std::vector<MapSegmentObject>& segmentBuffer() const { return mMapSegmentBuffer; }
  const std::vector<engine::Ref<MapUnit>>& mapElements() const { return mMapElements; }
  const std::vector<engine::Ref<MapUnit>>& activateds() const { return mActivateds; }

  void OnLateUpdate() override;

 private:
  engine::Routine Build(LevelJson document, bool needShadowMap);
  void RemoveOneBehind(float hostZ);
  void ActivateOne(float hostZ);
  void CycleSegments(float hostZ);

  bool mIsPlaying = false;
  engine::Ref<MapRacer> mHost;
  engine::Ref<engine::Node> mHostTrans;
  std::vector<engine::Ref<MapRacer>> mPlayers;
  std::vector<engine::Ref<MapUnit>> mMapElements;
  int mMapElementLength = 0;
  int mMapElementIndex = 0;
  std::vector<engine::Ref<MapUnit>> mActivateds;
  std::vector<MapSegmentObject> mMapSegmentBuffer;
  int mMapSegmentBufferIndex = 0;
  float mCycleMapFillLength = 0;
  float mSegmentLapLength = 0;  // the sum of the slots' lengths
  bool mMapElementLoadComplated = false;
  bool mMapSegmentBufferLoadComplated = false;
  engine::Ref<engine::Node> mSegmentsNode;
  engine::Ref<engine::Node> mElementsNode;
};

}  // namespace halvik
