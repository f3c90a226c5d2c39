/*
 * Settles a group for a named experiment, by reusing the stored one or drawing by weight, and
 * keeps it in an in-memory list. Reads consult that list and not the store, so a Set or Fixed call
 * must come first in each run.
 */
#include "platform/ab_test_manager.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/reset_registry.h"
#include "platform/sdk_controller.h"

namespace halvik {

namespace {
const engine::ResetRegistration kReset("ABTestManager", &ABTestManager::Clear);
}  // namespace

std::string ABTestManager::autoName() { return "v" + engine::App::Version(); }

void ABTestManager::Set(int variantCount) { Set(autoName(), variantCount); }

void ABTestManager::Set(const std::string& name, int variantCount) {
  // A count of 3 becomes the weights 1, 1, 1; zero or less becomes an empty list, which cannot be
  // drawn from.
  SetWithWeights(name, std::vector<int>(static_cast<std::size_t>(std::max(variantCount, 0)), 1));
}

void ABTestManager::SetWithWeights(const std::vector<int>& weights) { SetWithWeights(autoName(), weights); }

void ABTestManager::SetWithWeights(const std::string& name, const std::vector<int>& weights) {
  std::string key = "abtest_" + name;
  if (SDKControllerBase::HasKey(key)) {
    int stored = SDKControllerBase::GetInt(key);
    // Put before the range check, so the stored group still applies in this run if bad weights
    // stop the redraw.
    Put(name, stored);
    if (stored >= 0 && stored < static_cast<int>(weights.size())) return;  // the install keeps its group
  }
  long long total = 0;
  for (int weight : weights) {
    // Once negative, the total stays at -1, so later weights cannot hide a bad one.
    if (weight < 0) total = -1;
    if (total >= 0) total += weight;
  }
  if (weights.empty() || total <= 0 || total > std::numeric_limits<int>::max()) {
    engine::Log::Error("ABTestManager.SetWithWeights(" + name + "): the weights need a positive sum");
    return;
  }
  int r = engine::Random::Range(0, static_cast<int>(total));
  int group = 0;
  for (long long sum = 0; group < static_cast<int>(weights.size()); ++group) {
    sum += weights[static_cast<std::size_t>(group)];
    // With weights 1, 0, 3 the sums are 1, 1, 4: r = 0 picks group 0 and r = 1 picks group 2. The
    // strict comparison means a weight of 0 is never picked.
    if (sum > r) break;
  }
  Put(name, group);
  SDKControllerBase::SetInt(key, group);
  engine::Prefs::Save();
}

void ABTestManager::Fixed(int value) { Fixed(autoName(), value); }
void ABTestManager::Fixed(const std::string& name, int value) { Put(name, value); }

int ABTestManager::Get() { return Get(autoName()); }

int ABTestManager::Get(const std::string& name) {
  for (const auto& [experiment, group] : functions)
    if (experiment == name) return group;
  throw std::out_of_range("ABTestManager: experiment " + name + " was never set");
}

std::string ABTestManager::abtValue() { return autoName() + "." + std::to_string(Get()); }

std::string ABTestManager::ToString() {
  std::string text;
  for (const auto& [experiment, group] : functions) text += experiment + "-" + std::to_string(group) + ",";
  if (!text.empty()) text.pop_back();
  return text;
}

// Replaces the group in place, which keeps one entry per name and the original order.
void ABTestManager::Put(const std::string& name, int group) {
  for (auto& [experiment, value] : functions) {
    if (experiment == name) {
      value = group;
      return;
    }
  }
  functions.emplace_back(name, group);
}

}  // namespace halvik
