/*
 * Claims completed tasks in a chain: SetTaskNode draws a row, Refresh sees the completed state and
 * calls StartClaim, and the end of its tween calls FinishClaim, which pays and reports to the
 * popup. The popup answers the two row events by locking or unlocking its close button, saving and
 * redrawing its buttons. Rows hold raw task pointers, so drawing, claiming and completing first
 * look the task up in TaskManager. The countdown and the refresh video both lead to RefreshTasks,
 * which resets the set and rebinds the rows.
 */
#include "features/task_box.h"

#include <algorithm>
#include <utility>

#include "data/feature_tables.h"
#include "engine/math/color.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "home/popup_loader.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/task_manager.h"

namespace halvik {

namespace {

constexpr engine::Color32 kTextColor{83, 85, 123, 255};
constexpr engine::Color32 kRowColor{223, 223, 227, 255};
constexpr engine::Color32 kClaimedColor{61, 205, 63, 255};

// An empty ref is skipped, so a layout may leave the node out.
void SetShown(const engine::Ref<engine::Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

// TaskBoxItem

void TaskBoxItem::OnCreate() { vvcomplete_CustomButton()->onClick.Add(this, &TaskBoxItem::OnPressComplete); }

void TaskBoxItem::SetTaskNode(TaskNode* node) {
  // Setting the same task again leaves a running claim and its tween alone and only redraws the
  // row.
  if (node != taskNode_) {
    // A row given a new task drops the claim of the old one.
    fill_.Kill();
    claiming_ = false;
  }
  taskNode_ = node;
  Refresh();
}

// Compares addresses only, so a pointer to a task the manager has dropped is never dereferenced.
// Null tells the caller to stop.
TaskNode* TaskBoxItem::LiveNode() const {
  TaskManager* mgr = TaskManager::Existing();
  if (!mgr || !taskNode_) return nullptr;
  for (const auto& held : mgr->taskNodes)
    if (held.get() == taskNode_) return taskNode_;
  return nullptr;
}

void TaskBoxItem::Refresh() {
  TaskNode* task = LiveNode();
  // A row without a live task keeps whatever it last showed.
  if (!task) return;
  const TaskTemplate& row = *task->template_;
  SetShown(vvcomplete(), task->state == TaskNode::State::processing);
  vvdescription_Text()->SetText(task->description());
  vvgemRewardCount_Text()->SetText(GameManager::KM(row.gemRewardCount));
  // The target is shown as a real number, which for whole targets has no fraction.
  vvprogress_Text()->SetText(engine::Format("{0}/{1}", task->instanceValue, static_cast<float>(row.value)));
  vvfillValue_Image()->SetFillAmount(task->progress);
  if (claiming_) return;  // the running claim owns the colours and the stamp
  // The stamp is hidden by scale, not by deactivating it, because FinishClaim scales it up from
  // zero. Colours and stamp are reset first since a row that showed a claimed task can be given a
  // new one.
  vvgetted()->SetLocalScale(engine::Vector3::zero);
  vvdescription_Text()->SetColor(kTextColor);
  vvgemRewardCount_Text()->SetColor(kTextColor);
  vvbg_Image()->SetColor(kRowColor);
  if (task->state == TaskNode::State::getted) {
    vvbg_Image()->SetColor(kClaimedColor);
    vvdescription_Text()->SetColor(engine::Color::white);
    vvgemRewardCount_Text()->SetColor(engine::Color::white);
    vvgetted()->SetLocalScale(engine::Vector3::one);
  } else if (task->state == TaskNode::State::completed) {
    // No press is needed: drawing a completed task is what starts its claim.
    StartClaim();
  }
}

void TaskBoxItem::StartClaim() {
  TaskNode* task = LiveNode();
  if (!task || claiming_) return;
  claiming_ = true;
  onGetTaskBegin.Invoke(*this);
  const float target = static_cast<float>(task->template_->value);
  engine::Ref<engine::ui::Image> fill = vvfillValue_Image();
  // The bar restarts from initialValue instead of the current progress. With a target of 20 and an
  // initialValue of 5 it begins at 0.25, and at a fill of 0.625 the text shows 12, the fraction
  // being cut off. A target of 0 starts the bar empty and avoids the division.
  fill->SetFillAmount(target > 0 ? static_cast<float>(task->initialValue) / target : 0.0f);
  // The tween callbacks hold refs and test them, because the row can be destroyed while the bar is
  // filling.
  engine::Ref<TaskBoxItem> self(this);
  // Game clock: the race's freeze after a death stops the claim with the world.
  fill_ = engine::Tween::FillAmount(*fill, 1.0f, 0.6f)
              .SetEase(engine::Ease::OutSine)
              .OnUpdate([self, fill, target] {
                if (!self || !fill) return;
                self->vvprogress_Text()->SetText(std::to_string(static_cast<int>(fill->fillAmount() * target)));
              })
              .OnComplete([self] {
                if (self) self->FinishClaim();
              });
}

void TaskBoxItem::FinishClaim() {
  TaskNode* task = LiveNode();
  // A task that is gone or no longer completed once the bar is full ends the claim without
  // payment.
  if (!task || task->state != TaskNode::State::completed) {
    claiming_ = false;
    return;
  }
  engine::Tween::ToColor(*vvbg_Image(), kClaimedColor, 0.3f);
  vvdescription_Text()->SetColor(engine::Color::white);
  vvgemRewardCount_Text()->SetColor(engine::Color::white);
  // The stamp waits out the 0.3 s colour fade, so it reaches full size 0.9 s after the bar is
  // full.
  engine::Tween::Scale(*vvgetted(), 1.0f, 0.6f).SetEase(engine::Ease::OutBounce).SetDelay(0.3f);
  GameManager::FlyGemFrom(node());
  // The claimed mark goes into the store before the gems, so that the save of the payment carries it.
  task->Get();
  if (TaskManager* mgr = TaskManager::Existing()) mgr->WriteArchive();
  GameManager::AddGem(task->template_->gemRewardCount, "completeTask");
  // Cleared before the event: OnGetTaskOver asks every row whether it is claiming, and this row
  // would otherwise count itself as busy and keep the close button disabled.
  claiming_ = false;
  onGetTaskOver.Invoke(*this);
}

void TaskBoxItem::OnPressComplete() {
  TaskNode* task = LiveNode();
  if (!task || task->state != TaskNode::State::processing) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickTaskComplete);
  engine::Ref<TaskBoxItem> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_complete_task, [self, task](bool watched) {
    if (!watched || !self) return;
    // The popup may have closed, or the set been refreshed, while the video played.
    TaskBox* box = self->node().GetInParent<TaskBox>();
    // The captured task is only compared here, and used further down once it proves to be the
    // row's live one.
    if ((box && box->closed()) || self->LiveNode() != task) return;
    SDKControllerBase::Track(TrackData::TrackType::dailyTaskCompletionCount);
    task->CompleteImmediate();
    // Redraws the row and, if the task is now completed, starts its claim.
    self->Refresh();
  });
}

HALVIK_COMPONENT(TaskBoxItem, engine::fields::None());

// TaskBox

void TaskBox::Create(engine::Node* parent, std::function<void()> closeCallback) {
  LoadPopup<TaskBox>(kLayout, parent, [closeCallback = std::move(closeCallback)](TaskBox& box, auto handle) {
    if (closeCallback) box.onClose.Add(closeCallback);
    // Holds the asset load until OnDestroy resets it.
    box.handle = std::move(handle);
  });
  // This channel asks for its ads here, and OnCreate leaves out its own banner call for it.
  if (PublishSettingData::channelType() == ChannelType::QuarnelWeixinMini) {
    SDKControllerBase::ShowBannerAd(true);
    SDKControllerBase::ShowNativeAd(5);
    SDKControllerBase::ShowNativeAd(6);
  }
}

void TaskBox::CreateWhenHasCompletedTask(engine::Node* parent, std::function<void()> closeCallback) {
  TaskManager& mgr = TaskManager::Instance();
  if (mgr.hasCompletedTask()) {
    Create(parent, std::move(closeCallback));
    return;
  }
  mgr.Save();
  if (closeCallback) closeCallback();
}

void TaskBox::OnCreate() {
  PopupPanel::OnCreate();
  // Active texts only, in this popup.
  for (engine::ui::Text* text : node().GetAllInChildren<engine::ui::Text>(false)) {
    const std::string& name = text->node().name();
    if (name.starts_with('@')) text->SetText(GameManager::GetText(name));
  }
  taskMgr = &TaskManager::Instance();
  items.clear();
  if (engine::Node* grid = vvgrid().get())
    for (TaskBoxItem* item : grid->GetAllInChildren<TaskBoxItem>(false)) items.push_back(item);
  for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
    // Both handlers must be in place before SetTaskNode, which can start a claim at once and raise
    // onGetTaskBegin; added later, they would miss it and the close button would stay enabled.
    // Rows beyond the number of tasks get null.
    items[i]->onGetTaskBegin.Add(this, &TaskBox::OnGetTaskBegin);
    items[i]->onGetTaskOver.Add(this, &TaskBox::OnGetTaskOver);
    items[i]->SetTaskNode(i < taskMgr->taskNodes.size() ? taskMgr->taskNodes[i].get() : nullptr);
  }
  vvclose_CustomButton()->onClick.Add(this, &TaskBox::OnPressClose);
  vvnothanks_CustomButton()->onClick.Add(this, &TaskBox::OnPressClose);
  if (engine::Node* label = HalvikUtils::FindNodeInAllChildren(vvnothanks().get(), "text"))
    if (auto* text = label->Get<Text>()) text->SetText(GameManager::GetText("@6006"));
  vvrefresh_CustomButton()->onClick.Add(this, &TaskBox::OnPressRefresh);
  if (PublishSettingData::channelType() == ChannelType::Weixin && vvnothanksBtn())
    vvnothanksBtn_CustomButton()->onClick.Add(this, &TaskBox::OnPressClose);
  // Saved after the rows are bound, so the claims started in the loop above have already read
  // initialValue.
  taskMgr->Save();
  Refresh();
  if (PublishSettingData::channelType() != ChannelType::QuarnelWeixinMini) SDKControllerBase::ShowBannerAd(false);
}

void TaskBox::OnDestroy() {
  SDKControllerBase::HideBannerAd(false);
  handle.reset();
}

// Switches the popup between two faces: while a task is unclaimed only the close button shows;
// once all are claimed the countdown, the refresh button and the second way to close replace it.
void TaskBox::Refresh() {
  const bool all = taskMgr && taskMgr->allTaskGetted();
  SetShown(vvcountdownNode(), all);
  SetShown(vvrefresh(), all);
  SetShown(vvnothanks(), all);
  SetShown(vvclose(), !all);
  // Cancelled on each pass, so repeated refreshes do not stack up several repeating calls.
  CancelDelayedCall(kCountdownCall);
  if (all) {
    // Called directly as well, because the repeating call first fires after a second and the label
    // would show old text until then.
    Countdown();
    DelayCallRepeating(kCountdownCall, 1.0f, 1.0f, [this] { Countdown(); });
  }
  // This channel closes through its own button, so the ordinary one shown above is hidden again.
  if (PublishSettingData::channelType() == ChannelType::Weixin) {
    SetShown(vvnothanksBtn(), all);
    SetShown(vvnothanks(), false);
  }
}

void TaskBox::Countdown() {
  if (closed_ || !taskMgr) return;
  if (taskMgr->canRefresh()) {
    RefreshTasks();
    return;
  }
  // Splits the seconds left: 3725 gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, shown as
  // 01:02:05.
  const int t = taskMgr->refreshRemainingTimes();
  const int hours = t / 3600;
  const int minutes = t / 60 - hours * 60;
  const int seconds = t % 60;
  engine::Ref<Text> label = vvcountdown_Text();
  label->SetText(GameManager::GetTextWithAppendText("@6002", " {0:00}:{1:00}:{2:00}", hours, minutes, seconds));
  // Placed after the text is set, because the label's preferred width depends on it. An icon 40
  // wide beside a text 120 wide goes to x = -8 - 20 - 60 = -88, so it moves with the text's width.
  if (engine::Ref<engine::ui::Rect> icon = vvcountdownIcon_Rect())
    icon->SetAnchoredPosition(
        engine::Vector2(-8.0f - icon->rect().width * 0.5f - label->preferredWidth() * 0.5f, 0.0f));
}

void TaskBox::RefreshTasks() {
  // The rows are rebound right after the reset, as their pointers belong to the old set; a
  // different task also kills a tween still running.
  taskMgr->ResetTask();
  for (std::size_t i = 0; i < items.size() && i < 3; ++i)
    items[i]->SetTaskNode(i < taskMgr->taskNodes.size() ? taskMgr->taskNodes[i].get() : nullptr);
  Refresh();
}

void TaskBox::OnPressClose() {
  if (closed_) return;
  // Set before closing, so that a countdown tick or a video result arriving meanwhile does
  // nothing.
  closed_ = true;
  CancelDelayedCall(kCountdownCall);
  Close();
}

void TaskBox::OnPressRefresh() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickTaskRefresh);
  engine::Ref<TaskBox> self(this);
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_refresh_task, [self](bool watched) {
    // One refresh per watched video, and none once the popup has closed or the set already changed.
    if (!watched || !self || self->closed_ || !self->taskMgr || !self->taskMgr->allTaskGetted()) return;
    self->RefreshTasks();
  });
}

void TaskBox::OnGetTaskBegin(TaskBoxItem&) {
  if (engine::Ref<CustomButton> close = vvclose_CustomButton()) close->SetEnabled(false);
}

void TaskBox::OnGetTaskOver(TaskBoxItem& item) {
  TaskNode* task = item.taskNode();
  if (!task) return;
  GameManager::TrackActivity(GameManager::eTrackActivityType::task, "diamond", task->template_->gemRewardCount,
                             task->template_->key);
  task->Get();
  taskMgr->ResetRefreshTime();
  // Another row may still be claiming.
  bool busy = std::any_of(items.begin(), items.end(), [](TaskBoxItem* row) { return row->claiming(); });
  if (!busy)
    if (engine::Ref<CustomButton> close = vvclose_CustomButton()) close->SetEnabled(true);
  taskMgr->Save();
  Refresh();
}

HALVIK_COMPONENT(TaskBox, engine::fields::None());

}  // namespace halvik
