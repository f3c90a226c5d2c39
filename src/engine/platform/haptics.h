#pragma once
// Haptic pulses of the device.
//
// Stand-alone: the desktop has no vibration motor; a pulse does nothing.
// FakeHaptics records every pulse.

#include <memory>
#include <vector>

namespace engine::platform {

enum class HapticStrength { Light = 0, Medium = 1, Heavy = 2 };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Impact(HapticStrength strength) = 0;

  static Haptics& Current();
  static void Use(std::shared_ptr<Haptics> haptics);  // null restores the stand-alone one
};

class StandaloneHaptics : public Haptics {
 public:
  void Impact(HapticStrength) override {}
};

class FakeHaptics : public Haptics {
 public:
  void Impact(HapticStrength strength) override { pulses_.push_back(strength); }
  const std::vector<HapticStrength>& pulses() const { return pulses_; }

 private:
  std::vector<HapticStrength> pulses_;
};

}  // namespace engine::platform
