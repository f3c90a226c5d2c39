/*
 * Fills one list entry from a segment path: Init starts an asynchronous load whose completion
 * hangs up the preview, writes the label and connects the press to OnClick, which hands the entry
 * itself to its listeners.
 */
#include "tools/editor_scene_map_item.h"

#include "engine/assets.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/physics/rigid_body.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "framework/scroll_rect_drag.h"

namespace halvik {

void EditorSceneMapItem::Init(const std::string& path) {
  // Stored before the load starts, because the callback takes the label from it.
  filePath = path;
  auto load = engine::Assets::LoadAsync<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(path));
  // An entry can be destroyed while its preview loads, for instance by a theme change; the Ref
  // then yields null and the result is dropped.
  load->OnCompleted([self = engine::Ref<EditorSceneMapItem>(this)](auto& done) {
    EditorSceneMapItem* item = self.get();
    engine::Node* parent = item ? item->vvmapNode().get() : nullptr;
    if (!parent || !done.result()) return;
    engine::Node& preview = engine::Templates::Instantiate(*done.result(), parent);
    HalvikUtils::AddChild(preview, parent, engine::Vector3::zero, engine::Quaternion::Euler(-45, 0, 0),
                          engine::Vector3::one);
    // A preview only shows the segment: no physics moves it.
    for (engine::RigidBody* body : preview.GetAllInChildren<engine::RigidBody>(true)) engine::DestroyImmediate(body);
    if (engine::Node* label = item->vvname().get())
      if (auto* text = label->Get<engine::ui::Text>()) {
        // "Entities/Map/Segments/Snow/Curve" shows as "Curve"; a path without a slash shows whole.
        const std::size_t slash = item->filePath.find_last_of('/');
        text->SetText(slash == std::string::npos ? item->filePath : item->filePath.substr(slash + 1));
      }
    if (auto* press = item->node().Get<ScrollRectDrag>()) press->onClick.Add(*item, [item] { item->OnClick(); });
  });
}

EditorSceneMapItem* EditorSceneMapItem::Create(engine::Node&, const std::string&) { return nullptr; }

HALVIK_COMPONENT(EditorSceneMapItem, engine::fields::None());

}  // namespace halvik
