#pragma once
// Registers the screens' component types for the templates (the framework's own and the game's).
namespace engine {
class ComponentRegistry;
}

namespace curbside {

void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace curbside
