/*
 * Formats numbers and text, either singly or through templates with numbered, aligned items.
 * FormatArgs parses the template and lets each FormatArg append itself to the output. Numbers
 * first become a Decimal, a digit string with a scale, so that rounding and layout work on decimal
 * digits for integers and floats alike. A format of one letter and an optional precision goes to
 * AppendStandard, and any other non-empty one is read as a pattern by AppendCustom. Malformed
 * templates and unsuitable formats throw FormatError, possibly after part of the output was
 * appended.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {

constexpr int kMaxPrecision = 999;
// The index and alignment limits also keep the digit-by-digit parsing in FormatArgs far from int
// overflow.
constexpr int kMaxIndex = 1'000'000;
constexpr int kMaxAlignment = 1'000'000;
constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030, multiplies by 1000 in custom formats

// A decimal number: value = 0.<digits> x 10^scale. No leading zeros, no trailing zeros; zero has none.
struct Decimal {
  // May be set on a zero, from -0.0 or after rounding, so code that writes a sign has to decide
  // whether zero shows it.
  bool negative = false;
  std::string digits;
  // 1234.5 is "12345" with scale 4, 100 is "1" with scale 3, and 0.05 is "5" with scale -1. When
  // positive, it is the number of integer digits.
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
};

// The digits stand after an implied "0.", so dropping zeros at the end doesn't change the value or
// the scale.
void TrimTrailingZeros(Decimal& number) {
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  if (number.digits.empty()) number.scale = 0;
}

// 1200 becomes "1200" with scale 4, then "12" with the scale still 4. Zero keeps an empty digit
// string.
Decimal FromMagnitude(std::uint64_t magnitude, bool negative) {
  Decimal number;
  number.negative = negative;
  if (magnitude != 0) {
    number.digits = std::to_string(magnitude);
    number.scale = static_cast<int>(number.digits.size());
  }
  TrimTrailingZeros(number);
  return number;
}

// `significant` 0 asks for the shortest digits that read back as the same value of the type.
template <typename F>
Decimal FromFloat(F value, int significant) {
  // The value must be finite, since the parsing below relies on an exponent being present;
  // AppendFloat handles NaN and the infinities before calling.
  char text[64];
  const F magnitude = std::fabs(value);
  const std::to_chars_result result =
      significant == 0 ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific)
                       : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                       significant - 1);
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  // 1234.5 is written as "1.2345e+03": the digits become "12345" and the exponent 3 becomes scale
  // 4, because the point moves in front of the first digit.
  const std::size_t exponentAt = written.find('e');
  Decimal number;
  // signbit also catches -0.0, which a comparison with zero would miss.
  number.negative = std::signbit(value);
  for (char c : written.substr(0, exponentAt))
    if (c != '.') number.digits += c;
  int exponent = 0;
  const std::string_view exponentText = written.substr(exponentAt + 1);
  // from_chars accepts a minus but not a plus, so the plus is stepped over.
  std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                  exponentText.data() + exponentText.size(), exponent);
  number.scale = exponent + 1;
  TrimTrailingZeros(number);
  return number;
}

// Keeps the first `position` digits, rounding half away from zero on the digits dropped.
void Round(Decimal& number, int position) {
  // The place rounded to lies more than one place above the first digit, so the value is under a
  // tenth of a unit there and becomes zero. 0.0009 to two decimals has scale -3 and position -1.
  if (position < 0) {
    number.digits.clear();
    number.scale = 0;
    return;
  }
  const auto keep = static_cast<std::size_t>(position);
  // With fewer digits than asked for there is nothing to drop.
  if (keep < number.digits.size()) {
    const bool up = number.digits[keep] >= '5';
    number.digits.resize(keep);
    if (up) {
      // The carry passes over trailing nines, which become zeros and are dropped: "1996" kept to 3
      // digits turns into "2" at the same scale.
      std::size_t end = keep;
      while (end > 0 && number.digits[end - 1] == '9') --end;
      if (end == 0) {
        // Nothing but nines was kept, so the number grows by one place: "997" kept to 2 digits
        // becomes "1" with the scale one higher. Keeping 0 digits also comes here, as when 0.006
        // rounds to 0.01.
        number.digits = "1";
        ++number.scale;
      } else {
        number.digits.resize(end);
        ++number.digits[end - 1];
      }
    }
  }
  TrimTrailingZeros(number);
}

// Indices outside the stored digits read as '0'. This restores the integer zeros that trimming
// removed and supplies the zeros between the point and the first digit of a small number.
char DigitAt(const Decimal& number, int index) {
  return index >= 0 && index < static_cast<int>(number.digits.size())
             ? number.digits[static_cast<std::size_t>(index)]
             : '0';
}

// Exponent 5 with letter 'E', three digits and a plus sign gives "E+005". Longer exponents are
// never cut.
void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool positiveSign) {
  out += letter;
  if (exponent < 0) {
    out += '-';
    exponent = -exponent;
  } else if (positiveSign) {
    out += '+';
  }
  const std::string digits = std::to_string(exponent);
  if (static_cast<int>(digits.size()) < minDigits)
    out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

// "G": fixed while the integer part fits in `maxDigits` places and the exponent is -4 or more.
void AppendGeneral(std::string& out, const Decimal& number, int maxDigits, char exponentLetter) {
  // The sign is written for zero too, so -0.0 gives "-0".
  if (number.negative) out += '-';
  int position = number.scale;
  bool scientific = false;
  // 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and turns scientific.
  if (position > maxDigits || position < -3) {
    // One digit goes before the point and the exponent carries the rest: 1234 rounded to 3 digits
    // becomes "1.23E+03".
    position = 1;
    scientific = true;
  }
  int next = 0;
  const int count = static_cast<int>(number.digits.size());
  if (position > 0) {
    for (; position > 0; --position) out += DigitAt(number, next++);
  } else {
    out += '0';
  }
  // The point appears only if digits remain, so whole numbers end without one.
  if (next < count || position < 0) {
    out += '.';
    for (; position < 0; ++position) out += '0';
    while (next < count) out += number.digits[static_cast<std::size_t>(next++)];
  }
  if (scientific) AppendExponent(out, number.scale - 1, exponentLetter, 2, true);
}

// The integer part (grouped by three if asked), then `decimals` places.
void AppendFixed(std::string& out, const Decimal& number, int decimals, bool grouped) {
  std::string integer;
  if (number.scale > 0) {
    for (int i = 0; i < number.scale; ++i) integer += DigitAt(number, i);
  } else {
    integer = "0";
  }
  if (grouped) {
    // The first comma follows the leading group of one to three digits. Later ones are 4 apart
    // because each insertion lengthens the string: "1234567" gets commas at 1 and 5 and becomes
    // "1,234,567".
    for (std::size_t lead = integer.size() % 3 == 0 ? 3 : integer.size() % 3; lead < integer.size();
         lead += 4)
      integer.insert(lead, 1, ',');
  }
  out += integer;
  if (decimals > 0) {
    out += '.';
    // For 0.05 the scale is -1, so the first decimal reads index -1 and gives '0', and the second
    // reads the '5'.
    for (int i = 0; i < decimals; ++i) out += DigitAt(number, number.scale + i);
  }
}

struct StandardFormat {
  char letter;
  int precision;  // -1: none given
};

// A standard format is one ASCII letter and at most nine digits; anything else is a custom format.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
  if (format.empty()) return std::nullopt;
  const char letter = format.front();
  // Any letter is accepted here; one that means nothing is rejected later by AppendStandard.
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
  const std::string_view digits = format.substr(1);
  // Nine digits always fit an int, so the conversion below can't overflow.
  if (digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int precision = -1;
  if (!digits.empty()) {
    std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    if (precision > kMaxPrecision)
      throw FormatError("Format: precision above 999 in \"" + std::string(format) + "\"");
  }
  return StandardFormat{letter, precision};
}

// `roundTripDigits` is 0 for integers, else the most digits the shortest text of the type can need.
void AppendStandard(std::string& out, Decimal number, const StandardFormat& format, int roundTripDigits,
                    std::uint64_t hexBits) {
  // The number was passed by value because several formats round or scale it before writing.
  const bool isFloat = roundTripDigits != 0;
  const int precision = format.precision;
  // Called after rounding, so -0.001 with two decimals comes out as "0.00" without a minus.
  auto signIfNonZero = [&] {
    if (number.negative && !number.IsZero()) out += '-';
  };
  switch (format.letter) {
    case 'D':
    case 'd': {
      // Leaving the switch leads to the throw at the end, as for an unknown letter.
      if (isFloat) break;
      signIfNonZero();
      // For an integer the scale is its digit count. -42 with D5 gets three zeros after the sign:
      // "-00042".
      const int count = number.scale;
      if (precision > count) out.append(static_cast<std::size_t>(precision - count), '0');
      for (int i = 0; i < count; ++i) out += DigitAt(number, i);
      // Zero has no digits, so it needs one written unless the precision has already padded it.
      if (count == 0 && precision <= 0) out += '0';
      return;
    }
    case 'X':
    case 'x': {
      if (isFloat) break;
      char text[32];
      // Hexadecimal uses the caller's bit pattern and not the Decimal, so a negative value shows
      // as two's complement without a sign.
      const std::to_chars_result result = std::to_chars(text, text + sizeof text, hexBits, 16);
      std::string hex(text, result.ptr);
      if (format.letter == 'X')
        std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
      if (precision > static_cast<int>(hex.size()))
        out.append(static_cast<std::size_t>(precision) - hex.size(), '0');
      out += hex;
      return;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      const int decimals = precision < 0 ? 2 : precision;
      // Counts from the first digit: 1234.567 with two decimals keeps 4 + 2 = 6 digits and becomes
      // 1234.57. A carry may raise the scale, which AppendFixed then reads.
      Round(number, number.scale + decimals);
      signIfNonZero();
      AppendFixed(out, number, decimals, format.letter == 'N' || format.letter == 'n');
      return;
    }
    case 'P':
    case 'p': {
      const int decimals = precision < 0 ? 2 : precision;
      // Two more places multiply by 100, so 0.1234 gives "12.34%". Zero must keep scale 0.
      if (!number.IsZero()) number.scale += 2;
      Round(number, number.scale + decimals);
      signIfNonZero();
      AppendFixed(out, number, decimals, true);
      out += '%';
      return;
    }
    case 'C':
    case 'c': {
      const int decimals = precision < 0 ? 2 : precision;
      Round(number, number.scale + decimals);
      // Parentheses replace the minus here, and since the test follows rounding, a value that
      // became zero gets none.
      const bool negative = number.negative && !number.IsZero();
      out += negative ? "(\xC2\xA4" : "\xC2\xA4";
      AppendFixed(out, number, decimals, true);
      if (negative) out += ')';
      return;
    }
    case 'E':
    case 'e': {
      const int decimals = precision < 0 ? 6 : precision;
      // One digit goes before the point, so 1234.5 with E2 keeps three and gives "1.23E+003".
      Round(number, decimals + 1);
      signIfNonZero();
      out += DigitAt(number, 0);
      if (decimals > 0) out += '.';
      for (int i = 1; i <= decimals; ++i) out += DigitAt(number, i);
      AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, format.letter, 3, true);
      return;
    }
    case 'G':
    case 'g':
    case 'R':
    case 'r': {
      const char exponentLetter = (format.letter == 'g' || format.letter == 'r') ? 'e' : 'E';
      int maxDigits;
      // A precision of 0 means the same as none, and R ignores any precision given.
      if (precision > 0 && format.letter != 'R' && format.letter != 'r') {
        Round(number, precision);
        maxDigits = precision;
      } else if (isFloat) {
        // The floor of 9 or 17 places keeps large round values fixed: the double 1e16 has one
        // digit but prints in full, while 1e20 needs 21 places and turns scientific.
        maxDigits = std::max(static_cast<int>(number.digits.size()), roundTripDigits);
      } else {
        // Without a precision, integers never turn scientific.
        maxDigits = INT_MAX;
      }
      AppendGeneral(out, number, maxDigits, exponentLetter);
      return;
    }
    default:
      break;
  }
  throw FormatError(std::string("Format: \"") + format.letter + "\" cannot format a " +
                    (isFloat ? "floating-point" : "whole") + " number");
}

// The start of section `index` (0, 1 or 2) of a custom format; an absent or empty section falls back to 0.
std::size_t FindSection(std::string_view format, int index) {
  // Semicolons inside quotes or after a backslash don't separate sections. For index 2 the first
  // separator lowers the count to 1 and the second to 0, and the section starts right after it.
  if (index == 0) return 0;
  std::size_t at = 0;
  while (at < format.size()) {
    const char c = format[at++];
    if (c == '\'' || c == '"') {
      while (at < format.size() && format[at++] != c) {
      }
    } else if (c == '\\') {
      if (at < format.size()) ++at;
    } else if (c == ';') {
      if (--index != 0) continue;
      if (at < format.size() && format[at] != ';') return at;
      return 0;
    }
  }
  return 0;
}

struct Section {
  int digitCount = 0;       // '0' and '#' placeholders before the exponent
  int decimalPos = -1;      // placeholders before the decimal point
  // The initial value exceeds any position, so a section without a '0' forces no integer digits.
  int firstZero = INT_MAX;  // index of the first '0' placeholder
  int lastZero = 0;         // one past the last '0' placeholder
  bool scientific = false;
  bool grouped = false;
  int scaleAdjust = 0;  // powers of ten added by '%' and the per-mille sign, taken by trailing ','
};

// Collects the layout before anything is written, since rounding and grouping need the totals. It
// must skip quotes, escapes and exponents exactly as the writing loop in AppendCustom does, or the
// placeholder counts would not match.
Section ScanSection(std::string_view format, std::size_t at) {
  Section section;
  int commaPos = -1;
  int commaCount = 0;
  while (at < format.size()) {
    const char c = format[at++];
    if (c == ';') break;
    switch (c) {
      case '#':
        ++section.digitCount;
        break;
      case '0':
        if (section.firstZero == INT_MAX) section.firstZero = section.digitCount;
        ++section.digitCount;
        section.lastZero = section.digitCount;
        break;
      case '.':
        // Only the first point counts.
        if (section.decimalPos < 0) section.decimalPos = section.digitCount;
        break;
      case ',':
        // A comma matters only after a placeholder and before the point. A further comma at the
        // same place extends the run, while one at a later place shows that the earlier run was
        // for grouping. "#,##0,," therefore groups and also divides by a million, turning
        // 1234567890 into "1,235".
        if (section.digitCount > 0 && section.decimalPos < 0) {
          if (commaPos >= 0) {
            if (commaPos == section.digitCount) {
              ++commaCount;
              break;
            }
            section.grouped = true;
          }
          commaPos = section.digitCount;
          commaCount = 1;
        }
        break;
      case '%':
        section.scaleAdjust += 2;
        break;
      case '\'':
      case '"':
        while (at < format.size() && format[at++] != c) {
        }
        break;
      case '\\':
        if (at < format.size()) ++at;
        break;
      case 'E':
      case 'e':
        // The letter is an exponent only when a zero follows, directly or after a sign; otherwise
        // it is literal text.
        if ((at < format.size() && format[at] == '0') ||
            (at + 1 < format.size() && (format[at] == '+' || format[at] == '-') && format[at + 1] == '0')) {
          ++at;
          while (at < format.size() && format[at] == '0') ++at;
          section.scientific = true;
        }
        break;
      default:
        // The sign is several bytes long, so it is matched from the byte just read and the rest is
        // skipped.
        if (format.substr(at - 1).starts_with(kPerMille)) {
          section.scaleAdjust += 3;
          at += kPerMille.size() - 1;
        }
        break;
    }
  }
  if (section.decimalPos < 0) section.decimalPos = section.digitCount;
  if (commaPos >= 0) {
    // Commas right before the decimal point divide by a thousand each; anywhere else they group.
    if (commaPos == section.decimalPos)
      section.scaleAdjust -= commaCount * 3;
    else
      section.grouped = true;
  }
  return section;
}

void AppendCustom(std::string& out, Decimal number, std::string_view format) {
  // When there is no negative or zero section, this gives 0 and the first section serves.
  std::size_t start = FindSection(format, number.IsZero() ? 2 : number.negative ? 1 : 0);
  Section section;
  // Runs at most twice, since the number is zero on the second pass and is not scaled or rounded
  // again. With "0.0;-0.0;none", 0.04 rounds to zero in the first section and is then written as
  // "none".
  while (true) {
    section = ScanSection(format, start);
    if (!number.IsZero()) {
      number.scale += section.scaleAdjust;
      // A scientific pattern keeps one digit per placeholder; otherwise the digits kept are those
      // down to the last decimal placeholder.
      const int keep =
          section.scientific ? section.digitCount : number.scale + section.digitCount - section.decimalPos;
      Round(number, keep);
      if (number.IsZero()) {
        // A value that rounds to zero takes the zero section, when there is one.
        const std::size_t zeroStart = FindSection(format, 2);
        if (zeroStart != start) {
          start = zeroStart;
          continue;
        }
      }
    }
    break;
  }

  // Placeholders are filled left to right; `position` counts places left of the decimal point (1 is the
  // units place, 0 and below the decimals), `surplus` the integer digits beyond the placeholders.
  const int minInteger = section.firstZero < section.decimalPos ? section.decimalPos - section.firstZero : 0;
  const int lastForced = section.lastZero > section.decimalPos ? section.decimalPos - section.lastZero : 0;
  bool scientific = section.scientific;
  int position;
  int surplus;
  if (scientific) {
    position = section.decimalPos;
    surplus = 0;
  } else {
    // 1234.5 in "0.0" starts at place 4 with surplus 3. 5 in "000" starts at place 3 with surplus
    // -2, meaning that two placeholders pass before the first digit is used.
    position = std::max(number.scale, section.decimalPos);
    surplus = number.scale - section.decimalPos;
  }
  std::vector<int> groupEnds;  // places after which a ',' goes, innermost last
  if (section.grouped) {
    // This equals the larger of the forced places and the number's integer digits. Seven digits
    // give the ends 3 and 6.
    const int digitsShown = std::max(minInteger, position + std::min(surplus, 0));
    for (int end = 3; digitsShown > end; end += 3) groupEnds.push_back(end);
  }
  // Must run after a digit is written and before the position drops: the digit at place 7 is
  // followed by the comma for end 6.
  auto group = [&] {
    if (!groupEnds.empty() && position > 1 && position == groupEnds.back() + 1) {
      out += ',';
      groupEnds.pop_back();
    }
  };

  // A separate negative section supplies its own sign, so the minus is added only when the first
  // section is used.
  if (number.negative && start == 0 && !number.IsZero()) out += '-';

  const int count = static_cast<int>(number.digits.size());
  int next = 0;
  bool decimalWritten = false;
  std::size_t at = start;
  while (at < format.size()) {
    const char c = format[at++];
    if (c == ';') break;
    // Surplus integer digits go out just before the first placeholder or point, after any literal
    // text ahead of it. For 1234.5 in "0.0" this writes "123" and leaves the 4 to the placeholder.
    if (surplus > 0 && (c == '#' || c == '0' || c == '.')) {
      for (; surplus > 0; --surplus, --position) {
        out += next < count ? number.digits[static_cast<std::size_t>(next++)] : '0';
        group();
      }
    }
    switch (c) {
      case '#':
      case '0': {
        char digit = 0;
        // This placeholder lies left of the first digit. It writes a zero only within the forced
        // integer places, or in the decimals: 0.05 in "0.00" gets its first two zeros here.
        if (surplus < 0) {
          ++surplus;
          if (position <= minInteger) digit = '0';
        } else if (next < count) {
          digit = number.digits[static_cast<std::size_t>(next++)];
        } else if (position > lastForced) {
          digit = '0';
        }
        // A '#' with nothing to show writes neither a digit nor a comma, but still uses up its
        // place.
        if (digit != 0) {
          out += digit;
          group();
        }
        --position;
        break;
      }
      case '.':
        // The point is written only if decimals will follow, so 5 in "0.##" gives "5".
        if (position == 0 && !decimalWritten &&
            (lastForced < 0 || (section.decimalPos < section.digitCount && next < count))) {
          out += '.';
          decimalWritten = true;
        }
        break;
      case '%':
        out += '%';
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (at < format.size() && format[at] != c) out += format[at++];
        if (at < format.size()) ++at;
        break;
      case '\\':
        if (at < format.size()) out += format[at++];
        break;
      case 'E':
      case 'e': {
        bool positiveSign = false;
        std::size_t zeros = at;
        if (scientific && at < format.size() && (format[at] == '+' || format[at] == '-') &&
            at + 1 < format.size() && format[at + 1] == '0') {
          positiveSign = format[at] == '+';
          zeros = at + 1;
        }
        if (scientific && zeros < format.size() && format[zeros] == '0') {
          std::size_t end = zeros;
          while (end < format.size() && format[end] == '0') ++end;
          const int minDigits = std::min(static_cast<int>(end - zeros), 10);
          // 1234.5 in "0.0E+0" rounds to "12" with scale 4, and one placeholder before the point
          // leaves exponent 3: "1.2E+3".
          AppendExponent(out, number.IsZero() ? 0 : number.scale - section.decimalPos, c, minDigits,
                         positiveSign);
          at = end;
          // Only the first exponent belongs to the number; later ones are copied as text.
          scientific = false;
        } else {
          // Not the number's exponent: copied as written.
          out += c;
          if (at < format.size() && (format[at] == '+' || format[at] == '-')) out += format[at++];
          while (at < format.size() && format[at] == '0') out += format[at++];
        }
        break;
      }
      default:
        out += c;
        break;
    }
  }
}

template <typename F>
void AppendFloat(std::string& out, F value, std::string_view format) {
  constexpr bool kIsFloat = std::is_same_v<F, float>;
  constexpr int kRoundTripDigits = kIsFloat ? 9 : 17;
  // Patterns start from fewer digits than a round trip needs, which hides binary noise: the double
  // sum 0.1 + 0.2 shows as 0.3 even with many '#' decimals.
  constexpr int kCustomDigits = kIsFloat ? 7 : 15;
  const std::optional<StandardFormat> standard = ParseStandard(format);
  // A format the type cannot take fails even for NaN and the infinities.
  if (standard &&
      std::string_view("CEFGNPR").find(static_cast<char>(standard->letter & ~0x20)) == std::string_view::npos)
    AppendStandard(out, Decimal{}, *standard, kRoundTripDigits, 0);
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (format.empty()) {
    AppendStandard(out, FromFloat(value, 0), StandardFormat{'G', -1}, kRoundTripDigits, 0);
  } else if (standard) {
    AppendStandard(out, FromFloat(value, 0), *standard, kRoundTripDigits, 0);
  } else {
    AppendCustom(out, FromFloat(value, kCustomDigits), format);
  }
}

void AppendInteger(std::string& out, const Decimal& value, std::uint64_t hexBits, std::string_view format) {
  if (format.empty()) {
    if (value.negative) out += '-';
    AppendFixed(out, value, 0, false);
    return;
  }
  if (const std::optional<StandardFormat> standard = ParseStandard(format))
    AppendStandard(out, value, *standard, 0, hexBits);
  else
    AppendCustom(out, value, format);
}

// Continuation bytes, whose top bits are 10, are left out, so each UTF-8 sequence counts once.
std::size_t CodePoints(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

[[noreturn]] void Malformed(std::string_view composite, std::string_view reason) {
  throw FormatError("Format: " + std::string(reason) + " in \"" + std::string(composite) + "\"");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only numbers use the format; for the other kinds it is ignored, even if it is malformed.
void FormatArg::AppendTo(std::string& out, std::string_view format) const {
  switch (kind_) {
    case Kind::Signed: {
      // Negating through the unsigned type avoids overflow for the most negative 64-bit value.
      const std::uint64_t magnitude =
          signed_ < 0 ? ~static_cast<std::uint64_t>(signed_) + 1 : static_cast<std::uint64_t>(signed_);
      std::uint64_t hexBits = static_cast<std::uint64_t>(signed_);
      // Cuts the sign extension to the declared width, so -1 with 8 bits gives FF. A shift by 64
      // would be undefined, hence the test.
      if (bits_ < 64) hexBits &= (std::uint64_t{1} << bits_) - 1;
      AppendInteger(out, FromMagnitude(magnitude, signed_ < 0), hexBits, format);
      return;
    }
    case Kind::Unsigned:
      AppendInteger(out, FromMagnitude(unsigned_, false), unsigned_, format);
      return;
    case Kind::Float:
      AppendFloat(out, float_, format);
      return;
    case Kind::Double:
      AppendFloat(out, double_, format);
      return;
    case Kind::Bool:
      out += bool_ ? "True" : "False";
      return;
    case Kind::Char:
      out += char_;
      return;
    case Kind::Text:
      out += text_;
      return;
  }
}

std::string FormatArgs(std::string_view composite, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(composite.size() + 16 * args.size());
  std::size_t at = 0;
  const std::size_t size = composite.size();
  while (at < size) {
    const char c = composite[at];
    if (c == '}') {
      if (at + 1 < size && composite[at + 1] == '}') {
        out += '}';
        at += 2;
        continue;
      }
      Malformed(composite, "a '}' that closes nothing");
    }
    if (c != '{') {
      // Plain text is copied in one piece up to the next brace of either kind.
      const std::size_t brace = composite.find_first_of("{}", at);
      const std::size_t end = brace == std::string_view::npos ? size : brace;
      out.append(composite.substr(at, end - at));
      at = end;
      continue;
    }
    if (at + 1 < size && composite[at + 1] == '{') {
      out += '{';
      at += 2;
      continue;
    }

    // {index[,alignment][:format]}
    ++at;
    if (at >= size || !IsDigit(composite[at])) Malformed(composite, "a '{' with no argument index");
    int index = 0;
    while (at < size && IsDigit(composite[at])) {
      index = index * 10 + (composite[at++] - '0');
      // Checked after every digit, so the multiplication in the next round stays within range.
      if (index >= kMaxIndex) Malformed(composite, "an argument index too large");
    }
    while (at < size && composite[at] == ' ') ++at;
    int width = 0;
    bool leftAligned = false;
    if (at < size && composite[at] == ',') {
      ++at;
      while (at < size && composite[at] == ' ') ++at;
      if (at < size && composite[at] == '-') {
        leftAligned = true;
        ++at;
      }
      if (at >= size || !IsDigit(composite[at])) Malformed(composite, "an alignment with no width");
      while (at < size && IsDigit(composite[at])) {
        width = width * 10 + (composite[at++] - '0');
        if (width >= kMaxAlignment) Malformed(composite, "an alignment too wide");
      }
      while (at < size && composite[at] == ' ') ++at;
    }
    std::string_view itemFormat;
    if (at < size && composite[at] == ':') {
      const std::size_t formatStart = ++at;
      // The format runs to the first '}', even inside quotes, and keeps its spaces.
      while (at < size && composite[at] != '}') {
        if (composite[at] == '{') Malformed(composite, "a '{' inside a format item");
        ++at;
      }
      itemFormat = composite.substr(formatStart, at - formatStart);
    }
    if (at >= size || composite[at] != '}') Malformed(composite, "an unclosed format item");
    ++at;
    if (index >= static_cast<int>(args.size()))
      Malformed(composite, "argument " + std::to_string(index) + " of " + std::to_string(args.size()));

    // The item is written straight into the output and measured there. 2.25 as {0,6:F1} appends
    // "2.3", 3 code points, and 3 spaces are then inserted before it. Items longer than the width
    // are kept whole.
    const std::size_t itemStart = out.size();
    args[static_cast<std::size_t>(index)].AppendTo(out, itemFormat);
    const std::size_t length = CodePoints(std::string_view(out).substr(itemStart));
    if (length < static_cast<std::size_t>(width)) {
      const std::size_t padding = static_cast<std::size_t>(width) - length;
      if (leftAligned)
        out.append(padding, ' ');
      else
        out.insert(itemStart, padding, ' ');
    }
  }
  return out;
}

std::string ToString(float value) {
  std::string out;
  // An empty format gives the shortest digits that read back as the same float.
  AppendFloat(out, value, {});
  return out;
}

std::string ToString(double value) {
  std::string out;
  AppendFloat(out, value, {});
  return out;
}

std::string ToString(const FormatArg& value, std::string_view format) {
  std::string out;
  value.AppendTo(out, format);
  return out;
}

}  // namespace engine
