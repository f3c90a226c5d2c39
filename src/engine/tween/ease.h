#pragma once
// Easing curves: each maps the fraction of a tween's time, 0..1, to the fraction of its change. The
// curves are the usual Penner families. A tween that sets no ease uses kDefaultEase.

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

// The ease of every tween that names none (sequences excepted: they run linearly).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Back eases overshoot by `param` (1.70158 when negative, about 10 %). Elastic eases use `param` as the
// amplitude (1 when below 1) and `period` as the period in fractions of the tween (0 picks 0.3, or 0.45
// for in-out). Bounce and elastic results leave 0..1 on the way; every curve gives 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t, float param = -1.0f, float period = 0.0f);

// Names as written in templates: "Linear", "OutBack", "InOutSine", ...
bool ParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine
