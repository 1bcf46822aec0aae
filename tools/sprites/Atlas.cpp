/*
 * Packs drawn sprites into one RGBA image and writes the JSON text that tells where each one lies.
 * Names are checked and padded rectangles measured first, then sizes are tried from the smallest
 * until the packer places everything. Pixels and text lines follow in the order of the input, and
 * edge colours are spread last, once the drawn pixels are in place. When packing fails, the error
 * is set and the output is left untouched.
 */
#include "Atlas.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace sprites {

namespace {

using nlohmann::json;

// Atlas sizes from the smallest: by area, squares before the wide halves.
std::vector<std::pair<int, int>> Sizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 64; w <= kMaxAtlasSide; w *= 2) {
    // A half below 64 falls back to the square, so 64 yields 64x64 twice while 128 yields 128x64
    // and 128x128.
    sizes.push_back({w, w / 2 >= 64 ? w / 2 : w});
    sizes.push_back({w, w});
  }
  std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
    const long aa = static_cast<long>(a.first) * a.second, ba = static_cast<long>(b.first) * b.second;
    return aa != ba ? aa < ba : a.first == a.second && b.first != b.second;
  });
  // unique drops only neighbours, so it relies on the sort having put equal sizes side by side.
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

bool TryPack(std::vector<stbrp_rect>& rects, int w, int h) {
  // One node per column lets the skyline packer work at full pixel precision.
  std::vector<stbrp_node> nodes(static_cast<size_t>(w));
  stbrp_context ctx;
  stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
  stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
  // The result is 1 only when every rectangle was placed. stb_rect_pack restores the input order
  // afterwards, so rects[i] still belongs to sprites[i].
  return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

// A pixel rectangle whose x1 and y1 lie just outside it.
struct Area {
  int x0, y0, x1, y1;
};

// Clear pixels take the average colour of their drawn (or already filled) neighbours,
// a ring at a time, so that the colour of every edge reaches into the padding. Only the
// areas (the sprites with their padding) are filled: the rest is never sampled.
void ExtendEdges(std::vector<uint8_t>& rgba, int w, int h, int rings, const std::vector<Area>& areas) {
  std::vector<uint8_t> filled(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Any alpha above 0 counts as drawn. Pixels filled later get a colour but keep alpha 0, so they
  // stay invisible.
  for (size_t i = 0; i < filled.size(); ++i) filled[i] = rgba[i * 4 + 3] > 0;
  std::vector<std::pair<size_t, std::array<uint8_t, 3>>> ring;
  for (int r = 0; r < rings; ++r) {
    // New colours wait in this list until the whole scan is done. Written at once, they would feed
    // the next pixel of the same pass and smear along the scan direction.
    ring.clear();
    for (const Area& a : areas) {
      for (int y = std::max(a.y0, 0); y < std::min(a.y1, h); ++y) {
        for (int x = std::max(a.x0, 0); x < std::min(a.x1, w); ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
          if (filled[i]) continue;
          int sum[3] = {0, 0, 0}, n = 0;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
              const size_t j = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
              if (!filled[j]) continue;
              for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + static_cast<size_t>(c)];
              ++n;
            }
          }
          if (n == 0) continue;
          ring.push_back({i,
                          {static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                           static_cast<uint8_t>((sum[2] + n / 2) / n)}});
        }
      }
    }
    for (const auto& [i, c] : ring) {
      for (int k = 0; k < 3; ++k) rgba[i * 4 + static_cast<size_t>(k)] = c[static_cast<size_t>(k)];
      filled[i] = 1;
    }
  }
}

}  // namespace

bool PackAtlas(const std::string& textureFile, const std::vector<SpriteArt>& sprites, PackedAtlas& out,
               std::string& error) {
  std::set<std::string> names;
  long area = 0;
  std::vector<stbrp_rect> rects(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteArt& s = sprites[i];
    if (!names.insert(s.name).second) {
      error = textureFile + ": two sprites are named \"" + s.name + "\"";
      return false;
    }
    rects[i] = {};
    rects[i].id = static_cast<int>(i);
    // Padding is added on both sides, so neighbouring images end up at least twice kPadding apart.
    rects[i].w = s.image.width() + 2 * kPadding;
    rects[i].h = s.image.height() + 2 * kPadding;
    area += static_cast<long>(rects[i].w) * rects[i].h;
  }
  bool packed = false;
  for (const auto& [w, h] : Sizes()) {
    // A size with less area than the padded sprites together cannot hold them, so the packer is
    // not run for it.
    if (static_cast<long>(w) * h < area) continue;
    // Clears the positions left by a failed try at a smaller size.
    for (stbrp_rect& r : rects) r.x = r.y = 0, r.was_packed = 0;
    if (TryPack(rects, w, h)) {
      out.width = w, out.height = h;
      packed = true;
      break;
    }
  }
  if (!packed) {
    error = textureFile + ": the sprites do not fit a " + std::to_string(kMaxAtlasSide) + "x" +
            std::to_string(kMaxAtlasSide) + " image";
    return false;
  }

  out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
  std::vector<Area> areas;
  std::string text = "{\"texture\": " + json(textureFile).dump() + ", \"sprites\": [";
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteArt& s = sprites[i];
    const stbrp_rect& r = rects[i];
    // The recorded position skips the padding, so the rect in the text covers the sprite's image
    // alone.
    const int x = r.x + kPadding, y = r.y + kPadding, w = s.image.width(), h = s.image.height();
    areas.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    const std::vector<uint8_t> px = s.image.Rgba8();
    for (int row = 0; row < h; ++row) {
      // Rows are copied one by one because the atlas is wider than the sprite; offsets count
      // pixels and are then multiplied by 4 bytes.
      std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(row) * w * 4, w * 4,
                  out.rgba.begin() + (static_cast<std::ptrdiff_t>(y + row) * out.width + x) * 4);
    }
    // The ordered type keeps the keys as inserted, where plain json would sort them by name.
    nlohmann::ordered_json line;
    line["name"] = s.name;
    line["rect"] = {x, y, w, h};
    line["pivot"] = {s.pivot.x, s.pivot.y};
    if (s.border != std::array<int, 4>{}) line["border"] = s.border;
    // One sprite a line: the generated file stays readable and its diffs small.
    text += (i ? ",\n  " : "\n  ");
    text += line.dump();
  }
  text += "\n]}\n";
  out.atlasText = std::move(text);
  // Rings are counted from the drawn pixels, not from the image's border, so twice the padding
  // also lets colour cross clear margins inside a sprite.
  ExtendEdges(out.rgba, out.width, out.height, kPadding * 2, areas);
  return true;
}

}  // namespace sprites
