/*
 * Drives InputState by hand, one BeginFrame per simulated frame, and reads back keys, mouse
 * buttons and touches. BeginFrame ends the one-frame states: down and up flags clear, while held
 * keys stay held. Touches follow the same rhythm, and an ended or canceled touch stays readable
 * until the next BeginFrame.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace engine;

namespace {

// The three answers for one key or button, compared as a unit so that a failure shows the whole
// state.
struct Press {
  bool down, held, up;
  bool operator==(const Press&) const = default;
};

// GoogleTest uses this to print a Press when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Press& p) {
  return os << "{down " << p.down << ", held " << p.held << ", up " << p.up << "}";
}

Press Key(const InputState& in, KeyCode k) { return {in.GetKeyDown(k), in.GetKey(k), in.GetKeyUp(k)}; }
Press Mouse(const InputState& in, int b) {
  return {in.GetMouseButtonDown(b), in.GetMouseButton(b), in.GetMouseButtonUp(b)};
}

TEST(InputStateTest, KeysAndButtonsAreDownForOneFrameHeldThenUpForOneFrame) {
  InputState in;
  in.BeginFrame();
  in.SetKey(KeyCode::Space, true);
  in.SetMouseButton(0, true);
  EXPECT_EQ(Key(in, KeyCode::Space), (Press{true, true, false}));
  EXPECT_EQ(Mouse(in, 0), (Press{true, true, false}));
  EXPECT_TRUE(in.anyKeyDown());

  in.BeginFrame();
  in.SetKey(KeyCode::Space, true);  // a repeat is not a new press
  EXPECT_EQ(Key(in, KeyCode::Space), (Press{false, true, false}));
  EXPECT_EQ(Mouse(in, 0), (Press{false, true, false}));
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.anyKey());

  in.BeginFrame();
  in.SetKey(KeyCode::Space, false);
  in.SetMouseButton(0, false);
  EXPECT_EQ(Key(in, KeyCode::Space), (Press{false, false, true}));
  EXPECT_EQ(Mouse(in, 0), (Press{false, false, true}));

  in.BeginFrame();
  EXPECT_EQ(Key(in, KeyCode::Space), (Press{false, false, false}));
  EXPECT_EQ(Mouse(in, 0), (Press{false, false, false}));

  // Pressed and let go within one frame: both seen.
  in.SetKey(KeyCode::A, true);
  in.SetKey(KeyCode::A, false);
  EXPECT_EQ(Key(in, KeyCode::A), (Press{true, false, true}));
  EXPECT_EQ(Key(in, KeyCode::B), (Press{false, false, false}));
  // Button numbers just outside the range read as not held.
  EXPECT_FALSE(in.GetMouseButton(-1));
  EXPECT_FALSE(in.GetMouseButton(InputState::kMouseButtons));
}

TEST(InputStateTest, TouchGoesThroughItsPhases) {
  InputState in;
  in.BeginFrame();
  in.TouchBegan(7, {10, 10});
  // This move keeps the phase at Began but still updates the position: the later move to (15, 14)
  // reports a delta of (3, 4), measured from (12, 10).
  in.TouchMoved(7, {12, 10});  // moved in the frame it began: still Began
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).fingerId, 7);

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(0, 0));

  in.BeginFrame();
  in.TouchMoved(7, {15, 14});
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(3, 4));
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(15, 14));

  in.BeginFrame();
  // Lifting at a new position counts as movement too: from (15, 14) to (15, 20) is (0, 6).
  in.TouchEnded(7, {15, 20});
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(0, 6));

  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputStateTest, ReleaseAllLetsGoOfEverything) {
  InputState in;
  in.SetKey(KeyCode::Escape, true);
  in.SetMouseButton(1, true);
  in.TouchBegan(1, {0, 0});
  // Clears the down flags set above, so the key and button are merely held when ReleaseAll runs.
  in.BeginFrame();

  in.ReleaseAll();

  EXPECT_EQ(Key(in, KeyCode::Escape), (Press{false, false, true}));
  EXPECT_EQ(Mouse(in, 1), (Press{false, false, true}));
  EXPECT_FALSE(in.anyKey());
  ASSERT_EQ(in.touchCount(), 1);
  // A forced release cancels the touch instead of ending it, so readers can tell the two apart.
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
