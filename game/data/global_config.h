#pragma once
// A data asset reached through a static Instance: published each time the asset has been loaded.
// Instance() is nullptr until the first successful load; a failed load keeps the previous one.
// Main thread only; a published instance stays valid until the next Publish.
#include <memory>

namespace curbside {

template <class T>
class GlobalConfig {
 public:
  static const T* Instance() { return Slot().get(); }
  static void Publish(std::shared_ptr<const T> loaded) { Slot() = std::move(loaded); }
  // Forgets the published asset (tests).
  static void ResetForTests() { Slot().reset(); }

 private:
  static std::shared_ptr<const T>& Slot() {
    static std::shared_ptr<const T> instance;
    return instance;
  }
};

}  // namespace curbside
