/*
 * Steps registered effects once per frame from a single engine system, which joins the frame when
 * the first effect registers.
 */
#include "engine/fx/fx_system.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine::fx {
namespace {

struct FxSystem final : EngineSystem {
  std::vector<Stepped*> stepped;

  // Before any renderer that joins the frame at the default order.
  void Render() override {
    float dt = Time::delta();
    // Indexed, with the size read each time, because a step may register another effect and make
    // the vector reallocate.
    for (std::size_t i = 0; i < stepped.size(); ++i)
      if (stepped[i]->FxActive()) stepped[i]->FxStep(dt);
  }
};

FxSystem& F() {
  static FxSystem system;
  // The static initialiser adds the system exactly once; order -100 puts it ahead of order 0.
  static const bool registered = (Engine::AddSystem(&system, -100), true);
  (void)registered;
  return system;
}

}  // namespace

void Register(Stepped* s) { F().stepped.push_back(s); }

// The list does not own its entries, so each must be taken out before it is destroyed.
void Unregister(Stepped* s) { std::erase(F().stepped, s); }

}  // namespace engine::fx
