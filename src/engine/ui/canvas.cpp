/*
 * Keeps the list of registered canvases and works out how each is sized, scaled, placed and
 * ordered. Questions about nesting walk up the parent nodes and count only canvases that are
 * enabled and not about to be destroyed, so disabling an outer canvas can make an inner one a
 * root. Place builds on this: it takes the scale factor, from an enabled CanvasScaler if the node
 * has one, and sets the canvas size and the node's transform from it. The registry also holds the
 * single camera placement function that all canvases share.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/screen.h"
#include "engine/template_fields.h"
#include "engine/ui/canvas_update.h"

namespace engine::ui {
namespace {

struct CanvasRegistry {
  std::vector<Canvas*> canvases;
  std::uint64_t next = 1;
  Canvas::CameraPlacement placement;
};

// Built on first use, so it is ready even if a canvas is created during static initialisation.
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

// Covers a canvas that goes away without OnDestroy; otherwise the registry would keep a dangling
// pointer. After OnDestroy this does nothing.
Canvas::~Canvas() { Unregister(); }

void Canvas::OnCreate() {
  UIBehaviour::OnCreate();
  // A repeated OnCreate must not list the canvas twice or give it a new index.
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

// This is the live list, so creating or destroying a canvas while walking it invalidates the
// iterators.
const std::vector<Canvas*>& Canvas::all() { return Registry().canvases; }

bool Canvas::isRootCanvas() const {
  for (const Node* n = node().parent(); n; n = n->parent())
    if (EnabledCanvasOn(*n)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Goes on to the top instead of stopping at the first canvas found, so the outermost one wins.
  for (const Node* n = node().parent(); n; n = n->parent())
    if (Canvas* c = EnabledCanvasOn(*n)) root = c;
  return root;
}

// Climbs to the nearest canvas that sets its own order, or to the root. A nested canvas with order
// 5 under a root with order 2 draws at 2, and at 5 once it overrides sorting.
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
  // Nested canvases share the root's factor. The call goes one level deep, since the root is its
  // own root.
  if (root != this) return root->scaleFactor();
  // Comes before the scaler, which therefore has no effect on a world canvas.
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
  // World and nested canvases keep their own size and transform, so a size set while this was a
  // screen root is given back.
  if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) {
    if (Rect* rect = Rect::Of(node())) rect->ReleaseCanvasSize();
    return;
  }
  float factor = scaleFactor();
  Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  Rect& rect = rectTransform();
  // Size and scale cancel out: a 1920 by 1080 screen at factor 2 gets a 960 by 540 canvas, drawn
  // at scale 2.
  rect.SetCanvasSize(screen / factor);
  Node& node = this->node();
  Vector3 position{screen.x * 0.5f, screen.y * 0.5f, 0};
  Quaternion rotation = Quaternion::identity;
  float unitsPerPixel = 1;
  if (renderMode() == RenderMode::ScreenSpaceCamera && worldCamera() && cameraPlacement()) {
    // The function writes into these variables and may have changed some before returning false,
    // so all three go back to the overlay values.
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
    // Only local scale can be set, so the parent's scale is divided out: a wanted scale of 1 under
    // a parent at 2 becomes 0.5. A parent axis at 0 can't be divided out and leaves the scale as
    // it is.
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
      // A screen that reports no density uses the fallback; at 192 dpi against a default of 96 the
      // factor is 2.
      float screenDpi = dpi > 0 ? dpi : fallbackScreenDPI;
      return screenDpi / (defaultSpriteDPI > 0 ? defaultSpriteDPI : 96.0f);
    }
    case ScaleMode::ScaleWithScreenSize:
    default: {
      // Keeps the divisions below from meeting a zero, and the logarithms from a negative ratio.
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
      float wide = size.x / referenceResolution.x;
      float tall = size.y / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
          // The smaller ratio leaves the canvas at least as large as the reference on both sides.
          // For ratios 2 and 1 the factor is 1; Shrink would take 2, so neither side exceeds the
          // reference.
          return std::min(wide, tall);
        case ScreenMatchMode::Shrink:
          return std::max(wide, tall);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
          // On a log scale, so halving one side and doubling the other gives the same factor.
          float match = Mathf::Clamp01(matchWidthOrHeight);
          float logWidth = std::log2(wide), logHeight = std::log2(tall);
          // With ratios 2 and 0.5 and a match of 0.5, the logs are 1 and -1, their middle is 0 and
          // the factor is 1; a plain average would give 1.25.
          return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
        }
      }
    }
  }
}

// renderMode: 0 overlay, 1 camera, 2 world. worldCamera: {"node": path, "component": type name,
// "Camera" when left out}.
const FieldList& Canvas::TemplateFields() {
  static const FieldList list{
      fields::Member("renderMode", &Canvas::renderMode_),
      fields::Member("sortingOrder", &Canvas::sortingOrder_),
      fields::Member("overrideSorting", &Canvas::overrideSorting_),
      fields::Member("planeDistance", &Canvas::planeDistance_),
      fields::Member("scaleFactor", &Canvas::scaleFactor_),
      fields::Custom<Canvas>(
          "worldCamera",
          [](Canvas& canvas, const Json& j, const std::string& key, TemplateContext& context) {
            const Json& field = fields::Field(j, key);
            if (!field.is_object()) return;
            std::string type = field.value("component", std::string("Camera"));
            // The callback holds a Ref and its own copy of the type name, so it doesn't depend on
            // this call's locals, and it checks that the canvas is still there.
            context.ResolveNode(field, [self = Ref<Canvas>(&canvas), type](Node* node) {
              Canvas* c = self.get();
              if (!c || !node) return;
              for (const auto& component : node->components())
                if (component->TypeName() == type) {
                  // The first component whose type name matches is taken; with no match the camera
                  // stays as it was.
                  c->worldCamera_ = Ref<Component>(component.get());
                  return;
                }
            });
          },
          [](const Canvas& canvas, const Node& root) {
            Component* camera = canvas.worldCamera_.get();
            if (!camera) return Json();
            Json ref = fields::NodeRef(root, &camera->node());
            // Writes the type name even when it is "Camera", in the same form the reader above
            // accepts.
            if (!ref.is_null()) ref["component"] = camera->TypeName();
            return ref;
          }),
  };
  return list;
}

Json Canvas::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// uiScaleMode: 0 constant pixel size, 1 scale with screen size, 2 constant physical size.
// screenMatchMode: 0 match width or height, 1 expand, 2 shrink.
const FieldList& CanvasScaler::TemplateFields() {
  static const FieldList list{
      fields::Member("uiScaleMode", &CanvasScaler::uiScaleMode),
      fields::Member("referenceResolution", &CanvasScaler::referenceResolution),
      fields::Member("screenMatchMode", &CanvasScaler::screenMatchMode),
      fields::Member("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight),
      fields::Member("scaleFactor", &CanvasScaler::scaleFactor),
      fields::Member("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit),
      fields::Member("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI),
      fields::Member("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI),
  };
  return list;
}

Json CanvasScaler::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// A raycaster has no fields.
Json GraphicRaycaster::Describe(const Node&) const { return Json::object(); }

HALVIK_COMPONENT(Canvas, Canvas::TemplateFields());
HALVIK_COMPONENT(CanvasScaler, CanvasScaler::TemplateFields());
HALVIK_COMPONENT(GraphicRaycaster, fields::None());

}  // namespace engine::ui
