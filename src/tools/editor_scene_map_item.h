#pragma once
// One entry of the editor's segment list: the segment's name over a preview of it (its rigid bodies
// removed, so a long list costs no physics); a press on the entry raises onClick. Layout
// "UI/Prefabs/EditorScene/EditorSceneMapItem": the entry's own node (canvas group, ScrollRectDrag, so a
// drag still scrolls the list), "bg", "name" and "mapNode", the preview's parent.

#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "framework/ui_binding.h"

namespace halvik {

class EditorSceneMapItem : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/EditorScene/EditorSceneMapItem";

  // The segment's asset path, "Entities/Map/Segments/{theme}/{name}".
  std::string filePath;
  engine::Event<EditorSceneMapItem&> onClick;

  // Starts loading the preview; the name shows and the press binds once it has arrived.
  void Init(const std::string& path);
  void OnClick() { onClick.Invoke(*this); }
  // The scene makes its items itself.
  static EditorSceneMapItem* Create(engine::Node& parent, const std::string& path);

  HALVIK_VV(bg)
  HALVIK_VV(name)
  HALVIK_VV(mapNode)
};

}  // namespace halvik
