#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/screen.h"
#include "engine/ui/canvas_update.h"

namespace engine::ui {
namespace {

struct CanvasRegistry {
  std::vector<Canvas*> canvases;
  std::uint64_t next = 1;
  Canvas::CameraPlacement placement;
};

CanvasRegistry& Registry() {
  static CanvasRegistry registry;
  return registry;
}

Canvas* EnabledCanvasOn(const Node& node) {
  const Rect* rect = Rect::Of(node);
  if (!rect) return nullptr;
  Canvas* canvas = rect->parts().canvas;
  return canvas && canvas->enabled() && !canvas->destroyPending() ? canvas : nullptr;
}

}  // namespace

Canvas::~Canvas() { Unregister(); }

void Canvas::OnCreate() {
  UIBehaviour::OnCreate();
  if (!registered_) {
    registered_ = true;
    creationIndex_ = Registry().next++;
    Registry().canvases.push_back(this);
  }
}

void Canvas::OnDestroy() {
  Unregister();
  if (Rect* rect = Rect::Of(node())) rect->ReleaseCanvasSize();
}

void Canvas::Unregister() {
  if (!registered_) return;
  registered_ = false;
  std::erase(Registry().canvases, this);
}

const std::vector<Canvas*>& Canvas::all() { return Registry().canvases; }

bool Canvas::isRootCanvas() const {
  for (const Node* n = node().parent(); n; n = n->parent())
    if (EnabledCanvasOn(*n)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const Node* n = node().parent(); n; n = n->parent())
    if (Canvas* c = EnabledCanvasOn(*n)) root = c;
  return root;
}

int Canvas::renderOrder() const {
  const Canvas* c = this;
  while (!c->isRootCanvas() && !c->overrideSorting_) {
    const Canvas* parent = nullptr;
    for (const Node* n = c->node().parent(); n && !parent; n = n->parent()) parent = EnabledCanvasOn(*n);
    if (!parent) break;
    c = parent;
  }
  return c->sortingOrder_;
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  if (root != this) return root->scaleFactor();
  if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
  if (auto* scaler = node().Get<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                      Screen::dpi());
  return scaleFactor_;
}

float Canvas::referencePixelsPerUnit() const {
  Canvas* root = rootCanvas();
  if (auto* scaler = root->node().Get<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->referencePixelsPerUnit;
  return 100.0f;
}

void Canvas::ForceUpdateCanvases() { UpdateCanvases(); }

// Screen-space root canvases cover the screen: placed at its centre, scaled to pixels.
void Canvas::Place() {
  if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) {
    if (Rect* rect = Rect::Of(node())) rect->ReleaseCanvasSize();
    return;
  }
  float factor = scaleFactor();
  Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  Rect& rect = rectTransform();
  rect.SetCanvasSize(screen / factor);
  Node& node = this->node();
  Vector3 position{screen.x * 0.5f, screen.y * 0.5f, 0};
  Quaternion rotation = Quaternion::identity;
  float unitsPerPixel = 1;
  if (renderMode() == RenderMode::ScreenSpaceCamera && worldCamera() && cameraPlacement()) {
    if (!cameraPlacement()(*this, position, rotation, unitsPerPixel)) {
      position = {screen.x * 0.5f, screen.y * 0.5f, 0};
      rotation = Quaternion::identity;
      unitsPerPixel = 1;
    }
  }
  float scale = factor * unitsPerPixel;
  if (Node* parent = node.parent()) {
    node.SetPosition(position);
    node.SetRotation(rotation);
    Vector3 lossy = parent->lossyScale();
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    node.SetLocalScale({divide(scale, lossy.x), divide(scale, lossy.y), divide(scale, lossy.z)});
  } else {
    node.SetLocalPosition(position);
    node.SetLocalRotation(rotation);
    node.SetLocalScale({scale, scale, scale});
  }
}

void Canvas::SetCameraPlacement(CameraPlacement placement) { Registry().placement = std::move(placement); }
const Canvas::CameraPlacement& Canvas::cameraPlacement() { return Registry().placement; }

float CanvasScaler::ComputeScaleFactor(Vector2 size, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ConstantPhysicalSize: {
      float screenDpi = dpi > 0 ? dpi : fallbackScreenDPI;
      return screenDpi / (defaultSpriteDPI > 0 ? defaultSpriteDPI : 96.0f);
    }
    case ScaleMode::ScaleWithScreenSize:
    default: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
      float wide = size.x / referenceResolution.x;
      float tall = size.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
          return std::min(wide, tall);
        case ScreenMatchMode::Shrink:
          return std::max(wide, tall);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
          // On a log scale, so halving one side and doubling the other gives the same factor.
          float match = Mathf::Clamp01(matchWidthOrHeight);
          float logWidth = std::log2(wide), logHeight = std::log2(tall);
          return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
        }
      }
    }
  }
}

// Template fields of "Canvas": renderMode (0 overlay, 1 camera, 2 world), sortingOrder, overrideSorting,
// planeDistance, scaleFactor, worldCamera ({"node": path, "component": type name, "Camera" when left out}).
void ReadCanvas(Canvas& canvas, const Json& j, TemplateContext& context) {
  fields::Read(j, "renderMode", canvas.renderMode_);
  fields::Read(j, "sortingOrder", canvas.sortingOrder_);
  fields::Read(j, "overrideSorting", canvas.overrideSorting_);
  fields::Read(j, "planeDistance", canvas.planeDistance_);
  fields::Read(j, "scaleFactor", canvas.scaleFactor_);
  if (auto it = j.find("worldCamera"); it != j.end() && it->is_object()) {
    std::string type = it->value("component", std::string("Camera"));
    context.ResolveNode(*it, [self = Ref<Canvas>(&canvas), type](Node* node) {
      Canvas* c = self.get();
      if (!c || !node) return;
      for (const auto& component : node->components())
        if (component->TypeName() == type) {
          c->worldCamera_ = Ref<Component>(component.get());
          return;
        }
    });
  }
}

Json Canvas::Describe(const Node& root) const {
  Json j{{"renderMode", static_cast<int>(renderMode_)},
         {"sortingOrder", sortingOrder_},
         {"overrideSorting", overrideSorting_},
         {"planeDistance", planeDistance_},
         {"scaleFactor", scaleFactor_}};
  if (Component* camera = worldCamera_.get()) {
    Json ref = fields_ui::NodeField(root, &camera->node());
    if (!ref.is_null()) {
      ref["component"] = camera->TypeName();
      j["worldCamera"] = ref;
    }
  }
  return j;
}

// Template fields of "CanvasScaler": uiScaleMode (0 constant pixel size, 1 scale with screen size,
// 2 constant physical size), referenceResolution [w, h], screenMatchMode (0 match width or height,
// 1 expand, 2 shrink), matchWidthOrHeight, scaleFactor, referencePixelsPerUnit, defaultSpriteDPI,
// fallbackScreenDPI.
void ReadCanvasScaler(CanvasScaler& scaler, const Json& j, TemplateContext&) {
  fields::Read(j, "uiScaleMode", scaler.uiScaleMode);
  fields::Read(j, "referenceResolution", scaler.referenceResolution);
  fields::Read(j, "screenMatchMode", scaler.screenMatchMode);
  fields::Read(j, "matchWidthOrHeight", scaler.matchWidthOrHeight);
  fields::Read(j, "scaleFactor", scaler.scaleFactor);
  fields::Read(j, "referencePixelsPerUnit", scaler.referencePixelsPerUnit);
  fields::Read(j, "defaultSpriteDPI", scaler.defaultSpriteDPI);
  fields::Read(j, "fallbackScreenDPI", scaler.fallbackScreenDPI);
}

Json CanvasScaler::Describe(const Node&) const {
  return Json{{"uiScaleMode", static_cast<int>(uiScaleMode)},
              {"referenceResolution", fields_ui::Vec2(referenceResolution)},
              {"screenMatchMode", static_cast<int>(screenMatchMode)},
              {"matchWidthOrHeight", matchWidthOrHeight},
              {"scaleFactor", scaleFactor},
              {"referencePixelsPerUnit", referencePixelsPerUnit},
              {"defaultSpriteDPI", defaultSpriteDPI},
              {"fallbackScreenDPI", fallbackScreenDPI}};
}

// "GraphicRaycaster" has no fields.
HALVIK_COMPONENT(Canvas, ReadCanvas);
HALVIK_COMPONENT(CanvasScaler, ReadCanvasScaler);
HALVIK_COMPONENT(GraphicRaycaster);

}  // namespace engine::ui
