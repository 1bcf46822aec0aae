#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

// More layers than any character needs; a larger index is a mistake, not a request.
constexpr int kMaxLayers = 32;

glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// The first object of that name below the root, depth first.
Transform* FindBelow(const Transform& root, std::string_view name) {
  for (Transform* child : root.Children()) {
    if (child->gameObject().name == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

glm::vec4 AnimationChannel::Sample(float time) const {
  const size_t n = std::min(times.size(), values.size());
  if (n == 0) return path == AnimationPath::Rotation ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f);
  if (n == 1 || time <= times[0]) return values[0];
  if (time >= times[n - 1]) return values[n - 1];
  // The first key after the time: within [1, n - 1] after the checks above.
  const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.begin() + n, time) - times.begin());
  const size_t lo = hi - 1;
  if (interpolation == AnimationInterpolation::Step) return values[lo];
  const float span = times[hi] - times[lo];
  const float f = span > 0.0f ? (time - times[lo]) / span : 0.0f;
  if (path == AnimationPath::Rotation) {
    const glm::quat q = glm::normalize(glm::slerp(ToQuat(values[lo]), ToQuat(values[hi]), f));
    return {q.x, q.y, q.z, q.w};
  }
  return glm::mix(values[lo], values[hi], f);
}

void AnimationClip::RecalculateDuration() {
  duration = 0.0f;
  for (const AnimationChannel& c : channels) {
    if (!c.times.empty()) duration = std::max(duration, c.times.back());
  }
}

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
  if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
  Layer& l = layers_[static_cast<size_t>(layer)];
  l.state = static_cast<int>(s - states_.data());
  l.time = static_cast<double>(normalizedTime) * static_cast<double>(s->clip->duration);
}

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

bool Animator::IsLooping(std::string_view state) const {
  const State* s = FindState(state);
  return s && s->loop;
}

bool Animator::IsPlaying(std::string_view state, int layer) const {
  const State* s = CurrentState(layer);
  if (!s || s->name != state) return false;
  return s->loop || layers_[static_cast<size_t>(layer)].time < static_cast<double>(s->clip->duration);
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string none;
  const State* s = CurrentState(layer);
  return s ? s->name : none;
}

float Animator::GetNormalizedTime(int layer) const {
  const State* s = CurrentState(layer);
  if (!s) return 0.0f;
  const double duration = s->clip->duration;
  return duration > 0.0 ? static_cast<float>(layers_[static_cast<size_t>(layer)].time / duration) : 1.0f;
}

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
        if (t < 0.0) t += duration;
      } else {
        t = std::clamp(layer.time, 0.0, duration);
      }
    }
    const std::vector<AnimationChannel>& channels = s.clip->channels;
    for (size_t i = 0; i < channels.size(); ++i) {
      Transform* target = s.bindings[i].Get();
      if (!target) continue;
      const AnimationChannel& c = channels[i];
      const glm::vec4 v = c.Sample(static_cast<float>(t));
      switch (c.path) {
        case AnimationPath::Translation:
          target->SetLocalPosition(glm::vec3(v));
          break;
        case AnimationPath::Rotation:
          target->SetLocalRotation(glm::normalize(ToQuat(v)));
          break;
        case AnimationPath::Scale:
          target->SetLocalScale(glm::vec3(v));
          break;
      }
    }
  }
}

void Animator::Start() {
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
  for (const AnimationChannel& c : state.clip->channels) state.bindings.emplace_back(Resolve(c.target));
}

Transform* Animator::Resolve(const std::string& path) const {
  Transform& root = transform();
  if (path.empty()) return &root;
  if (Transform* found = root.Find(path)) return found;
  const size_t slash = path.rfind('/');
  return FindBelow(root,
                   slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
}

}  // namespace engine
