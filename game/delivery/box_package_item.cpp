#include "game/delivery/box_package_item.h"

#include "engine/pool/pool_member.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

#include <vector>

namespace curbside {

void BoxPackageItem::Awake() {
  if (!despawner) despawner = gameObject().GetComponent<engine::PoolMember>();
}

void BoxPackageItem::OnDespawn() {
  if (!despawner) despawner = gameObject().GetComponent<engine::PoolMember>();
  if (!despawner) return;
  // A parcel riding on this one (an unloading jump cut short) goes back too, not into the pool
  // inside this one.
  std::vector<BoxPackageItem*> riders;
  for (auto* child : transform().Children())
    if (auto* box = child->gameObject().GetComponent<BoxPackageItem>()) riders.push_back(box);
  for (auto* box : riders) box->OnDespawn();
  auto& t = transform();
  t.SetPosition(glm::vec3(0));
  t.SetRotation(glm::quat(1, 0, 0, 0));
  t.SetLocalScale(glm::vec3(1));
  despawner->Despawn();
}

void BoxPackageItem::MoveBoxToPosition(glm::vec3 destination, bool deleteImmediately) {
  if (deleteImmediately) {
    OnDespawn();
    return;
  }
  // The tween stops by itself if the parcel goes back to the pool first, so this never returns
  // a parcel twice.
  engine::Tweens::Move(gameObject(), destination, kMoveSeconds).OnComplete([self = HandleAs<BoxPackageItem>()] {
    if (auto* box = self.Get()) box->OnDespawn();
  });
}

}  // namespace curbside
