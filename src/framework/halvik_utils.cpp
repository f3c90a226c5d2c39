/*
 * Finds and creates nodes, builds asset addresses, measures the safe area, makes layer masks,
 * renders a camera to a texture, moves a skinned mesh onto another skeleton and reads packaged
 * files. The path-based Instantiate overloads load through LoadTemplate, which throws for a
 * missing asset, while failed node searches and file reads return an empty result. Every
 * Instantiate overload that takes a pose ends in AddChild, so parent, position, rotation and scale
 * are applied in one place. The only state kept between calls is the set of layer names already
 * reported.
 */
#include "framework/halvik_utils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas.h"

namespace halvik {

namespace {

// The first loop checks all direct children before the second goes deeper. This is not a full
// breadth-first search: with A/C/X and B/X below the parent, a search for X returns the one under
// C, because A's subtree is finished before B's begins.
engine::Node* SearchBelow(const engine::Node& parent, std::string_view name) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    engine::Node* child = parent.Child(i);
    if (child->name() == name) return child;
  }
  for (int i = 0; i < parent.ChildCount(); ++i) {
    if (engine::Node* found = SearchBelow(*parent.Child(i), name)) return found;
  }
  return nullptr;
}

// Throws instead of returning null, so callers can dereference the result directly. The returned
// pointer lives until the end of the caller's full expression, which keeps the template alive
// while it is being copied.
std::shared_ptr<engine::ObjectTemplate> LoadTemplate(std::string_view resourcePath) {
  auto loaded = engine::Assets::Load<engine::ObjectTemplate>(resourcePath);
  if (!loaded) {
    throw engine::NullReference("NullReference: the object to instantiate is null (no template at '" +
                                std::string(resourcePath) + "')");
  }
  return loaded;
}

}  // namespace

engine::Node* HalvikUtils::FindNodeByName(engine::Ref<engine::Node> parent, std::string_view name) {
  engine::Node* node = parent.get();
  if (!node) return nullptr;
  for (int i = 0; i < node->ChildCount(); ++i) {
    engine::Node* child = node->Child(i);
    if (child->name() == name) return child;
  }
  return nullptr;
}

engine::Node* HalvikUtils::FindNodeInAllChildren(engine::Ref<engine::Node> parent, std::string_view name) {
  engine::Node* node = parent.get();
  return node ? SearchBelow(*node, name) : nullptr;
}

// "UI/Shop" gives "Assets/Game/Resources_moved/UI/Shop.prefab"; the name must come without its
// extension, since one is always appended.
std::string HalvikUtils::GetTemplateAddress(std::string_view name) {
  return std::string(kMovedFolder) + std::string(name) + ".prefab";
}

std::string HalvikUtils::GetTextureAddress(std::string_view name) {
  return std::string(kMovedFolder) + std::string(name) + ".psd";
}

std::string HalvikUtils::GetMovedAddress(std::string_view name) { return std::string(kMovedFolder) + std::string(name); }

engine::Node& HalvikUtils::Instantiate(std::string_view resourcePath) {
  return engine::Templates::Instantiate(*LoadTemplate(resourcePath));
}

engine::Node& HalvikUtils::Instantiate(std::string_view resourcePath, engine::Node* parent) {
  return engine::Templates::Instantiate(*LoadTemplate(resourcePath), parent);
}

engine::Node& HalvikUtils::Instantiate(std::string_view resourcePath, engine::Node* parent,
                                       engine::Vector3 localPosition, engine::Quaternion localRotation,
                                       engine::Vector3 localScale) {
  return Instantiate(*LoadTemplate(resourcePath), parent, localPosition, localRotation, localScale);
}

// The copy is made in place, so its creation steps already see their parent; AddChild then applies the
// pose in its documented order.
engine::Node& HalvikUtils::Instantiate(const engine::ObjectTemplate& original, engine::Node* parent,
                                       engine::Vector3 localPosition, engine::Quaternion localRotation,
                                       engine::Vector3 localScale) {
  // The pose passed here holds only position and rotation; localScale is not applied until
  // AddChild, after the copy has been made.
  engine::Node& copy = engine::Templates::Instantiate(original, parent, engine::LocalPose{localPosition, localRotation});
  return AddChild(copy, parent, localPosition, localRotation, localScale);
}

engine::Node& HalvikUtils::Instantiate(const engine::Node& original, engine::Node* parent,
                                       engine::Vector3 localPosition, engine::Quaternion localRotation,
                                       engine::Vector3 localScale) {
  engine::Node& copy = engine::Templates::Instantiate(original, parent, engine::LocalPose{localPosition, localRotation});
  return AddChild(copy, parent, localPosition, localRotation, localScale);
}

engine::Node& HalvikUtils::AddChild(engine::Node& child, engine::Node* parent, engine::Vector3 localPosition,
                                    engine::Quaternion localRotation, engine::Vector3 localScale) {
  child.SetParent(parent, false);
  child.SetLocalPosition(localPosition);
  child.SetLocalRotation(localRotation);
  child.SetLocalScale(localScale);
  return child;
}

engine::Node& HalvikUtils::AddChild(engine::Node& child, engine::Node* parent) {
  return AddChild(child, parent, engine::Vector3::zero, engine::Quaternion::identity, engine::Vector3::one);
}

engine::Node& HalvikUtils::CreateNode(std::string_view name, engine::Node* parent) {
  return CreateNode(name, parent, engine::Vector3::zero, engine::Quaternion::identity, engine::Vector3::one);
}

engine::Node& HalvikUtils::CreateNode(std::string_view name, engine::Node* parent, engine::Vector3 localPosition,
                                      engine::Quaternion localRotation, engine::Vector3 localScale) {
  engine::Node& node = engine::Node::Create(name, parent);
  node.SetLocalPosition(localPosition);
  node.SetLocalRotation(localRotation);
  node.SetLocalScale(localScale);
  return node;
}

// Null both when no such node is found and when the node found has no Canvas component.
engine::ui::Canvas* HalvikUtils::RootCanvas() {
  engine::Node* node = engine::Scenes::FindNode("Canvas");
  return node ? node->Get<engine::ui::Canvas>() : nullptr;
}

float HalvikUtils::safeAreaLeft() {
  return engine::Screen::safeArea().x / static_cast<float>(engine::Screen::width());
}

// The area's y is measured from the bottom edge, so the top inset is what remains above y +
// height. On a screen 2000 high with y 100 and height 1800 this gives 1 - 1900 / 2000 = 0.05.
float HalvikUtils::safeAreaTop() {
  engine::Rect area = engine::Screen::safeArea();
  return 1.0f - (area.y + area.height) / static_cast<float>(engine::Screen::height());
}

float HalvikUtils::safeAreaRight() {
  engine::Rect area = engine::Screen::safeArea();
  return 1.0f - (area.x + area.width) / static_cast<float>(engine::Screen::width());
}

float HalvikUtils::safeAreaBottom() {
  return engine::Screen::safeArea().y / static_cast<float>(engine::Screen::height());
}

// Combines the layers by bit: layers 3 and 5 give 8 | 32 = 40, and naming a layer twice changes
// nothing. The result is a mask, not a layer index, and no known names give 0.
int HalvikUtils::NameToLayer(std::span<const std::string_view> layerNames) {
  unsigned mask = 0;
  for (std::string_view name : layerNames) {
    int layer = engine::Layers::NameToLayer(name);
    if (layer >= 0) {
      mask |= 1u << layer;
      continue;
    }
    // Masks are built every frame by some callers; one line per name is enough.
    static std::set<std::string, std::less<>> reported;
    if (reported.emplace(name).second)
      engine::Log::Warning("NameToLayer: no layer is named '" + std::string(name) + "'");
  }
  return static_cast<int>(mask);
}

void HalvikUtils::SetAllRenderersLayer(engine::Node& node, std::string_view layerName) {
  int layer = engine::Layers::NameToLayer(layerName);
  // A negative index must not reach SetLayer, so an unknown name leaves every node on its current
  // layer.
  if (layer < 0) {
    engine::Log::Error("SetAllRenderersLayer: no layer is named '" + std::string(layerName) + "'");
    return;
  }
  for (engine::Renderer* renderer : node.GetAllInChildren<engine::Renderer>()) renderer->node().SetLayer(layer);
}

std::shared_ptr<engine::Texture2D> HalvikUtils::Snapshoot(engine::Camera& camera, int width, int height) {
  std::shared_ptr<engine::RenderTexture> target = engine::RenderTexture::GetTemporary(width, height, 24);
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  // The camera's own target is remembered so that it can be put back after the extra Render;
  // otherwise later frames would keep drawing into the temporary target.
  std::shared_ptr<engine::RenderTexture> previous = camera.targetTexture();
  camera.SetTargetTexture(target);
  camera.Render();
  camera.SetTargetTexture(previous);
  // The pixels have to be copied before ReleaseTemporary, since the target is no longer this
  // function's to read after that.
  texture->SetPixels32(target->pixels32());
  texture->Apply();
  engine::RenderTexture::ReleaseTemporary(target);
  return texture;
}

engine::SkinnedMeshRenderer* HalvikUtils::Skin2Skeleton(engine::Node& newSkin,
                                                       std::span<engine::Node* const> targetBones) {
  auto* mesh = newSkin.GetInChildren<engine::SkinnedMeshRenderer>();
  if (!mesh) return nullptr;
  // The mesh node has to leave newSkin before newSkin is destroyed at the end.
  mesh->node().SetParent(newSkin.parent());
  // Matches by exact name and takes the first of several equal names; null entries in targetBones
  // are skipped, and a null bone has no match.
  auto namesake = [&](const engine::Node* bone) -> engine::Node* {
    if (!bone) return nullptr;
    for (engine::Node* target : targetBones)
      if (target && target->name() == bone->name()) return target;
    return nullptr;
  };
  std::vector<engine::Ref<engine::Node>> bones;
  // The new list keeps the length and order of the old one, because vertex weights refer to bones
  // by index. With bones hip, cape, knee and targets hip and knee, the result is target hip, old
  // cape, target knee, so index 2 still means the knee.
  for (const engine::Ref<engine::Node>& bone : mesh->bones()) {
    if (engine::Node* target = namesake(bone.get())) {
      bones.emplace_back(target);
    } else {
      // Keeping the slot keeps every later bone index pointing at the right bone.
      engine::Log::Warning("Skin2Skeleton: no target bone named '" + (bone ? bone->name() : std::string("?")) + "'");
      bones.push_back(bone);
    }
  }
  mesh->SetBones(std::move(bones));
  // Without a namesake the mesh keeps its present root bone, and no warning is logged.
  if (engine::Node* root = namesake(mesh->rootBone())) mesh->SetRootBone(root);
  engine::Destroy(newSkin);
  return mesh;
}

std::optional<std::string> HalvikUtils::ReadPackagedFile(std::string_view relativePath) {
  std::filesystem::path relative(relativePath);
  // Joining an absolute path with operator/ would discard PackagedDir altogether. The root name
  // test also covers Windows paths such as "C:file", which name a drive without being absolute.
  if (relativePath.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  // Whole path components are compared, so "a..b.txt" is accepted, while "a/../b.txt" is refused
  // even though it would resolve inside the folder.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  // Binary mode hands over the bytes as stored, without converting line endings on Windows.
  std::ifstream in(engine::App::PackagedDir() / relative, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || text.empty()) return std::nullopt;
  return text;
}

}  // namespace halvik
