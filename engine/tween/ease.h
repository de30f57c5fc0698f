#pragma once
// Easing curves: progress in [0, 1] to eased progress. Every curve maps 0 to exactly 0 and 1 to
// exactly 1; Back and Elastic overshoot in between.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for `t`; t outside [0, 1] is clamped first.
float EaseValue(Ease ease, float t);

// The ease named as in the enum ("OutQuad"), for data files; nullopt for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
