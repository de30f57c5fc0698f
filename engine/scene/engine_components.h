#pragma once
namespace engine {
// Registers the engine's own template component types ("MeshShape", "Collider", "Path",
// "InstancePool"). Idempotent.
void RegisterEngineComponents();
}  // namespace engine
