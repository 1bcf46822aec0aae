/*
 * Simulates particles on the CPU and turns them into one mesh of billboard quads for the renderer.
 * Each update moves the living particles over the frame's step first and then adds the ones born
 * during it, each started part-way through the step, so that spacing and motion don't depend on
 * the frame rate. The emitter's placement at both ends of the step must be recorded before either
 * part runs, since both read it. Emitting ends before playing does: a system counts as playing
 * until its last particle has died, and only then are stop listeners told.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {
namespace {

constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
// Lower bound for a cycle. With a zero duration a looping system would cover no time per pass in
// Advance, and its loop would not end.
constexpr int64_t kShortestCycleUs = 50000;

// White, with alpha falling smoothly from a solid middle to nothing at the rim.
std::shared_ptr<Texture2D> MakeRoundTexture() {
  constexpr int kSize = 64;
  auto texture = std::make_shared<Texture2D>();
  texture->name = "ParticleRound";
  texture->width = kSize;
  texture->height = kSize;
  texture->rgba.resize(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const glm::vec2 d = (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / (kSize * 0.5f) - 1.0f;
      // Solid up to 0.3 of the radius, zero from the rim outwards; the next line smooths the ramp
      // between them.
      const float s = std::clamp((1.0f - glm::length(d)) / 0.7f, 0.0f, 1.0f);
      const float alpha = s * s * (3.0f - 2.0f * s);
      uint8_t* px = &texture->rgba[static_cast<size_t>((y * kSize + x) * 4)];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
    }
  }
  return texture;
}

// Every particle system draws with this: the vertex colours carry each particle's colour.
const Material& ParticleMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Particles";
    m->mainTexture = MakeRoundTexture();
    m->unlit = true;
    m->transparent = true;
    m->doubleSided = true;
    m->facing = VertexFacing::Billboard;
    return m;
  }();
  return *material;
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>()) { mesh_->name = "Particles"; }

ParticleSystem::~ParticleSystem() { RenderRegistry::Remove(*this); }

void ParticleSystem::OnEnable() {
  RenderRegistry::Add(*this);
  if (playOnAwake) Play();
}

// Particles vanish at once and the flags are cleared directly, so listeners get no stop call from
// here.
void ParticleSystem::OnDisable() {
  RenderRegistry::Remove(*this);
  particles_.clear();
  playing_ = emitting_ = false;
}

// Does nothing while emitting. Called after Stop with particles still alive, it restarts the cycle
// but keeps the random sequence, the rate remainder and the emitter's last placement.
void ParticleSystem::Play() {
  if (emitting_) return;
  if (!playing_) {
    seeded_ = false;
    rateDebt_ = 0.0;
    emitterKnown_ = false;
  }
  playing_ = emitting_ = true;
  cycleUs_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

// Births happen at the current placement with age zero. The playing state is untouched, so a burst
// on a stopped system moves and dies without a stop notice.
void ParticleSystem::Emit(int count) {
  emitterTo_ = emitterFrom_ = transform().localToWorldMatrix();
  emitterKnown_ = true;
  for (int i = 0; i < count; ++i) EmitOne(0.0f, 1.0f);
}

void ParticleSystem::Update() {
  const int64_t stepUs = Engine::Current().time().deltaUs;
  if (stepUs > 0) Advance(stepUs);
  if (playing_ && !emitting_ && particles_.empty()) NotifyStopped();
}

void ParticleSystem::NotifyStopped() {
  // Cleared before the calls, so a listener that calls Play gets a fresh start that nothing here
  // overwrites.
  playing_ = false;
  if (!reportStop) return;
  // A listener may deactivate the object (a pool taking it back); this system is then
  // cleared, but it stays alive until the end of the frame.
  for (IParticleStopListener* listener : gameObject().GetComponents<IParticleStopListener>()) {
    listener->OnParticleSystemStopped();
  }
}

void ParticleSystem::Advance(int64_t stepUs) {
  const float dt = static_cast<float>(static_cast<double>(stepUs) * 1e-6);
  const glm::mat4& placement = transform().localToWorldMatrix();
  // The first step has no earlier placement, so both ends are the current one and no births are
  // smeared from an old position.
  emitterFrom_ = emitterKnown_ ? emitterTo_ : placement;
  emitterTo_ = placement;
  emitterKnown_ = true;

  // Must come before the births: new particles already carry their age at the step's end, and the
  // dead free their places under maxParticles.
  Kill(dt);
  if (!emitting_) return;
  const int64_t cycleEndUs =
      std::max(kShortestCycleUs, static_cast<int64_t>(std::llround(static_cast<double>(duration) * 1e6)));
  int64_t from = std::min(cycleUs_, cycleEndUs);
  int64_t done = 0;  // of the step
  // Splits the step at cycle ends. With a looping 1 s cycle at 0.9 s and a 0.25 s step, the passes
  // cover 0.9 to 1.0 and then 0 to 0.15.
  while (done < stepUs && emitting_) {
    const int64_t to = std::min(cycleEndUs, from + (stepUs - done));
    EmitOver(from, to, done, stepUs);
    done += to - from;
    if (to < cycleEndUs) {
      from = to;
    } else if (looping) {
      from = 0;
    } else {
      from = cycleEndUs;
      emitting_ = false;
    }
  }
  cycleUs_ = from;
}

void ParticleSystem::Kill(float seconds) {
  // Local particles are stored in object space, so world gravity is brought into that space.
  const glm::vec3 gravity = simulationSpace == ParticleSpace::World
                                ? kGravity * gravityModifier
                                : glm::inverse(glm::mat3(emitterTo_)) * (kGravity * gravityModifier);
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) continue;
    // Exact under constant gravity, whatever the frame length.
    p.position += (p.velocity + gravity * (0.5f * seconds)) * seconds;
    // Has to follow the position line, which needs the velocity from the step's start.
    p.velocity += gravity * seconds;
    UpdateLook(p);
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}

void ParticleSystem::EmitOver(int64_t fromUs, int64_t toUs, int64_t doneUs, int64_t stepUs) {
  // A particle born at cycle time t has lived until the step's end for this long.
  const auto emitAt = [&](double cycleUs) {
    const double intoStep = static_cast<double>(doneUs) + (cycleUs - static_cast<double>(fromUs));
    const double stepLength = static_cast<double>(stepUs);
    // In a 20 ms step, a birth 5 ms in gets age 0.015 s and lies 0.25 along the emitter's path.
    EmitOne(static_cast<float>((stepLength - intoStep) * 1e-6), static_cast<float>(intoStep / stepLength));
  };
  for (const ParticleBurst& burst : bursts) {
    const auto at = static_cast<int64_t>(std::llround(static_cast<double>(burst.time) * 1e6));
    // The range is half-open, so a burst on the border of two passes fires once, and one at or
    // beyond the cycle's end doesn't fire.
    if (at < fromUs || at >= toUs) continue;
    for (int32_t i = 0; i < burst.count; ++i) emitAt(static_cast<double>(at));
  }
  if (rateOverTime <= 0.0f) return;
  const double rate = rateOverTime;
  // The fraction left over carries to the next pass. At 50 per second, a 50 ms pass owes 2.5:
  // births at 20 and 40 ms, 0.5 kept, and the next birth 10 ms into the following pass, which
  // keeps the 20 ms spacing.
  const double owed = rateDebt_ + rate * static_cast<double>(toUs - fromUs) * 1e-6;
  // The small allowance keeps a whole number of particles from coming out one short.
  const auto count = static_cast<int64_t>(std::floor(owed + 1e-6));
  for (int64_t j = 1; j <= count; ++j) {
    const double bornUs =
        std::clamp((static_cast<double>(j) - rateDebt_) / rate * 1e6, 0.0, static_cast<double>(toUs - fromUs));
    emitAt(static_cast<double>(fromUs) + bornUs);
  }
  rateDebt_ = std::max(0.0, owed - static_cast<double>(count));
}

void ParticleSystem::EmitOne(float age, float along) {
  // Births over the limit are dropped, not postponed.
  if (static_cast<int64_t>(particles_.size()) >= maxParticles) return;
  // Seeding waits for the first birth. A nonzero randomSeed repeats the same sequence; zero draws
  // a seed from the engine.
  if (!seeded_) {
    uint64_t seed = static_cast<uint32_t>(randomSeed);
    if (randomSeed == 0 && Engine::HasCurrent()) seed = Engine::Current().Rng().NextU64();
    random_.Seed(seed);
    seeded_ = true;
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  }
  const auto pick = [this](const FloatRange& r) { return r.min == r.max ? r.min : random_.Range(r.min, r.max); };

  // Where and which way, in the object's own space.
  glm::vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case ParticleShape::Point:
      break;
    case ParticleShape::Sphere: {
      const float z = random_.Range(-1.0f, 1.0f);
      const float around = random_.Range(0.0f, glm::two_pi<float>());
      const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
      direction = {ring * std::cos(around), ring * std::sin(around), z};
      // The cube root spreads positions evenly through the volume: a draw of 0.125 gives half the
      // radius, which encloses an eighth of the sphere.
      position = direction * (radius * std::cbrt(random_.Value()));
      break;
    }
    case ParticleShape::Cone: {
      const float around = random_.Range(0.0f, glm::two_pi<float>());
      const float out = std::sqrt(random_.Value());  // even over the disc
      const glm::vec2 spoke(std::cos(around), std::sin(around));
      position = glm::vec3(spoke * (out * radius), 0.0f);
      // Particles from the rim spread by the whole angle, those from the middle go straight
      // (a cone without a base spreads them all through the angle).
      const float tilt = glm::radians(angle) * (radius > 0.0f ? out : std::sqrt(random_.Value()));
      direction = {spoke * std::sin(tilt), std::cos(tilt)};
      break;
    }
  }

  Particle p;
  p.lifetime = pick(startLifetime);
  p.startSize = pick(startSize);
  const float speed = pick(startSpeed);
  glm::vec3 gravity = kGravity * gravityModifier;
  if (simulationSpace == ParticleSpace::World) {
    glm::mat4 at = emitterTo_;
    // Only the position is blended; rotation and scale are those of the step's end.
    at[3] = glm::mix(emitterFrom_[3], emitterTo_[3], along);
    position = glm::vec3(at * glm::vec4(position, 1.0f));
    const glm::vec3 turned = glm::mat3(at) * direction;
    const float length = glm::length(turned);
    // Normalised so that the object's scale doesn't change the speed of world-space particles.
    direction = length > 0.0f ? turned / length : glm::vec3(0.0f, 0.0f, 1.0f);
  } else {
    gravity = glm::inverse(glm::mat3(emitterTo_)) * gravity;
  }
  // Also drops particles that would have died before the step ended. The random draws are already
  // made, so later particles don't depend on this.
  if (p.lifetime <= 0.0f || age >= p.lifetime) return;
  p.age = age;
  p.velocity = direction * speed + gravity * age;
  p.position = position + direction * (speed * age) + gravity * (0.5f * age * age);
  UpdateLook(p);
  particles_.push_back(p);
}

// Size factors run from x at birth to y at death: start size 2 with factors 1 to 0 gives 1 at half
// life.
void ParticleSystem::UpdateLook(Particle& p) const {
  const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  p.color = Mix(startColor, endColor, t);
  p.size = p.startSize * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
}

bool ParticleSystem::PrepareDraw(CustomDraw& out) {
  if (particles_.empty()) return false;
  const size_t n = particles_.size();
  buffers_.positions.resize(n * 4);
  buffers_.normals.resize(n * 4);
  buffers_.colors.resize(n * 4);
  buffers_.uvs.resize(n * 4);
  buffers_.indices.resize(n * 6);
  constexpr glm::vec2 kCorners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  float largest = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = particles_[i];
    const float half = std::abs(p.size) * 0.5f;
    largest = std::max(largest, half);
    for (size_t c = 0; c < 4; ++c) {
      const size_t v = i * 4 + c;
      buffers_.positions[v] = p.position;
      // All four vertices sit at the particle's centre; the normal carries the corner's offset for
      // the billboard material, so size 0.5 gives offsets of 0.25.
      buffers_.normals[v] = glm::vec3(kCorners[c] * half, 0.0f);
      buffers_.colors[v] = p.color;
      buffers_.uvs[v] = (kCorners[c] + 1.0f) * 0.5f;
    }
    const auto first = static_cast<uint32_t>(i * 4);
    uint32_t* index = &buffers_.indices[i * 6];
    index[0] = first;
    index[1] = first + 1;
    index[2] = first + 2;
    index[3] = first;
    index[4] = first + 2;
    index[5] = first + 3;
  }
  mesh_->SwapBuffers(buffers_);

  out.mesh = mesh_.get();
  out.material = &ParticleMaterial();
  // World-space particles are already placed, and the object's matrix would move them a second
  // time.
  out.model = simulationSpace == ParticleSpace::World ? glm::mat4(1.0f) : transform().localToWorldMatrix();
  // The quads' corners reach past their centres by up to half the largest size.
  out.worldBounds = mesh_->bounds().Transformed(out.model);
  out.worldBounds.extents += glm::vec3(largest);
  out.layer = gameObject().layer;
  return true;
}

}  // namespace engine
