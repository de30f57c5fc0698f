#include "engine/core/json_reader.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
using Json = nlohmann::json;

struct Place {
  size_t line = 1;
  size_t column = 1;
};

Place PlaceOf(std::string_view text, size_t offset) {
  Place p;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// The offset of the first bracket that opens deeper than `maxDepth`, or npos. Brackets inside
// strings do not count. Runs before the parser so the parser never sees a hostile depth.
size_t TooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The DOM builder, with the parser's error kept as a place and a kind instead of its message:
// nlohmann's messages quote the text around the error.
class Builder {
 public:
  explicit Builder(Json& root) : _dom(root, /*allow_exceptions=*/false) {}

  bool null() { return _dom.null(); }
  bool boolean(bool v) { return _dom.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return _dom.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return _dom.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return _dom.number_float(v, s); }
  bool string(Json::string_t& v) { return _dom.string(v); }
  bool binary(Json::binary_t& v) { return _dom.binary(v); }
  bool start_object(std::size_t n) { return _dom.start_object(n); }
  bool key(Json::string_t& v) { return _dom.key(v); }
  bool end_object() { return _dom.end_object(); }
  bool start_array(std::size_t n) { return _dom.start_array(n); }
  bool end_array() { return _dom.end_array(); }
  bool parse_error(std::size_t position, const std::string& /*token*/, const nlohmann::detail::exception& e) {
    _errorAt = position;
    _errorId = e.id;
    return _dom.parse_error(position, std::string(), e);
  }

  std::optional<size_t> ErrorAt() const { return _errorAt; }
  int ErrorId() const { return _errorId; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> _dom;
  std::optional<size_t> _errorAt;
  int _errorId = 0;
};

std::string Kind(int id) {
  switch (id) {
    case 406: return "number out of range";
    case 101: return "syntax error";
    case 316: return "invalid UTF-8";
    default: return fmt::format("parse error {}", id);
  }
}
}  // namespace

JsonRead ParseJson(std::string_view text, const JsonLimits& limits) {
  JsonRead out;
  if (text.size() > limits.maxBytes) {
    out.error = fmt::format("larger than {} bytes", limits.maxBytes);
    return out;
  }
  // A raw NUL is never valid JSON (not even inside a string), but the parser takes it for the end
  // of the input: "123\0..." would read as 123 with the rest ignored.
  if (size_t at = text.find('\0'); at != std::string_view::npos) {
    auto p = PlaceOf(text, at);
    out.error = fmt::format("line {}, column {}: a NUL byte", p.line, p.column);
    return out;
  }
  if (size_t at = TooDeepAt(text, limits.maxDepth); at != std::string_view::npos) {
    auto p = PlaceOf(text, at);
    out.error = fmt::format("line {}, column {}: nested deeper than {} levels", p.line, p.column, limits.maxDepth);
    return out;
  }
  Json root;
  Builder builder(root);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception&) {
    // The builder does not throw with exceptions off; anything else (allocation) is a failed read.
    ok = false;
  }
  if (!ok || root.is_discarded()) {
    if (builder.ErrorAt()) {
      // The place where the parser stopped: the end of the offending token.
      size_t at = *builder.ErrorAt() > 0 ? *builder.ErrorAt() - 1 : 0;
      auto p = PlaceOf(text, at);
      out.error = fmt::format("line {}, column {}: {}", p.line, p.column, Kind(builder.ErrorId()));
    } else {
      out.error = "not valid JSON";
    }
    return out;
  }
  out.value = std::move(root);
  return out;
}

JsonRead ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits) {
  JsonRead out;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    out.missing = true;
    return out;
  }
  if (!std::filesystem::is_regular_file(status)) {
    out.error = "not a regular file";
    return out;
  }
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > limits.maxBytes) {
    out.error = fmt::format("larger than {} bytes", limits.maxBytes);
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.error = std::string("cannot open: ") + std::strerror(errno);
    return out;
  }
  // Read at most one byte past the cap: the file may have grown since it was measured.
  std::string text;
  char chunk[65536];
  while (text.size() <= limits.maxBytes) {
    in.read(chunk, sizeof chunk);
    if (in.gcount() <= 0) break;
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    out.error = "read failed";
    return out;
  }
  return ParseJson(text, limits);
}

}  // namespace engine
