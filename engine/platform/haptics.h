#pragma once
// The phone's vibration on this machine: a rumble on the first haptic device or game controller
// that can rumble; with none (a desktop, CI), each vibration is a logged no-op. Main thread only.
#include <memory>

namespace engine {

class Haptics {
 public:
  Haptics();
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  // Looks for a device once; false (logged once) when there is none.
  bool Open();
  bool HasRumble() const;
  // One short vibration, as a phone's default one.
  void Vibrate();
  int Count() const { return _count; }

 private:
  struct Device;
  std::unique_ptr<Device> _device;
  bool _opened = false;
  int _count = 0;
};

}  // namespace engine
