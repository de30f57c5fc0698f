#pragma once
// The passenger seated in the car. It is shown with the outfit of the guest that boarded, leans
// with the car's drifts, is hidden when a guest gets off, and on a crash is hidden and handed to
// the rag doll through `throwRagdoll`. Lives on a holder object in the car's body that stays
// active; `guestObj` is the model below it that is shown and hidden. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace curbside {

struct GuestMesh;
class GuestSkin;
class PersonAnimator;

// One entry of the seated passenger's outfits: a guest template name and its look.
struct DataMesh {
  std::string key;
  std::shared_ptr<const GuestMesh> value;
};

// What the rag doll takes over when the seated passenger is thrown out in a crash.
struct PassengerThrow {
  glm::vec3 position{0};        // the model's world pose
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 impactVelocity{0};  // the crash's relative velocity plus 10 m/s up
  std::shared_ptr<const GuestMesh> mesh;
};

class GuestController : public engine::Component {
 public:
  // Animator flags of the seated model.
  static constexpr const char* TurnLeft = "TurnLeft";
  static constexpr const char* TurnRight = "TurnRight";
  // Local X of the model in a drift (metres) and the seconds it takes to get there.
  static constexpr float kLeanOffset = 0.25f;
  static constexpr float kLeanSeconds = 0.1f;

  // The seated model; made under this object (hidden) when it wakes without one.
  engine::GameObject* guestObj = nullptr;
  // Pool template of the passenger's rag doll, for whoever fills `throwRagdoll`.
  std::string ragdoll = "PassengerRagdoll";
  // Outfits by guest template name; loaded from the 24 guest templates when it wakes empty.
  std::vector<DataMesh> dictianryMesh;
  GuestSkin* skinnedMeshRenderer = nullptr;
  PersonAnimator* animator = nullptr;
  // The rag doll seam: called on a crash with a passenger aboard, after the model is hidden.
  // Empty until the rag dolls exist; the passenger then simply disappears.
  std::function<void(const PassengerThrow&)> throwRagdoll;

  // Shows the model in the outfit keyed `name`. A name without an outfit is logged and leaves
  // the model hidden with its previous outfit.
  void UpdateSkinMess(const std::string& name);
  // Hides the model, drops the lean flags and slides it back to the middle.
  void ResetGuest();
  std::shared_ptr<const GuestMesh> GetMeshWithName(const std::string& name) const;
  bool IsShown() const;
  // Whether the car carries a passenger; the car keeps it up to date. Only then does a crash
  // throw the seated passenger and a continue show it again.
  void SetPassengerAboard(bool aboard) { _passengerAboard = aboard; }
  bool PassengerAboard() const { return _passengerAboard; }

  // A scene object's name as its template is called: a trailing "(Clone)" removed.
  static std::string TemplateNameOf(const std::string& objectName);

 protected:
  void Awake() override;

 private:
  void SetShown(bool shown);
  void ClearFlags();
  void LeanTo(float localX);
  void LoadMeshes();

  engine::TweenHandle _leanTween;
  bool _passengerAboard = false;
};

}  // namespace curbside
