#pragma once
// Base of every SDK manager: one live instance per process, reached through Instance(), on an
// object that survives scene loads. A second instance (the SDK object a reloaded splash scene
// brings) destroys its whole object when it wakes and leaves the first in charge. The slots go
// back to empty with the SDK's other process-wide values at ResetSdkStatics (sdk_statics.h).
// Main thread only.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/core/sdk_statics.h"

namespace Tavrix {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The live instance, or nullptr before one has woken (Instance never creates one) and after it
  // was destroyed. Valid until that instance is destroyed.
  static T* Instance() { return _instance; }

  ~MonoSingleton() override {
    if (_self == this) {
      _instance = nullptr;
      _self = nullptr;
    }
  }

 protected:
  MonoSingleton() = default;

  void Awake() final {
    if (_instance && _self != this) {
      gameObject().GetScene().Destroy(gameObject());
      return;
    }
    [[maybe_unused]] static const bool tracked = OnSdkStaticsReset([] {
      _instance = nullptr;
      _self = nullptr;
    });
    _instance = static_cast<T*>(this);
    _self = this;
    gameObject().GetScene().DontDestroyOnLoad(gameObject());
    OnSingletonAwake();
  }
  // The manager's own wake-up; runs only on the live instance, never on a duplicate.
  virtual void OnSingletonAwake() {}
  // False on a duplicate (whose OnDestroy still runs at the end of its frame).
  bool IsLiveInstance() const { return _self == this; }

 private:
  static inline T* _instance = nullptr;
  static inline const MonoSingleton* _self = nullptr;
};

}  // namespace Tavrix
