#pragma once
// Application-wide events that parts holding no reference to each other use across scenes. Listeners run
// in the order added, on the main thread; one added with an owner component is skipped once that
// component is destroyed.

#include "engine/event.h"

namespace halvik {

class EventController {
 public:
  // The grade index whose reward was claimed.
  static inline engine::Event<int> getGradeRewardEvent;
  // True stops the follow camera, false resumes it.
  static inline engine::Event<bool> stopFollowCameraEvent;
  static inline engine::Event<bool> sdkLoginResultEvent;
  // True when the reward was earned.
  static inline engine::Event<bool> rewardVideoWatchOverEvent;
  static inline engine::Event<> adsVideoCloseEvent;
  static inline engine::Event<> getSideBarRewardEvent;
  // Today's number of daily-gift videos watched.
  static inline engine::Event<int> getDailyGiftRewardEvent;
  // New-player gift videos watched (3 after buying the gift with gems).
  static inline engine::Event<int> getNewGiftRewardEvent;

  // Drops every listener of every event (tests).
  static void RemoveAllListeners() {
    getGradeRewardEvent.RemoveAll();
    stopFollowCameraEvent.RemoveAll();
    sdkLoginResultEvent.RemoveAll();
    rewardVideoWatchOverEvent.RemoveAll();
    adsVideoCloseEvent.RemoveAll();
    getSideBarRewardEvent.RemoveAll();
    getDailyGiftRewardEvent.RemoveAll();
    getNewGiftRewardEvent.RemoveAll();
  }
};

}  // namespace halvik
