/*
 * Runs the track editor by keeping three things in step: the segment nodes under the map, the list
 * mMapSegments that mirrors them in order, and the views derived from them (camera, scrollbar,
 * length readout, shadow map). An append or a removal first changes node and list, then moves the
 * camera, sets the scrollbar and ends in OnMapChanged, which renders the shadow map anew.
 * Templates load asynchronously, so the real work of listing and appending sits in completion
 * callbacks that must first check that the scene is still there.
 */
#include "tools/editor_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/reset_registry.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/panex_event.h"
#include "race/game_scene.h"
#include "tools/editor_scene_map_item.h"
#include "world/game_world_map.h"
#include "world/game_world_tool.h"

namespace halvik {

namespace {

constexpr float kCameraTweenSeconds = 0.3f;

// These statics outlive a scene object, so they need a reset of their own. The name set here has
// to stay equal to the initial value in the header.
const engine::ResetRegistration kReset("EditorScene", [] {
  EditorScene::sLastLevelJsonData.reset();
  EditorScene::LastLevelName = "1001";
  EditorScene::sSaveFolder.reset();
});

// Gives null both for a missing node and for a missing component, so callers need a single test.
template <class T>
T* ComponentOn(const engine::Ref<engine::Node>& node) {
  return node ? node->Get<T>() : nullptr;
}

// A node that is absent or has no CustomButton is passed over, so a layout without that button
// still opens.
void BindButton(const engine::Ref<engine::Node>& node, EditorScene& scene, void (EditorScene::*handler)()) {
  if (auto* button = ComponentOn<CustomButton>(node)) button->onClick.Add(scene, [&scene, handler] { (scene.*handler)(); });
}

}  // namespace

GameWorldMap* EditorScene::map() { return ComponentOn<GameWorldMap>(vvMapRoot()); }
engine::Camera* EditorScene::mainCamera() { return engine::Camera::main(); }
engine::Camera* EditorScene::shadowMapCamera() { return ComponentOn<engine::Camera>(vvShadowMapCamera()); }
engine::ui::Scrollbar* EditorScene::scrollbar() { return ComponentOn<engine::ui::Scrollbar>(vvScrollbar()); }

void EditorScene::OnCreate() {
  // The scene base's creation step is replaced: no music, and the shadow map is the editor's own.
  engine::Time::SetScale(1.0f);
  // Shader globals belong to no scene: a bend set elsewhere would still apply here unless it is
  // zeroed.
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Y", 0.0f);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_X", 0.0f);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Z", 0.0f);

  mThemes = ListThemes();
  if (auto* text = node().Find("Canvas/level") ? node().Find("Canvas/level")->Get<engine::ui::Text>() : nullptr)
    text->SetText(LastLevelName);
  // Creation ends here without themes: nothing below is bound or built, while Escape and the
  // length readout go on working through the update methods.
  if (mThemes.empty()) {
    engine::Log::Warning(std::string("EditorScene: the catalogue lists no segment themes below ") +
                         std::string(kSegmentRoot));
    return;
  }
  if (auto* dropdown = ComponentOn<engine::ui::Dropdown>(vvDropdown())) {
    dropdown->ClearOptions();
    dropdown->AddOptions(mThemes);
    dropdown->onValueChanged.Add(this, &EditorScene::OnThemeDropdownChanged);
  }
  // Builds the first list directly, without waiting for the dropdown to report a change. Index 0
  // is valid because an empty theme list has already returned.
  OnThemeDropdownChanged(0);

  if (auto* bar = scrollbar()) bar->onValueChanged.Add(this, &EditorScene::OnMapScrollbarValueChanged);
  BindButton(vvremoveLast(), *this, &EditorScene::OnClickRemoveLastMap);
  BindButton(vvopen(), *this, &EditorScene::OnClickOpen);
  BindButton(vvsave(), *this, &EditorScene::OnClickSave);
  BindButton(vvsaveAllLevels(), *this, &EditorScene::OnClickSaveAllLevels);
  if (auto* event = ComponentOn<PanexEvent>(vvfullscreenEvent()))
    event->onPointerUp.Add(*this, [this](PanexEvent::Data& data) { OnTouchScreenEnd(data); });

  GameWorldMap* track = map();
  if (sLastLevelJsonData && track) {
    // The track builds over the next frames; its segments join the list once they are all placed.
    track->Serialize(*sLastLevelJsonData, false);
    StartRoutine(MirrorBuiltLevel(engine::Ref<GameWorldMap>(track)));
  }

  // Hides the bar while fewer than two segments are listed. For a level handed over,
  // MirrorBuiltLevel calls this again once the segments stand.
  ResetScrollbar();
  DelayCall("OnSelectNode", 0.5f, [this] { OnSelectNode(); });
  if (track) OnMapChanged(*track);
}

// Holds a Ref instead of a pointer because the map may be destroyed between two frames; the wait
// then ends and the second test leaves without touching the scene's list.
engine::Routine EditorScene::MirrorBuiltLevel(engine::Ref<GameWorldMap> built) {
  while (built && !built->segmentsLoaded()) co_await engine::WaitFrame();
  if (!built) co_return;
  mMapSegments.clear();
  engine::Node& segments = built->mapSegmentsNode();
  for (int i = 0; i < segments.ChildCount(); ++i) mMapSegments.emplace_back(segments.Child(i));
  ResetScrollbar();
  OnMapChanged(*built);
}

void EditorScene::OnUpdate() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) GameScene::Enter(GameScene::SceneMode::normal, false);
}

void EditorScene::OnLateUpdate() {
  const float now = static_cast<float>(engine::Time::time());
  // The stamp is taken before the lookups, so a missing map or label also waits out the interval.
  // With a stamp of 10.0, time 10.5 still returns and 10.6 updates. The cast drops the fraction:
  // 119.8 reads "119 m".
  if (now - lengthCalcTime <= kLengthInterval) return;
  lengthCalcTime = now;
  GameWorldMap* track = map();
  auto* text = ComponentOn<engine::ui::Text>(vvmapLength());
  if (!track || !text) return;
  text->SetText(std::to_string(static_cast<int>(MapLength(track->mapSegmentsNode()))) + " m");
}

// Looks only at the first and last child, so children must stand in z order. A first segment at z
// -60 and a last one at z 140 with length 50 give 140 + 60 + 50 = 250.
float EditorScene::MapLength(const engine::Node& segmentsNode) {
  const int count = segmentsNode.ChildCount();
  if (count == 0) return 0;
  const engine::Node& first = *segmentsNode.Child(0);
  const engine::Node& last = *segmentsNode.Child(count - 1);
  return last.localPosition().z - first.localPosition().z +
         static_cast<float>(GameWorldTool::CalcMapSegmentLength(last));
}

void EditorScene::OnThemeDropdownChanged(int index) {
  if (index < 0 || index >= static_cast<int>(mThemes.size())) return;
  ResetMapList(mThemes[static_cast<std::size_t>(index)]);
}

void EditorScene::ResetMapList(const std::string& theme) {
  engine::Node* content = vvContent().get();
  if (!content) return;
  for (int i = 0; i < content->ChildCount(); ++i) engine::Destroy(content->Child(i));
  const std::vector<std::string> files = ListSegments(theme);
  if (auto* rect = engine::ui::Rect::Of(*content)) {
    rect->SetAnchoredPosition({0, 0});
    // The height has to cover all entries before any has loaded, so it comes from the file count:
    // 5 files give 2000, with the third entry placed at y -800.
    rect->SetSizeDelta({300, kItemHeight * static_cast<float>(files.size())});
  }
  // Each load below keeps the number current at its start; the next rebuild raises the counter, so
  // a callback with an older number adds nothing to the new list.
  const int generation = ++listGeneration_;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto load = HalvikUtils::GetTempHandle(EditorSceneMapItem::kLayout);
    // Loads may finish in any order. Keeping i in the callback puts each entry in its catalogue
    // place regardless.
    load->OnCompleted([self = engine::Ref<EditorScene>(this), generation, i, path = files[i]](auto& done) {
      EditorScene* scene = self.get();
      // A list rebuilt since (another theme) drops the late items of the old one.
      if (!scene || scene->listGeneration_ != generation || !done.result()) return;
      engine::Node* parent = scene->vvContent().get();
      if (!parent) return;
      engine::Node& copy = engine::Templates::Instantiate(*done.result(), parent);
      copy.SetActive(true);
      auto& item = copy.Add<EditorSceneMapItem>();
      item.Init(path);
      if (auto* rect = engine::ui::Rect::Of(copy))
        rect->SetAnchoredPosition({0, -kItemHeight * static_cast<float>(i)});
      item.onClick.Add(scene, &EditorScene::OnClickMapItem);
    });
  }
}

void EditorScene::OnClickMapItem(EditorSceneMapItem& item) {
  // Copied because a theme change can destroy the item before the load completes.
  const std::string path = item.filePath;
  auto load = engine::Assets::LoadAsync<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(path));
  load->OnCompleted([self = engine::Ref<EditorScene>(this), path](auto& done) {
    EditorScene* scene = self.get();
    GameWorldMap* track = scene ? scene->map() : nullptr;
    if (!track || !done.result()) return;
    engine::Node& segment = engine::Templates::Instantiate(*done.result(), &track->mapSegmentsNode());
    segment.SetName(path);
    // Dead references go first, since back() is dereferenced below. The position is worked out
    // here, in the callback, so segments queue up in the order their loads finish.
    std::erase_if(scene->mMapSegments, [](const engine::Ref<engine::Node>& s) { return !s; });
    float z = 0;
    if (scene->mMapSegments.empty()) {
      // The track's first segment ends at z 0.
      z = -static_cast<float>(GameWorldTool::CalcMapSegmentLength(segment));
    } else {
      const engine::Node& last = *scene->mMapSegments.back();
      z = last.localPosition().z + static_cast<float>(GameWorldTool::CalcMapSegmentLength(last));
    }
    // A first segment of length 60 lands at z -60, and the next one at -60 + 60 = 0, so each
    // starts where the one before it ends.
    segment.SetLocalPosition({0, 0, z});
    scene->mMapSegments.emplace_back(segment);
    scene->MoveCameraTo(z);
    scene->ShowScrollbarAfterChange();
    scene->OnMapChanged(*track);
  });
}

// Removing the only segment leaves the camera where it is, and OnMapChanged then finds no
// shadow-map node and clears the texture. On an empty track the same calls run without harm to the
// list.
void EditorScene::OnClickRemoveLastMap() {
  std::erase_if(mMapSegments, [](const engine::Ref<engine::Node>& s) { return !s; });
  if (!mMapSegments.empty()) {
    // At once, so the length, the scrollbar and the shadow map below no longer see it.
    engine::DestroyImmediate(mMapSegments.back().get());
    mMapSegments.pop_back();
  }
  if (!mMapSegments.empty()) MoveCameraTo(mMapSegments.back()->localPosition().z);
  ShowScrollbarAfterChange();
  if (GameWorldMap* track = map()) OnMapChanged(*track);
}

void EditorScene::MoveCameraTo(float z) {
  engine::Camera* camera = mainCamera();
  if (!camera) return;
  // A tween still running from an earlier press would pull the camera towards its old target at
  // the same time.
  engine::Tween::Kill(camera->node());
  engine::Tween::LocalMoveZ(camera->node(), z, kCameraTweenSeconds).SetEase(engine::Ease::Linear);
}

// After an append or a removal the scrollbar needs more than two segments (creation needs two).
void EditorScene::ShowScrollbarAfterChange() {
  if (engine::Node* bar = vvScrollbar().get()) bar->SetActive(mMapSegments.size() > 2);
  // Value 1 maps to the last segment's start, which is also the target of MoveCameraTo.
  if (auto* bar = scrollbar()) bar->SetValue(1);
}

// The inverse of OnMapScrollbarValueChanged: it sets the bar from the camera. With segments from z
// -60 to 140 and the camera at 40 the value is 100 / 200 = 0.5. A zero span gives 0 instead of a
// division by zero.
void EditorScene::ResetScrollbar() {
  engine::Node* barNode = vvScrollbar().get();
  if (!barNode) return;
  if (mMapSegments.size() < 2) {
    barNode->SetActive(false);
    return;
  }
  barNode->SetActive(true);
  engine::Camera* camera = mainCamera();
  auto* bar = scrollbar();
  if (!camera || !bar) return;
  const float first = mMapSegments.front()->localPosition().z;
  const float span = mMapSegments.back()->localPosition().z - first;
  bar->SetValue(span != 0 ? (camera->node().localPosition().z - first) / span : 0.0f);
}

void EditorScene::OnMapScrollbarValueChanged(float value) {
  std::erase_if(mMapSegments, [](const engine::Ref<engine::Node>& s) { return !s; });
  engine::Camera* camera = mainCamera();
  // An empty track has no first or last segment to map the value onto.
  if (mMapSegments.empty() || !camera) return;
  engine::Node& eye = camera->node();
  // Ends a running camera move, which would otherwise overwrite the position set below. For
  // segments from z -60 to 140, value 0.25 puts the camera at -60 + 50 = -10; x and y stay.
  engine::Tween::Kill(eye);
  const float first = mMapSegments.front()->localPosition().z;
  const float last = mMapSegments.back()->localPosition().z;
  engine::Vector3 p = eye.localPosition();
  eye.SetLocalPosition({p.x, p.y, first + engine::Mathf::Clamp01(value) * (last - first)});
}

// Searches depth first through the descendants and stops at the first match. The root's own layer
// isn't tested.
bool EditorScene::HasShadowMapNode(const engine::Node& root) {
  const int layer = engine::Layers::NameToLayer("CustomShadowMap");
  for (int i = 0; i < root.ChildCount(); ++i) {
    const engine::Node& child = *root.Child(i);
    if (child.layer() == layer || HasShadowMapNode(child)) return true;
  }
  return false;
}

// Call this after every change to the segments, once the nodes are in place, because it measures
// them. It either leaves a fresh texture with matching shader values or disables the camera and
// clears the global texture.
void EditorScene::OnMapChanged(GameWorldMap& track) {
  engine::Node* root = &track.mapSegmentsNode();
  if (engine::Node* found = HalvikUtils::FindNodeInAllChildren(&node(), "MapSegments")) {
    root = found;
    // Rebuilt in child order, so the last child counts as the track's end for the next append or
    // removal.
    mMapSegments.clear();
    for (int i = 0; i < root->ChildCount(); ++i) mMapSegments.emplace_back(root->Child(i));
  }
  engine::Camera* camera = shadowMapCamera();
  if (camera && camera->targetTexture()) {
    // Each GetTemporary below is paired with this release; without it every edit would hold one
    // more texture. Clearing the target keeps a later call from releasing the same one twice.
    engine::RenderTexture::ReleaseTemporary(camera->targetTexture());
    camera->SetTargetTexture(nullptr);
  }

  // A shadow-map node without any size gives no picture to take: the map is cleared like a track
  // without one, instead of dividing by a zero depth.
  bool sized = false;
  engine::Vector3 size;
  float depth = 0;
  int width = 0;
  if (HasShadowMapNode(*root)) {
    size = GameWorldTool::CalcMapSegmentSize(*root);
    depth = track.editor_size_z > 0 ? track.editor_size_z : size.z;
    if (std::isfinite(depth) && depth > 0 && std::isfinite(size.x) && size.x > 0) {
      // Keeps the same number of pixels per unit in both directions, with 1024 pixels along the
      // depth: 60 wide and 300 deep gives 204.8, so 204. The range test runs on the double, before
      // the cast, so a huge quotient can't overflow the int; 60 wide and 3 deep gives 20480 and
      // counts as unsized.
      const double w = static_cast<double>(size.x) * 1024.0 / static_cast<double>(depth);
      width = w < 1.0 || w > 16384.0 ? 0 : static_cast<int>(w);
      sized = width > 0;
    }
  }
  if (!sized || !camera) {
    if (camera) camera->SetEnabled(false);
    engine::Shader::SetGlobalTexture("_Global_ShadowMap", nullptr);
    return;
  }
  // The nearest segment: on equal z the earlier child stays.
  const engine::Node* nearest = nullptr;
  for (int i = 0; i < root->ChildCount(); ++i) {
    const engine::Node* child = root->Child(i);
    if (!nearest || child->position().z < nearest->position().z) nearest = child;
  }
  engine::Node& eye = camera->node();
  // Centres the camera over the track, looking straight down. The orthographic size is half the
  // visible height, so depth 300 with the nearest segment at z -60 puts the camera at z 90 and
  // covers -60 to 240.
  eye.SetPosition({0, 500, depth / 2 + (nearest ? nearest->localPosition().z : 0.0f)});
  eye.SetRotation(engine::Quaternion::Euler(90, 0, 0));
  camera->SetOrthographicSize(depth / 2);
  auto texture = engine::RenderTexture::GetTemporary(width, 1024);
  camera->SetTargetTexture(texture);
  camera->SetEnabled(true);
  engine::Shader::SetGlobalTexture("_Global_ShadowMap", texture);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Width", size.x);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Height", depth);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Offset", root->ChildCount() > 0 ? root->Child(0)->localPosition().z : 0.0f);
}

HALVIK_COMPONENT(EditorScene, engine::fields::None());

}  // namespace halvik
