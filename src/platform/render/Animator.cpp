/*
 * Plays keyframed clips on the objects at and below the animator's own. Clips read from JSON
 * become named states in Awake, and each state keeps one resolved target handle per channel, in
 * channel order. Update advances every layer that has a state, samples its clip and writes the
 * values straight to the targets. Layers run in index order without blending, so a higher layer
 * overwrites what a lower one wrote to the same property. Layers refer to states by index, which
 * stays valid when the list of states grows.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// More layers than any character needs; a larger index is a mistake, not a request.
constexpr int kMaxLayers = 32;

// Keys store a quaternion as x, y, z, w, while this constructor takes w first.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// The first object of that name below the root, depth first.
Transform* FindBelow(const Transform& root, std::string_view name) {
  for (Transform* child : root.Children()) {
    if (child->gameObject().name == name) return child;
    // A child's whole subtree is searched before its next sibling, so with duplicate names a deep
    // match under the first child wins over a direct second child.
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// What an alpha channel fades: the object's canvas group, else its first faded component.
IColorAlpha* AlphaOf(GameObject& go) {
  if (CanvasGroup* group = go.GetComponent<CanvasGroup>()) return group;
  for (const auto& c : go.Components()) {
    if (auto* faded = dynamic_cast<IColorAlpha*>(c.get())) return faded;
  }
  return nullptr;
}

// Fills the channel from JSON, or returns false with the reason in error and the channel half
// filled, which the caller then discards. Rotations are read as Euler angles; quaternion channels
// come only from clips built in code.
bool ReadChannel(const json& j, AnimationChannel& c, std::string& error) {
  if (!j.is_object()) {
    error = "a channel must be an object";
    return false;
  }
  c.target = j.contains("target") && j["target"].is_string() ? j["target"].get<std::string>() : "";
  const std::string path = j.contains("path") && j["path"].is_string() ? j["path"].get<std::string>() : "";
  if (path == "position") {
    c.path = AnimationPath::Translation;
  } else if (path == "rotation") {
    c.path = AnimationPath::EulerAngles;
  } else if (path == "scale") {
    c.path = AnimationPath::Scale;
  } else if (path == "alpha") {
    c.path = AnimationPath::Alpha;
  } else if (path == "active") {
    c.path = AnimationPath::Active;
    c.interpolation = AnimationInterpolation::Step;
  } else {
    error = "\"path\" must be position, rotation, scale, alpha or active, not \"" + path + "\"";
    return false;
  }
  // Read after the path, so an explicit value replaces the step default of an active channel.
  if (j.contains("interpolation")) {
    const std::string how = j["interpolation"].is_string() ? j["interpolation"].get<std::string>() : "";
    if (how == "linear") {
      c.interpolation = AnimationInterpolation::Linear;
    } else if (how == "step") {
      c.interpolation = AnimationInterpolation::Step;
    } else if (how == "smooth") {
      c.interpolation = AnimationInterpolation::Smooth;
    } else {
      error = "\"interpolation\" must be linear, step or smooth";
      return false;
    }
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    error = "a channel needs a list of \"keys\"";
    return false;
  }
  float last = -1e30f;
  for (const json& k : j["keys"]) {
    if (!k.is_array() || k.size() < 2 || k.size() > 4) {
      error = "a key is [time, values...] with one to three values";
      return false;
    }
    float n[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i) {
      if (!k[i].is_number()) {
        error = "key values must be numbers";
        return false;
      }
      n[i] = k[i].get<float>();
    }
    // Sample searches the times by bisection, so they may not go backwards. Equal times pass and
    // make a jump between two values.
    if (!std::isfinite(n[0]) || n[0] < last) {
      error = "key times must increase";
      return false;
    }
    last = n[0];
    const size_t count = k.size() - 1;
    glm::vec4 v(0.0f);
    switch (c.path) {
      case AnimationPath::Translation:
        // Components left out of the key stay 0.
        v = {n[1], n[2], n[3], 0};
        break;
      case AnimationPath::Scale:
        // One value scales all axes alike, two leave z at 1: [0, 2] gives (2, 2, 2) and [0, 2, 3]
        // gives (2, 3, 1).
        v = count == 1 ? glm::vec4(n[1], n[1], n[1], 0) : glm::vec4(n[1], n[2], count == 3 ? n[3] : 1.0f, 0);
        break;
      case AnimationPath::EulerAngles:
        // A single value is a turn about z, the usual case in 2D: [0, 90] gives (0, 0, 90).
        v = count == 1 ? glm::vec4(0, 0, n[1], 0) : glm::vec4(n[1], n[2], n[3], 0);
        break;
      default:
        v = {n[1], 0, 0, 0};
        break;
    }
    c.times.push_back(n[0]);
    c.values.push_back(v);
  }
  return true;
}

}  // namespace

bool FieldReader<AnimationClipSet, void>::Read(const json& value, const ReferenceResolver&, AnimationClipSet& out,
                                               std::string& error) {
  if (!value.is_object()) {
    error = "clips must be an object of states";
    return false;
  }
  // Reading again replaces the old entries. A failure further down leaves the clips read before it
  // in the set, so the result counts only when true is returned.
  out.entries.clear();
  for (const auto& [state, clipJson] : value.items()) {
    if (!clipJson.is_object() || !clipJson.contains("channels") || !clipJson["channels"].is_array()) {
      error = "clip \"" + state + "\" needs a list of \"channels\"";
      return false;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = state;
    for (size_t i = 0; i < clipJson["channels"].size(); ++i) {
      AnimationChannel c;
      if (!ReadChannel(clipJson["channels"][i], c, error)) {
        error = "clip \"" + state + "\" channel " + std::to_string(i) + ": " + error;
        return false;
      }
      clip->channels.push_back(std::move(c));
    }
    clip->RecalculateDuration();
    // Clips from JSON play once unless they ask to loop, unlike states made by AddClip, which loop
    // from the start.
    const bool loop = clipJson.contains("loop") && clipJson["loop"].is_boolean() ? clipJson["loop"].get<bool>() : false;
    out.entries.push_back({state, std::move(clip), loop});
  }
  return true;
}

// Finds the two keys around the time and blends them; outside the keys the first or last value
// holds. With times 0, 1, 3 and time 1.5, hi is 2, lo is 1 and f is 0.25, which Smooth turns into
// 0.15625. At a doubled key time between the ends, upper_bound steps past both keys, so the later
// value applies from that moment on.
glm::vec4 AnimationChannel::Sample(float time) const {
  const size_t n = std::min(times.size(), values.size());
  // Without keys a rotation gives the identity, since a zero quaternion cannot be normalized.
  if (n == 0) return path == AnimationPath::Rotation ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f);
  if (n == 1 || time <= times[0]) return values[0];
  if (time >= times[n - 1]) return values[n - 1];
  // The first key after the time: within [1, n - 1] after the checks above.
  const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.begin() + n, time) - times.begin());
  const size_t lo = hi - 1;
  if (interpolation == AnimationInterpolation::Step) return values[lo];
  const float span = times[hi] - times[lo];
  float f = span > 0.0f ? (time - times[lo]) / span : 0.0f;
  if (interpolation == AnimationInterpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
  if (path == AnimationPath::Rotation) {
    const glm::quat q = glm::normalize(glm::slerp(ToQuat(values[lo]), ToQuat(values[hi]), f));
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], f);
}

// Takes the last key of each channel as its latest, which holds for ascending times. Channels
// ending at 1 and 2.5 give 2.5, and the shorter one holds its last value for the rest. Call it
// after changing the channels, as playback relies on the stored duration.
void AnimationClip::RecalculateDuration() {
  duration = 0.0f;
  for (const AnimationChannel& c : channels) {
    if (!c.times.empty()) duration = std::max(duration, c.times.back());
  }
}

// Giving an existing state a new clip keeps its index and loop flag, so a layer playing it carries
// on at the same time in the new clip. Bind has to follow, because the old handles match the old
// clip's channels.
void Animator::AddClip(const std::string& state, std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    Log::Warning("Animator on \"{}\": no clip given for the state \"{}\"", gameObject().name, state);
    return;
  }
  State* s = FindState(state);
  if (!s) {
    states_.push_back({state, nullptr, {}, true});
    s = &states_.back();
  }
  s->clip = std::move(clip);
  Bind(*s);
}

bool Animator::HasState(std::string_view state) const { return FindState(state) != nullptr; }

std::vector<std::string> Animator::StateNames() const {
  std::vector<std::string> names;
  names.reserve(states_.size());
  for (const State& s : states_) names.push_back(s.name);
  return names;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  const State* s = FindState(state);
  if (!s) {
    Log::Warning("Animator on \"{}\": no state \"{}\" to play", gameObject().name, state);
    return;
  }
  if (layer < 0 || layer >= kMaxLayers) {
    Log::Warning("Animator on \"{}\": no layer {} to play \"{}\" on", gameObject().name, layer, state);
    return;
  }
  // Layers skipped over are filled with default ones, the same value Stop leaves behind.
  if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
  Layer& l = layers_[static_cast<size_t>(layer)];
  l.state = static_cast<int>(s - states_.data());
  // Half way into a 2 second clip is stored as 1.0 s. Nothing is written to the targets until the
  // next Evaluate, which adds its step before sampling.
  l.time = static_cast<double>(normalizedTime) * static_cast<double>(s->clip->duration);
}

// The targets keep the values last written to them; no earlier pose is restored.
void Animator::Stop(int layer) {
  if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) layers_[static_cast<size_t>(layer)] = Layer{};
}

void Animator::SetLoop(const std::string& state, bool loop) {
  if (State* s = FindState(state)) {
    s->loop = loop;
  } else {
    Log::Warning("Animator on \"{}\": no state \"{}\" to set looping", gameObject().name, state);
  }
}

bool Animator::IsPlaying(std::string_view state, int layer) const {
  const State* s = CurrentState(layer);
  if (!s || s->name != state) return false;
  // A layer's time runs on past the end of the clip, and that is how the end of a state that does
  // not loop is noticed.
  return s->loop || layers_[static_cast<size_t>(layer)].time < static_cast<double>(s->clip->duration);
}

// The name is returned by reference into the list of states, so copy it if it must outlast a later
// AddClip.
const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string none;
  const State* s = CurrentState(layer);
  return s ? s->name : none;
}

// Counts whole loops too: 5 s into a looping 2 s clip gives 2.5. A clip without length reads as
// finished.
float Animator::GetNormalizedTime(int layer) const {
  const State* s = CurrentState(layer);
  if (!s) return 0.0f;
  const double duration = s->clip->duration;
  return duration > 0.0 ? static_cast<float>(layers_[static_cast<size_t>(layer)].time / duration) : 1.0f;
}

// Targets are looked up only when binding, so objects added or renamed below the animator
// afterwards are not picked up until this is called.
void Animator::Rebind() {
  for (State& s : states_) Bind(s);
}

size_t Animator::BoundChannelCount() const {
  size_t n = 0;
  for (const State& s : states_) {
    n += static_cast<size_t>(std::count_if(s.bindings.begin(), s.bindings.end(),
                                           [](const Handle<Transform>& h) { return h.RawGeneration() != 0; }));
  }
  return n;
}

// Moves each active layer on by the scaled step and applies its clip. Only the local t is wrapped
// or clamped; layer.time keeps the running total that IsPlaying and GetNormalizedTime read.
void Animator::Evaluate(float seconds) {
  const double step = static_cast<double>(seconds) * static_cast<double>(speed);
  for (Layer& layer : layers_) {
    if (layer.state < 0) continue;
    const State& s = states_[static_cast<size_t>(layer.state)];
    layer.time += step;
    const double duration = s.clip->duration;
    double t = 0.0;
    if (duration > 0.0) {
      if (s.loop) {
        t = std::fmod(layer.time, duration);
        // fmod keeps the sign of its first argument, so playing backwards needs the shift: -0.5 in
        // a 2 s clip becomes 1.5.
        if (t < 0.0) t += duration;
      } else {
        t = std::clamp(layer.time, 0.0, duration);
      }
    }
    const std::vector<AnimationChannel>& channels = s.clip->channels;
    for (size_t i = 0; i < channels.size(); ++i) {
      // Handles and channels share an index. A channel without a live target is skipped and the
      // others play on.
      Transform* target = s.bindings[i].Get();
      if (!target) continue;
      const AnimationChannel& c = channels[i];
      const glm::vec4 v = c.Sample(static_cast<float>(t));
      switch (c.path) {
        case AnimationPath::Translation:
          // UI objects are placed by their anchored position, so only x and y of the key are used
          // there.
          if (RectTransform* rt = target->gameObject().GetComponent<RectTransform>()) {
            rt->anchoredPosition = glm::vec2(v);
            rt->Sync();
          } else {
            target->SetLocalPosition(glm::vec3(v));
          }
          break;
        case AnimationPath::EulerAngles:
          target->SetLocalEulerAngles(glm::vec3(v));
          break;
        case AnimationPath::Alpha:
          if (IColorAlpha* faded = AlphaOf(target->gameObject())) faded->SetAlpha(v.x);
          break;
        case AnimationPath::Active:
          // Values above 0.5 mean active. Comparing first keeps SetActive from being called every
          // frame with nothing to change.
          if (target->gameObject().activeSelf() != (v.x > 0.5f)) target->gameObject().SetActive(v.x > 0.5f);
          break;
        case AnimationPath::Rotation:
          // Sample normalizes only blended rotations; a key returned as it stands is normalized
          // here.
          target->SetLocalRotation(glm::normalize(ToQuat(v)));
          break;
        case AnimationPath::Scale:
          target->SetLocalScale(glm::vec3(v));
          break;
      }
    }
  }
}

void Animator::Awake() {
  for (const AnimationClipSet::Entry& e : clips.entries) {
    AddClip(e.state, e.clip);
    // Has to come after AddClip, which creates the state and sets it looping.
    SetLoop(e.state, e.loop);
  }
}

void Animator::Start() {
  // A Play on layer 0 made before Start wins over the default state.
  if (!defaultState.empty() && !CurrentState(0)) Play(defaultState);
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

Animator::State* Animator::FindState(std::string_view name) {
  for (State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Animator::State* Animator::FindState(std::string_view name) const {
  // The cast only shares the search; the other overload changes nothing.
  return const_cast<Animator*>(this)->FindState(name);
}

const Animator::State* Animator::CurrentState(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
  const int state = layers_[static_cast<size_t>(layer)].state;
  return state < 0 ? nullptr : &states_[static_cast<size_t>(state)];
}

void Animator::Bind(State& state) const {
  state.bindings.clear();
  state.bindings.reserve(state.clip->channels.size());
  // A target that is not found still takes a slot, which keeps the handles in step with the
  // channels.
  for (const AnimationChannel& c : state.clip->channels) state.bindings.emplace_back(Resolve(c.target));
}

// Tries the path as given, then falls back to its last part anywhere below the root. If
// "rig/arm/hand" is not found, the first object named "hand" is taken, so a clip still binds when
// the levels in between differ. An empty path means the animator's own object.
Transform* Animator::Resolve(const std::string& path) const {
  Transform& root = transform();
  if (path.empty()) return &root;
  if (Transform* found = root.Find(path)) return found;
  const size_t slash = path.rfind('/');
  return FindBelow(root,
                   slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

}  // namespace engine
