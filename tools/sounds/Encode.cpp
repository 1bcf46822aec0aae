/*
 * Turns a clip's float samples into the bytes of a WAV or MP3 file, held in a string. Both
 * encoders first round the samples to 16 bits, and the WAV path puts a 44-byte header before them.
 * The MP3 path extends a loop with its own ends, runs LAME, lays the tag over the first frame and
 * then widens the trim in that copy. Failures on the MP3 path are thrown as std::runtime_error.
 */
#include "Encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sounds {
namespace {

std::vector<int16_t> Quantize(const Clip& clip) {
  std::vector<int16_t> out(clip.samples.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // Scaling and clamping by 32767 keeps the range symmetric: 1.0 gives 32767, and -1.5 gives
    // -32767 instead of wrapping round in the cast.
    out[i] = static_cast<int16_t>(std::clamp(std::lround(clip.samples[i] * 32767.0f), -32767L, 32767L));
  }
  return out;
}

// Shifting out the lowest byte first gives little-endian output on any host: 44100 (0xAC44) in
// four bytes is 44 AC 00 00.
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The tag's checksum: CRC-16 with the polynomial 0x8005, bits reflected, from 0.
uint16_t Crc16(const unsigned char* data, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0xA001 is 0x8005 with its bits mirrored, to match the shift to the right.
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// Adds to the encoder delay and the padding that the Info tag of the first frame
// records (12 bits each), and seals the tag's checksum again.
void WidenTrim(std::vector<unsigned char>& mp3, size_t tagBytes, int moreDelay, int morePadding) {
  const unsigned char* begin = mp3.data();
  const unsigned char* end = begin + tagBytes;
  const unsigned char* lame = std::search(begin, end, "LAME", "LAME" + 4);
  // The 36 bytes reach from the marker to the end of the checksum at offsets 34 and 35, so the
  // accesses below stay inside the tag.
  if (lame == end || static_cast<size_t>(lame - begin) + 36 > tagBytes) {
    throw std::runtime_error("LAME wrote no encoder tag to record the loop's length in");
  }
  const size_t at = static_cast<size_t>(lame - begin);
  unsigned char* trim = mp3.data() + at + 21;
  // Two 12-bit numbers share three bytes: 24 04 A0 holds delay 0x240 and padding 0x4A0. Adding
  // 1152 (0x480) to each gives 6C 09 20.
  const int delay = (trim[0] << 4 | trim[1] >> 4) + moreDelay;
  const int padding = ((trim[1] & 0x0F) << 8 | trim[2]) + morePadding;
  if (delay > 0xFFF || padding > 0xFFF) throw std::runtime_error("the loop's run-in does not fit the encoder tag");
  trim[0] = static_cast<unsigned char>(delay >> 4);
  trim[1] = static_cast<unsigned char>((delay & 0x0F) << 4 | padding >> 8);
  trim[2] = static_cast<unsigned char>(padding & 0xFF);
  const size_t crcAt = at + 34;
  // The sum runs from the start of the frame up to the checksum itself, so it must follow the trim
  // edit. It is stored high byte first.
  const uint16_t crc = Crc16(mp3.data(), crcAt);
  mp3[crcAt] = static_cast<unsigned char>(crc >> 8);
  mp3[crcAt + 1] = static_cast<unsigned char>(crc & 0xFF);
}

}  // namespace

std::string EncodeWav(const Clip& clip) {
  const std::vector<int16_t> pcm = Quantize(clip);
  const auto channels = static_cast<uint32_t>(clip.channels);
  const auto data = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  PutLe(w, 36 + data, 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);  // PCM
  PutLe(w, channels, 2);
  PutLe(w, kRate, 4);
  PutLe(w, kRate * channels * 2, 4);
  PutLe(w, channels * 2, 2);
  PutLe(w, 16, 2);
  w += "data";
  PutLe(w, data, 4);
  for (int16_t s : pcm) PutLe(w, static_cast<uint16_t>(s), 2);
  return w;
}

std::string EncodeMp3(const Clip& clip) {
  const std::vector<int16_t> pcm = Quantize(clip);
  const auto ch = static_cast<size_t>(clip.channels);
  const size_t frames = clip.Frames();
  // A frame's worth of run-in on each side of a loop.
  const size_t roll = clip.loops ? std::min<size_t>(1152, frames) : 0;
  std::vector<int16_t> input;
  input.reserve((frames + 2 * roll) * ch);
  // The limit on roll keeps these iterators inside pcm when a loop is shorter than 1152 frames.
  // Without a loop roll is 0, and the first and last inserts add nothing.
  input.insert(input.end(), pcm.end() - static_cast<std::ptrdiff_t>(roll * ch), pcm.end());
  input.insert(input.end(), pcm.begin(), pcm.end());
  input.insert(input.end(), pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(roll * ch));
  const size_t inFrames = input.size() / ch;

  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
  if (!lame) throw std::runtime_error("LAME did not start");
  lame_set_num_channels(lame.get(), clip.channels);
  lame_set_in_samplerate(lame.get(), kRate);
  lame_set_out_samplerate(lame.get(), kRate);
  lame_set_brate(lame.get(), 128);
  lame_set_mode(lame.get(), clip.channels == 2 ? JOINT_STEREO : MONO);
  lame_set_quality(lame.get(), 5);
  lame_set_bWriteVbrTag(lame.get(), 1);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refused the settings");

  // One and a quarter bytes per sample plus 7200 is LAME's worst case for an encode call; the rest
  // leaves room for the flush.
  std::vector<unsigned char> mp3(inFrames * 5 / 4 + 7200 + 16384);
  std::vector<int16_t> left(inFrames), right(inFrames);
  for (size_t i = 0; i < inFrames; ++i) {
    left[i] = input[i * ch];
    // With one channel ch - 1 is 0, so both sides get the same sample; with two it picks the right
    // one.
    right[i] = input[i * ch + ch - 1];
  }
  const int written = lame_encode_buffer(lame.get(), left.data(), right.data(), static_cast<int>(inFrames),
                                         mp3.data(), static_cast<int>(mp3.size()));
  if (written < 0) throw std::runtime_error("LAME failed to encode (" + std::to_string(written) + ")");
  const int flushed = lame_encode_flush(lame.get(), mp3.data() + written, static_cast<int>(mp3.size()) - written);
  if (flushed < 0) throw std::runtime_error("LAME failed to finish (" + std::to_string(flushed) + ")");
  mp3.resize(static_cast<size_t>(written + flushed));

  // The first frame was left empty for the tag, which knows the length only now.
  unsigned char tag[4096];
  const size_t tagBytes = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
  if (tagBytes == 0 || tagBytes > mp3.size()) throw std::runtime_error("LAME made no encoder tag");
  std::memcpy(mp3.data(), tag, tagBytes);
  // Must follow the copy, as it edits the tag in place. Both counts grow by roll, so a decoder
  // drops just the frames added above.
  if (roll > 0) WidenTrim(mp3, tagBytes, static_cast<int>(roll), static_cast<int>(roll));
  return std::string(mp3.begin(), mp3.end());
}

}  // namespace sounds
