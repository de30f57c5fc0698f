#include "sdk/core/sdk_statics.h"

#include <mutex>
#include <vector>

namespace Tavrix {
namespace {
// Values register on first use, and the main-thread queue's first use may be on a service thread.
struct Resets {
  std::mutex lock;
  std::vector<std::function<void()>> list;
};
Resets& All() {
  static Resets resets;
  return resets;
}
}  // namespace

bool OnSdkStaticsReset(std::function<void()> reset) {
  auto& all = All();
  std::lock_guard guard(all.lock);
  all.list.push_back(std::move(reset));
  return true;
}

void ResetSdkStatics() {
  std::vector<std::function<void()>> list;
  {
    auto& all = All();
    std::lock_guard guard(all.lock);
    list = all.list;
  }
  for (auto& reset : list) reset();
}

}  // namespace Tavrix
