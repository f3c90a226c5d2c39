#pragma once
// The daily-task popup ("UI/Prefabs/TaskPanel"): the three tasks of TaskManager, one TaskBoxItem row each
// under "grid". A completed task is claimed by its row as soon as the row is drawn (the bar fills from the
// last saved progress, then the gems are paid); a task under way can be completed by a rewarded video;
// once all three are claimed the popup counts down to the next local midnight, then swaps in the next
// three tasks, or does it at once for another video. "close" is disabled while a claim runs; "nothanks"
// ("nothanksBtn" on Weixin) closes once all are claimed. The countdown and the claim run on the game clock.
//
// A press that closes the popup is taken once; after it no row claims and no video result refreshes.

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class TaskManager;
class TaskNode;

class TaskBoxItem : public engine::Component {
 public:
  // Raised when the row's claim starts, and when its gems have been paid.
  engine::Event<TaskBoxItem&> onGetTaskBegin;
  engine::Event<TaskBoxItem&> onGetTaskOver;

  TaskNode* taskNode() const { return taskNode_; }
  // Gives the row its task and draws it; a completed task starts its claim.
  void SetTaskNode(TaskNode* node);
  bool claiming() const { return claiming_; }

  void OnCreate() override;
  void OnPressComplete();
  void Refresh();

 private:
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  void StartClaim();
  void FinishClaim();
  // The row's task while TaskManager still holds it; a refreshed set leaves the old node behind.
  TaskNode* LiveNode() const;

  HALVIK_VV(bg)
  HALVIK_VV_COMPONENT(bg, Image)
  HALVIK_VV(description)
  HALVIK_VV_COMPONENT(description, Text)
  HALVIK_VV(fillValue)
  HALVIK_VV_COMPONENT(fillValue, Image)
  HALVIK_VV(progress)
  HALVIK_VV_COMPONENT(progress, Text)
  HALVIK_VV(gemRewardCount)
  HALVIK_VV_COMPONENT(gemRewardCount, Text)
  HALVIK_VV(complete)
  HALVIK_VV_COMPONENT(complete, CustomButton)
  HALVIK_VV(getted)

  TaskNode* taskNode_ = nullptr;
  bool claiming_ = false;
  engine::Tween fill_;

  friend class TaskBox;
};

class TaskBox : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/TaskPanel";
  static constexpr const char* kCountdownCall = "TaskBoxCountdown";

  // Loads the layout and opens the popup under `parent` (the root canvas when null) with `closeCallback`
  // on onClose.
  static void Create(engine::Node* parent, std::function<void()> closeCallback);
  // Create when some task waits to be claimed; otherwise the progress is saved and `closeCallback` runs
  // at once, without a popup.
  static void CreateWhenHasCompletedTask(engine::Node* parent, std::function<void()> closeCallback);

  TaskManager* taskMgr = nullptr;
  std::vector<TaskBoxItem*> items;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override;
  void OnPressClose();
  void OnPressRefresh();
  void Refresh();
  bool closed() const { return closed_; }

 private:
  using Text = engine::ui::Text;
  void Countdown();
  void RefreshTasks();
  void OnGetTaskBegin(TaskBoxItem& item);
  void OnGetTaskOver(TaskBoxItem& item);

  HALVIK_VV(grid)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(refresh)
  HALVIK_VV_COMPONENT(refresh, CustomButton)
  HALVIK_VV(nothanks)
  HALVIK_VV_COMPONENT(nothanks, CustomButton)
  HALVIK_VV(nothanksBtn)
  HALVIK_VV_COMPONENT(nothanksBtn, CustomButton)
  HALVIK_VV(countdownNode)
  HALVIK_VV(countdownIcon)
  HALVIK_VV_PLACEMENT(countdownIcon)
  HALVIK_VV(countdown)
  HALVIK_VV_COMPONENT(countdown, Text)
  HALVIK_VV_PLACEMENT(countdown)

  bool closed_ = false;
};

}  // namespace halvik
