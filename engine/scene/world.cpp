#include "engine/scene/world.h"

#include "engine/core/random.h"
#include "engine/events/event_bus.h"
#include "engine/physics/physics_scene.h"
#include "engine/store/data_folder.h"

namespace engine {

World::World() : _scene(_clock) { _scene._world = this; }
World::~World() = default;

EventBus& World::Bus() { return EventBus::Global(); }
Random& World::GetRandom() { return Random::Shared(); }
DataFolder& World::Data() { return DataFolder::Current(); }
bool World::HasData() const { return DataFolder::IsOpen(); }
PhysicsScene* World::Physics() { return PhysicsScene::Current(); }

}  // namespace engine
