#pragma once
// Message digests through OpenSSL, written as hexadecimal text. Any thread.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::net {

enum class HexCase { Lower, Upper };

struct DigestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Digest {
 public:
  // 64 hex digits. Throws DigestError if OpenSSL cannot compute it.
  static std::string Sha256Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
  // 32 hex digits; for cache file names, never for security. Throws DigestError on failure.
  static std::string Md5Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
};

}  // namespace engine::net
