#pragma once
// The install's A/B groups: each experiment draws a weighted group once per install and keeps it in the
// preference store under "abtest_" + its name. The automatic experiment is named "v" + the application
// version, so a new version draws again; its group prefixes every advertising placement's remote
// parameters.

#include <string>
#include <utility>
#include <vector>

namespace halvik {

class ABTestManager {
 public:
  static std::string autoName();
  static void Set(int variantCount);
  static void Set(const std::string& name, int variantCount);
  static void SetWithWeights(const std::vector<int>& weights);
  static void SetWithWeights(const std::string& name, const std::vector<int>& weights);
  // Sets the group in memory only.
  static void Fixed(int value);
  static void Fixed(const std::string& name, int value);
  // The group set in this run; throws std::out_of_range for an experiment never set in this run.
  static int Get();
  static int Get(const std::string& name);
  // "v" + version + "." + group.
  static std::string abtValue();
  // "name-group," for every experiment, the last comma dropped.
  static std::string ToString();
  static void Log(const std::string&) {}
  // Forgets the groups of this run (tests).
  static void Clear() { functions.clear(); }

 private:
  static void Put(const std::string& name, int group);
  // In the order the experiments were first set.
  static inline std::vector<std::pair<std::string, int>> functions;
};

}  // namespace halvik
