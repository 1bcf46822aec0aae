#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/ui/GlyphAtlas.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Slack for comparisons of pixel sizes that went through unitsPerPixel.
constexpr float kEpsilon = 1e-3f;

struct Decoded {
  char32_t codePoint;
  uint32_t length;
  bool valid;
};

// One code point from byte i. A broken sequence (a stray continuation byte, a lead
// byte without its continuations, an overlong form, a surrogate, past U+10FFFF) reads
// as one U+FFFD covering the bytes that looked right.
Decoded DecodeUtf8(std::string_view s, size_t i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  int need = 0;
  char32_t cp = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }
  uint32_t length = 1;
  for (int k = 0; k < need; ++k) {
    if (i + length >= s.size()) return {kReplacement, length, false};
    const auto b = static_cast<uint8_t>(s[i + length]);
    if (b < lo || b > hi) return {kReplacement, length, false};
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3Fu);
    ++length;
  }
  return {cp, length, true};
}

enum class Kind : uint8_t {
  Glyph,      // drawn
  Space,      // advances, hangs at a line's end, a line may break after it
  ZeroSpace,  // a line may break after it; nothing else (U+200B)
  Ignored,    // no effect: carriage returns, other controls, invisible format marks
};

Kind KindOf(char32_t c) {
  if (c == ' ' || c == '\t' || c == 0x3000) return Kind::Space;
  if (c == 0x200B) return Kind::ZeroSpace;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0xFEFF || (c >= 0x200C && c <= 0x200F) ||
      (c >= 0x2060 && c <= 0x2064)) {
    return Kind::Ignored;
  }
  return Kind::Glyph;
}

// Ideographs, kana, bopomofo, CJK symbols and punctuation, full- and half-width forms:
// a line may break between any two of them.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) ||    // radicals, ideographic description
         (c >= 0x3000 && c <= 0x312F) ||    // CJK symbols and punctuation, kana, bopomofo
         (c >= 0x3190 && c <= 0x33FF) ||    // kanbun .. CJK compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||    // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full- and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographic planes
}

// Never at the start of a line: closing brackets and quotes, stops and commas,
// prolonged sound and iteration marks, small kana.
bool NoLineStart(char32_t c) {
  switch (c) {
    case ')': case ']': case '}': case '.': case ',': case '!': case '?': case ':': case ';': case '%':
    case 0x2019: case 0x201D: case 0x2025: case 0x2026:                                 // ’ ” ‥ …
    case 0x3001: case 0x3002: case 0x3005: case 0x3009: case 0x300B: case 0x300D:     // 、。々〉》」
    case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x3019: case 0x301B:     // 』】〕〗〙〛
    case 0x301F: case 0x303B:                                                         // 〟〻
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063:     // ぁぃぅぇぉっ
    case 0x3083: case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:     // ゃゅょゎゕゖ
    case 0x309B: case 0x309C: case 0x309D: case 0x309E:                               // ゛゜ゝゞ
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3:     // ァィゥェォッ
    case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:     // ャュョヮヵヶ
    case 0x30FB: case 0x30FC: case 0x30FD: case 0x30FE:                               // ・ーヽヾ
    case 0xFF01: case 0xFF05: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A:     // ！％）．，：
    case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D:                               // ；？］｝
    case 0xFF61: case 0xFF63: case 0xFF64: case 0xFF65: case 0xFF70:                  // ｡｣､･ｰ
      return true;
    default:
      return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF6F);  // small kana extensions
  }
}

// Never at the end of a line: opening brackets and quotes.
bool NoLineEnd(char32_t c) {
  switch (c) {
    case '(': case '[': case '{':
    case 0x2018: case 0x201C:                                                         // ‘ “
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014:     // 〈《「『【〔
    case 0x3016: case 0x3018: case 0x301A: case 0x301D:                               // 〖〘〚〝
    case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF62:                               // （［｛｢
      return true;
    default:
      return false;
  }
}

// Whether a line may end between a and b (both on the line, b not yet placed).
bool CanBreakBetween(char32_t a, Kind aKind, char32_t b, Kind bKind) {
  if (bKind == Kind::Space || bKind == Kind::ZeroSpace) return false;  // spaces stay with the line before
  if (aKind == Kind::Space || aKind == Kind::ZeroSpace) return true;
  if (NoLineStart(b) || NoLineEnd(a)) return false;
  return IsCjk(a) || IsCjk(b);
}

float AnchorX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
      return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// 0 top, 0.5 middle, 1 bottom.
float AnchorY(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight:
      return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// One warning for a broken text, not one for every layout of it: labels lay the same
// text out again on every change of size, and measure it too.
void WarnInvalid(std::string_view text, size_t firstBad) {
  static uint64_t lastHash = 0;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  if (hash == lastHash) return;
  lastHash = hash;
  Log::Warning("TextLayout: the text is not valid UTF-8 (byte {} of {}); broken bytes read as U+FFFD", firstBad,
               text.size());
}

// Lays out in atlas pixels, then moves the quads into layout units; out null measures.
TextMetrics Run(std::string_view text, const TextSettings& settings, std::vector<GlyphQuad>* out) {
  TextMetrics metrics;
  if (out) out->clear();
  GlyphAtlas* const atlas = settings.atlas;
  if (!atlas || text.empty()) return metrics;

  const float unit = settings.unitsPerPixel > 0.0f ? settings.unitsPerPixel : 1.0f;
  const float rectW = settings.rectSize.x / unit, rectH = settings.rectSize.y / unit;
  const bool wrap = settings.horizontal == HorizontalWrap::Wrap;
  const auto ascent = static_cast<float>(atlas->ascent());
  const float lineBox = ascent - static_cast<float>(atlas->descent());
  const float step = static_cast<float>(atlas->lineSkip()) * settings.lineSpacing;
  int maxLines = std::numeric_limits<int>::max();
  if (settings.vertical == VerticalWrap::Truncate) {
    if (rectH + kEpsilon < lineBox) {
      maxLines = 0;
    } else if (step > 0.0f) {
      maxLines = 1 + static_cast<int>(std::min((rectH - lineBox) / step + kEpsilon, 1e9f));
    }
  }
  const float anchorX = AnchorX(settings.alignment);

  const size_t n = text.size();
  size_t pos = 0;
  size_t firstBad = n;
  int line = 0;
  float widest = 0.0f;
  for (;;) {
    if (line >= maxLines) {
      metrics.truncated = true;
      break;
    }
    const float baseline = -std::round(static_cast<float>(line) * step);
    const size_t firstQuad = out ? out->size() : 0;
    float pen = 0.0f, inkRight = 0.0f;
    char32_t prev = 0;
    Kind prevKind = Kind::Glyph;
    bool hasPrev = false;
    // The last place the line may break: where the next line would start, how many
    // quads stay, and the width without the spaces before it.
    bool canBreak = false;
    size_t breakAt = 0, breakQuads = 0;
    float breakWidth = 0.0f;

    size_t p = pos, next = n;
    bool endOfText = false;
    float lineWidth = 0.0f;
    for (;;) {
      if (p >= n) {
        endOfText = true;
        lineWidth = inkRight;
        break;
      }
      const Decoded d = DecodeUtf8(text, p);
      if (!d.valid) firstBad = std::min(firstBad, p);
      const char32_t c = d.codePoint;
      if (c == '\n') {
        next = p + d.length;
        lineWidth = inkRight;
        break;
      }
      const Kind kind = KindOf(c);
      if (kind == Kind::Ignored) {
        p += d.length;
        continue;
      }
      float advance = 0.0f;
      const GlyphAtlas::Glyph* glyph = nullptr;
      if (kind != Kind::ZeroSpace) {
        glyph = &atlas->Get(c == '\t' ? U' ' : c);
        if (glyph->missing) {  // as if it were not there
          p += d.length;
          continue;
        }
        advance = glyph->advance;
      }
      if (hasPrev && CanBreakBetween(prev, prevKind, c, kind)) {
        canBreak = true;
        breakAt = p;
        breakQuads = out ? out->size() : 0;
        breakWidth = inkRight;
      }
      float x = pen;
      if (hasPrev && kind == Kind::Glyph && prevKind == Kind::Glyph) x += atlas->Kerning(prev, c);
      if (wrap && hasPrev && kind == Kind::Glyph && x + advance > rectW + kEpsilon) {
        if (canBreak) {
          next = breakAt;
          if (out) out->resize(breakQuads);
          lineWidth = breakWidth;
        } else {
          next = p;
          lineWidth = inkRight;
        }
        break;
      }
      if (out && glyph && glyph->size.x > 0) {
        GlyphQuad& q = out->emplace_back();
        q.min = glm::vec2(x + static_cast<float>(glyph->offset.x),
                          baseline + static_cast<float>(glyph->offset.y - glyph->size.y));
        q.max = q.min + glm::vec2(glyph->size);
        q.uvMin = glyph->uvMin;
        q.uvMax = glyph->uvMax;
        q.page = glyph->page;
      }
      pen = x + advance;
      if (kind == Kind::Glyph) inkRight = pen;
      prev = c;
      prevKind = kind;
      hasPrev = true;
      p += d.length;
    }

    if (out) {
      const float shift = std::round(anchorX * (rectW - lineWidth));
      for (size_t i = firstQuad; i < out->size(); ++i) {
        (*out)[i].min.x += shift;
        (*out)[i].max.x += shift;
      }
    }
    widest = std::max(widest, lineWidth);
    ++line;
    if (endOfText) break;
    pos = next;
  }

  metrics.lineCount = line;
  if (line > 0) {
    const float blockH = lineBox + static_cast<float>(line - 1) * step;
    metrics.size = glm::vec2(widest, blockH) * unit;
    if (out) {
      const float top = rectH - AnchorY(settings.alignment) * (rectH - blockH);
      const float firstBaseline = std::round(top - ascent);
      for (GlyphQuad& q : *out) {
        q.min = glm::vec2(q.min.x, q.min.y + firstBaseline) * unit;
        q.max = glm::vec2(q.max.x, q.max.y + firstBaseline) * unit;
      }
    }
  }
  if (firstBad < n) WarnInvalid(text, firstBad);
  return metrics;
}

}  // namespace

TextMetrics LayoutText(std::string_view utf8, const TextSettings& settings, std::vector<GlyphQuad>& out) {
  return Run(utf8, settings, &out);
}

TextMetrics MeasureText(std::string_view utf8, const TextSettings& settings) { return Run(utf8, settings, nullptr); }

}  // namespace engine
