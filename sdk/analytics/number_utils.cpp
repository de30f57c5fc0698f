/*
 * Reads numbers and booleans from text and writes numbers back as text, independent of the locale.
 * ParseLong and ParseDouble share one grammar: Split trims the text and takes it apart into sign,
 * digits, point position and exponent, and each parser rebuilds its own value from those parts.
 * The ParsePlain functions accept a narrower grammar and bypass Split. The ConvertStringTo
 * functions turn a failed read into the caller's default, and no state is kept between calls.
 */
#include "sdk/analytics/number_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tavrix {
namespace {

// Spelled out instead of calling std::isspace, so the locale has no say and negative char values
// are no problem.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
  return t;
}

std::string Lower(std::string_view t) {
  std::string out(t);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A number written in any of the accepted styles, taken apart: its sign, its digits without the
// decimal point, how many of them stand before the point, and the exponent.
struct Number {
  bool negative = false;
  std::string digits;
  int64_t pointAt = 0;
  int64_t exponent = 0;
};

std::optional<Number> Split(std::string_view text) {
  std::string_view t = Trim(text);
  Number n;
  bool signSeen = false;
  // Parentheses mean a negative number, so "(12)" gives -12. They count as the sign, which is why
  // "(-12)" is refused.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    n.negative = true;
    signSeen = true;
    t = Trim(t.substr(1, t.size() - 2));
  }
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    if (signSeen) return std::nullopt;
    n.negative = t.front() == '-';
    signSeen = true;
    t.remove_prefix(1);
  }
  // White space before a trailing sign is trimmed, so "12 -" reads as -12, but "- 12" is refused.
  if (!t.empty() && (t.back() == '+' || t.back() == '-')) {
    if (signSeen) return std::nullopt;
    n.negative = t.back() == '-';
    t.remove_suffix(1);
    t = Trim(t);
  }
  size_t i = 0;
  bool anyDigit = false;
  // Commas are skipped anywhere after the first digit without checking group sizes: "1,2,3" reads
  // as 123.
  while (i < t.size() && (IsDigit(t[i]) || (t[i] == ',' && anyDigit))) {
    if (IsDigit(t[i])) {
      n.digits.push_back(t[i]);
      anyDigit = true;
    }
    ++i;
  }
  // Taken before the fraction is appended: "12.50" gives digits "1250" with pointAt 2, and ".5"
  // gives "5" with pointAt 0.
  n.pointAt = static_cast<int64_t>(n.digits.size());
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) {
      n.digits.push_back(t[i++]);
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
    if (i >= t.size() || !IsDigit(t[i])) return std::nullopt;
    int64_t e = 0;
    while (i < t.size() && IsDigit(t[i])) {
      // Capping at every step also keeps e * 10 from overflowing, however long the exponent is.
      e = std::min<int64_t>(e * 10 + (t[i++] - '0'), 1'000'000'000);  // far beyond any double
    }
    n.exponent = expNegative ? -e : e;
  }
  // Leftover characters refuse the whole text, so "12abc" is not read as 12.
  if (i != t.size()) return std::nullopt;
  return n;
}

// A template so that a float is formatted as a float: 0.1f gives "0.1", not the digits of its
// widened double.
template <class T>
std::string Shortest(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", v);
}

}  // namespace

std::optional<int64_t> NumberUtils::ParseLong(std::string_view text) {
  auto n = Split(text);
  if (!n) return std::nullopt;
  // "1.5e3" has digits "15", pointAt 1 and exponent 3, so shift is 4 and the result 1500;
  // "1500e-2" has shift 2 and gives 15.
  int64_t shift = n->pointAt + n->exponent;  // digits that stand before the point
  const std::string& d = n->digits;
  // Without this exit, "0e999999999" would send the loop over the whole part round about a billion
  // times.
  if (d.find_first_not_of('0') == std::string::npos) return 0;  // zero with any exponent
  // Every digit after the point must be zero.
  for (int64_t k = std::max<int64_t>(shift, 0); k < static_cast<int64_t>(d.size()); ++k)
    if (d[static_cast<size_t>(k)] != '0') return std::nullopt;
  // The whole part, digit by digit, in unsigned arithmetic against the signed limit.
  const uint64_t limit = n->negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                     : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t value = 0;
  // Positions past the end of d count as 0, which supplies the zeros of a positive exponent.
  for (int64_t k = 0; k < shift; ++k) {
    int digit = k < static_cast<int64_t>(d.size()) ? d[static_cast<size_t>(k)] - '0' : 0;
    if (value == 0 && digit == 0) continue;
    // This is value * 10 + digit > limit, rearranged so that it cannot overflow. It also ends the
    // loop early when shift is huge.
    if (value > (limit - static_cast<uint64_t>(digit)) / 10) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(digit);
  }
  if (!n->negative) return static_cast<int64_t>(value);
  // The magnitude of the minimum does not fit a positive int64_t, so it cannot be reached by
  // negating.
  if (value == uint64_t(std::numeric_limits<int64_t>::max()) + 1) return std::numeric_limits<int64_t>::min();
  return -static_cast<int64_t>(value);
}

std::optional<double> NumberUtils::ParseDouble(std::string_view text) {
  auto n = Split(text);
  if (!n) return std::nullopt;
  std::string normal = n->digits.empty() ? "0" : n->digits;
  // The digits are now written as a whole number, so the exponent drops by the count of digits
  // after the point: "12.5" becomes "125e-1".
  int64_t exponent = n->exponent + n->pointAt - static_cast<int64_t>(n->digits.size());
  normal += "e" + std::to_string(exponent);
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is not a usable value.
    if (exponent < 0) value = 0;
    else return std::nullopt;
  } else if (ec != std::errc() || end != normal.data() + normal.size()) {
    return std::nullopt;
  }
  // Negating last keeps the sign of zero: "-0" gives -0.0.
  return n->negative ? -value : value;
}

std::optional<int64_t> NumberUtils::ParsePlainLong(std::string_view text) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || !std::all_of(t.begin(), t.end(), IsDigit)) return std::nullopt;
  // std::from_chars accepts a minus but no plus, so only the minus is put back.
  std::string withSign = (negative ? "-" : "") + std::string(t);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(withSign.data(), withSign.data() + withSign.size(), value);
  if (ec != std::errc() || end != withSign.data() + withSign.size()) return std::nullopt;
  return value;
}

std::optional<bool> NumberUtils::ParsePlainBool(std::string_view text) {
  std::string t = Lower(Trim(text));
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

int64_t NumberUtils::ConvertStringToLong(std::string_view text, int64_t defVal) {
  if (text.empty()) return defVal;
  return ParseLong(text).value_or(defVal);
}

double NumberUtils::ConvertStringToDouble(std::string_view text, double defVal) {
  if (text.empty()) return defVal;
  return ParseDouble(text).value_or(defVal);
}

bool NumberUtils::ConvertStringToBool(std::string_view text, bool defVal) {
  std::string t = Lower(text);
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return defVal;
}

std::string NumberUtils::ConvertNumberToString(int64_t value) { return std::to_string(value); }
std::string NumberUtils::ConvertNumberToString(double value) { return Shortest(value); }
std::string NumberUtils::ConvertNumberToString(float value) { return Shortest(value); }

}  // namespace Tavrix
