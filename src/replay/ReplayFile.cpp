/*
 * Turns a recorded run into the bytes of a replay file and back, and reads and writes such files
 * on disk. Encoding builds the body first, because the header carries its length, and then appends
 * a checksum over both. Decoding checks the wrapping from the outside in and hands the body to
 * DecodeBody only once length and checksum agree. EncodeBody and DecodeBody mirror each other
 * field by field, so a change to one needs the same change in the other and a new
 * Replay::kVersion.
 */
#include "replay/ReplayFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/storage/AtomicFile.h"

namespace game {
namespace {

constexpr std::string_view kMagic = "DJRP";
// Magic, version, step, body length.
constexpr size_t kHeaderBytes = 4 + 2 + 4 + 4;
constexpr size_t kChecksumBytes = 4;
// A replay is far smaller (a ten-minute flight is about 1 MiB); anything larger is not one.
constexpr size_t kMostFileBytes = 64u << 20;

// Each entry is the CRC of one byte value, worked out bit by bit with the reflected CRC-32
// polynomial. With the table built at compile time, the checksum costs one lookup a byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The register starts with all bits set and is inverted at the end, as in standard CRC-32, so that
// leading zero bytes change the result too.
uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

class Writer {
 public:
  std::string Bytes;

  template <class T>
  void Put(T value) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form out lowest byte first keeps the file independent of the machine's
    // byte order: 20000 (0x4E20) as a u32 becomes 20 4E 00 00.
    auto u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) Bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
  }
  void PutFloat(float f) { Put(std::bit_cast<uint32_t>(f)); }
  void PutString(const std::string& s) {
    Put(static_cast<uint32_t>(s.size()));
    Bytes += s;
  }
  void PutStrings(const std::vector<std::string>& list) {
    Put(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) PutString(s);
  }
};

// Reads values from the front of a view; it does not own the bytes, which must outlive it. at_
// never passes the end, so the remainder bytes_.size() - at_ cannot wrap. A getter that fails may
// already have consumed a length or some items, so the caller has to stop there.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  template <class T>
  bool Get(T& value) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    std::make_unsigned_t<T> u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      u |= static_cast<std::make_unsigned_t<T>>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
    at_ += sizeof(T);
    value = static_cast<T>(u);
    return true;
  }
  bool GetFloat(float& f) {
    uint32_t u = 0;
    if (!Get(u)) return false;
    f = std::bit_cast<float>(u);
    return true;
  }
  bool GetString(std::string& s) {
    uint32_t n = 0;
    // The length is compared with what is left instead of being added to at_, so a huge value
    // cannot wrap a sum.
    if (!Get(n) || bytes_.size() - at_ < n) return false;
    s.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
  bool GetStrings(std::vector<std::string>& list) {
    uint32_t n = 0;
    // Even an empty string takes its 4-byte length, so n strings need at least 4 * n bytes; the
    // resize waits for that check.
    if (!Get(n) || !Fits(n, 4)) return false;
    list.resize(n);
    for (std::string& s : list)
      if (!GetString(s)) return false;
    return true;
  }
  // Whether n records of at least this size can still follow (a count from a damaged
  // body must not make the reader reserve gigabytes).
  bool Fits(uint32_t n, size_t each) const { return static_cast<uint64_t>(n) * each <= bytes_.size() - at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

void EncodeBody(const Replay& r, Writer& w) {
  w.Put(r.Seed);
  w.Put(r.JumpLevel);
  w.Put(r.JetpackLevel);
  w.Put(r.OfflineLevel);
  w.PutFloat(r.BestRecord);
  for (const std::string* s : {&r.Dog, &r.Head, &r.Cloak, &r.Body}) w.PutString(*s);
  w.PutStrings(r.HaveDogs);
  w.PutStrings(r.HaveItems);
  w.Put(r.StartPhaseMicros);
  w.Put(static_cast<uint32_t>(r.Inputs.size()));
  for (const ReplayInput& input : r.Inputs) {
    w.Put(input.Frame);
    w.Put(static_cast<uint8_t>(input.Kind));
  }
  w.Put(static_cast<uint32_t>(r.FrameMicros.size()));
  for (const uint32_t us : r.FrameMicros) w.Put(us);
  // Only poses with both a position and a rotation are written, under one shared count: 500
  // positions and 498 rotations give 498 poses.
  const size_t steps = std::min(r.Path.positions.size(), r.Path.rotations.size());
  w.Put(static_cast<uint32_t>(steps));
  for (size_t i = 0; i < steps; ++i) {
    const glm::vec3& p = r.Path.positions[i];
    const glm::quat& q = r.Path.rotations[i];
    for (const float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) w.PutFloat(f);
  }
  w.PutFloat(r.Distance);
  w.PutString(r.Prize);
}

bool DecodeBody(Reader& in, Replay& r) {
  if (!in.Get(r.Seed) || !in.Get(r.JumpLevel) || !in.Get(r.JetpackLevel) || !in.Get(r.OfflineLevel) ||
      !in.GetFloat(r.BestRecord))
    return false;
  for (std::string* s : {&r.Dog, &r.Head, &r.Cloak, &r.Body})
    if (!in.GetString(*s)) return false;
  if (!in.GetStrings(r.HaveDogs) || !in.GetStrings(r.HaveItems) || !in.Get(r.StartPhaseMicros)) return false;
  uint32_t n = 0;
  // One input takes 5 bytes: a u32 frame and a u8 kind.
  if (!in.Get(n) || !in.Fits(n, 5)) return false;
  r.Inputs.resize(n);
  for (ReplayInput& input : r.Inputs) {
    uint8_t kind = 0;
    // Release is the last kind, so a larger byte names no input and refuses the whole body.
    if (!in.Get(input.Frame) || !in.Get(kind) || kind > static_cast<uint8_t>(eReplayInput::Release)) return false;
    input.Kind = static_cast<eReplayInput>(kind);
  }
  if (!in.Get(n) || !in.Fits(n, 4)) return false;
  r.FrameMicros.resize(n);
  for (uint32_t& us : r.FrameMicros)
    if (!in.Get(us)) return false;
  // A pose is seven 4-byte floats, hence 28 bytes, with the quaternion's w before x, y and z as
  // the writer puts it.
  if (!in.Get(n) || !in.Fits(n, 28)) return false;
  r.Path.positions.resize(n);
  r.Path.rotations.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    glm::vec3& p = r.Path.positions[i];
    glm::quat& q = r.Path.rotations[i];
    for (float* f : {&p.x, &p.y, &p.z, &q.w, &q.x, &q.y, &q.z})
      if (!in.GetFloat(*f)) return false;
  }
  // Bytes left after the prize mean the body was laid out differently, so they refuse the run even
  // though the checksum agreed.
  return in.GetFloat(r.Distance) && in.GetString(r.Prize) && in.AtEnd();
}

}  // namespace

std::string EncodeReplay(const Replay& replay) {
  Writer body;
  EncodeBody(replay, body);
  Writer file;
  file.Bytes.reserve(kHeaderBytes + body.Bytes.size() + kChecksumBytes);
  file.Bytes += kMagic;
  file.Put(Replay::kVersion);
  file.Put(replay.StepMicros);
  file.Put(static_cast<uint32_t>(body.Bytes.size()));
  file.Bytes += body.Bytes;
  // The argument is worked out before Put appends to the same string, so the checksum covers
  // header and body but not itself.
  file.Put(Crc32(file.Bytes));
  // Bytes is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(file.Bytes);
}

std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& error) {
  const auto fail = [&error](std::string why) -> std::optional<Replay> {
    error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) return fail("not a replay file");
  if (bytes.size() < kHeaderBytes) return fail(fmt::format("truncated: {0} bytes, shorter than the header", bytes.size()));
  Reader header(bytes.substr(kMagic.size()));
  uint16_t version = 0;
  uint32_t step = 0, length = 0;
  // The results can be ignored: the size check above leaves at least the 10 bytes these three
  // numbers take.
  header.Get(version);
  header.Get(step);
  header.Get(length);
  // Tested before the length and the checksum, so that a file of another version is refused for
  // its version and not as damaged.
  if (version != Replay::kVersion)
    return fail(fmt::format("format version {0}; this game reads version {1}", version, Replay::kVersion));
  // Summed in 64 bits, since a length near the u32 limit would wrap in 32. A body of 100 bytes
  // makes a file of 14 + 100 + 4 = 118.
  const uint64_t whole = kHeaderBytes + static_cast<uint64_t>(length) + kChecksumBytes;
  if (bytes.size() < whole) return fail(fmt::format("truncated: {0} of {1} bytes", bytes.size(), whole));
  if (bytes.size() > whole) return fail(fmt::format("damaged: {0} bytes after the end", bytes.size() - whole));
  Reader tail(bytes.substr(whole - kChecksumBytes));
  uint32_t stored = 0;
  tail.Get(stored);
  if (Crc32(bytes.substr(0, whole - kChecksumBytes)) != stored) return fail("damaged: the checksum does not match");
  if (step != static_cast<uint32_t>(engine::kFixedStepUs))
    return fail(fmt::format("recorded with a physics step of {0} s; this game steps {1} s", step / 1e6,
                            engine::kFixedStepUs / 1e6));
  Replay replay;
  replay.StepMicros = step;
  Reader body(bytes.substr(kHeaderBytes, length));
  if (!DecodeBody(body, replay)) return fail("damaged: the body does not read as a run");
  // The body does not hold the path's step; it comes from the header, 20000 giving 0.02 s.
  replay.Path.step = static_cast<float>(step) / 1e6f;
  return replay;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined is also reported as
  // missing.
  if (!std::filesystem::exists(path, ec)) {
    error = "no such file";
    return std::nullopt;
  }
  std::optional<std::string> bytes = engine::ReadRegularFile(path, kMostFileBytes, error);
  if (!bytes) return std::nullopt;
  return DecodeReplay(*bytes, error);
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  // Renamed into place without the flushes of a save: after a crash the old file or the
  // new one is there, and a torn one fails its checksum.
  return engine::WriteFileAtomically(path, EncodeReplay(replay), error, engine::FileDurability::RenameOnly);
}

std::string DistanceText(float distance) { return fmt::format("{0:.2f}", distance); }

}  // namespace game
