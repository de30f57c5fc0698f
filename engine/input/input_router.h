#pragma once
// Where a press goes. Everything that can take a touch is a layer in one stack, in the order the
// player sees them from the top: a full-screen ad, the banner and MREC views, the SDK's screens
// (the collapsible banner, the ad break's countdown, the loading overlay), the game's screens, and
// at the bottom the world's touch input that gameplay reads (the car's accelerator). A press is
// hit-tested once, from the top down: the first layer that takes it at that point owns the finger
// until it lifts, and no layer below hears it. A layer takes a press only inside what it draws at
// that moment, so a hidden layer takes nothing and a banner takes only its own rectangle.
//
// The window feeds it the platform's pointer events, the headless loop and the bot press at points
// through it, and tests press buttons through it, so what a player's finger meets is what every
// run meets. Main thread only.
#include "engine/input/input.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// The bands of the stack, bottom first; within a band a higher `order` lies above a lower one.
enum class InputBand { Accelerator, GameScreens, SdkScreens, AdViews, FullScreenAd };

struct InputLayer {
  std::string name;
  InputBand band = InputBand::GameScreens;
  int order = 0;
  // Whether a press at the point lands on what this layer draws now.
  std::function<bool(glm::vec2 point)> takes;
  // The press this layer took, then the finger's moves and its lift (`canceled` when it was cut
  // off rather than lifted). `release` answers whether the press did something (a button ran, an
  // ad was clicked or closed).
  std::function<void(glm::vec2 point, int fingerId)> press;
  std::function<void(glm::vec2 point, int fingerId)> move;
  std::function<bool(glm::vec2 point, int fingerId, bool canceled)> release;
};

// Who took a press and what came of it, for the bot, tests and logs.
struct PressOutcome {
  std::string layer;   // empty when nothing took it
  bool acted = false;  // the layer's release said the press did something
};

class InputRouter {
 public:
  // `input` is the bottom of the stack: presses no other layer takes reach it (the "Accelerator"
  // layer, which takes every press).
  explicit InputRouter(Input& input);
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Adds a layer; the id removes it. A layer removed while it holds a finger hears nothing more
  // of it.
  int Add(InputLayer layer);
  void Remove(int id);

  // The frame's start: the input below ages its touches (Input::BeginFrame).
  void BeginFrame();
  // A finger goes down at the point (drawable pixels, origin top-left): hit-tested once here.
  // A press for a finger that is already down is a move of it.
  void PressAt(glm::vec2 point, int fingerId = 0);
  // Moves a held finger (to the layer that took it); without one, only the pointer moves.
  void MoveTo(glm::vec2 point, int fingerId = 0);
  // Lifts the finger where it last was; the outcome of its press.
  PressOutcome Release(int fingerId = 0);
  // Cuts every held finger off (the window lost focus, a full-screen ad came up).
  void CancelAll();
  // A press and its lift at one point, as a quick tap: what took it and whether it did anything.
  PressOutcome Tap(glm::vec2 point, int fingerId = 0);

  // The layer a press at the point would reach now, or "" when none takes it. Asking takes
  // nothing.
  std::string LayerAt(glm::vec2 point) const;
  // The band of the layer a press at the point would reach now (the accelerator takes what no
  // other layer does).
  InputBand BandAt(glm::vec2 point) const;
  // The layer holding the finger, or "".
  std::string Holder(int fingerId = 0) const;
  // Names of the layers, top first.
  std::vector<std::string> LayerNames() const;
  Input& GetInput() { return _input; }

  // What the router is fed, before any layer makes something of it: a recorder of the player's
  // input listens while the platform's events are pumped (and not while the bot presses).
  enum class Feed { Press, Move, Release, CancelAll };
  using FeedObserver = std::function<void(Feed feed, glm::vec2 point, int fingerId)>;
  void SetFeedObserver(FeedObserver observer) { _feedObserver = std::move(observer); }

  static constexpr const char* kAccelerator = "Accelerator";

 private:
  struct Held {
    int layer = 0;
    glm::vec2 at{0.0f};
  };
  const InputLayer* Find(int id) const;
  // Layer ids, top first.
  std::vector<int> TopDown() const;
  int LayerIdAt(glm::vec2 point) const;
  void Move(glm::vec2 point, int fingerId);

  Input& _input;
  std::map<int, InputLayer> _layers;
  int _nextId = 0;
  std::map<int, Held> _held;  // finger -> the layer that took its press
  FeedObserver _feedObserver;
};

}  // namespace engine
