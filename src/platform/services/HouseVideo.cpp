/*
 * Plays a stand-alone rewarded video: a card built from a template that counts down and then
 * grants the reward. Load starts a real-time timer that marks the ad loaded or reports a failure;
 * Show uses up that load and starts the Play routine, which puts the card up, redraws it each
 * frame and raises the events until it is closed. The ad, its timer and its routine meet only in
 * AdState, whose flags decide which calls are accepted and when the routine stops.
 */
#include "platform/services/HouseVideo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "platform/assets/AssetStore.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Routines.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

using Settings = std::shared_ptr<const HouseVideoSettings>;

// One ad object's state, shared with its timers and its play routine; they act only
// while the object lives.
struct AdState {
  RewardedVideoEvents Events;
  // Cleared only when the ad object is destroyed; the timer and the routine test it before they
  // raise anything further.
  bool Alive = true;
  bool Loading = false;
  bool Loaded = false;
  bool Showing = false;
  bool CloseRequested = false;
  Handle<GameObject> Card;
};

// Calls an event on a copy: the handler may drop the ad object that raised it.
template <class... A>
void Fire(const std::function<void(A...)>& event, std::type_identity_t<A>... args) {
  // The parameter types are deduced from the event alone, and the arguments convert to them.
  const std::function<void(A...)> copy = event;
  if (copy) copy(args...);
}

template <class T>
T* Part(GameObject& card, const char* path) {
  // Null when either the path or the component is missing, so Draw simply skips parts a card does
  // not have.
  Transform* t = card.transform().Find(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void SetActive(GameObject& card, const char* path, bool active) {
  if (Transform* t = card.transform().Find(path)) t->gameObject().SetActive(active);
}

double UnscaledSeconds() { return static_cast<double>(Engine::Current().time().unscaledTimeUs) / 1e6; }

// The card as the video stands after `played` of `length` seconds.
void Draw(GameObject& card, double played, double length) {
  const bool ended = played >= length;
  if (Text* number = Part<Text>(card, "Countdown/Number")) {
    // Rounded up, so the number never shows 0: with 30 seconds, 0 played gives 30 and 29.2 played
    // gives 1; at 30 it goes blank.
    const std::string left = ended ? std::string() : std::to_string(static_cast<int>(std::ceil(length - played)));
    if (number->text() != left) number->SetText(left);
  }
  if (Image* fill = Part<Image>(card, "Progress/Fill")) {
    // A length of zero counts as ended at once and fills the bar without dividing by it.
    fill->SetFillAmount(length > 0.0 ? static_cast<float>(std::min(played / length, 1.0)) : 1.0f);
  }
  SetActive(card, "Countdown", !ended);
  SetActive(card, "Waiting", !ended);
  SetActive(card, "Earned", ended);
}

void FailShow(const std::shared_ptr<AdState>& state, const std::string& message) {
  // Cleared before the event, since Load ignores calls while Showing is set and the handler may
  // want to load again.
  state->Showing = false;
  Fire(state->Events.FailedToShow, message);
}

// Both parameters are taken by value: the coroutine runs on after Show has returned and possibly
// after the ad is gone, so it needs its own shares.
Task<void> Play(std::shared_ptr<AdState> state, Settings settings) {
  if (!AssetStore::HasCurrent()) {
    FailShow(state, "the video card cannot be loaded: there is no asset store");
    co_return;
  }
  const LoadHandle load = AssetStore::Current().Load(settings->CardTemplate, AssetKind::Template);
  Task<std::shared_ptr<Asset>> wait = load.Wait();
  const std::shared_ptr<Asset> asset = co_await wait;
  // The ad may have been dropped during the wait; no card exists yet, so there is nothing to tidy
  // up.
  if (!state->Alive) co_return;
  const auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
  GameObject* card = prefab ? prefab->Instantiate() : nullptr;
  Transform* closePart = card ? card->transform().Find("ButtonClose") : nullptr;
  Button* close = closePart ? closePart->gameObject().GetComponentInChildren<Button>() : nullptr;
  // A card without a close button is refused, as the player would have no way to end the loop
  // below.
  if (!close) {
    if (card) Destroy(card);
    FailShow(state, prefab ? settings->CardTemplate + " has no ButtonClose with a Button"
                           : "the video card did not load: " + load.Error());
    co_return;
  }
  const std::weak_ptr<AdState> weak = state;
  close->AddListener([weak] {
    // The click only sets a flag, and the loop acts on it at its next pass, so the card is taken
    // down in one place. The weak pointer keeps the button from holding the state alive.
    if (const std::shared_ptr<AdState> s = weak.lock()) s->CloseRequested = true;
  });
  state->Card = Handle<GameObject>(card);
  // The state serves every show of this ad; a request left from the last one would end the loop at
  // once.
  state->CloseRequested = false;
  Draw(*card, 0.0, settings->VideoSeconds);
  Fire(state->Events.Opening);

  const double start = UnscaledSeconds();
  bool earned = false;
  // The end of the video does not end the loop: the card stays up until it is closed, goes away or
  // the ad is dropped. Closing early leads to Closed without UserEarnedReward.
  while (state->Alive && state->Card && !state->CloseRequested) {
    const double played = UnscaledSeconds() - start;
    Draw(*state->Card, played, settings->VideoSeconds);
    if (!earned && played >= settings->VideoSeconds) {
      earned = true;
      Fire(state->Events.UserEarnedReward);
      continue;  // the handler may have dropped the ad or closed the card
    }
    co_await NextFrame();
  }
  if (GameObject* left = state->Card.Get()) Destroy(left);
  state->Card = {};
  // As in FailShow, the flag drops before the event so that a Closed handler can call Load for the
  // next video.
  state->Showing = false;
  if (state->Alive) Fire(state->Events.Closed);
}

class HouseAd final : public RewardedVideoAd {
 public:
  HouseAd(Settings settings, RewardedVideoEvents events)
      : settings_(std::move(settings)), state_(std::make_shared<AdState>()) {
    state_->Events = std::move(events);
  }
  ~HouseAd() override {
    // Dropped: nothing more is raised, and a card still up goes with it.
    state_->Alive = false;
    if (!Engine::HasCurrent()) return;
    if (GameObject* card = state_->Card.Get()) Destroy(card);
  }

  void Load() override {
    // A repeated call is ignored without an event; the load already under way or finished stands.
    if (state_->Loading || state_->Loaded || state_->Showing) return;
    if (!Engine::HasCurrent()) {
      Log::Error("House video: a load was asked for with no engine running; no video will load");
      return;
    }
    state_->Loading = true;
    // Dropping the ad does not cancel the timer. It holds the state weakly and does nothing if
    // that is gone or no longer Alive.
    const std::weak_ptr<AdState> weak = state_;
    const std::string failure = settings_->FailLoads;
    After(
        settings_->LoadSeconds,
        [weak, failure] {
          const std::shared_ptr<AdState> state = weak.lock();
          if (!state || !state->Alive) return;
          // Cleared before either event, so a FailedToLoad handler can retry straight away.
          state->Loading = false;
          if (!failure.empty()) {
            Fire(state->Events.FailedToLoad, failure);
            return;
          }
          state->Loaded = true;
          Fire(state->Events.Loaded);
        },
        /*realTime=*/true);
  }

  bool IsLoaded() const override { return state_->Loaded; }

  void Show() override {
    if (!state_->Loaded || state_->Showing || !Engine::HasCurrent()) {
      Fire(state_->Events.FailedToShow, std::string("no video is loaded"));
      return;
    }
    // Each load pays for one show. Both flags change before the routine starts, so a second Show
    // meanwhile gets FailedToShow and leaves the running video alone.
    state_->Loaded = false;
    state_->Showing = true;
    StartRoutine(Play(state_, settings_), "HouseVideo.Play");
  }

 private:
  Settings settings_;
  std::shared_ptr<AdState> state_;
};

class HouseVideoService final : public RewardedVideoService {
 public:
  // The ads share these settings, which therefore outlive the service if an ad does.
  explicit HouseVideoService(HouseVideoSettings settings)
      : settings_(std::make_shared<const HouseVideoSettings>(std::move(settings))) {}

  void Initialize(const std::string& applicationId) override {
    Log::Info("House video: serving {0} ({1} s videos)", applicationId, settings_->VideoSeconds);
  }
  // The unit id is not used: every ad shows the same card with the same timings.
  std::unique_ptr<RewardedVideoAd> CreateAd(const std::string& /*unitId*/, RewardedVideoEvents events) override {
    return std::make_unique<HouseAd>(settings_, std::move(events));
  }

 private:
  Settings settings_;
};

}  // namespace

std::unique_ptr<RewardedVideoService> MakeHouseVideoService(HouseVideoSettings settings) {
  return std::make_unique<HouseVideoService>(std::move(settings));
}

}  // namespace engine
