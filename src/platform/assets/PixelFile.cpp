/*
 * Writes and reads images as a small header followed by one zstd frame. Every decoding path first
 * goes through ReadHeader, which proves that the header's size and the frame's declared size
 * agree. After that DecodePixelFile unpacks the image in one call, while ScanPixelFile and
 * ReadPixelRows share StreamRows, which holds one row at a time. ReadTextureRows sits on top and
 * serves rows from a texture's packed file or from its plain pixels.
 */
#include "platform/assets/PixelFile.h"

#include <zstd.h>

#include <algorithm>
#include <string>

#include "platform/assets/Asset.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "RGBZ";
// 4 bytes of magic, then 4 each for width and height; GetU32 reads them at offsets 4 and 8.
constexpr size_t kHeader = 12;
// Larger than any texture a GL context here takes (16384 a side).
constexpr uint32_t kMaxSide = 16384;

// Shifts write the low byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t GetU32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  // The uint8_t cast matters where char is signed: a byte of 0xff would otherwise widen to
  // 0xffffffff and overwrite the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

}  // namespace

// substr clamps to the length, so shorter input compares unequal and needs no size check.
bool IsPixelFile(std::string_view bytes) { return bytes.substr(0, kMagic.size()) == kMagic; }

std::string EncodePixelFile(int width, int height, const std::vector<uint8_t>& rgba, int level) {
  std::string out(kMagic);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));
  // The worst-case size, so the buffer is large enough for compression; the second resize trims it
  // to the bytes written.
  const size_t bound = ZSTD_compressBound(rgba.size());
  out.resize(kHeader + bound);
  const size_t n = ZSTD_compress(out.data() + kHeader, bound, rgba.data(), rgba.size(), level);
  // On a zstd error only the header is returned, which ReadHeader later refuses with "no
  // compressed pixels".
  out.resize(ZSTD_isError(n) ? kHeader : kHeader + n);
  return out;
}

namespace {

// The header's size and the frame's decoded size checked against it; the frame in frame.
bool ReadHeader(std::string_view bytes, uint32_t& w, uint32_t& h, std::string_view& frame, std::string& error) {
  if (!IsPixelFile(bytes) || bytes.size() < kHeader) {
    error = "truncated header";
    return false;
  }
  w = GetU32(bytes, 4);
  h = GetU32(bytes, 8);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    error = "size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
    return false;
  }
  // With both sides at most 16384 this is at most 2^30 bytes, so the product cannot overflow and
  // the sides fit an int.
  const size_t size = static_cast<size_t>(w) * h * 4;
  frame = bytes.substr(kHeader);
  const unsigned long long content = ZSTD_getFrameContentSize(frame.data(), frame.size());
  // The unknown and error results are huge sentinel values that never equal size, so one
  // comparison catches them too; they are told apart only for the message. A 2x2 image must
  // declare 16.
  if (content != size) {
    error = content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN
                ? std::string("no compressed pixels")
                : "holds " + std::to_string(content) + " bytes, not the " + std::to_string(size) + " of " +
                      std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  return true;
}

std::string BrokenFrame(size_t result) {
  return ZSTD_isError(result) ? std::string("broken compressed pixels: ") + ZSTD_getErrorName(result)
                              : std::string("compressed pixels end early");
}

}  // namespace

bool DecodePixelFile(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  uint32_t w = 0, h = 0;
  std::string_view frame;
  if (!ReadHeader(bytes, w, h, frame, error)) return false;
  const size_t size = static_cast<size_t>(w) * h * 4;
  rgba.resize(size);
  // The capacity passed is exactly size, so a frame that holds more ends in an error and does not
  // write past rgba.
  const size_t n = ZSTD_decompress(rgba.data(), size, frame.data(), frame.size());
  if (ZSTD_isError(n) || n != size) {
    error = BrokenFrame(n);
    rgba.clear();
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

namespace {

// Decompresses the frame of a w x h pixel file a row at a time, handing each row to each.
bool StreamRows(std::string_view frame, uint32_t w, uint32_t h, const PixelRowFn& each, std::string& error) {
  // One context serves the whole image, because zstd's blocks do not line up with rows and its
  // state must carry over from row to row.
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (!context) {
    error = "out of memory";
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  ZSTD_inBuffer in{frame.data(), frame.size(), 0};
  size_t result = 0;
  uint32_t y = 0;
  for (; y < h; ++y) {
    ZSTD_outBuffer out{row.data(), row.size(), 0};
    while (out.pos < out.size) {
      const size_t before = out.pos;
      result = ZSTD_decompressStream(context, &out, &in);
      // Stops on an error or when a call made no progress with the input used up. Used-up input
      // alone is not the end, since the context may still hold decoded bytes to hand out.
      if (ZSTD_isError(result) || (out.pos == before && in.pos == in.size)) break;
    }
    // A partly filled row is never handed on; leaving here keeps y below h, which marks the
    // failure after the context is freed.
    if (out.pos < out.size) break;
    each(static_cast<int>(y), row.data());
  }
  ZSTD_freeDCtx(context);
  if (y < h) {
    error = ZSTD_isError(result) ? BrokenFrame(result) : std::string("broken compressed pixels: the frame ends early");
    return false;
  }
  return true;
}

}  // namespace

std::string PixelSizeMismatch(int w, int h, int width, int height) {
  return "holds " + std::to_string(w) + "x" + std::to_string(h) + " pixels, not " + std::to_string(width) + "x" +
         std::to_string(height);
}

bool ScanPixelFile(std::string_view bytes, int& width, int& height, bool& translucent, std::string& error) {
  uint32_t w = 0, h = 0;
  std::string_view frame;
  if (!ReadHeader(bytes, w, h, frame, error)) return false;
  bool seeThrough = false;
  const auto scan = [&](int, const uint8_t* row) {
    // Alpha is every fourth byte from index 3. Once a translucent pixel is found the comparing
    // stops, but the remaining rows are still decoded, so a broken frame is still reported.
    for (size_t i = 3; i < static_cast<size_t>(w) * 4 && !seeThrough; i += 4) seeThrough = row[i] < 255;
  };
  if (!StreamRows(frame, w, h, scan, error)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  translucent = seeThrough;
  return true;
}

bool ReadPixelRows(std::string_view bytes, int width, int height, const PixelRowFn& each, std::string& error) {
  uint32_t w = 0, h = 0;
  std::string_view frame;
  if (!ReadHeader(bytes, w, h, frame, error)) return false;
  // Compared before decoding, so each can count on rows of width * 4 bytes and is not called at
  // all on a mismatch.
  if (static_cast<int>(w) != width || static_cast<int>(h) != height) {
    error = PixelSizeMismatch(static_cast<int>(w), static_cast<int>(h), width, height);
    return false;
  }
  return StreamRows(frame, w, h, each, error);
}

bool ReadTextureRows(const Texture2D& texture, const PixelRowFn& each, std::string& error) {
  if (texture.channels != 4) {
    error = "not an image of 4 channels";
    return false;
  }
  // Packed bytes take precedence over rgba, and the size they declare must match the texture's
  // own.
  if (!texture.packed.empty()) return ReadPixelRows(texture.packed, texture.width, texture.height, each, error);
  // The clamp keeps a negative width from turning into a huge size_t; it becomes 0 and is refused
  // below.
  const size_t rowBytes = static_cast<size_t>(std::max(texture.width, 0)) * 4;
  if (texture.height <= 0 || rowBytes == 0 || texture.rgba.size() != rowBytes * static_cast<size_t>(texture.height)) {
    error = texture.pixelsReleased ? "its pixels went after an earlier upload" : "it has no pixels";
    return false;
  }
  // Rows point straight into rgba without copying. For 3x2 pixels rowBytes is 12, rgba must hold
  // 24, and row 1 starts at byte 12.
  for (int y = 0; y < texture.height; ++y) each(y, texture.rgba.data() + rowBytes * static_cast<size_t>(y));
  return true;
}

}  // namespace engine
