#pragma once
// Text to numbers and booleans for remote values, in the invariant culture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrix {

class NumberUtils {
 public:
  // Empty text gives defVal. Otherwise the text read as a 64-bit integer allowing surrounding white
  // space, a leading or trailing sign or parentheses, thousands separators (","), a decimal point
  // followed only by zeros and an exponent ("1e3"); defVal when it is not a whole number in range.
  static int64_t ConvertStringToLong(std::string_view text, int64_t defVal);
  // The same number styles for a double (any fraction allowed); defVal when it does not read or
  // is out of range.
  static double ConvertStringToDouble(std::string_view text, double defVal);
  // True for 1, true, t, yes, y, on; false for 0, false, f, no, n, off and the empty text (any
  // letter case, nothing around them); defVal for anything else.
  static bool ConvertStringToBool(std::string_view text, bool defVal);
  // Shortest text that reads back to the same value: "3", "-0.25", "1e+20".
  static std::string ConvertNumberToString(int64_t value);
  static std::string ConvertNumberToString(double value);
  static std::string ConvertNumberToString(float value);

  // The parsers behind the conversions: nullopt where they fall back to the default.
  static std::optional<int64_t> ParseLong(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);
  // Plain integer ("  -12 "): white space and a leading sign only. Used for typed defaults.
  static std::optional<int64_t> ParsePlainLong(std::string_view text);
  // "true" or "false" in any letter case with white space around. Used for typed defaults.
  static std::optional<bool> ParsePlainBool(std::string_view text);
};

}  // namespace Tavrix
