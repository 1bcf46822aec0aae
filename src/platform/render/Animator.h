#pragma once
// Plays animation clips on the transforms under its object. States are named clips
// (the model's animations, or clips added in code); each layer plays one state at a
// time, layer 0 first, and a higher layer overrides what the layers below it wrote to
// the same transform. Every Update advances each playing layer by the game's frame
// time (Time::deltaTime(), so time scale 0 freezes it) times `speed`, and writes the
// sampled local position, rotation and scale of the bound transforms. A disabled
// animator, or one on an inactive object, leaves its transforms alone.
//
// Channels name their transform by a path of object names from the animator's object
// ("" is the object itself, "corgi/Body/Tail"). The bindings are found when a clip is
// added and again on Rebind(); a path that no longer leads anywhere falls back to the
// first object of the path's last name found under the animator's object.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Transform;

// Translation, Rotation (a quaternion) and Scale write the local placement; a UI object
// (one with a RectTransform) takes Translation as its anchored position (x, y).
// EulerAngles (degrees, interpolated as numbers, so a key of 360 turns a full circle)
// sets the local rotation from angles. Alpha (x) sets the object's canvas group or
// other faded component; Active (x > 0.5) activates or deactivates the object.
enum class AnimationPath : uint8_t { Translation, Rotation, Scale, EulerAngles, Alpha, Active };

// Linear: lerp for vectors, shortest-path slerp for rotations. Step: each key holds
// until the next one. Smooth: eases in and out between every two keys.
enum class AnimationInterpolation : uint8_t { Linear, Step, Smooth };

struct AnimationChannel {
  std::string target;  // path from the animator's object
  int node = -1;       // the model node it animates (-1 for clips made in code)
  AnimationPath path = AnimationPath::Translation;
  AnimationInterpolation interpolation = AnimationInterpolation::Linear;
  std::vector<float> times;       // seconds, increasing
  std::vector<glm::vec4> values;  // one per time: xyz, or a rotation as (x, y, z, w)

  // The value at a time; held flat before the first key and after the last.
  glm::vec4 Sample(float time) const;
};

struct AnimationClip {
  std::string name;
  float duration = 0.0f;  // the last key of any channel
  std::vector<AnimationChannel> channels;

  // Sets the duration from the channels' keys.
  void RecalculateDuration();
};

// Clips written in a template, by state name (UI clips: show, hide, loop):
//   "clips": {"Show": {"loop": false, "channels": [
//       {"target": "", "path": "position", "keys": [[0, 0, -300], [0.35, 0, 0]]},
//       {"target": "Icon", "path": "rotation", "keys": [[0, 0], [1, 360]]},
//       {"target": "", "path": "scale", "interpolation": "smooth", "keys": [[0, 0.5], [0.3, 1]]},
//       {"target": "", "path": "alpha", "keys": [[0, 0], [0.2, 1]]},
//       {"target": "Badge", "path": "active", "keys": [[0, 1], [1, 0]]}]}}
// Each key is [time, values...]: position x, y (z 0); scale one value for all axes or
// x, y (z 1) or x, y, z; rotation the angle about z or x, y, z in degrees; alpha and
// active one value. interpolation: "linear" (the default), "step" or "smooth"; "loop"
// is false unless set.
struct AnimationClipSet {
  struct Entry {
    std::string state;
    std::shared_ptr<const AnimationClip> clip;
    bool loop = true;
  };
  std::vector<Entry> entries;
};

template <class V, class Enable>
struct FieldReader;
class ReferenceResolver;
template <>
struct FieldReader<AnimationClipSet, void> {
  static constexpr bool kIsReference = false;
  static bool Read(const nlohmann::json& value, const ReferenceResolver& refs, AnimationClipSet& out,
                   std::string& error);
};

class Animator final : public Component {
 public:
  // Added as states when the animator wakes (from a template).
  AnimationClipSet clips;

  // Multiplies the frame time of every layer (negative plays backwards).
  float speed = 1.0f;
  // Played on layer 0 at Start, unless something already plays there.
  std::string defaultState;

  // Adds a state playing the clip (again under the same name: the clip is replaced).
  void AddClip(const std::string& state, std::shared_ptr<const AnimationClip> clip);
  bool HasState(std::string_view state) const;
  std::vector<std::string> StateNames() const;

  // Starts the state on the layer from a fraction of its length. An unknown state or a
  // negative layer logs a warning and changes nothing.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
  // The layer stops playing; its transforms keep their last pose.
  void Stop(int layer = 0);

  // States loop unless told otherwise; a state that does not loop holds its last pose.
  void SetLoop(const std::string& state, bool loop);

  // The state plays on the layer and has not reached the end (a looping state never does).
  bool IsPlaying(std::string_view state, int layer = 0) const;
  // "" when nothing plays on the layer.
  const std::string& GetCurrentStateName(int layer = 0) const;
  // Time in the current state over its length; it keeps growing as a state loops
  // (1.5 is halfway through the second time round). 0 when nothing plays.
  float GetNormalizedTime(int layer = 0) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }

  // Finds the transforms of every channel again, under the animator's object.
  void Rebind();
  // Channels that found their transform at the last binding.
  size_t BoundChannelCount() const;

  // Advances every layer by the seconds (before `speed`) and writes the pose. Update
  // does this with the frame time; tools and benchmarks may call it directly.
  void Evaluate(float seconds);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    std::vector<Handle<Transform>> bindings;  // one per channel
    bool loop = true;
  };
  struct Layer {
    int state = -1;
    double time = 0.0;  // seconds since the state started, unwrapped
  };

  State* FindState(std::string_view name);
  const State* FindState(std::string_view name) const;
  const State* CurrentState(int layer) const;
  void Bind(State& state) const;
  Transform* Resolve(const std::string& path) const;

  std::vector<State> states_;
  std::vector<Layer> layers_;
};

}  // namespace engine
