/*
 * Checks the rule of one live instance for each MonoSingleton type. The first component to wake
 * takes a static slot, a later one has its whole object destroyed, and the slot empties when its
 * owner goes. As the slots outlive a World, ResetSdkStatics clears them between simulated
 * processes.
 */
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_statics.h"

#include "test_support/sdk_fixture.h"

using namespace Tavrix;

namespace {

// Counts wake calls, which shows whether a component was accepted as the instance.
struct Counter : MonoSingleton<Counter> {
  int woke = 0;
  void OnSingletonAwake() override { ++woke; }
};

}  // namespace

TEST_F(SdkFixture, MonoSingletonKeepsTheFirstAndDestroysTheDuplicateObject) {
  EXPECT_EQ(Counter::Instance(), nullptr);  // Instance never creates one
  auto& first = scene().CreateObject("first").AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &first);
  EXPECT_EQ(first.woke, 1);

  auto& second = scene().CreateObject("second");
  auto& duplicate = second.AddComponent<Counter>();
  // The duplicate is marked at once but leaves the scene only at the end of the frame, so the
  // reference to it may still be read below.
  EXPECT_TRUE(second.IsDestroying());
  EXPECT_EQ(duplicate.woke, 0);
  EXPECT_EQ(Counter::Instance(), &first);
  world->StepFrames(1);
  EXPECT_EQ(scene().Find("second"), nullptr);
  EXPECT_EQ(Counter::Instance(), &first);
}

TEST_F(SdkFixture, MonoSingletonSurvivesASceneLoadAndClearsWhenDestroyed) {
  auto& object = scene().CreateObject("sdk");
  auto& c = object.AddComponent<Counter>();
  scene().CreateObject("level");
  // Unloading takes away "level" but not the singleton's object, which only an explicit Destroy
  // removes.
  scene().Unload();
  EXPECT_NE(scene().Find("sdk"), nullptr);
  EXPECT_EQ(scene().Find("level"), nullptr);
  EXPECT_EQ(Counter::Instance(), &c);
  scene().Destroy(object);
  world->StepFrames(1);
  EXPECT_EQ(Counter::Instance(), nullptr);
}

// The one reset point a test uses between "processes": every slot is empty afterwards, and a
// manager left over from before cannot clear the slot of the one made after.
TEST_F(SdkFixture, ResetSdkStaticsEmptiesEverySlot) {
  auto& before = scene().CreateObject("before").AddComponent<Counter>();
  auto& sdk = *TavrixSDK::CreateInScene(scene(), LocalSetup(QuickSettings()));
  ASSERT_EQ(Counter::Instance(), &before);
  ASSERT_EQ(TavrixSDK::Instance(), &sdk);
  ResetSdkStatics();
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_EQ(TavrixSDK::Instance(), nullptr);
  EXPECT_EQ(DataSdkManager::Instance(), nullptr);

  // The old world is still alive here, so two Counters exist together. Only the cleared slot lets
  // the new one wake as the first instead of being destroyed as a duplicate.
  engine::World next;
  auto& after = next.GetScene().CreateObject("after").AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &after);
  EXPECT_EQ(after.woke, 1);
  world.reset();  // the old manager goes
  EXPECT_EQ(Counter::Instance(), &after);
}
