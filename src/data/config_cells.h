#pragma once
// Cell parsing of the configuration texts. Every cell is used exactly as written; a cell that does not
// parse gives the default of its type (0, 0.0, false), never an error.

#include <optional>
#include <string_view>
#include <vector>

namespace halvik {

namespace config_cells {

inline constexpr std::string_view kRowSeparator = "%-%\n";
inline constexpr std::string_view kCellSeparator = "%^%";

// Splits on the exact separator, keeping empty parts: "" gives one empty part, "a,,b" three parts.
void SplitKeepEmpty(std::string_view text, std::string_view separator, std::vector<std::string_view>& out);
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, std::string_view separator);

// Tab, line feed, vertical tab, form feed, carriage return and space.
bool IsWhite(char c);
std::string_view TrimWhite(std::string_view text);

// Optional surrounding white space, optional sign, decimal digits; 0 otherwise (overflow included).
int ParseInt(std::string_view cell);
// Optional surrounding white space, optional sign, digits with "," group separators in the integer part,
// an optional "." fraction and an optional exponent; invariant notation; 0 otherwise (overflow included).
float ParseFloat(std::string_view cell);
std::optional<float> TryParseFloat(std::string_view cell);
// "True" or "False" in any letter case, surrounding white space allowed; false otherwise.
bool ParseBool(std::string_view cell);

}  // namespace config_cells

}  // namespace halvik
