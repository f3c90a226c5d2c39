#pragma once
// Inside the effects layer: the components the engine steps once per frame on scaled time, just before
// drawing, so they see where the after-every-frame steps left their nodes.

namespace engine::fx {

class Stepped {
 public:
  virtual ~Stepped() = default;
  virtual void FxStep(float dt) = 0;
  virtual bool FxActive() const = 0;
};

void Register(Stepped* stepped);
void Unregister(Stepped* stepped);

}  // namespace engine::fx
