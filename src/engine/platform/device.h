#pragma once
// Facts about the device the game runs on.
//
// Stand-alone: the identifier is a random one made for this install and kept in the persistent data
// folder; model and system come from the kernel; the network counts as reachable.
// FakeDevice answers whatever the test sets.

#include <memory>
#include <string>

namespace engine::platform {

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string UniqueIdentifier() = 0;
  virtual std::string Model() = 0;
  virtual std::string OperatingSystem() = 0;
  // The network is reached through a local network (Wi-Fi or cable) rather than a carrier.
  virtual bool ReachableViaLocalNetwork() = 0;

  static Device& Current();
  static void Use(std::shared_ptr<Device> device);  // null restores the stand-alone one
};

class StandaloneDevice : public Device {
 public:
  std::string UniqueIdentifier() override;
  std::string Model() override;
  std::string OperatingSystem() override;
  bool ReachableViaLocalNetwork() override { return true; }

 private:
  std::string id_;
};

class FakeDevice : public Device {
 public:
  std::string UniqueIdentifier() override { return uniqueIdentifier; }
  std::string Model() override { return model; }
  std::string OperatingSystem() override { return operatingSystem; }
  bool ReachableViaLocalNetwork() override { return localNetwork; }

  std::string uniqueIdentifier = "fake-device";
  std::string model = "Fake Phone";
  std::string operatingSystem = "Android OS 13";
  bool localNetwork = true;
};

}  // namespace engine::platform
