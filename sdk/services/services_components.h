#pragma once
// The template components of the SDK's service screens (the no-internet popup, the rating popup
// and its text field, the other-games button), so templates can name them. Registering twice changes nothing.
#include "engine/scene/templates.h"

namespace Tavrix {

void RegisterServiceComponents(engine::ComponentRegistry& registry);

}  // namespace Tavrix
