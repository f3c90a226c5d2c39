#pragma once
// The player's total time in the game across runs, on the application root: recorded every 30 s of game
// time, at every focus loss and at quit, and reported as the analytics event "Event_GameRunTime". Time
// spent outside the game (between a focus loss and its return) is not counted. Durations are real time
// since start-up.

#include "engine/component.h"

namespace halvik {

class OnlineTime : public engine::Component {
 public:
  static constexpr int minRequestInterval = 30;
  static constexpr const char* kStoreKey = "_obrin_total_online_time_";

  // Seconds: the stored total plus the real time since the last record.
  float TotalOnlineTime() const;

  void OnCreate() override;
  void OnFocus(bool focused) override;
  void OnQuit() override;

 private:
  void SetTotalOnlineTime(float seconds);
  void Record();

  float mTotalOnlineTime = 0;
  double mLastRecordTime = 0;
};

}  // namespace halvik
