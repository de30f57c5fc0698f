/*
 * Drives the passenger model in the car from game events. Awake completes whichever of the model,
 * skin, animator and outfit list were not set beforehand, then subscribes to drifts, guest
 * statuses, crashes and continues. Drifts set a turn flag and slide the model sideways; the other
 * events show or hide it. The crash and continue handlers act only while _passengerAboard is set,
 * and neither changes it, which is how a passenger hidden by a crash can return on a continue.
 */
#include "game/delivery/guest_controller.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "game/core/game_events.h"
#include "game/delivery/guest.h"
#include "game/delivery/guest_skin.h"
#include "game/delivery/person_animator.h"

namespace curbside {

std::string GuestController::TemplateNameOf(const std::string& objectName) {
  static const std::string clone = "(Clone)";
  std::string name = objectName;
  // Only a suffix is removed: "ManChef(Clone)" becomes "ManChef", while a name with the text
  // elsewhere is kept whole.
  if (name.size() >= clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.erase(name.size() - clone.size());
  return name;
}

void GuestController::Awake() {
  // The model has to exist first, because the skin and animator below are looked up on it or added
  // to it.
  if (!guestObj) {
    auto& model = gameObject().GetScene().CreateObject("GuestModel", &transform());
    model.SetActive(false);
    guestObj = &model;
  }
  if (!skinnedMeshRenderer) {
    skinnedMeshRenderer = guestObj->GetComponent<GuestSkin>();
    if (!skinnedMeshRenderer) skinnedMeshRenderer = &guestObj->AddComponent<GuestSkin>();
  }
  if (!animator) {
    animator = guestObj->GetComponent<PersonAnimator>();
    if (!animator) {
      animator = &guestObj->AddComponent<PersonAnimator>();
      animator->body = &guestObj->transform();
    }
  }
  if (dictianryMesh.empty()) LoadMeshes();

  ListenWhileActive<OnDriftCarDirection>([this](const OnDriftCarDirection& e) {
    // Both flags drop before one is raised, so a swing straight from one side to the other never
    // leaves the two set together.
    ClearFlags();
    if (e.direction == StateDriftDirection::Left) {
      animator->SetBool(TurnRight, true);
      LeanTo(-kLeanOffset);
    } else if (e.direction == StateDriftDirection::Right) {
      animator->SetBool(TurnLeft, true);
      LeanTo(kLeanOffset);
    } else {
      LeanTo(0);
    }
  });
  ListenWhileActive<OnGuestChangeStatus>([this](const OnGuestChangeStatus& e) {
    if (e.guestStatus == GuestStatus::GetOff) SetShown(false);
  });
  ListenWhileActive<OnCollisionWithObstacle>([this](const OnCollisionWithObstacle& e) {
    // Without a passenger aboard, a crash neither hides the model nor calls throwRagdoll.
    if (!e.isCrash || !_passengerAboard) return;
    SetShown(false);
    if (!throwRagdoll) return;
    PassengerThrow t;
    t.position = guestObj->transform().Position();
    t.rotation = guestObj->transform().Rotation();
    // A relative velocity of (8, 0, 0) is handed over as (8, 10, 0), so the throw gains height
    // even in a level hit.
    t.impactVelocity = e.collision.relativeVelocity + glm::vec3(0, 10, 0);
    t.mesh = skinnedMeshRenderer->SharedMesh();
    throwRagdoll(t);
  });
  ListenWhileActive<OnContinueGame>([this](const OnContinueGame& e) {
    if (!e.hasPassenger || !_passengerAboard) return;
    SetShown(true);
    ClearFlags();
    LeanTo(0);
  });
}

void GuestController::LoadMeshes() {
  for (const std::string& name : GuestTemplateNames()) {
    const nlohmann::json* tree = GetWorld().GetTemplates().Find("guests/" + name);
    if (!tree) {
      engine::Log::Error("GuestController: no guest template guests/{}", name);
      // A missing or unreadable template costs only its own outfit; the rest still load.
      continue;
    }
    try {
      dictianryMesh.push_back({name, std::make_shared<GuestMesh>(GuestMesh::FromTemplate(*tree, name))});
    } catch (const std::exception& e) {
      engine::Log::Error("GuestController: guests/{}: {}", name, e.what());
    }
  }
}

std::shared_ptr<const GuestMesh> GuestController::GetMeshWithName(const std::string& name) const {
  for (auto& m : dictianryMesh)
    if (m.key == name) return m.value;
  return nullptr;
}

void GuestController::UpdateSkinMess(const std::string& name) {
  auto mesh = GetMeshWithName(name);
  // An unknown name returns before anything changes, so the outfit and whether the model is shown
  // both stay as they were.
  if (!mesh) {
    engine::Log::Error("GuestController: no passenger outfit named \"{}\"", name);
    return;
  }
  skinnedMeshRenderer->SetSharedMesh(std::move(mesh));
  ClearFlags();
  SetShown(true);
}

void GuestController::ResetGuest() {
  SetShown(false);
  ClearFlags();
  LeanTo(0);
}

bool GuestController::IsShown() const { return guestObj && guestObj->ActiveSelf(); }

void GuestController::SetShown(bool shown) {
  if (guestObj) guestObj->SetActive(shown);
}

void GuestController::ClearFlags() {
  if (!animator) return;
  animator->SetBool(TurnLeft, false);
  animator->SetBool(TurnRight, false);
}

void GuestController::LeanTo(float localX) {
  if (!guestObj) return;
  // The newest lean wins; the one it replaces stops where it is.
  _leanTween.Kill();
  // The slide takes the same 0.1 s from wherever the model is, so crossing from -0.25 to 0.25 is
  // twice as fast as leaning out from the middle.
  _leanTween = engine::Tweens::LocalMoveX(*guestObj, localX, kLeanSeconds);
}

}  // namespace curbside
