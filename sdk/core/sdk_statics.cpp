#include "sdk/core/sdk_statics.h"

#include <vector>

namespace Tavrix {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool OnSdkStaticsReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetSdkStatics() {
  for (auto& reset : Resets()) reset();
}

}  // namespace Tavrix
