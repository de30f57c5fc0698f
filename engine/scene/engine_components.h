#pragma once
namespace engine {
class ComponentRegistry;
// Registers the engine's own template component types ("MeshShape", "Collider", "Path",
// "InstancePool"). Idempotent; every World does it when it is made.
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace engine
