#pragma once
// The game store's SDK, of which the anti-addiction service is used: initialised with the game id, a
// screen orientation and a listener that hears success (with the signed-in user) or a failure code.
// The listener may be called on any thread.
//
// Stand-alone: records the listener and never answers (no store account exists on the machine).
// FakeStoreSdk records the set-up and lets a test answer on whatever thread it likes.

#include <memory>
#include <optional>
#include <string>

namespace engine::platform {

struct StoreUser {
  std::string id;
};

class AntiAddictionListener {
 public:
  virtual ~AntiAddictionListener() = default;
  virtual void OnSucceed(const std::optional<StoreUser>& user) = 0;
  virtual void OnFailed(int code, const std::string& message) = 0;
};

enum class ScreenOrientation { Landscape = 0, Portrait = 1 };

class StoreSdk {
 public:
  virtual ~StoreSdk() = default;
  virtual void InitAntiAddiction(const std::string& gameId, ScreenOrientation orientation,
                                 std::shared_ptr<AntiAddictionListener> listener) = 0;

  static StoreSdk& Current();
  static void Use(std::shared_ptr<StoreSdk> sdk);  // null restores the stand-alone one
};

class StandaloneStoreSdk : public StoreSdk {
 public:
  void InitAntiAddiction(const std::string& gameId, ScreenOrientation orientation,
                         std::shared_ptr<AntiAddictionListener> listener) override;

 private:
  std::shared_ptr<AntiAddictionListener> listener_;
};

class FakeStoreSdk : public StoreSdk {
 public:
  void InitAntiAddiction(const std::string& gameId, ScreenOrientation orientation,
                         std::shared_ptr<AntiAddictionListener> listener) override;

  int initCount() const { return initCount_; }
  const std::string& gameId() const { return gameId_; }
  ScreenOrientation orientation() const { return orientation_; }
  const std::shared_ptr<AntiAddictionListener>& listener() const { return listener_; }
  // Answer through the stored listener, on the calling thread.
  void Succeed(std::optional<StoreUser> user);
  void Fail(int code, const std::string& message);

 private:
  int initCount_ = 0;
  std::string gameId_;
  ScreenOrientation orientation_ = ScreenOrientation::Landscape;
  std::shared_ptr<AntiAddictionListener> listener_;
};

}  // namespace engine::platform
