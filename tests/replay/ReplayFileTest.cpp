// The replay file: what goes in comes out, and every kind of bad file is refused with
// its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "replay/ReplayFile.h"

namespace {

using game::eReplayInput;
using game::Replay;

// Checks the replay encoding in memory and the file functions on disk. One sample run feeds all
// the tests: it is encoded and read back field by field, spoiled in different ways to provoke
// refusals, and written to a temporary folder. A refusal shows as an empty result plus a reason in
// the error string. Fields not set here, such as Cloak and StepMicros, keep their defaults, so the
// default step has to be the one the decoder accepts.
Replay SampleRun() {
  Replay r;
  // All eight bytes differ, so a swapped byte order or a cut to 32 bits would show.
  r.Seed = 0x0123456789ABCDEFull;
  r.JumpLevel = 5;
  r.JetpackLevel = 3;
  r.OfflineLevel = 2;
  r.BestRecord = 91.5f;
  r.Dog = "Dog1";
  r.Head = "1";
  r.Body = "7";
  r.HaveDogs = {"Default", "Dog1"};
  r.HaveItems = {"1", "7"};
  r.StartPhaseMicros = 13333;
  // Frame numbers run up to 300 although only five frame times follow, so decoding must not tie
  // the two lists together.
  r.Inputs = {{0, eReplayInput::StartTap}, {160, eReplayInput::TakeOff}, {161, eReplayInput::Release},
              {220, eReplayInput::Press}, {300, eReplayInput::Release}};
  // The 16667 and 16666 differ by a single microsecond to expose rounding; 0 and 250000 cover an
  // empty frame and a very long one.
  r.FrameMicros = {16667, 16666, 0, 250000, 8000};
  r.Path.positions = {{0.0f, 0.5f, 1.0f}, {0.0f, 1.25f, 2.5f}};
  // Components are in w, x, y, z order: no turn, then 30 degrees backwards about x, as cos 15° is
  // 0.9659258 and sin 15° is 0.2588190.
  r.Path.rotations = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.9659258f, -0.2588190f, 0.0f, 0.0f}};
  r.Distance = 123.456f;
  r.Prize = "Dog1";
  return r;
}

TEST(ReplayFile, ARunReadsBackAsItWasWritten) {
  const Replay in = SampleRun();
  std::string error;
  const std::optional<Replay> out = game::DecodeReplay(game::EncodeReplay(in), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->Seed, in.Seed);
  EXPECT_EQ(std::tie(out->JumpLevel, out->JetpackLevel, out->OfflineLevel),
            std::tie(in.JumpLevel, in.JetpackLevel, in.OfflineLevel));
  EXPECT_EQ(out->BestRecord, in.BestRecord);
  EXPECT_EQ(std::tie(out->Dog, out->Head, out->Cloak, out->Body), std::tie(in.Dog, in.Head, in.Cloak, in.Body));
  EXPECT_EQ(out->HaveDogs, in.HaveDogs);
  EXPECT_EQ(out->HaveItems, in.HaveItems);
  EXPECT_EQ(out->StartPhaseMicros, in.StartPhaseMicros);
  // The sizes must agree before the loop, which indexes both lists by the length of the input.
  ASSERT_EQ(out->Inputs.size(), in.Inputs.size());
  for (size_t i = 0; i < in.Inputs.size(); ++i) {
    EXPECT_EQ(out->Inputs[i].Frame, in.Inputs[i].Frame) << i;
    EXPECT_EQ(out->Inputs[i].Kind, in.Inputs[i].Kind) << i;
  }
  EXPECT_EQ(out->FrameMicros, in.FrameMicros);
  EXPECT_EQ(out->Path.positions, in.Path.positions);
  EXPECT_EQ(out->Path.rotations, in.Path.rotations);
  EXPECT_FLOAT_EQ(out->Path.step, 0.02f);
  EXPECT_EQ(out->Distance, in.Distance);
  EXPECT_EQ(out->Prize, in.Prize);
}

TEST(ReplayFile, BadFilesAreRefusedWithTheirReason) {
  const std::string good = game::EncodeReplay(SampleRun());
  Replay otherStep = SampleRun();
  // This file is intact and correctly encoded; 10000 microseconds, or 0.01 s, is the only ground
  // for refusing it.
  otherStep.StepMicros = 10000;
  // Each call changes a fresh copy, so the cases do not build on one another.
  const auto withByte = [&good](size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The expected reasons also fix which one is reported when several could apply. The version byte
  // at offset 4 is changed without renewing the checksum, yet the version must be named. The XOR
  // with 0x40 or 1 flips one bit, so the byte is sure to differ from the original.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"another kind of file", "{\"SceneDatas\":{}}", "not a replay file"},
      {"cut in the header", good.substr(0, 9), "truncated: 9 bytes, shorter than the header"},
      {"cut in the body", good.substr(0, good.size() - 10), "truncated: "},
      {"one byte of the body changed", withByte(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 0x40)),
       "damaged: the checksum does not match"},
      {"the checksum changed", withByte(good.size() - 1, static_cast<char>(good.back() ^ 1)),
       "damaged: the checksum does not match"},
      {"bytes after the end", good + "x", "damaged: 1 bytes after the end"},
      {"another format version", withByte(4, 2), "format version 2; this game reads version 1"},
      {"another physics step", game::EncodeReplay(otherStep),
       "recorded with a physics step of 0.01 s; this game steps 0.02 s"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(game::DecodeReplay(c.bytes, error)) << c.what;
    // Only the start of the message is compared, so a reason like "truncated: " can leave out the
    // byte counts.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
  }
}

TEST(ReplayFile, AFileOnDiskIsReadAndAMissingOneRefused) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("replay_file_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "run-1.replay").string();
  std::string error;
  ASSERT_TRUE(game::WriteReplayFile(file, SampleRun(), error)) << error;
  const std::optional<Replay> read = game::ReadReplayFile(file, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Prize, "Dog1");
  EXPECT_FALSE(game::ReadReplayFile((folder / "run-2.replay").string(), error));
  EXPECT_EQ(error, "no such file");
  // The folder must still exist here, or the reason would be the missing file's; that is why it is
  // removed last.
  EXPECT_FALSE(game::ReadReplayFile(folder.string(), error));
  EXPECT_EQ(error, "a folder, not a file");
  std::filesystem::remove_all(folder);
}

}  // namespace
