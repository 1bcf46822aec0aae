#pragma once
// Pixel files (".rgbz"): an image as it is drawn, RGBA 8 bits a channel, rows from the
// top, compressed with zstd. Loading one is a single fast decompression, with none of a
// PNG's inflate and unfiltering; the sprite generator writes its atlases this way.
//
// Layout: "RGBZ", the width and the height as 32-bit little-endian numbers, then one
// zstd frame of width x height x 4 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

// Whether the bytes start as a pixel file does.
bool IsPixelFile(std::string_view bytes);

// The file's bytes; level is zstd's (1 quick to 19 small).
std::string EncodePixelFile(int width, int height, const std::vector<uint8_t>& rgba, int level);

// False with the reason ("truncated header", "holds 12 bytes, not the 16 of 2x2") when
// the bytes are not a whole pixel file.
bool DecodePixelFile(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

// Why pixels w x h do not fit an image width x height: "holds 4x4 pixels, not 8x8".
std::string PixelSizeMismatch(int w, int h, int width, int height);

// Takes a row of pixels (width x 4 bytes) and its number from the top.
using PixelRowFn = std::function<void(int y, const uint8_t* row)>;

// Checks the bytes as DecodePixelFile does, decompressing them a row at a time (no
// buffer of the image's size), and tells whether any pixel is less than opaque.
bool ScanPixelFile(std::string_view bytes, int& width, int& height, bool& translucent, std::string& error);

// Decodes the bytes of a width x height pixel file a row at a time, from the top, handing
// each to each (the row's memory is used again for the next). False with the reason when
// they are not such a file whole; the rows before the fault have been handed on.
bool ReadPixelRows(std::string_view bytes, int width, int height, const PixelRowFn& each, std::string& error);

// The rows of an image of 4 channels, from the top: from its pixels, or decoded from the
// pixel file it holds packed without unpacking it. False with the reason when it has
// neither (its pixels went with an upload) or they do not decode.
bool ReadTextureRows(const Texture2D& texture, const PixelRowFn& each, std::string& error);

}  // namespace engine
