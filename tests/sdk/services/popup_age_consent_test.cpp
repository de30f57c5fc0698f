/*
 * Drives the age gate by its click methods and by stepped game time, then checks its texts, the
 * stored consent and the event log. Open starts the SDK, waits for the remote config and shows the
 * gate with a callback that sets `dismissed`. That callback doesn't remove the gate: the tests
 * call Hide for that, and a later Relaunch shows what was remembered.
 */
#include "sdk/services/popup_age_consent.h"

#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/sdk_canvas.h"
#include "test_support/sdk_fixture.h"

using namespace Tavrix;

namespace {

struct AgeGateTest : SdkFixture {
  bool dismissed = false;
  // Returns whatever ShowGate gives, null included, so callers check it before use. Clearing
  // `dismissed` lets one test open several gates.
  PopupAgeConsent* Open() {
    CreateLocal();
    EXPECT_TRUE(StepUntil([] { return RemoteConfigManager::IsInitialized.has_value(); }));
    dismissed = false;
    return PopupAgeConsent::ShowGate(scene(), [this] { dismissed = true; });
  }
  // Moves game time on by 0.3 s before reading the file, so a call in the middle of a countdown
  // would shift it. Filtering on one service matters because several back-ends log the same event.
  std::vector<nlohmann::ordered_json> Events(const std::string& name) {
    world->StepSeconds(0.3);
    std::vector<nlohmann::ordered_json> out;
    for (auto& l : EventLog())
      if (l["record"] == "event" && l["name"] == name && l["service"] == "analytics") out.push_back(l);
    return out;
  }
};

}  // namespace

TEST_F(AgeGateTest, TheAgeStopsAtEachEndAndShowsAsBeyondIt) {
  auto* gate = Open();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->AgeText(), "20");
  // From 20, nine presses reach 11 and the other eleven change nothing.
  for (int i = 0; i < 20; ++i) gate->OnPrevAgeClick();
  EXPECT_EQ(gate->Age(), 11);
  EXPECT_EQ(gate->AgeText(), "<12");
  // 25 of the 30 presses go from 11 to 36; the rest are ignored.
  for (int i = 0; i < 30; ++i) gate->OnNextAgeClick();
  EXPECT_EQ(gate->Age(), 36);
  EXPECT_EQ(gate->AgeText(), ">35");
  // The buttons are where they are drawn.
  auto l = gate->LayoutFor({1080, 1920});
  EXPECT_TRUE(SdkCanvas::Press({l.prev.x + 2, l.prev.y + 2}, {1080, 1920}));
  EXPECT_EQ(gate->Age(), 35);
  EXPECT_TRUE(SdkCanvas::BlocksInput({1, 1}, {1080, 1920}));
}

TEST_F(AgeGateTest, TheCountdownAndTheAutoCloseStoreNothing) {
  auto* gate = Open();
  ASSERT_NE(gate, nullptr);
  // The handle can still be asked after the gate is destroyed, when the raw pointer must not be
  // used.
  auto life = gate->GetHandle();
  EXPECT_EQ(gate->CountDownText(), "Auto close and show later in 5s");
  world->StepSeconds(1.0);
  EXPECT_EQ(gate->CountDownText(), "Auto close and show later in 5s") << "5 while the first second passes";
  world->StepSeconds(1.05);  // two refreshes: 4.5 s, then 4 s left
  EXPECT_EQ(gate->CountDownText(), "Auto close and show later in 4s");
  gate->OnNextAgeClick();
  EXPECT_EQ(gate->CountDownText(), "Auto close and show later in 5s") << "an age change puts it back to 5";
  world->StepSeconds(4.0);
  EXPECT_FALSE(dismissed);
  // 5.2 s after the change: past 5 but short of 6, so the extra first second of a newly opened
  // gate isn't granted again.
  world->StepSeconds(1.2);
  EXPECT_TRUE(dismissed) << "5 s after the last change";
  EXPECT_EQ(gate->CountDownText(), "Auto close and show later in 0s");
  EXPECT_FALSE(DataSdkManager::UserData::IsAgeConsentSubmited());
  gate->Hide();
  world->StepFrames(2);
  EXPECT_FALSE(life) << "an answered gate leaves the screen";
  EXPECT_TRUE(Events("age_popup_submit").empty());
  // One hide record, though the gate both closed by itself and was told to Hide.
  ASSERT_EQ(Events("age_popup_hide").size(), 1u);

  // Untouched, it closes 6 s after it opened; and it comes back at the next start.
  Relaunch();
  // Relaunch destroyed the old world, so the earlier pointer is dead and has to be replaced.
  gate = Open();
  ASSERT_NE(gate, nullptr);
  world->StepSeconds(5.9);
  EXPECT_FALSE(dismissed);
  world->StepSeconds(0.2);
  EXPECT_TRUE(dismissed);
}

TEST_F(AgeGateTest, TheSubmitButtonWaitsForTheRemoteDelayAndSubmittingIsRemembered) {
  struct Case {
    const char* remote;  // nullptr: the default (absent)
    double shownAfter;
  };
  for (const Case& c : {Case{"2", 2.0}, Case{nullptr, 1.0 / 60}}) {
    SCOPED_TRACE(c.remote ? c.remote : "absent");
    TearDown();
    // Without this the first case's stored consent would keep the second gate from showing, and
    // its log lines would spoil the counts.
    for (const char* file : {"analytics.jsonl", "prefs.json", "analytics_names.json"}) std::filesystem::remove(dir / file);
    SetUp();
    // The map outlives TearDown, and CreateLocal copies it into the remote defaults, so it has to
    // be settled before Open.
    remoteDefaultValues.clear();
    if (c.remote) remoteDefaultValues["app_age_consent_time_show_submit_btn"] = c.remote;
    auto* gate = Open();
    ASSERT_NE(gate, nullptr);
    world->StepSeconds(0.5);
    EXPECT_FALSE(gate->IsSubmitShown()) << "hidden until the first change";
    gate->OnNextAgeClick();
    EXPECT_FALSE(gate->IsSubmitShown());
    if (c.remote) {
      // For "2" this checks at 1.9 s, still hidden, and then at 2.1 s, shown.
      world->StepSeconds(c.shownAfter - 0.1);
      EXPECT_FALSE(gate->IsSubmitShown());
      world->StepSeconds(0.2);
    } else {
      world->StepFrames(2);  // the next frame
    }
    EXPECT_TRUE(gate->IsSubmitShown());
    // The first change made it 21; twenty more would give 41, but the age stops at 36.
    for (int i = 0; i < 20; ++i) gate->OnNextAgeClick();
    gate->OnSubmitClick();
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(gate->IsSubmitInteractable());
    EXPECT_TRUE(DataSdkManager::UserData::IsAgeConsentSubmited());
    auto submits = Events("age_popup_submit");
    ASSERT_EQ(submits.size(), 1u);
    // dump() keeps the quotes, proving that the count is sent as text and not as a number.
    EXPECT_EQ(submits[0]["params"]["count"].dump(), "\"36\"");
    int backEnds = 0;
    for (auto& l : EventLog()) backEnds += l["name"] == "age_popup_submit" ? 1 : 0;
    EXPECT_EQ(backEnds, 2) << "to every back-end";
    EXPECT_EQ(Events("age_popup_show").size(), 1u);
    gate->Hide();
    Relaunch();
    CreateLocal();
    world->StepFrames(2);
    // Relaunch saved the preferences, so the consent is read back from disk by the new world.
    EXPECT_EQ(PopupAgeConsent::ShowGate(scene(), [] {}), nullptr) << "never again once submitted";
  }
}
