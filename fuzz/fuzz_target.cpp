// One libFuzzer target: CURBSIDE_FUZZ_ENTRY names the reader (see app/lib/fuzz_entries.h).
#include "app/lib/fuzz_entries.h"
#include "engine/core/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const curbside::fuzz::Entry* g_entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_entry = curbside::fuzz::FindEntry(CURBSIDE_FUZZ_ENTRY);
  if (!g_entry) {
    std::fprintf(stderr, "fuzz: no reader named %s\n", CURBSIDE_FUZZ_ENTRY);
    std::abort();
  }
  // Rejected inputs are logged at error level; printing millions of them would be most of the run.
  if (!std::getenv("CURBSIDE_FUZZ_LOG")) engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(99));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_entry->run({reinterpret_cast<const char*>(data), size});
  return 0;
}
