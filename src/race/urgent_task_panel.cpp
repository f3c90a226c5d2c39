/*
 * Plays a timed banner that gives way to a small badge, then keeps the badge's counter in step
 * with the task's events and pays out at the end. Init creates the task and queues the whole intro
 * at once as delayed tweens; the last of them reveals the badge. Excute and TakeRewards both work
 * on that task and do nothing before Init has run.
 */
#include "race/urgent_task_panel.h"

#include <string>
#include <utility>
#include <vector>

#include "data/world_tables.h"
#include "engine/node.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "progression/game_manager.h"
#include "progression/task_manager.h"

namespace halvik {
namespace {

constexpr float kSlideTime = 0.3f;
constexpr float kStampDelay = 0.3f;
constexpr float kStampFade = 0.15f;
constexpr float kStampGrow = 0.6f;

}  // namespace

UrgentTaskPanel& UrgentTaskPanel::Create(const UrgentTaskTemplate& tmpl) {
  engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
  UrgentTaskPanel& panel =
      HalvikUtils::Instantiate(kLayout, canvas ? &canvas->node() : nullptr).Add<UrgentTaskPanel>();
  panel.Init(tmpl);
  return panel;
}

// Defined here, where UrgentTask is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
UrgentTaskPanel::UrgentTaskPanel() = default;
UrgentTaskPanel::~UrgentTaskPanel() = default;

// Each loop lasts one second and carries on from where the last ended: starting at 0 with speed 2,
// x runs from 0 to 2, then from 2 to 4. A negative speed scrolls the other way. The setter checks
// its handle because the image may be destroyed while the endless tween runs.
void UrgentTaskPanel::FlowEffect(RawImage& image, float speed) {
  engine::Ref<RawImage> handle(image);
  const float start = image.uvRect().x;
  engine::Tween::To([start] { return start; },
                    [handle](float x) {
                      if (!handle) return;
                      engine::Rect uv = handle->uvRect();
                      handle->SetUvRect(engine::Rect(x, 0, uv.width, uv.height));
                    },
                    speed, 1)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental)
      .SetTarget(image);
}

// All of the intro runs on game time.
void UrgentTaskPanel::Init(const UrgentTaskTemplate& tmpl) {
  FlowEffect(*vvline1_RawImage(), 2);
  FlowEffect(*vvline2_RawImage(), -3);
  mUrgentTask = std::make_unique<UrgentTask>(tmpl);

  vvdesc_Text()->SetText(mUrgentTask->description());
  vvicon_Image()->SetSprite(PanexAtlas::GetSprite(tmpl.icon));
  engine::Ref<Text> progress = vvprogress_Text();
  progress->SetText(mUrgentTask->progress());
  // Only the text is switched off, so an event counted during the intro still updates it and the
  // right number appears with the badge.
  progress->SetEnabled(false);
  engine::Ref<RawImage> stamp = vvgetted_RawImage();
  engine::Color stampColor = stamp->color();
  // The stamp starts transparent but keeps its own colour; completion later fades only the alpha
  // in.
  stampColor.a = 0;
  stamp->SetColor(stampColor);
  vvthumbnail()->SetLocalScale(engine::Vector3::zero);

  engine::Ref<engine::ui::Rect> left = vvleft_Rect();
  engine::Ref<engine::ui::Rect> right = vvright_Rect();
  engine::Ref<engine::Node> desc = vvdesc();
  // The left half starts kSlide to the left of its place and settles at x = 0; on leaving it goes
  // on to +1200. The right half mirrors it, from the right to -1200.
  left->SetAnchoredPosition(left->anchoredPosition() - engine::Vector2(kSlide, 0));
  engine::Tween::AnchorPosX(*left, 0, kSlideTime).SetEase(engine::Ease::OutSine);
  right->SetAnchoredPosition(right->anchoredPosition() + engine::Vector2(kSlide, 0));
  engine::Tween::AnchorPosX(*right, 0, kSlideTime).SetEase(engine::Ease::OutSine);
  desc->SetLocalScale(engine::Vector3::zero);
  engine::Tween::Scale(*desc, 1, kSlideTime);

  // The halves leave crossing each other.
  engine::Tween::AnchorPosX(*left, kSlide, kSlideTime).SetEase(engine::Ease::InSine).SetDelay(kHold);
  engine::Tween::Scale(*desc, 0, kSlideTime).SetEase(engine::Ease::InSine).SetDelay(kHold);
  // The panel may be gone when the banner leaves, so the completion holds a reference and checks
  // it.
  engine::Ref<UrgentTaskPanel> self(this);
  // The three leaving tweens share one delay and one duration, so the end of this one, at 2.3 s,
  // marks the end of all three.
  engine::Tween::AnchorPosX(*right, -kSlide, kSlideTime).SetEase(engine::Ease::InSine).SetDelay(kHold).OnComplete([self] {
    if (!self) return;
    engine::Tween::Scale(*self->vvthumbnail(), 1, kSlideTime).SetEase(engine::Ease::OutBack);
    engine::Ref<engine::Node> counter = self->vvprogress();
    self->vvprogress_Text()->SetEnabled(true);
    counter->SetLocalScale(engine::Vector3(2, 2, 2));
    engine::Tween::Scale(*counter, 1, kSlideTime).SetEase(engine::Ease::OutBounce);
    if (engine::Ref<engine::Node> entry = self->vventry()) engine::Destroy(*entry);
  });
}

// Events the task does not count return at once, without moving the counter.
void UrgentTaskPanel::Excute(UrgentTaskType type) {
  if (!mUrgentTask || !mUrgentTask->Excute(type)) return;
  engine::Ref<engine::Node> counter = vvprogress();
  // Stops a punch still running from the previous event, so two quick events do not turn the
  // counter together.
  engine::Tween::Kill(*counter);
  engine::Tween::PunchRotation(*counter, {0, 0, 16}, 1, 10, 1);
  vvprogress_Text()->SetText(mUrgentTask->progress());
  if (mUrgentTask->state != UrgentTask::State::completed) return;

  // The stamp takes the counter's place: after 0.3 s it fades in until 0.45 s and grows until 0.9
  // s.
  counter->SetActive(false);
  engine::Ref<RawImage> stamp = vvgetted_RawImage();
  engine::Tween::Fade(*stamp, 1, kStampFade).SetDelay(kStampDelay);
  engine::Ref<engine::Node> stampNode = vvgetted();
  stampNode->SetLocalScale(engine::Vector3::zero);
  engine::Tween::Scale(*stampNode, 1, kStampGrow).SetEase(engine::Ease::OutBounce).SetDelay(kStampDelay);
}

// Does not mark the task as paid, so a second call on a completed task would add the gems again;
// the caller has to keep it to one call. An unfinished task pays nothing but is still tracked.
void UrgentTaskPanel::TakeRewards() {
  if (!mUrgentTask) return;
  const UrgentTaskTemplate& tmpl = *mUrgentTask->template_;
  engine::Ref<engine::Node> badge = vvthumbnail();
  // The parameters view their texts: this one must outlive the call.
  const std::string progress = mUrgentTask->progress();
  std::vector<std::pair<std::string, GameManager::TrackValue>> parameters;
  if (mUrgentTask->state == UrgentTask::State::completed) {
    GameManager::FlyGemFrom(*badge);
    GameManager::AddGem(tmpl.gemRewardCount, "UrgentTask");
    parameters.emplace_back("result", "success");
    parameters.emplace_back("percentage", 1);
  } else {
    parameters.emplace_back("result", "fail");
    // The share of the target reached, for example 3 of 5 gives 0.6; a target of 0 gives 0 instead
    // of a division by zero.
    parameters.emplace_back("percentage", tmpl.value > 0 ? static_cast<float>(mUrgentTask->instanceValue) /
                                                               static_cast<float>(tmpl.value)
                                                         : 0.0f);
  }
  // Hides the badge's parent, and with it whatever else hangs there, after the gems have taken off
  // from the badge.
  if (engine::Node* holder = badge->parent()) holder->SetActive(false);
  parameters.emplace_back("percentage_desc", progress);
  GameManager::Track("gt_urgent_task", parameters);
}

}  // namespace halvik
