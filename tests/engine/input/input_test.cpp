/*
 * Feeds presses, moves and releases to Input and checks what a game would read in each frame.
 * BeginFrame opens a frame: it drops touches that have ended, turns the rest stationary and lets
 * events held back from the frame before take effect. Events fed after it show at once, unless the
 * same finger has already changed state in that frame, in which case they wait. Finger 0 doubles
 * as mouse button 0, so the touch and button views have to agree.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Input;
using engine::TouchPhase;

namespace {

// What the game sees of the primary button in one frame.
struct Seen {
  // On the frame of a press both down and held are true; on the frame of a release only up is.
  bool down, held, up;
  bool operator==(const Seen&) const = default;
};
Seen Read(const Input& in) {
  return {in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0)};
}
// Each frame ends in a bar, so a failure prints the whole sequence, such as "down held |held
// |up|".
std::string Show(const Seen& s) {
  return std::string(s.down ? "down " : "") + (s.held ? "held " : "") + (s.up ? "up" : "") + "|";
}

}  // namespace

TEST(Input, PrimaryButtonPhasesFrameByFrame) {
  // Each row: what is fed in each frame (P press, M move, R release) and what each frame reads.
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    std::vector<Seen> expected;
  };
  const Seen none{false, false, false}, down{true, true, false}, held{false, true, false},
      up{false, false, true};
  // A finger goes down or up at most once a frame, so a quick tap is not lost to a game that looks
  // once a frame. "PRP" therefore reads down, up, down over three frames, though it all arrived in
  // the first.
  const Case cases[] = {
      {"press, hold, release", {"P", "", "R", ""}, {down, held, up, none}},
      {"press and release in one frame", {"PR", "", ""}, {down, up, none}},
      {"tap, tap again in one frame", {"PRP", "", ""}, {down, up, down}},
      {"release then press in one frame", {"P", "RP", "", ""}, {down, up, down, held}},
      {"two taps in one frame", {"PRPR", "", "", ""}, {down, up, down, up}},
      {"release with nothing held", {"R", "P"}, {none, down}},
      {"moves do not change the button", {"PM", "M", "MR"}, {down, held, up}},
  };
  for (const auto& c : cases) {
    Input in;
    std::string got, want;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      in.BeginFrame();
      // The position changes from frame to frame, which must not affect the button.
      float x = 10.0f * static_cast<float>(f);
      for (char e : c.frames[f]) {
        if (e == 'P') in.PressAt({x, 5});
        if (e == 'M') in.MoveTo({x + 1, 6});
        if (e == 'R') in.Release();
      }
      got += Show(Read(in));
      want += Show(c.expected[f]);
    }
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST(Input, TouchPhasesPositionsAndDeltas) {
  Input in;
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  in.PressAt({100, 200});
  in.MoveTo({104, 203});  // still the frame it began in
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(104, 203));
  EXPECT_EQ(in.MousePosition(), glm::vec2(104, 203));

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(0));
  // Moved depends on an actual change of position, not on MoveTo having been called.
  in.MoveTo({104, 203});  // same place: still stationary
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.MoveTo({110, 190});
  in.MoveTo({120, 180});
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The delta adds up all moves of the frame: from (104, 203) to (120, 180) is (16, -23).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(16, -23));

  in.BeginFrame();
  in.Release();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(120, 180));
  // An ended touch stays readable for the frame it ended in and is gone in the next.
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_EQ(in.GetTouch(0).fingerId, -1);  // out of range: a dead touch, not a crash
  EXPECT_EQ(in.GetTouch(-3).phase, TouchPhase::Canceled);

  // A pointer moving with nothing pressed only moves the mouse position.
  in.MoveTo({7, 8});
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_EQ(in.MousePosition(), glm::vec2(7, 8));
  EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(Input, FingersAreIndependentAndOnlyFingerZeroIsTheButton) {
  Input in;
  in.BeginFrame();
  in.PressAt({1, 1}, 3);
  EXPECT_EQ(in.TouchCount(), 1);
  EXPECT_FALSE(in.GetMouseButton(0));
  in.PressAt({2, 2}, 0);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_FALSE(in.GetMouseButtonDown(1));
  // The index into the touches follows the order of pressing, not the finger id, so finger 3 comes
  // first.
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  EXPECT_EQ(in.GetTouch(1).fingerId, 0);
  in.BeginFrame();
  in.Release(3);
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
  // Finger 3 is dropped here and finger 0 moves down to index 0: an index is not a lasting name
  // for a finger, its fingerId is.
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
}

TEST(Input, CancelAllLiftsHeldFingersAndDropsHeldBackEvents) {
  Input in;
  in.BeginFrame();
  in.PressAt({1, 1}, 4);
  in.BeginFrame();
  in.PressAt({5, 5});
  in.Release();  // held back to the next frame
  in.PressAt({6, 6}, 1);
  in.Release(4);  // a real lift this frame stays a lift
  // Three touches are listed, in the order 4, 0, 1. Finger 4 was really lifted and stays Ended;
  // the other two were still down and become Canceled.
  in.CancelAll();
  // A cancelled finger 0 still reports button up, so code waiting for the release gets it.
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  ASSERT_EQ(in.TouchCount(), 3);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_EQ(in.GetTouch(2).phase, TouchPhase::Canceled);
  // The release that was held back does not play out now, or the button would go up twice.
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(Input, OverUiQueryIsAskedAtThePosition) {
  Input in;
  // With no query set, no position counts as over the UI.
  EXPECT_FALSE(in.IsPointerOverUi({10, 10}));
  std::vector<glm::vec2> asked;
  in.SetOverUiQuery([&](glm::vec2 p) {
    asked.push_back(p);
    return p.y < 100;  // a bar along the top
  });
  EXPECT_TRUE(in.IsPointerOverUi({10, 10}));
  EXPECT_FALSE(in.IsPointerOverUi({10, 500}));
  in.BeginFrame();
  in.PressAt({30, 50});
  // Without an argument the pointer's own position is asked about, which the press set to (30,
  // 50).
  EXPECT_TRUE(in.IsPointerOverUi());
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked.back(), glm::vec2(30, 50));
  in.SetOverUiQuery(nullptr);
  EXPECT_FALSE(in.IsPointerOverUi());
}
