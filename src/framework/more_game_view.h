#pragma once
// Shows one ready cross-promotion group on a node that carries a button: the direct children "Title" and
// "Description" get the ad's texts, and "VideoPlayer" (a raw image) gets a render target of its size for
// the video. A tap opens the store page. While it lives it is the only view; when it goes, its group
// fetches again.

#include <memory>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/render/render_texture.h"
#include "framework/more_game_group.h"

namespace halvik {

class MoreGameView : public engine::Component {
 public:
  static inline engine::Ref<MoreGameView> live;
  static inline engine::Event<MoreGameGroup&> onDisplay;
  static inline engine::Event<MoreGameGroup&> onClick;

  MoreGameGroup* group() const { return group_.get(); }
  const std::shared_ptr<engine::RenderTexture>& renderTarget() const { return renderTarget_; }
  // The cached video the view plays; no video decoder exists in this build, so nothing moves on it.
  const std::string& videoPath() const { return videoPath_; }

  // Shows the group (counting the display); the node must carry a button.
  void SetGroup(MoreGameGroup& group);
  // Opens the store page and raises onClick.
  void Click();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Ref<MoreGameGroup> group_;
  std::shared_ptr<engine::RenderTexture> renderTarget_;
  std::string videoPath_;
};

}  // namespace halvik
