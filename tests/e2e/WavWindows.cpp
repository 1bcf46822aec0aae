// wav_windows: measures the loudness of stretches of a 16-bit PCM WAV file (what a
// headless run recorded with --audio-out), to check what a run played by its signal.
//
//   wav_windows FILE.wav [--raw] [--minus OTHER.wav] [--print STEP] [START:END:above|below:LEVEL]...
//
// Each window is a stretch in seconds and a bound on its RMS, as a fraction of full
// scale; "2.5:4.5:above:0.02" passes when the stretch from 2.5 s to 4.5 s is louder than
// 0.02 ("end" for END is the end of the recording). With --raw the file is headerless
// 16-bit stereo at 44.1 kHz (what SDL's disk audio driver writes). With --minus the other
// file (of the same format) is subtracted sample by sample first, so what is measured is
// what the two runs did differently. --print lists the RMS of every STEP seconds. Exits
// with 0 when every window holds, 1 when one does not, 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Wav {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;
  size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

bool Read(const char* path, bool raw, Wav& wav, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string(path) + ": cannot read";
    return false;
  }
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  if (raw) {
    wav.rate = 44100;
    wav.channels = 2;
    wav.samples.resize(b.size() / 2);
    for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(Le(b, 2 * i, 2));
    return true;
  }
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = std::string(path) + ": not a WAV file";
    return false;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > b.size()) break;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      if (Le(b, body, 2) != 1 || Le(b, body + 14, 2) != 16) {
        error = std::string(path) + ": not 16-bit PCM";
        return false;
      }
      wav.channels = static_cast<int>(Le(b, body + 2, 2));
      wav.rate = static_cast<int>(Le(b, body + 4, 4));
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && haveFormat) {
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(Le(b, body + 2 * i, 2));
      return wav.channels > 0 && wav.rate > 0;
    }
    at = body + size + (size & 1);
  }
  error = std::string(path) + ": no PCM data";
  return false;
}

double Rms(const Wav& wav, double start, double end) {
  const auto frame = [&](double t) {
    const double f = std::floor(t * wav.rate);
    return static_cast<size_t>(std::clamp(f, 0.0, static_cast<double>(wav.Frames())));
  };
  const size_t from = frame(start) * static_cast<size_t>(wav.channels), to = frame(end) * static_cast<size_t>(wav.channels);
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
  return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "wav_windows: %s\nusage: wav_windows FILE.wav [--raw] [--minus OTHER.wav] [--print STEP] "
               "[START:END:above|below:LEVEL]...\n",
               why);
  return 2;
}

// "2.5:4.5:above:0.02"; END may be "end" (the recording's length).
bool ParseWindow(const std::string& text, double length, double& start, double& end, bool& above, double& level) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1) {
    parts.push_back(text.substr(from, colon - from));
  }
  parts.push_back(text.substr(from));
  if (parts.size() != 4 || (parts[2] != "above" && parts[2] != "below")) return false;
  char* stop = nullptr;
  start = std::strtod(parts[0].c_str(), &stop);
  if (*stop != '\0' || parts[0].empty()) return false;
  end = parts[1] == "end" ? length : std::strtod(parts[1].c_str(), &stop);
  if ((parts[1] != "end" && (*stop != '\0' || parts[1].empty())) || !(end > start)) return false;
  level = std::strtod(parts[3].c_str(), &stop);
  above = parts[2] == "above";
  return *stop == '\0' && !parts[3].empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no file");
  bool raw = false;
  for (int i = 2; i < argc; ++i) raw = raw || std::string(argv[i]) == "--raw";
  std::string error;
  Wav wav;
  if (!Read(argv[1], raw, wav, error)) return Usage(error.c_str());
  double printStep = 0.0;
  std::vector<std::string> windows;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--raw") continue;
    if (a == "--minus" && i + 1 < argc) {
      Wav other;
      if (!Read(argv[++i], raw, other, error)) return Usage(error.c_str());
      if (other.rate != wav.rate || other.channels != wav.channels) return Usage("--minus: the files differ in format");
      for (size_t k = 0; k < wav.samples.size(); ++k) {
        const int o = k < other.samples.size() ? other.samples[k] : 0;
        wav.samples[k] = static_cast<int16_t>(std::clamp(wav.samples[k] - o, -32768, 32767));
      }
    } else if (a == "--print" && i + 1 < argc) {
      printStep = std::atof(argv[++i]);
      if (!(printStep > 0.0)) return Usage("--print: expected a step in seconds");
    } else {
      windows.push_back(a);
    }
  }
  const double length = static_cast<double>(wav.Frames()) / wav.rate;
  std::printf("%s: %.3f s, %d Hz, %d channels\n", argv[1], length, wav.rate, wav.channels);
  if (printStep > 0.0) {
    for (double t = 0.0; t < length; t += printStep) std::printf("%8.2f s  %.5f\n", t, Rms(wav, t, t + printStep));
  }
  bool ok = true;
  for (const std::string& w : windows) {
    double start = 0, end = 0, level = 0;
    bool above = false;
    if (!ParseWindow(w, length, start, end, above, level)) return Usage(("bad window \"" + w + "\"").c_str());
    if (end > length) {
      std::printf("%6.2f-%6.2f s: past the end of the recording\n", start, end);
      ok = false;
      continue;
    }
    const double rms = Rms(wav, start, end);
    const bool holds = above ? rms > level : rms < level;
    std::printf("%6.2f-%6.2f s: RMS %.5f, %s %.5f: %s\n", start, end, rms, above ? "above" : "below", level,
                holds ? "ok" : "FAILS");
    ok = ok && holds;
  }
  return ok ? 0 : 1;
}
