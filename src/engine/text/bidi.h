#pragma once
// The right-to-left fix the game applies to its own texts: a logical-order text (Arabic or Hebrew, mixed
// with Latin and digits) becomes the visual order a left-to-right layout shows correctly, with Arabic
// letters replaced by their joined presentation forms and the mandatory lam-alef ligatures formed. The
// paragraph direction comes from the first strong character. Each line is reordered on its own, and
// rich-text tags keep wrapping the same characters. Texts with no right-to-left character come back
// unchanged.

#include <string>
#include <string_view>

namespace engine {

std::string LogicalToVisual(std::string_view text);
bool HasRightToLeft(std::string_view text);

}  // namespace engine
