#pragma once
// Calls from the game into the host application's classes, by class name: static methods of a class, or
// methods of the host's running instance of a class. Arguments and results are texts.
//
// Stand-alone: there is no host; every call does nothing and returns no result.
// FakeNativeBridge records every call and answers from a table the test fills.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  virtual std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                                const std::vector<std::string>& args) = 0;
  virtual std::optional<std::string> CallInstance(const std::string& className, const std::string& method,
                                                  const std::vector<std::string>& args) = 0;

  static NativeBridge& Current();
  static void Use(std::shared_ptr<NativeBridge> bridge);  // null restores the stand-alone one
};

class StandaloneNativeBridge : public NativeBridge {
 public:
  std::optional<std::string> CallStatic(const std::string&, const std::string&,
                                        const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<std::string> CallInstance(const std::string&, const std::string&,
                                          const std::vector<std::string>&) override {
    return std::nullopt;
  }
};

class FakeNativeBridge : public NativeBridge {
 public:
  struct Call {
    bool isStatic;
    std::string className;
    std::string method;
    std::vector<std::string> args;
  };
  std::optional<std::string> CallStatic(const std::string& className, const std::string& method,
                                        const std::vector<std::string>& args) override;
  std::optional<std::string> CallInstance(const std::string& className, const std::string& method,
                                          const std::vector<std::string>& args) override;

  // The result of every later call of className.method.
  void SetResult(const std::string& className, const std::string& method, std::string result);
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::optional<std::string> Answer(const std::string& className, const std::string& method) const;

  std::vector<Call> calls_;
  std::map<std::pair<std::string, std::string>, std::string> results_;
};

}  // namespace engine::platform
