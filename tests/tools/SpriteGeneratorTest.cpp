// The sprite generator on the real tables and fonts. The atlases the build drew (in its
// generated asset folder) are checked for what the game needs: every sprite the game
// names is in its atlas, rects stay inside their images and apart with clear,
// edge-coloured padding, sliced sprites have usable borders, localized badges carry their
// own text. One fresh run gives the build's bytes again, and bad input ends in one error
// line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Generator.h"
#include "Raster.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/Log.h"


namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Tables and fonts come from the source tree, the finished atlases from the build's output folder.
// Both roots are compile definitions.
const fs::path kSource = DOGJUMP_SOURCE_DIR;
const fs::path kTables = kSource / "assets/Table";
const fs::path kFonts = kSource / "assets/Font/fonts.json";
// What the build's make_sprites wrote from the same tables and fonts.
const fs::path kBuilt = DOGJUMP_GENERATED_ASSETS;
const char* const kAtlasNames[] = {"UIAtlas", "DogAtlas", "ItemAtlas"};

// A missing file reads as empty text, which json::parse rejects by throwing, so the calling test
// fails instead of going on with no data.
json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return json::parse(s.str());
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives an empty folder of this process's own; asking again for the same name wipes what was
// there. Callers remove it when they finish, so a test that stops at an ASSERT leaves it behind
// for inspection.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("dogjump_sprites_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Returns a new value each time, so a test can spoil its copy without touching the next one's.
sprites::Inputs RealInputs() { return {kTables, kFonts, {DOGJUMP_FONT_ROOT}}; }

// In pixels of the decoded image, with the far sides excluded: x = 10 and w = 20 covers columns 10
// to 29.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// An atlas as decoded from its two files. The pixels are four bytes each, row after row without
// gaps, and borders has an entry just for the sprites whose record carries one.
struct Atlas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::map<std::string, Rect> rects;
  std::map<std::string, std::vector<int>> borders;

  // There is no range check, so x and y must lie inside the image. The widening to size_t comes
  // before the multiplication. At width 1024, pixel (3, 2) starts at byte (2048 + 3) * 4 = 8204.
  const uint8_t* Px(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Uses EXPECT throughout because ASSERT needs a function returning void. Problems are therefore
// recorded against the test that loads the atlas first, and loading carries on.
Atlas LoadAtlas(const fs::path& file) {
  Atlas a;
  const json j = ReadJson(file);
  EXPECT_EQ(j.at("texture").get<std::string>(), file.stem().string() + ".rgbz");
  std::string error;
  EXPECT_TRUE(engine::DecodePixelFile(ReadBytes(file.parent_path() / j.at("texture").get<std::string>()), a.width,
                                      a.height, a.rgba, error))
      << file << ": " << error;
  for (const json& s : j.at("sprites")) {
    const std::string name = s.at("name");
    const auto& r = s.at("rect");
    // emplace refuses a name that is already there, so its flag reveals a duplicate; the first
    // rect is the one kept.
    EXPECT_TRUE(a.rects.emplace(name, Rect{r[0], r[1], r[2], r[3]}).second) << name << " twice";
    EXPECT_EQ(s.at("pivot"), json({0.5, 0.5})) << name;
    if (s.contains("border")) a.borders[name] = s["border"].get<std::vector<int>>();
  }
  return a;
}

// Reads the build's atlases, each the first time a test asks for it.
class SpriteGeneratorTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a build without atlases gives this
  // message instead of a parse error from LoadAtlas.
  void SetUp() override {
    for (const char* name : kAtlasNames) {
      ASSERT_TRUE(fs::exists(kBuilt / "Atlases" / (std::string(name) + ".atlas")))
          << name << " is missing from " << kBuilt << ": the sprites target draws it";
    }
  }
  // The cache lives as long as the process, so tests share the decoded pixels. References handed
  // out stay valid when another atlas is loaded later, because a std::map doesn't move its
  // elements.
  static const Atlas& Get(const std::string& name) {
    static std::map<std::string, Atlas> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) it = loaded.emplace(name, LoadAtlas(kBuilt / "Atlases" / (name + ".atlas"))).first;
    return it->second;
  }
};

// The UI sprites other code names, letter for letter.
std::vector<std::string> UiNames() {
  std::vector<std::string> names;
  for (const char* base :
       {"Button_Green", "Button_Orange", "Button_Blue", "Upgrade_Jump", "Upgrade_Jetpack", "Upgrade_Offline", "Coin"}) {
    // The empty suffix gives the normal look, so seven bases make 21 names.
    for (const char* look : {"", "_Pressed", "_Inactive"}) names.push_back(std::string(base) + look);
  }
  for (const char* name :
       {"EnergyTank",  "EnergyTankFill", "Arrow_Left",    "Arrow_Right",    "Footprint",     "Footprint_Empty",
        "Panel",       "Panel_Title",    "Panel_Inner",   "Bar_Top",        "White",         "Icon_Best",
        "Icon_Option", "Icon_Close",     "Icon_Music_On", "Icon_Music_Off", "Icon_Sound_On", "Icon_Sound_Off",
        "Icon_Lock",   "Icon_Default",   "Icon_Hand",     "Video",          "Offline_Night"}) {
    names.push_back(name);
  }
  for (const char* name :
       {"Avatar_Frame", "Avatar_Frame_Pressed", "Avatar_Frame_Dog", "Avatar_Frame_Dog_Pressed", "Avatar_EmptyHead",
        "Avatar_EmptyCloak", "Avatar_EmptyBody", "Avatar_Plate", "Avatar_Cell", "Avatar_Cell_Selected",
        "Avatar_RowPointer", "Avatar_Rotate"}) {
    names.push_back(name);
  }
  // The json needs a name of its own: items() refers to the object it is called on, and a
  // temporary would be gone before the loop body ran. The sprite names are taken from the table,
  // so a new row or language is checked without a change here.
  const json localSprites = ReadJson(kTables / "LocalSpriteTable.json");
  for (const auto& [key, row] : localSprites.items()) {
    for (const auto& [lang, sprite] : row.items()) names.push_back(sprite.get<std::string>());
  }
  return names;
}

TEST_F(SpriteGeneratorTest, EveryNamedSpriteIsInItsAtlas) {
  for (const std::string& name : UiNames()) EXPECT_TRUE(Get("UIAtlas").rects.count(name)) << name;
  // The Asset column is what links a row to its drawing, so a row added to either table without a
  // sprite fails here under its id.
  const json dogs = ReadJson(kTables / "DogTable.json"), items = ReadJson(kTables / "ItemTable.json");
  for (const auto& [id, row] : dogs.items())
    EXPECT_TRUE(Get("DogAtlas").rects.count(row.at("Asset").get<std::string>())) << id;
  for (const auto& [id, row] : items.items())
    EXPECT_TRUE(Get("ItemAtlas").rects.count(row.at("Asset").get<std::string>())) << id;
  const std::string stamp = ReadBytes(kBuilt / "sprites.stamp");
  for (const char* file : {"Atlases/UIAtlas.rgbz", "Atlases/UIAtlas.atlas", "Atlases/DogAtlas.rgbz",
                           "Atlases/DogAtlas.atlas", "Atlases/ItemAtlas.rgbz", "Atlases/ItemAtlas.atlas"}) {
    // The added newline makes the match end at the end of a line, so a longer file name that
    // merely begins the same way doesn't count.
    EXPECT_NE(stamp.find(std::string(file) + "\n"), std::string::npos) << file;
  }
}

// Power-of-two images; rects inside, apart, with kPadding clear pixels round each that
// carry the colour of the sprite's edge (so filtering never pulls in black).
TEST_F(SpriteGeneratorTest, RectsStayInsideApartAndPadded) {
  const int pad = sprites::kPadding;
  for (const char* name : kAtlasNames) {
    SCOPED_TRACE(name);
    const Atlas& a = Get(name);
    for (int side : {a.width, a.height}) {
      // A power of two has a single bit set, and side - 1 flips it and those below: 1024 & 1023 is
      // 0, while 768 & 767 leaves 512.
      EXPECT_TRUE(side > 0 && side <= 2048 && (side & (side - 1)) == 0) << side;
    }
    std::vector<std::pair<std::string, Rect>> list(a.rects.begin(), a.rects.end());
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& [n, r] = list[i];
      // Every rect must keep pad pixels from the image's sides, because the ring scan below reads
      // that far out.
      EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= pad && r.y >= pad && r.x + r.w + pad <= a.width &&
                  r.y + r.h + pad <= a.height)
          << n;
      for (size_t j = i + 1; j < list.size(); ++j) {
        const Rect& q = list[j].second;
        // Both rects are grown by pad before comparing, so two neighbours need 2 * pad pixels
        // between them and never share a ring. Were pad 2, a rect ending at column 30 would need
        // the next to start at 34 or later. Being apart along one axis is enough.
        const bool apart = r.x + r.w + pad <= q.x - pad || q.x + q.w + pad <= r.x - pad ||
                           r.y + r.h + pad <= q.y - pad || q.y + q.h + pad <= r.y - pad;
        EXPECT_TRUE(apart) << n << " and " << list[j].first << " lack padding between them";
      }
      // The padding ring: clear, and next to a drawn edge pixel, that pixel's colour.
      int clear = 0, ring = 0, edgeColoured = 0, edges = 0;
      for (int y = r.y - pad; y < r.y + r.h + pad; ++y) {
        for (int x = r.x - pad; x < r.x + r.w + pad; ++x) {
          if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) continue;
          ++ring;
          clear += a.Px(x, y)[3] == 0;
          // Clamping gives the sprite pixel nearest to this ring pixel.
          const int ix = std::clamp(x, r.x, r.x + r.w - 1), iy = std::clamp(y, r.y, r.y + r.h - 1);
          const uint8_t* in = a.Px(ix, iy);
          // The colour test is for ring pixels directly beside a nearly opaque edge pixel. The
          // ring's corners are two steps away from the rect and drop out, as do its outer rows and
          // columns. Their alpha has already been counted above.
          if (in[3] < 250 || std::abs(ix - x) + std::abs(iy - y) != 1) continue;
          ++edges;
          const uint8_t* p = a.Px(x, y);
          edgeColoured += std::abs(p[0] - in[0]) < 40 && std::abs(p[1] - in[1]) < 40 && std::abs(p[2] - in[2]) < 40;
        }
      }
      EXPECT_EQ(clear, ring) << n << ": drawn pixels in the padding";
      // Nine in ten, written without division: 50 edges need 45 matches. A sprite with no opaque
      // pixel on its edge gives 0 >= 0 and passes.
      EXPECT_GE(edgeColoured * 10, edges * 9) << n << ": padding does not carry the edge colour";
    }
  }
  // An opaque sprite shows it plainly: the ring round White is clear white.
  const Atlas& ui = Get("UIAtlas");
  const Rect w = ui.rects.at("White");
  // One column left of the sprite and three rows down, so the pixel lies beside its side and not
  // at a corner.
  const uint8_t* left = ui.Px(w.x - 1, w.y + 3);
  EXPECT_EQ((std::vector<int>{left[0], left[1], left[2], left[3]}), (std::vector<int>{255, 255, 255, 0}));
}

TEST_F(SpriteGeneratorTest, SlicedSpritesHaveUsableBorders) {
  const Atlas& ui = Get("UIAtlas");
  // The complete list of sprites meant to stretch. The loop checks it both ways: a listed sprite
  // must have a border, and any other must not. A new stretching sprite has to be added here.
  std::set<std::string> sliced = {"Panel", "Panel_Title", "Panel_Inner", "Bar_Top", "White", "Avatar_Plate"};
  for (const char* b : {"Button_Green", "Button_Orange", "Button_Blue"}) {
    for (const char* look : {"", "_Pressed", "_Inactive"}) sliced.insert(std::string(b) + look);
  }
  for (const auto& [name, rect] : ui.rects) {
    const auto it = ui.borders.find(name);
    if (!sliced.count(name)) {
      EXPECT_EQ(it, ui.borders.end()) << name << " is not meant to stretch";
      continue;
    }
    // Has to stop the test, since the next line reads through the iterator.
    ASSERT_NE(it, ui.borders.end()) << name;
    const std::vector<int>& b = it->second;  // left, bottom, right, top
    ASSERT_EQ(b.size(), 4u) << name;
    EXPECT_TRUE(b[0] > 0 && b[1] > 0 && b[2] > 0 && b[3] > 0) << name;
    // Strictly less, so at least one column is left in the middle to stretch: borders of 12 and 12
    // in a width of 32 leave 8. The next check does the same for the rows.
    EXPECT_LT(b[0] + b[2], rect.w) << name;
    EXPECT_LT(b[1] + b[3], rect.h) << name;
  }
  // Looks of a button share their borders and size, so they swap in place.
  EXPECT_EQ(ui.borders.at("Button_Green"), ui.borders.at("Button_Green_Pressed"));
  EXPECT_EQ(ui.rects.at("Button_Blue").w, ui.rects.at("Button_Blue_Inactive").w);
}

// Each language's badge has its own word drawn on it: next to the English one (the same
// picture round a different text) many pixels differ, and the text area is inked.
TEST_F(SpriteGeneratorTest, LocalizedBadgesCarryTheirText) {
  const Atlas& ui = Get("UIAtlas");
  const json localSprites = ReadJson(kTables / "LocalSpriteTable.json");
  for (const auto& [key, row] : localSprites.items()) {
    const Rect en = ui.rects.at(row.at("EN").get<std::string>());
    for (const char* lang : {"ZH_TW", "ZH_CH", "JA"}) {
      const std::string name = row.at(lang);
      const Rect r = ui.rects.at(name);
      // The sizes must match before the loops start, because both rects are read at the same
      // offsets; a smaller English badge would be overrun into its neighbours.
      ASSERT_EQ(r.w, en.w) << name;
      ASSERT_EQ(r.h, en.h) << name;
      int differ = 0, inked = 0;
      for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
          const uint8_t* p = ui.Px(r.x + x, r.y + y);
          const uint8_t* q = ui.Px(en.x + x, en.y + y);
          // The addition binds before the comparison, so this adds one when the four channel
          // differences together exceed 60. Differences of 20, 20 and 20 do not count yet, which
          // keeps faint variations out.
          differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) + std::abs(p[3] - q[3]) > 60;
          inked += p[3] > 128;
        }
      }
      // More than 1/40 of the area must differ and more than 1/8 must be over half opaque. For a
      // badge of 80 by 40 that is more than 80 and more than 400 pixels.
      EXPECT_GT(differ, r.w * r.h / 40) << name << " looks like " << row.at("EN");
      EXPECT_GT(inked, r.w * r.h / 8) << name;
    }
  }
}

// The checks above read the build's output; a fresh run from the same inputs writes the
// same files with the same bytes, so they hold for every run.
TEST_F(SpriteGeneratorTest, SameInputsGiveTheSameBytes) {
  engine::Log::SetConsole(false);
  const fs::path fresh = FreshDir("fresh");
  const sprites::GenerateResult r = sprites::GenerateSprites(RealInputs(), fresh);
  // Switched back on before the assertion, which would otherwise leave the console off for later
  // tests when it fails.
  engine::Log::SetConsole(true);
  ASSERT_TRUE(r.ok);
  for (const sprites::WrittenFile& f : r.files) {
    EXPECT_EQ(ReadBytes(kBuilt / f.path), ReadBytes(fresh / f.path)) << f.path;
  }
  // The stamp is compared by itself, so a change in its list shows even if each atlas file
  // matches.
  EXPECT_EQ(ReadBytes(kBuilt / "sprites.stamp"), ReadBytes(fresh / "sprites.stamp"));
  fs::remove_all(fresh);
}

// Bad input: one error line that names the problem, nothing written, no crash.
TEST(SpriteGeneratorInput, BadInputLogsOneError) {
  engine::Log::SetConsole(false);
  // One way to break the inputs. spoil changes a fresh copy of the real inputs and may put files
  // into dir; fragment is the text the one logged line must contain. The lambdas capture nothing,
  // which lets them convert to a plain function pointer.
  struct Case {
    const char* what;
    const char* fragment;
    void (*spoil)(sprites::Inputs&, const fs::path& dir);
  };
  const Case cases[] = {
      {"no fonts installed", "is installed", [](sprites::Inputs& in, const fs::path& dir) { in.fontRoots = {dir}; }},
      {"font list missing", "font list",
       [](sprites::Inputs& in, const fs::path& dir) { in.fontList = dir / "fonts.json"; }},
      {"broken dog table", "DogTable.json",
       [](sprites::Inputs& in, const fs::path& dir) {
         // The tables are copied first so that the source tree stays as it is, then one copy is
         // overwritten with JSON that breaks off in mid-value. The temporary stream closes at the
         // end of its statement, so the text is on disk before the generator reads it.
         fs::copy(kTables, dir / "Table");
         std::ofstream(dir / "Table/DogTable.json", std::ios::trunc) << "{\"Default\": {\"Asset\": ";
         in.tables = dir / "Table";
       }},
      {"item without a slot", "Type",
       [](sprites::Inputs& in, const fs::path& dir) {
         fs::copy(kTables, dir / "Table");
         // This one is valid JSON, so parsing succeeds and the error has to come from the check of
         // the row, which lacks its Type.
         std::ofstream(dir / "Table/ItemTable.json", std::ios::trunc) << R"({"Hat": {"Asset": "Head_Hat"}})";
         in.tables = dir / "Table";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = FreshDir("bad");
    sprites::Inputs in = RealInputs();
    c.spoil(in, dir);
    // A new capture for each case, so lines from an earlier case don't add to this one's count.
    engine::LogCapture log;
    const sprites::GenerateResult r = sprites::GenerateSprites(in, dir / "out");
    EXPECT_FALSE(r.ok);
    const auto lines = log.Lines();
    // Exactly one line, and it stops the test otherwise, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].Text.find(c.fragment), std::string::npos) << lines[0].Text;
    EXPECT_FALSE(fs::exists(dir / "out/Atlases/UIAtlas.rgbz"));
    fs::remove_all(dir);
  }
  engine::Log::SetConsole(true);
}

// Anti-aliased coverage adds up to the shape's area, and edges are soft, not stepped.
TEST(SpriteRaster, CoverageMatchesArea) {
  using namespace sprites;
  const float pi = std::numbers::pi_v<float>;
  // Each area is worked out by hand from the geometry. The rounded box is 40 by 28 = 1120 less
  // four corners, (4 - pi) * 64 = 54.9, so about 1065. The outline is 4 wide and centred on the
  // circle's edge, so the ring runs from radius 18 to 22. The first circle's centre lies off the
  // pixel grid on purpose of the sum: it must hold there too.
  const struct {
    const char* what;
    Shape shape;
    float area;
  } cases[] = {
      {"circle", Circle({32.3f, 31.7f}, 20.0f), pi * 400.0f},
      {"rounded box", RoundRect({10, 12, 50, 40}, 8.0f), 40.0f * 28.0f - (4.0f - pi) * 64.0f},
      {"triangle", Polygon({{8, 56}, {56, 56}, {32, 8}}), 0.5f * 48.0f * 48.0f},
      {"capsule", Capsule({16, 32}, {48, 32}, 6.0f), 32.0f * 12.0f + pi * 36.0f},
      {"ring", Outline(Circle({32, 32}, 20.0f), 4.0f), pi * (22.0f * 22.0f - 18.0f * 18.0f)},
      {"cut-out", RoundRect({8, 8, 56, 56}, 0) - Circle({32, 32}, 12.0f), 48.0f * 48.0f - pi * 144.0f},
  };
  for (const auto& c : cases) {
    Canvas canvas(64, 64);
    canvas.Fill(c.shape, Hex(0xFFFFFF));
    // White on an empty canvas leaves coverage as the alpha, so adding up the mask gives the area
    // in pixels.
    const Mask m = canvas.AlphaMask();
    float sum = 0;
    int partial = 0;
    // The comma joins two steps for each pixel: add its coverage, and count it if it is neither
    // clear nor full.
    for (float a : m.a) sum += a, partial += a > 0.02f && a < 0.98f;
    EXPECT_NEAR(sum, c.area, c.area * 0.01f) << c.what;
    // Straight sides on whole coordinates, as in the cut-out's box, can be exact with no partial
    // pixels; there the soft ones come from the circle.
    EXPECT_GT(partial, 20) << c.what << ": hard edges";
  }
}

TEST(SpriteAtlas, TooBigOrTwiceNamedIsRefused) {
  using namespace sprites;
  std::vector<SpriteArt> big(1);
  big[0].name = "Huge";
  // Too wide for the 2048 limit while the height is small, so the width alone must cause the
  // refusal.
  big[0].image = Canvas(2100, 16);
  PackedAtlas out;
  std::string error;
  EXPECT_FALSE(PackAtlas("Big.png", big, out, error));
  EXPECT_NE(error.find("2048"), std::string::npos) << error;

  std::vector<SpriteArt> twice(2);
  twice[0].name = twice[1].name = "Coin";
  twice[0].image = twice[1].image = Canvas(8, 8);
  // Cleared so that the first refusal's message can't be mistaken for the second's. These two
  // images are tiny, which leaves the shared name as the reason to refuse.
  error.clear();
  EXPECT_FALSE(PackAtlas("Twice.png", twice, out, error));
  EXPECT_NE(error.find("\"Coin\""), std::string::npos) << error;
}

}  // namespace
