/*
 * Provides the process-wide Device object and the stand-alone answers about this machine. The
 * identifier comes from memory, then from the device-id file, and is generated only when neither
 * holds one. Model and system are asked of uname on each call, with a fixed text if it fails.
 */
#include "engine/platform/device.h"

#include <sys/utsname.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/reset_registry.h"

namespace engine::platform {
namespace {

std::shared_ptr<Device>& Installed() {
  static std::shared_ptr<Device> device;
  return device;
}

bool IsIdentifier(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

Device& Device::Current() {
  auto& device = Installed();
  if (!device) device = std::make_shared<StandaloneDevice>();
  return *device;
}

void Device::Use(std::shared_ptr<Device> device) { Installed() = std::move(device); }

namespace {
// A test's fake goes with the engine's reset; the stand-alone implementation serves again.
const ResetRegistration kReset("platform::Device", [] { Device::Use(nullptr); });
}  // namespace

std::string StandaloneDevice::UniqueIdentifier() {
  if (!id_.empty()) return id_;
  auto file = App::DataDir() / "device-id";
  {
    std::ifstream in(file);
    std::string stored;
    // Reads the first word only, which drops the newline. A text that is not 32 lowercase hex
    // digits is ignored and overwritten below.
    if (in >> stored && IsIdentifier(stored)) return id_ = stored;
  }
  std::random_device entropy;
  std::ostringstream text;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Zero padding keeps each part at 8 digits (42 gives "0000002a"), so four parts make the 32
    // that IsIdentifier demands on the next start.
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(entropy()));
    text << part;
  }
  id_ = text.str();
  std::ofstream out(file, std::ios::trunc);
  out << id_ << '\n';
  // The new identifier still serves this object, but without a stored copy the next start makes a
  // different one.
  if (!out) Log::Warning("device: could not keep the device identifier");
  return id_;
}

std::string StandaloneDevice::Model() {
  utsname name{};
  if (uname(&name) != 0) return "PC";
  return std::string("PC ") + name.machine;
}

std::string StandaloneDevice::OperatingSystem() {
  utsname name{};
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release;
}

}  // namespace engine::platform
