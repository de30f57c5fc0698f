#include "engine/net/digest.h"

#include <gtest/gtest.h>

using engine::net::Digest;
using engine::net::HexCase;

TEST(Digest, KnownVectors) {
  struct Case {
    const char* input;
    const char* sha256;
    const char* md5;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Digest::Sha256Hex(c.input), c.sha256) << c.input;
    EXPECT_EQ(Digest::Md5Hex(c.input), c.md5) << c.input;
  }
}

TEST(Digest, UpperCaseAndBinaryInput) {
  EXPECT_EQ(Digest::Md5Hex("abc", HexCase::Upper), "900150983CD24FB0D6963F7D28E17F72");
  std::string withNul("a\0b", 3);
  EXPECT_NE(Digest::Sha256Hex(withNul), Digest::Sha256Hex("a"));
  EXPECT_EQ(Digest::Sha256Hex(withNul).size(), 64u);
}
