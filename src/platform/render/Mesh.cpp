/*
 * Holds a mesh's lists in one of three states: plain, packed or released. Pack looks for a
 * matching packed copy by hash, or builds and registers one, then frees the plain lists; Unpack
 * restores them when an accessor, a list setter or a check needs them. Released lists are gone
 * until new ones are set. Packed copies are immutable and shared between meshes, while the
 * process-wide table keeps just weak references. The setters, SwapBuffers and RecalculateNormals
 * end in Changed, which raises the version; packing and unpacking leave it alone.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// One vertex list packed: the distinct values in the order first met and, per vertex,
// the place of its value among them, in one byte when there are at most 256 values and
// two when at most 65536. A list that would not get smaller so keeps its values as they
// are (no places).
template <class T>
struct PackedColumn {
  // Either one of the two place lists has an entry per vertex, or both are empty and values is the
  // whole list in order. UnpackColumn and Holds tell the cases apart by which list is filled.
  std::vector<T> values;
  std::vector<uint8_t> bytePlaces;
  std::vector<uint16_t> shortPlaces;

  size_t Bytes() const {
    return values.capacity() * sizeof(T) + bytePlaces.capacity() + shortPlaces.capacity() * sizeof(uint16_t);
  }
};

struct PackedMeshLists {
  PackedColumn<glm::vec3> positions;
  PackedColumn<glm::vec3> normals;
  PackedColumn<Color> colors;
  PackedColumn<glm::vec2> uvs;
  std::vector<uint16_t> shortIndices;  // when the vertices allow
  std::vector<uint32_t> longIndices;

  size_t Bytes() const {
    return positions.Bytes() + normals.Bytes() + colors.Bytes() + uvs.Bytes() +
           shortIndices.capacity() * sizeof(uint16_t) + longIndices.capacity() * sizeof(uint32_t);
  }
};

namespace {

std::atomic<uint32_t> g_nextMeshId{1};

constexpr uint32_t kNoValue = ~uint32_t{0};

// Values are told apart by their bits, so unpacking gives back exactly what was packed
// (-0 stays -0, a NaN stays that NaN).
template <class T>
struct Bits {
  static_assert(sizeof(T) % 4 == 0);
  uint32_t words[sizeof(T) / 4];

  explicit Bits(const T& value) { std::memcpy(words, &value, sizeof(T)); }
  bool operator==(const Bits&) const = default;
  uint64_t Hash() const {
    uint64_t h = 0;
    for (uint32_t w : words) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    // Multiplying carries bits upwards only, and round floats such as 1.0 end in 23 zero bits, so
    // the high bits are folded down for PackColumn, which keeps just the low ones.
    return h ^ (h >> 29);
  }
};

// The caller lends slot and places as scratch space, and their old contents do not matter. slot is
// a hash table leading from a value to its place; places collects the place of each list entry
// before it is narrowed to one or two bytes.
template <class T>
PackedColumn<T> PackColumn(const std::vector<T>& list, std::vector<uint32_t>& slot, std::vector<uint32_t>& places) {
  PackedColumn<T> out;
  const size_t count = list.size();
  if (count == 0) return out;
  // Open addressing at most half full, over the places of the values met so far.
  size_t slots = 16;
  while (slots < 2 * count) slots <<= 1;
  slot.assign(slots, kNoValue);
  places.resize(count);
  const size_t bound = std::min<size_t>(count, 65536);
  for (size_t i = 0; i < count; ++i) {
    const Bits<T> bits(list[i]);
    // slots is a power of two, so the mask acts as a modulo. Probing ends because at least half
    // the slots stay free.
    size_t h = bits.Hash() & (slots - 1);
    while (slot[h] != kNoValue && Bits<T>(out.values[slot[h]]) != bits) h = (h + 1) & (slots - 1);
    if (slot[h] == kNoValue) {
      // Stopping here leaves places partly filled, but nothing reads it then: distinct equals
      // bound, so pays comes out false.
      if (out.values.size() == bound) break;  // too many distinct values to pay
      slot[h] = static_cast<uint32_t>(out.values.size());
      out.values.push_back(list[i]);
    }
    places[i] = slot[h];
  }
  const size_t distinct = out.values.size();
  const size_t placeSize = distinct <= 256 ? 1 : 2;
  // For 24 normals with 6 distinct values this compares 6 * 12 + 24 * 1 = 96 bytes with 288, so
  // packing pays. With 24 distinct ones, distinct equals bound and the list is kept plain.
  const bool pays = distinct < bound && distinct * sizeof(T) + count * placeSize < count * sizeof(T);
  if (!pays) {
    out.values = std::vector<T>(list.begin(), list.end());  // just its length
    return out;
  }
  out.values.shrink_to_fit();
  if (placeSize == 1) {
    out.bytePlaces.assign(places.begin(), places.end());
  } else {
    out.shortPlaces.assign(places.begin(), places.end());
  }
  return out;
}

template <class T>
void UnpackColumn(const PackedColumn<T>& column, std::vector<T>& out) {
  const auto fill = [&](const auto& places) {
    out.resize(places.size());
    for (size_t i = 0; i < places.size(); ++i) out[i] = column.values[places[i]];
  };
  if (!column.bytePlaces.empty()) {
    fill(column.bytePlaces);
  } else if (!column.shortPlaces.empty()) {
    fill(column.shortPlaces);
  } else {
    out.assign(column.values.begin(), column.values.end());
  }
}

// A mesh's lists, as packing reads them.
struct ListRefs {
  const std::vector<glm::vec3>& positions;
  const std::vector<glm::vec3>& normals;
  const std::vector<Color>& colors;
  const std::vector<glm::vec2>& uvs;
  const std::vector<uint32_t>& indices;
};

template <class T>
std::string_view BytesOf(const std::vector<T>& list) {
  return {reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T)};
}

uint64_t HashOf(const ListRefs& lists) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  uint64_t h = 0;
  for (std::string_view bytes : {BytesOf(lists.positions), BytesOf(lists.normals), BytesOf(lists.colors),
                                 BytesOf(lists.uvs), BytesOf(lists.indices)}) {
    // Each list's byte count is mixed in before its contents, so moving bytes from one list to the
    // next changes what is hashed. Equal hashes are still just a hint, which Holds confirms.
    h = (h ^ bytes.size()) * kMix;
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, 8);
      h = (h ^ word) * kMix;
      h ^= h >> 29;
    }
    for (; at < bytes.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * kMix;
  }
  return h ^ (h >> 29);
}

// Whether the column unpacks to exactly this list, bit for bit.
template <class T>
bool Holds(const PackedColumn<T>& column, const std::vector<T>& list) {
  const auto same = [&](const auto& places) {
    if (places.size() != list.size()) return false;
    for (size_t i = 0; i < list.size(); ++i) {
      if (Bits<T>(column.values[places[i]]) != Bits<T>(list[i])) return false;
    }
    return true;
  };
  if (!column.bytePlaces.empty()) return same(column.bytePlaces);
  if (!column.shortPlaces.empty()) return same(column.shortPlaces);
  return BytesOf(column.values) == BytesOf(list);
}

bool Holds(const PackedMeshLists& p, const ListRefs& lists) {
  const auto sameIndices = [&](const auto& packed) {
    return std::equal(packed.begin(), packed.end(), lists.indices.begin(), lists.indices.end());
  };
  return Holds(p.positions, lists.positions) && Holds(p.normals, lists.normals) && Holds(p.colors, lists.colors) &&
         Holds(p.uvs, lists.uvs) && (p.longIndices.empty() ? sameIndices(p.shortIndices) : sameIndices(p.longIndices));
}

// Packed lists by the hash of the lists they hold, so that meshes with the same lists
// share one copy (an outfit fitted alike to several dogs, a model and the shop's icon of
// it) and the copy is made once. The loader threads pack at the same time, hence the
// lock; an entry goes with the last mesh holding its copy.
class SharedPackings {
 public:
  // Walks the entries under this hash, dropping those whose copy has died, until one really holds
  // the lists. Erasing from an unordered_multimap leaves other iterators valid, so last still
  // marks the end.
  std::shared_ptr<const PackedMeshLists> Find(uint64_t hash, const ListRefs& lists) {
    std::lock_guard lock(mutex_);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last;) {
      std::shared_ptr<const PackedMeshLists> known = it->second.lock();
      if (!known) {
        it = byHash_.erase(it);
      } else if (Holds(*known, lists)) {
        return known;
      } else {
        ++it;
      }
    }
    return nullptr;
  }

  void Add(uint64_t hash, const std::shared_ptr<const PackedMeshLists>& packed) {
    std::lock_guard lock(mutex_);
    // Find clears dead entries just under the hash it is asked for, so the whole table is swept as
    // it grows. If 50 of 64 entries survive, the next sweep waits until there are 100, which keeps
    // the average cost of an Add small.
    if (byHash_.size() >= sweepAt_) {
      std::erase_if(byHash_, [](const auto& entry) { return entry.second.expired(); });
      sweepAt_ = std::max<size_t>(64, 2 * byHash_.size());
    }
    byHash_.emplace(hash, packed);
  }

 private:
  std::mutex mutex_;
  std::unordered_multimap<uint64_t, std::weak_ptr<const PackedMeshLists>> byHash_;
  size_t sweepAt_ = 64;
};

SharedPackings& Packings() {
  static SharedPackings packings;
  return packings;
}

// Swapping with a temporary gives the memory back, where clear() would keep the capacity.
template <class T>
void Free(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

template <class T>
size_t Capacity(const std::vector<T>& list) {
  return list.capacity() * sizeof(T);
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// A packed source is copied by sharing its immutable packed form, along with the counts that stand
// in for the empty lists. The enable_shared_from_this base is built fresh, because the copy gets
// owners of its own.
Mesh::Mesh(const Mesh& other)
    : Asset(other),
      std::enable_shared_from_this<Mesh>(),
      positions_(other.positions_),
      normals_(other.normals_),
      colors_(other.colors_),
      uvs_(other.uvs_),
      indices_(other.indices_),
      packed_(other.packed_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dataReleased_(other.dataReleased_),
      awayVertices_(other.awayVertices_),
      awayIndices_(other.awayIndices_),
      id_(g_nextMeshId++) {}

void Mesh::ReleaseData() {
  if (dataReleased_) return;
  // Read before anything is freed: the counts come from the lists or, for a packed mesh, from
  // those saved at packing.
  awayVertices_ = vertexCount();
  awayIndices_ = indexCount();
  Free(positions_);
  Free(normals_);
  Free(colors_);
  Free(uvs_);
  Free(indices_);
  packed_.reset();
  dataReleased_ = true;
}

void Mesh::Pack() {
  if (packed_ || dataReleased_) return;
  const ListRefs lists{positions_, normals_, colors_, uvs_, indices_};
  const uint64_t hash = HashOf(lists);
  std::shared_ptr<const PackedMeshLists> packed = Packings().Find(hash, lists);
  if (!packed) {
    auto made = std::make_shared<PackedMeshLists>();
    std::vector<uint32_t> slot, places;  // shared by the lists, which have one length
    made->positions = PackColumn(positions_, slot, places);
    made->normals = PackColumn(normals_, slot, places);
    made->colors = PackColumn(colors_, slot, places);
    made->uvs = PackColumn(uvs_, slot, places);
    if (indexFormat() == IndexFormat::UInt16) {
      made->shortIndices.assign(indices_.begin(), indices_.end());
    } else {
      made->longIndices.assign(indices_.begin(), indices_.end());
    }
    packed = std::move(made);
    Packings().Add(hash, packed);
  }
  // These take over in vertexCount and indexCount once packed_ is set, so they must be saved
  // before the lists are freed.
  awayVertices_ = positions_.size();
  awayIndices_ = indices_.size();
  Free(positions_);
  Free(normals_);
  Free(colors_);
  Free(uvs_);
  Free(indices_);
  packed_ = std::move(packed);
}

// Needs packed_ to be set, which the callers check. Other meshes sharing the copy keep it; here
// the reference is dropped last, since p points into the copy and this mesh may be its last
// holder.
void Mesh::Unpack() const {
  const PackedMeshLists& p = *packed_;
  UnpackColumn(p.positions, positions_);
  UnpackColumn(p.normals, normals_);
  UnpackColumn(p.colors, colors_);
  UnpackColumn(p.uvs, uvs_);
  if (!p.longIndices.empty()) {
    indices_ = p.longIndices;
  } else {
    indices_.assign(p.shortIndices.begin(), p.shortIndices.end());
  }
  packed_.reset();
}

bool Mesh::SharesPackedListsWith(const Mesh& other) const { return packed_ && packed_ == other.packed_; }

size_t Mesh::DataBytes() const {
  return Capacity(positions_) + Capacity(normals_) + Capacity(colors_) + Capacity(uvs_) + Capacity(indices_) +
         (packed_ ? packed_->Bytes() : 0);
}

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
  // Needed even though the positions are replaced: the other lists must come back, and a later
  // Unpack would overwrite the new positions.
  if (packed_) Unpack();
  positions_ = std::move(positions);
  RecalculateBounds();
  Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  if (packed_) Unpack();
  normals_ = std::move(normals);
  Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
  if (packed_) Unpack();
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetUVs(std::vector<glm::vec2> uvs) {
  if (packed_) Unpack();
  uvs_ = std::move(uvs);
  Changed();
}

void Mesh::SetIndices(std::vector<uint32_t> indices) {
  if (packed_) Unpack();
  indices_ = std::move(indices);
  Changed();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
  subMeshes_ = std::move(subMeshes);
  Changed();
}

void Mesh::SwapBuffers(MeshBuffers& buffers) {
  // This must come before the bounds are recomputed, or RecalculateBounds would unpack the old
  // lists over the new ones.
  packed_.reset();  // every list is replaced
  positions_.swap(buffers.positions);
  normals_.swap(buffers.normals);
  colors_.swap(buffers.colors);
  uvs_.swap(buffers.uvs);
  indices_.swap(buffers.indices);
  subMeshes_.clear();
  RecalculateBounds();
  Changed();
}

SubMesh Mesh::GetSubMesh(size_t index) const {
  if (subMeshes_.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(indexCount())} : SubMesh{};
  return index < subMeshes_.size() ? subMeshes_[index] : SubMesh{};
}

void Mesh::RecalculateBounds() {
  if (packed_) Unpack();
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = positions_[0], hi = positions_[0];
  for (const glm::vec3& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  if (packed_) Unpack();
  std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
  // Testing i + 2 skips a trailing partial triangle and avoids the unsigned wrap that size - 2
  // would have on an empty list.
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Clockwise fronts in a left-handed world: (b - a) x (c - a) points out of the front.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // The cross product is twice the triangle's area long, so adding it unnormalised gives larger
    // triangles more weight. Corners (0, 0, 0), (0, 0, 1) and (1, 0, 0) add (0, 1, 0), straight
    // up.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (glm::vec3& v : n) {
    const float len = glm::length(v);
    // A vertex in no triangle, or whose faces cancel out, gets the up direction instead of a
    // division by zero.
    v = len > 0.0f ? v / len : glm::vec3(0, 1, 0);
  }
  normals_ = std::move(n);
  Changed();
}

bool Mesh::IsValid(std::string* reason) const {
  const auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (packed_) Unpack();
  const size_t count = positions_.size();
  if (!normals_.empty() && normals_.size() != count) return fail("normals do not match the positions");
  if (!colors_.empty() && colors_.size() != count) return fail("colours do not match the positions");
  if (!uvs_.empty() && uvs_.size() != count) return fail("uvs do not match the positions");
  if (indices_.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  for (uint32_t i : indices_) {
    if (i >= count) return fail("index " + std::to_string(i) + " is past the last vertex");
  }
  for (const SubMesh& s : subMeshes_) {
    // Widened to 64 bits so that the sum cannot wrap: 4294967295 + 3 would come out as 2 in 32
    // bits and pass.
    if (static_cast<uint64_t>(s.indexStart) + s.indexCount > indices_.size()) {
      return fail("a sub-mesh reaches past the indices");
    }
  }
  return true;
}

}  // namespace engine
