#pragma once
// Local notifications of the device: permission, scheduling one text after so many seconds, withdrawing
// every pending one.
//
// Stand-alone: the desktop shows none; every call does nothing.
// FakeNotifications records the calls and keeps the pending set as the device would.

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class Notifications {
 public:
  virtual ~Notifications() = default;
  virtual void Register() = 0;
  virtual void Schedule(const std::string& text, float waitSeconds) = 0;
  virtual void ClearAll() = 0;

  static Notifications& Current();
  static void Use(std::shared_ptr<Notifications> notifications);  // null restores the stand-alone one
};

class StandaloneNotifications : public Notifications {
 public:
  void Register() override {}
  void Schedule(const std::string&, float) override {}
  void ClearAll() override {}
};

class FakeNotifications : public Notifications {
 public:
  struct Pending {
    std::string text;
    float waitSeconds;
  };
  void Register() override { ++registerCount_; }
  void Schedule(const std::string& text, float waitSeconds) override { pending_.push_back({text, waitSeconds}); }
  void ClearAll() override {
    ++clearCount_;
    pending_.clear();
  }

  const std::vector<Pending>& pending() const { return pending_; }
  int registerCount() const { return registerCount_; }
  int clearCount() const { return clearCount_; }

 private:
  std::vector<Pending> pending_;
  int registerCount_ = 0;
  int clearCount_ = 0;
};

}  // namespace engine::platform
