#pragma once
// A CPU particle emitter: smoke puffs, flames, sparks. Particles are born from a shape
// (a point, a sphere or a cone along the object's forward) by a rate over time and by
// bursts, move under gravity, change colour and size over their lifetime and are drawn
// as soft round camera-facing quads, alpha-blended, one draw call per camera.
//
// It simulates in Update on game time (nothing moves at time scale 0). Play starts it
// (at once when enabled with playOnAwake); Stop ends the emission, and the system counts
// as stopped when its last particle dies: then, once, it calls OnParticleSystemStopped
// on every component of its object that is an IParticleStopListener.
//
// Disabling it clears it; enabling it again with playOnAwake plays it from the start, so
// a pooled effect plays afresh each time it is taken out.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/app/Random.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

// A component told when the particle system of its object has stopped.
class IParticleStopListener {
 public:
  virtual ~IParticleStopListener() = default;
  virtual void OnParticleSystemStopped() = 0;
};

// A value picked at random between two ends for each particle (equal ends: a constant).
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a number
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// Particles emitted at once when the cycle reaches a time (again each loop).
struct ParticleBurst {
  float time = 0.0f;
  int32_t count = 0;
};

enum class ParticleShape : uint8_t {
  Point,   // from the object's origin along its forward
  Sphere,  // from inside the radius, outwards
  Cone,    // from a disc of the radius, spreading by the angle around the forward
};

enum class ParticleSpace : uint8_t {
  Local,  // particles move with the object
  World,  // particles stay where they were born
};

class ParticleSystem final : public Component, public CustomDrawable {
 public:
  struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    // Now, from the colour and size over the lifetime.
    float size = 1.0f;
    Color color;
  };

  float duration = 5.0f;  // seconds a cycle lasts (at least 0.05)
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  // Over each particle's life, colour runs from start to end (alpha too) and the size is
  // its start size times a factor running from x to y.
  Color startColor = Color::White();
  Color endColor = Color::White();
  glm::vec2 sizeOverLifetime{1.0f, 1.0f};
  float gravityModifier = 0.0f;  // times the world's gravity, (0, -9.81, 0)
  float rateOverTime = 10.0f;    // particles a second while emitting
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;  // of the sphere or the cone's base
  float angle = 25.0f;  // the cone's half angle, degrees
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int32_t maxParticles = 1000;
  // The random numbers of a play start from this seed, so a play looks the same every
  // time; 0 takes a new seed from the game's random source at each play.
  int32_t randomSeed = 0;
  // Tells the object's stop listeners when it stops (see above).
  bool reportStop = true;

  ParticleSystem();
  ~ParticleSystem() override;

  // Starts emitting from the start of the cycle; on a system that is emitting, nothing.
  void Play();
  // Stops emitting; the particles alive live out their lives.
  void Stop();
  // Emits particles now, playing or not.
  void Emit(int count);

  // From Play until it has stopped and its last particle died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Oldest first, in the simulation space.
  std::span<const Particle> particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(static_cast<double>(cycleUs_) * 1e-6); }

  bool PrepareDraw(CustomDraw& out) override;
  // The quads drawn last (for tests: four vertices a particle).
  const Mesh& mesh() const { return *mesh_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Advance(int64_t stepUs);
  // Emits from the cycle time fromUs to toUs (within one cycle), stepUs the whole step;
  // a particle born before the step's end is moved on by the time it has lived.
  void EmitOver(int64_t fromUs, int64_t toUs, int64_t stepEndUs, int64_t stepUs);
  void EmitOne(float age, float along);
  void Kill(float seconds);
  void UpdateLook(Particle& p) const;
  void NotifyStopped();

  std::vector<Particle> particles_;
  RandomSource random_;
  bool playing_ = false;
  bool emitting_ = false;
  bool seeded_ = false;
  int64_t cycleUs_ = 0;
  double rateDebt_ = 0.0;  // fractional particles owed by the rate
  // Emitter placement at the start and end of the step being simulated.
  glm::mat4 emitterFrom_{1.0f};
  glm::mat4 emitterTo_{1.0f};
  bool emitterKnown_ = false;

  std::shared_ptr<Mesh> mesh_;
  MeshBuffers buffers_;
};

}  // namespace engine
