// Laying out a HUD's text: ten labels of 20 characters each, as a frame in which every
// label changed (money rolling, distance counting) would. The glyphs are in the atlas
// already, as they are after the first frame that showed them; the quads go into
// vectors that kept their room, as a label's do. CPU only; no GL context is involved.
#include <array>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kTraditionalChinese = 3;

// Twenty characters each.
const std::array<std::string, 10> kLatinLabels = {
    "Distance: 1,234.5 m ", "Best run 12,345.6 m ", "Money $ 98.76 K each", "Jump level 12 of 40 ",
    "Jetpack fuel 85.5 % ", "Offline x3 : 4h 12m ", "Tap to start running", "New record! 2,048 m ",
    "Speed 42.8 m/s now! ", "Gift box in 00:59:59",
};
const std::array<std::string, 10> kChineseLabels = {
    "距離：一千二百三十四公尺，今天最佳紀錄！", "最佳紀錄一萬二千三百四十五公尺，再跳一次", "金幣九十八萬七千六百，升級跳躍與噴射背包",
    "跳躍等級十二，噴射背包等級八，離線收益高", "噴射背包燃料剩餘百分之八十五，按住螢幕飛", "離線收益四小時十二分，觀看影片領取三倍獎",
    "點擊開始，在起跳線前再點一次就能跳得更遠", "新紀錄！二千零四十八公尺，獲得新的狗狗！", "速度每秒四十二公尺，準備著陸，保持平衡！",
    "禮物盒將在五十九分五十九秒後開啟，請期待",
};

void RunLabels(benchmark::State& state, const char* path, int face, const std::array<std::string, 10>& labels) {
  engine::GlyphAtlas* atlas = engine::GlyphAtlas::For(path, face, 36);
  if (!atlas) {
    state.SkipWithError("font missing");
    return;
  }
  engine::TextSettings settings;
  settings.atlas = atlas;
  settings.rectSize = {1600, 120};  // canvas units, two to a screen pixel: room for one line
  settings.unitsPerPixel = 2.0f;
  settings.alignment = engine::TextAnchor::MiddleCenter;
  std::array<std::vector<engine::GlyphQuad>, 10> quads;
  for (size_t i = 0; i < labels.size(); ++i) engine::LayoutText(labels[i], settings, quads[i]);  // glyphs drawn
  const bench::AllocationProbe probe;
  int64_t glyphs = 0;
  for (auto _ : state) {
    glyphs = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
      const engine::TextMetrics m = engine::LayoutText(labels[i], settings, quads[i]);
      benchmark::DoNotOptimize(m);
      glyphs += static_cast<int64_t>(quads[i].size());
    }
  }
  probe.Report(state);
  state.counters["glyphs"] = static_cast<double>(glyphs);
  bench::ReportPerItem(state, static_cast<int64_t>(labels.size()));  // per label
}

void BM_Text_TenHudLabels(benchmark::State& state) { RunLabels(state, kLatinFont, 0, kLatinLabels); }
BENCHMARK(BM_Text_TenHudLabels);

void BM_Text_TenChineseHudLabels(benchmark::State& state) {
  RunLabels(state, kCjkFont, kTraditionalChinese, kChineseLabels);
}
BENCHMARK(BM_Text_TenChineseHudLabels);

}  // namespace
