/*
 * Binds one ready group to a node's button, texts and video image for as long as the view lives.
 * OnCreate claims the static live slot, SetGroup marks the group as displayed and fills the node,
 * and Click opens the store page and tells the listeners. OnDestroy gives back the slot, the group
 * and the render texture.
 */
#include "framework/more_game_view.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"

namespace halvik {

namespace {

// Store pages open in the browser or the store; any other scheme from the server is refused.
bool OpenableAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 9)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 || lower.rfind("market://", 0) == 0;
}

const engine::ResetRegistration kReset("MoreGameView", [] {
  MoreGameView::onDisplay.RemoveAll();
  MoreGameView::onClick.RemoveAll();
});

}  // namespace

void MoreGameView::OnCreate() { live = engine::Ref<MoreGameView>(this); }

void MoreGameView::SetGroup(MoreGameGroup& group) {
  group_ = engine::Ref<MoreGameGroup>(&group);
  group.Show();
  auto* button = node().Get<engine::ui::Button>();
  if (!button) throw engine::NullReference("NullReference: a cross-promotion view needs a button on its node");
  button->onClick.Add(*this, [this] { Click(); });
  // The texts are optional and skipped when missing, while the button and the raw image are
  // required and throw.
  for (const char* name : {"Description", "Title"}) {
    engine::Node* child = HalvikUtils::FindNodeByName(&node(), name);
    auto* text = child ? child->Get<engine::ui::Text>() : nullptr;
    if (text) text->SetText(name[0] == 'T' ? group.material.title : group.material.description);
  }
  engine::Node* player = HalvikUtils::FindNodeByName(&node(), "VideoPlayer");
  auto* image = player ? player->Get<engine::ui::RawImage>() : nullptr;
  if (!image) throw engine::NullReference("NullReference: a cross-promotion view needs a \"VideoPlayer\" raw image");
  engine::Vector2 size = image->rectTransform().size();
  // Fractions are cut off and a side below 1 is raised to 1: 320.7 by 0.4 gives 320 by 1.
  renderTarget_ = engine::RenderTexture::GetTemporary(std::max(1, static_cast<int>(size.x)),
                                                      std::max(1, static_cast<int>(size.y)));
  image->SetTexture(renderTarget_);
  image->SetColor(engine::Color::white);
  videoPath_ = group.material.videoFilePath;
}

void MoreGameView::Click() {
  MoreGameGroup* group = group_.get();
  if (!group) return;
  if (OpenableAddress(group->material.url)) {
    engine::App::OpenURL(group->material.url);
  } else {
    engine::Log::Warning("moregame: the store address has a scheme that is not opened");
  }
  // Listeners hear of the tap even when the address was refused.
  onClick.Invoke(*group);
}

void MoreGameView::OnDestroy() {
  if (live.get() == this) live.reset();
  // Free makes the group's next OnUpdate fetch again, and that fetch checks the display limit
  // before the group can become Completed.
  if (MoreGameGroup* group = group_.get()) group->state = MoreGameState::Free;
  if (renderTarget_) engine::RenderTexture::ReleaseTemporary(renderTarget_);
  renderTarget_.reset();
}

}  // namespace halvik
