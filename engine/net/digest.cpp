/*
 * Hashes a byte string in one OpenSSL call and spells the raw digest as hex; the public methods
 * differ only in the algorithm they pass to the shared helper.
 */
#include "engine/net/digest.h"

#include <openssl/evp.h>

namespace engine::net {
namespace {

std::string Hex(const unsigned char* bytes, unsigned int count, HexCase hexCase) {
  const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (unsigned int i = 0; i < count; ++i) {
    // High four bits first, so byte 0x3f becomes "3f".
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

std::string Compute(const EVP_MD* md, const char* name, std::string_view data, HexCase hexCase) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A null algorithm is caught before the call. OpenSSL sets `length` to the real digest size, 32
  // bytes for SHA-256, so the unused rest of the buffer is not printed.
  if (!md || EVP_Digest(data.data(), data.size(), out, &length, md, nullptr) != 1)
    throw DigestError(std::string("could not compute ") + name);
  return Hex(out, length, hexCase);
}

}  // namespace

std::string Digest::Sha256Hex(std::string_view data, HexCase hexCase) {
  return Compute(EVP_sha256(), "SHA-256", data, hexCase);
}

std::string Digest::Md5Hex(std::string_view data, HexCase hexCase) { return Compute(EVP_md5(), "MD5", data, hexCase); }

}  // namespace engine::net
