// The street as the real program draws it, headless, for a player with a best of 40 m:
// in the air the dog flies over the road and the best-score line shows across it
// ahead; on a tall screen the doormat under the upgrade tiles has its pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ScreenshotSupport.h"

using namespace screenshot_test;

namespace {

// A save that has seen the tips, with a best of 40 m (the development host's save files).
void WriteSave(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const char* save =
      R"({"AppVersion":"0.1.0","CloseAppTime":"2026-06-01T10:00:00+08:00","FeatureTip":3,"SceneDatas":{"1":)"
      R"({"Money":"0","BestRecord":40.0,"JumpLevel":1,"JetpackLevel":1,"OfflineLevel":1,)"
      R"("LeaveStageTime":"2026-06-01T10:00:00+08:00","NowDog":"Default",)"
      R"("DogDecorates":{"Default":{"Head":"","Cloak":"","Body":""}},"HaveDog":["Default"],"HaveItem":[]}}})";
  for (const char* file : {"GameSave1.dat", "GameSave2.dat"}) std::ofstream(folder + "/" + file) << save;
}

void RunProgram(const std::string& arguments) {
  std::string output;
  const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) +
                                    " --headless --editor --clock 2026-06-01T10:00:00+08:00 " + arguments,
                                output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
}

bool Fur(const glm::vec3& p) { return p.r > 0.45f && p.g > 0.35f && p.g < p.r - 0.1f && p.b < p.g; }
bool Gold(const glm::vec3& p) { return p.r > 0.8f && p.g > 0.6f && p.g < 0.9f && p.b < 0.45f; }
// The road, near or in the haze: a blue-grey, not the green of the verges or the warm
// and mint colours of the houses.
bool Road(const glm::vec3& p) {
  const float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi - lo < 0.2f && p.b >= p.r && p.b >= p.g - 0.02f;
}

int Count(const Image& shot, const Box& b, bool (*kind)(const glm::vec3&)) {
  int n = 0;
  for (int y = std::max(0, b.y); y < std::min(shot.height, b.y + b.h); ++y) {
    for (int x = std::max(0, b.x); x < std::min(shot.width, b.x + b.w); ++x) n += kind(shot.At(x, y));
  }
  return n;
}

// The dog's head: the camera keeps the dog in the middle columns, the jetpack's flame
// trails below it, and the banners at the top are above it. A box 30 rows high from the
// top-most row of fur in the middle with none further out, centred on that row's fur.
Box DogHead(const Image& shot) {
  const int w = shot.width;
  for (int y = shot.height * 3 / 10; y < shot.height * 7 / 8; ++y) {
    int sum = 0, n = 0, outside = 0;
    for (int x = w * 3 / 10; x < w * 7 / 10; ++x) {
      if (!Fur(shot.At(x, y))) continue;
      if (x < w * 2 / 5 || x >= w * 3 / 5) {
        ++outside;
      } else {
        sum += x, ++n;
      }
    }
    if (n >= 4 && outside == 0) return {sum / n - 15, y, 30, 30};
  }
  return {0, 0, 0, 0};
}

TEST(StreetViewScreenshotTest, InTheAirTheDogIsOverTheRoadAndTheBestLineShowsAhead) {
  const std::string data = ArtefactPath("street_view_flight");
  WriteSave(data);
  const std::string script = ArtefactPath("street_view_flight.script");
  // The start, the take-off in the Super band, the jetpack held.
  std::ofstream(script) << "2.0 tap\n4.7 tap\n5.7 hold 1.6\n";
  const std::string marker = ArtefactPath("street_view_best_line.png");
  const std::string high = ArtefactPath("street_view_high.png");
  const std::string falling = ArtefactPath("street_view_falling.png");
  RunProgram("--script " + script + " --data-dir " + data + " --seconds 10.1 --screenshot 6.2:" + marker +
             " --screenshot 8:" + high + " --screenshot 10:" + falling);

  // High up and on the way down (the dog is against the sky at the horizon in between).
  for (const std::string& file : {high, falling}) {
    SCOPED_TRACE(file);
    Image shot;
    ASSERT_TRUE(LoadPng(file, shot));
    const Box dog = DogHead(shot);
    ASSERT_GT(dog.w, 0) << "no dog below the middle of the frame";
    EXPECT_GT(Count(shot, dog, Fur), dog.w * dog.h / 8) << "the dog's head at " << dog.x << ", " << dog.y;
    // Just above the dog's head: the street further on, the road and not the houses.
    const Box above{dog.x - 10, dog.y - 30, dog.w + 20, 24};
    const int road = Count(shot, above, Road);
    EXPECT_GT(road, above.w * above.h * 7 / 10) << "road above the dog at " << above.x << ", " << above.y << ": "
                                                << road << " of " << above.w * above.h;
  }

  // Ahead of the dog the best-score line crosses the road in its gold.
  Image shot;
  ASSERT_TRUE(LoadPng(marker, shot));
  int widest = 0;
  for (int y = 0; y < shot.height; ++y) widest = std::max(widest, Count(shot, {0, y, shot.width, 1}, Gold));
  EXPECT_GT(widest, 120) << "the widest gold row";
}

TEST(StreetViewScreenshotTest, UnderTheTilesOnATallScreenTheDoormatIsPatterned) {
  const std::string data = ArtefactPath("street_view_home");
  WriteSave(data);
  const std::string home = ArtefactPath("street_view_home_1080x2340.png");
  RunProgram("--size 1080x2340 --data-dir " + data + " --seconds 2.1 --screenshot 2:" + home);
  Image shot;
  ASSERT_TRUE(LoadPng(home, shot));
  // The bottom of the screen, below the tiles' price labels: the doormat.
  const Box band{0, shot.height - 140, shot.width, 140};
  std::map<int, int> counts;
  for (int y = band.y; y < band.y + band.h; ++y) {
    for (int x = band.x; x < band.x + band.w; ++x) {
      const glm::vec3 p = shot.At(x, y) * 15.0f;
      ++counts[static_cast<int>(p.r) * 256 + static_cast<int>(p.g) * 16 + static_cast<int>(p.b)];
    }
  }
  int plain = 0;
  for (const auto& [colour, count] : counts) plain = std::max(plain, count);
  const int pattern = band.w * band.h - plain;
  EXPECT_GT(pattern, band.w * band.h / 12) << "pattern pixels " << pattern << " of " << band.w * band.h;
}

}  // namespace
