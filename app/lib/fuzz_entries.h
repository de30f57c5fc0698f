#pragma once
// Every reader of outside bytes, each behind one call that takes the bytes as they would arrive
// (a file's contents, an HTTP reply's body, analytics parameters). The libFuzzer targets under
// fuzz/ call these, and a test replays the kept corpus of once-crashing inputs through the same
// calls in the normal build, so a fix stays fixed. None of them may crash, hang or throw.
#include <span>
#include <string_view>

namespace curbside::fuzz {

struct Entry {
  const char* name;  // the target's name: fuzz_<name>, tests/fuzz_corpus/<name>/
  void (*run)(std::string_view bytes);
};

std::span<const Entry> Entries();
const Entry* FindEntry(std::string_view name);

}  // namespace curbside::fuzz
