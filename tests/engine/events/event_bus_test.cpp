#include "engine/events/event_bus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

using engine::EventBus;
using engine::Subscription;

namespace {
// It has neither a kName nor a ToJson, so the tracer is not told of it.
struct Ping {
  int value;
};
// The tracer receives kName as the name and what ToJson writes as the fields.
struct Traced {
  static constexpr std::string_view kName = "Traced";
  int n;
  void ToJson(nlohmann::json& j) const { j["n"] = n; }
};
}  // namespace

TEST(EventBus, RaiseReachesCurrentListenersAndDropsWhenNone) {
  EventBus bus;
  bus.Raise(Ping{1});  // nobody listens: dropped silently
  std::vector<int> got;
  auto a = bus.Subscribe<Ping>([&](const Ping& p) { got.push_back(p.value); });
  auto b = bus.Subscribe<Ping>([&](const Ping& p) { got.push_back(p.value * 10); });
  bus.Raise(Ping{2});
  EXPECT_EQ(got, (std::vector<int>{2, 20}));
  b.Reset();
  bus.Raise(Ping{3});
  EXPECT_EQ(got, (std::vector<int>{2, 20, 3}));
  { auto scoped = bus.Subscribe<Ping>([&](const Ping&) { got.push_back(-1); }); }
  bus.Raise(Ping{4});
  EXPECT_EQ(got.back(), 4);
  // Only a is left: b was reset and the scoped subscription ended with its block.
  EXPECT_EQ(bus.ListenerCount<Ping>(), 1);
}

TEST(EventBus, ListenersMayUnsubscribeThemselvesOrOthersDuringARaise) {
  EventBus bus;
  std::vector<std::string> calls;
  std::optional<Subscription> first, second, third;
  Subscription late;
  first = bus.Subscribe<Ping>([&](const Ping&) {
    calls.push_back("first");
    first->Reset();   // itself
    third->Reset();   // a later one: must not be called in this raise
  });
  second = bus.Subscribe<Ping>([&](const Ping&) {
    calls.push_back("second");
    // A listener added during a raise waits for the next raise.
    if (!late.Active()) late = bus.Subscribe<Ping>([&](const Ping&) { calls.push_back("late"); });
  });
  third = bus.Subscribe<Ping>([&](const Ping&) { calls.push_back("third"); });
  bus.Raise(Ping{0});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  bus.Raise(Ping{0});
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST(EventBus, TracerSeesNamedEventsWithFields) {
  EventBus bus;
  std::vector<std::string> names;
  nlohmann::json last;
  bus.SetTracer([&](std::string_view name, const nlohmann::json& f) {
    names.emplace_back(name);
    last = f;
  });
  bus.Raise(Ping{1});  // untraced type
  bus.Raise(Traced{5});
  EXPECT_EQ(names, (std::vector<std::string>{"Traced"}));
  EXPECT_EQ(last["n"], 5);
}

TEST(EventBus, SubscriptionOutlivingTheBusIsHarmless) {
  Subscription s;
  int heard = 0;
  {
    EventBus bus;
    s = bus.Subscribe<Ping>([&](const Ping&) { ++heard; });
    bus.Raise(Ping{1});
  }
  EXPECT_TRUE(s.Active());  // it cannot know the bus went
  s.Reset();
  EXPECT_FALSE(s.Active());
  // Resetting twice is allowed.
  s.Reset();
  EXPECT_EQ(heard, 1);
}
