#pragma once
// Pixel files (".rgbz"): an image as it is drawn, RGBA 8 bits a channel, rows from the
// top, compressed with zstd. Loading one is a single fast decompression, with none of a
// PNG's inflate and unfiltering; the sprite generator writes its atlases this way.
//
// Layout: "RGBZ", the width and the height as 32-bit little-endian numbers, then one
// zstd frame of width x height x 4 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whether the bytes start as a pixel file does.
bool IsPixelFile(std::string_view bytes);

// The file's bytes; level is zstd's (1 quick to 19 small).
std::string EncodePixelFile(int width, int height, const std::vector<uint8_t>& rgba, int level);

// False with the reason ("truncated header", "holds 12 bytes, not the 16 of 2x2") when
// the bytes are not a whole pixel file.
bool DecodePixelFile(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

// Checks the bytes as DecodePixelFile does, decompressing them a piece at a time (no
// buffer of the image's size), and tells whether any pixel is less than opaque.
bool ScanPixelFile(std::string_view bytes, int& width, int& height, bool& translucent, std::string& error);

}  // namespace engine
