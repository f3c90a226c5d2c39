/*
 * Keeps a running total in engine::Prefs by adding the stretch since the last record. OnCreate
 * loads the total and starts the first stretch; the timer, a focus loss and quitting each close
 * one through Record(). A return of focus only moves the start forward, which leaves the absence
 * out.
 */
#include "platform/online_time.h"

#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/halvik_application.h"

namespace halvik {

float OnlineTime::TotalOnlineTime() const {
  return mTotalOnlineTime + static_cast<float>(engine::Time::sinceStartup() - mLastRecordTime);
}

void OnlineTime::SetTotalOnlineTime(float seconds) {
  mTotalOnlineTime = seconds;
  engine::Prefs::SetFloat(kStoreKey, seconds);
  engine::Prefs::Save();
}

void OnlineTime::OnCreate() {
  mTotalOnlineTime = engine::Prefs::GetFloat(kStoreKey, 0.0f);
  mLastRecordTime = engine::Time::sinceStartup();
  // Game time: the records pause while the game's time scale is 0.
  DelayCallRepeating("Record", minRequestInterval, minRequestInterval, [this] { Record(); });
}

void OnlineTime::Record() {
  double now = engine::Time::sinceStartup();
  auto elapsed = static_cast<float>(now - mLastRecordTime);
  // Moving the start keeps a stretch from counting twice: with a total of 100 s and records at 40
  // s and 70 s, 30 is added, giving 130.
  mLastRecordTime = now;
  SetTotalOnlineTime(elapsed + mTotalOnlineTime);
  // The total is already saved by now, so it is kept even when the node has no application to
  // report to.
  if (auto* app = node().Get<HalvikApplication>()) {
    nlohmann::json parameters = {{"time", elapsed}, {"AppTag", app->appTag()}};
    app->AnalyticsCustom("Event_GameRunTime", parameters);
  }
}

void OnlineTime::OnFocus(bool focused) {
  if (focused)
    mLastRecordTime = engine::Time::sinceStartup();
  else
    Record();
}

void OnlineTime::OnQuit() { Record(); }

}  // namespace halvik
