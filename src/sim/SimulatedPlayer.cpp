/*
 * Plays the game frame by frame through scripted input and records a row per paid run. Apply first
 * reads the captured log, then compares the popups with the frame before, then decides on at most
 * one new action, and last lets the active fingers act. A row is begun by the start click in
 * AtHome, filled from log lines in ReadLog and stored by TrackPopups when the earn popup closes.
 * No decision is made while a finger is still busy, so a hold or a spell in the background runs to
 * its end first. The player ends either after the model's last session or by giving up when
 * nothing progresses, and both ask the engine to quit.
 */
#include "sim/SimulatedPlayer.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/GameStateControler.h"
#include "platform/core/Engine.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/ui/EventSystem.h"
#include "run/DogControler.h"
#include "run/DogStates.h"
#include "ui/BottomGroup.h"
#include "ui/UIStation.h"

namespace game {
namespace {

constexpr const char* kStart = "GameGroup/PressToStart";
constexpr const char* kFlightDisplay = "GameGroup/EnergyTank";
constexpr const char* kVideoCard = "VideoCard";
constexpr const char* kVideoEarned = "VideoCard/Earned";
constexpr const char* kVideoClose = "VideoCard/ButtonClose";
constexpr const char* kPanel = "MainGroup/BottomGroup";
// Indexed by the eSimUpgrade value, as is kOfferMarks below, so both must keep the order of that
// enum.
constexpr std::array<const char*, 3> kTiles = {"MainGroup/BottomGroup/Jump", "MainGroup/BottomGroup/Jetpack",
                                               "MainGroup/BottomGroup/Offline"};
constexpr std::array<const char*, 3> kOfferMarks = {"MainGroup/BottomGroup/Jump/WatchAd",
                                                    "MainGroup/BottomGroup/Jetpack/WatchAd",
                                                    "MainGroup/BottomGroup/Offline/WatchAd"};
// The notices a player closes as soon as they can.
constexpr std::array<const char*, 4> kDismiss = {"PopupTutorial/ButtonClose", "PopupComingSoon/ButtonClose",
                                                 "PopupRateUs/Panel/Buttons/ButtonClose", "PopupPause/ButtonClose"};
// A video asked for that has not paid by then is given up for the plain amount.
constexpr double kVideoPatience = 15.0;
// How long after a tile's tap its level is looked at.
constexpr double kPurchaseSettle = 0.5;
// A take-off tap that the game ignored (too early) is tried again after this long.
constexpr double kRetapSeconds = 0.3;
// The headless frame rate, to turn the dog's step per frame into a speed.
constexpr float kFramesPerSecond = 60.0f;

engine::Transform* Find(const std::string& path) { return engine::EventSystem::FindPath(path); }

bool Shown(const std::string& path) {
  const engine::Transform* t = Find(path);
  return t && t->gameObject().activeInHierarchy();
}

// Shows, is not covered and, when it is a button, takes taps.
bool Clickable(const std::string& path) {
  // The resolve goes first: its success means the path exists, which the unchecked use of Find
  // below relies on.
  glm::vec2 point;
  std::string why;
  if (!engine::EventSystem::ResolveClick(path, point, why)) return false;
  const engine::Button* button = Find(path)->gameObject().GetComponent<engine::Button>();
  return !button || button->interactable;
}

BottomGroup* Panel() {
  engine::Transform* t = Find(kPanel);
  return t ? t->gameObject().GetComponent<BottomGroup>() : nullptr;
}

int Level(eSimUpgrade u) {
  const ValueSystem& values = ValueSystem::Instance();
  switch (u) {
    case eSimUpgrade::Jump:
      return values.JumpLevel();
    case eSimUpgrade::Jetpack:
      return values.JetpackLevel();
    case eSimUpgrade::Offline:
      return values.OfflineLevel();
  }
  return 0;
}

// The price the tile shows.
const BigNumber& Price(const BottomGroup& panel, eSimUpgrade u) {
  return u == eSimUpgrade::Jump ? panel.JumpCost : u == eSimUpgrade::Jetpack ? panel.JetpackCost : panel.OfflineCost;
}

// The upgrade the purchase policy buys next, if the balance covers it.
std::optional<eSimUpgrade> NextPurchase(const PlayerModel& model, const BottomGroup& panel) {
  const BigNumber& money = ValueSystem::Instance().Money();
  const auto affordable = [&](eSimUpgrade u) { return money >= Price(panel, u); };
  constexpr std::array<eSimUpgrade, 3> kAll = {eSimUpgrade::Jump, eSimUpgrade::Jetpack, eSimUpgrade::Offline};
  std::array<eSimUpgrade, 3> order = kAll;
  switch (model.Purchase) {
    case PlayerModel::ePurchase::Cheapest: {
      // The comparison is strict, so at equal prices the earlier entry of kAll wins.
      std::optional<eSimUpgrade> best;
      for (eSimUpgrade u : kAll)
        if (affordable(u) && (!best || Price(panel, u) < Price(panel, *best))) best = u;
      return best;
    }
    case PlayerModel::ePurchase::Mix: {
      // The upgrade furthest behind its share; the player saves for it.
      std::optional<eSimUpgrade> behind;
      double lowest = 0.0;
      for (eSimUpgrade u : kAll) {
        const double weight = model.Mix[static_cast<size_t>(u)];
        // A weight of zero or less means the upgrade is never bought, and skipping it also avoids
        // a division by zero.
        if (weight <= 0.0) continue;
        // Level 1 counts as nothing bought. With weights 2, 1, 1 and levels 5, 2, 3 the shares are
        // 2, 1 and 2, so Jetpack is next.
        const double share = static_cast<double>(Level(u) - 1) / weight;
        if (!behind || share < lowest) behind = u, lowest = share;
      }
      // No fallback to a cheaper tile here: spending on another upgrade would delay the one being
      // saved for.
      if (behind && affordable(*behind)) return behind;
      return std::nullopt;
    }
    case PlayerModel::ePurchase::JetpackFirst:
      order = {eSimUpgrade::Jetpack, eSimUpgrade::Jump, eSimUpgrade::Offline};
      break;
    case PlayerModel::ePurchase::JumpFirst:
      break;
  }
  // Unlike Mix, these policies do not save: when the first choice is too dear, the next affordable
  // one in the order is taken.
  for (eSimUpgrade u : order)
    if (affordable(u)) return u;
  return std::nullopt;
}

}  // namespace

SimulatedPlayer::SimulatedPlayer(PlayerModel model, uint64_t seed)
    : model_(std::move(model)), rng_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull),
      log_(std::make_unique<engine::LogCapture>()) {}

// Defined here because the header only forward-declares LogCapture and ScriptPlayer, and the
// unique_ptr members need the complete types to delete them.
SimulatedPlayer::~SimulatedPlayer() = default;

double SimulatedPlayer::Gaussian() {
  // splitmix64 and Box-Muller: the same draws from a seed with any standard library.
  const auto next = [this] {
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The top 53 bits, as many as a double's mantissa holds, scaled into [0, 1).
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  };
  // Turned round so that zero cannot occur, since its logarithm would be infinite.
  const double u1 = 1.0 - next();  // (0, 1]
  const double u2 = next();
  // Each call uses exactly two draws and drops the second normal value the method could give. For
  // u1 = 0.5 and u2 = 0.5 the result is about -1.177.
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
}

double SimulatedPlayer::WorldHours(engine::Engine& engine) const {
  const int64_t now = engine.Clock().NowUnixMicros();
  // Microseconds to hours: 5,400,000,000 give 1.5. Before the first Apply has set the start, the
  // answer is 0.
  return startClock_ ? static_cast<double>(now - *startClock_) / 3.6e9 : 0.0;
}

// Each action becomes a script of its own with a single entry stamped with the current time, so it
// is due at once. Apply runs the fingers after Decide, hence the action reaches the game in the
// same frame.
void SimulatedPlayer::Act(engine::ScriptAction action) {
  action.Time = now_;
  action.Line = 1;
  // Must come before the action is moved into the script below, as the line is built from its
  // fields.
  if (OnAction) {
    std::string line = fmt::format("{:.6f} {}", now_, engine::ScriptActionName(action.Kind));
    switch (action.Kind) {
      case engine::ScriptActionKind::Hold:
      case engine::ScriptActionKind::Background:
        line += fmt::format(" {:.6f}", action.Seconds);
        break;
      case engine::ScriptActionKind::Click:
        line += " " + action.Path;
        break;
      default:
        break;
    }
    OnAction(line);
  }
  engine::InputScript script;
  script.File = "simulated player";
  script.Actions.push_back(std::move(action));
  auto finger = std::make_unique<engine::ScriptPlayer>(std::move(script));
  finger->SetClickResolver(&engine::EventSystem::ResolveClick);
  fingers_.push_back(std::move(finger));
  // Forgetting the path makes the next click wait out the full reaction time again, even on the
  // same button.
  pendingPath_.clear();
}

SimulatedPlayer::eClick SimulatedPlayer::ClickWhenReady(const std::string& path) {
  if (!Clickable(path)) return eClick::None;
  // Only one button is waited for at a time, and asking for another path restarts the wait. With a
  // reaction of 0.4 s, a button first asked for at 10.0 is clicked on the first frame from 10.4
  // on.
  if (pendingPath_ != path) {
    pendingPath_ = path;
    pendingSince_ = now_;
  }
  if (now_ - pendingSince_ < model_.Reaction) return eClick::Waiting;
  engine::ScriptAction click;
  click.Kind = engine::ScriptActionKind::Click;
  click.Path = path;
  Act(std::move(click));
  return eClick::Clicked;
}

void SimulatedPlayer::Apply(engine::Engine& engine, int64_t nowMicros) {
  now_ = static_cast<double>(nowMicros) / 1e6;
  if (!startClock_) startClock_ = engine.Clock().NowUnixMicros();
  // Goes before TrackPopups, which stores a row only once the score line has been read.
  ReadLog();
  if (!finished_) {
    TrackPopups(engine);
    if (fingers_.empty()) Decide(engine);
    // Decide may have just ended the simulation, hence the second test of finished_. Besides a
    // paid run, a closed offline popup and the end of a session also move lastProgress_ on.
    if (!finished_ && now_ - lastProgress_ > kStuckSeconds)
      GiveUp(engine, fmt::format("no run finished in {} s of play", kStuckSeconds));
  }
  for (auto& finger : fingers_) finger->Apply(engine, nowMicros);
  std::erase_if(fingers_, [](const std::unique_ptr<engine::ScriptPlayer>& f) { return f->Done(); });
}

void SimulatedPlayer::ReadLog() {
  // Tried each frame until the list is there, then kept. HasInstance is asked first because the
  // system may not exist yet during the boot.
  if (rewardKeys_.empty() && GachaSystem::HasInstance()) rewardKeys_ = GachaSystem::Instance().RewardList;
  for (const engine::LogLine& line : log_->Lines()) {
    const std::string& text = line.Text;
    // Counted before the inRun_ test, so errors between runs are included.
    if (line.Level == engine::LogLevel::Error) ++gameErrors_;
    if (!inRun_) continue;
    if (text.starts_with("Take-off: ")) {
      // The prefix has 10 characters and the grade is the word after it, up to the next space.
      run_.Grade = text.substr(10, text.find(' ', 10) - 10);
    } else if (text.starts_with("Run scored: ")) {
      // The prefix has 12 characters and ", reward " has 9. From "Run scored: 91.36m, reward Hat"
      // come the distance "91.36" and the prize "Hat".
      const size_t m = text.find('m', 12);
      run_.Distance = text.substr(12, m - 12);
      const size_t reward = text.find(", reward ");
      run_.Prize = reward == std::string::npos ? "" : text.substr(reward + 9);
      scored_ = true;
    }
  }
  // Without this the same lines would be read and counted again next frame.
  log_->Clear();
}

void SimulatedPlayer::TrackPopups(engine::Engine& engine) {
  const BigNumber& money = ValueSystem::Instance().Money();
  const bool offline = UIStation::IsOpen(eUI::Offline);
  // Payouts are measured, not read: the balance is noted on the frame the popup is first seen open
  // and subtracted once it has closed. An opening balance of 120 and a closing one of 180 make 60.
  if (offline && !offlineOpen_) offlineBefore_ = money;
  if (!offline && offlineOpen_) {
    // Added up, because more than one offline payout may come before the next run is stored.
    offlinePaid_ = offlinePaid_ + (money - offlineBefore_);
    lastProgress_ = now_;
  }
  const bool earn = UIStation::IsOpen(eUI::Earn);
  if (earn && !earnOpen_) earnBefore_ = money;
  // Both flags are needed, so a popup closing without a started and scored run adds no row.
  if (!earn && earnOpen_ && inRun_ && scored_) {
    run_.Run = static_cast<int>(rows_.size()) + 1;
    run_.Session = session_;
    if (run_.Grade.empty()) run_.Grade = "Fail";  // no tap in time
    run_.Earning = (money - earnBefore_).ToIntString();
    run_.MoneyAfter = money.ToIntString();
    run_.Choice = choice_;
    run_.PlaySeconds = now_;
    run_.WorldHours = WorldHours(engine);
    run_.OfflineEarning = offlinePaid_.IsZero() ? "" : offlinePaid_.ToIntString();
    // Cleared once it is in a row, so that an offline payout is not reported twice.
    offlinePaid_ = BigNumber(0);
    best_ = std::max(best_, std::strtod(run_.Distance.c_str(), nullptr));
    rows_.push_back(run_);
    inRun_ = false;
    ++runsThisSession_;
    lastProgress_ = now_;
  }
  // Any opening or closing starts the next popup with no choice made and no video asked. This has
  // to follow the row above, which still needs choice_.
  if (earn != earnOpen_ || offline != offlineOpen_) {
    choice_ = "plain";
    videoAskedAt_.reset();
  }
  earnOpen_ = earn;
  offlineOpen_ = offline;
}

GameStateControler* SimulatedPlayer::States() {
  // Looked up without the game system's accessor, which would make one during the boot.
  if (!states_) states_ = engine::Handle<GameStateControler>(engine::FindObjectOfType<GameStateControler>());
  return states_.Get();
}

void SimulatedPlayer::Decide(engine::Engine& engine) {
  if (HandlePopups()) return;
  GameStateControler* states = States();
  DogControler* dog = states ? states->DogControler.Get() : nullptr;
  if (!dog) return;
  // Both must be idle: either one alone may still be on its way into or out of a run.
  if (states->GameStateNow == eGameStateNow::Idle && dog->DogStateNow == eDogStateNow::Idle) {
    AtHome(engine);
  } else if (dog->DogStateNow == eDogStateNow::Opening) {
    InRunUp(*dog);
  } else if (dog->DogStateNow == eDogStateNow::Flying) {
    InFlight(*dog);
  }
}

// True means a popup has a claim on this frame and Decide must leave the home screen and the dog
// alone, even if nothing was clicked.
bool SimulatedPlayer::HandlePopups() {
  // Tested first, since the reward popup that asked for the video may still be open beneath the
  // card.
  if (Shown(kVideoCard)) {
    // The video plays to its end, then the player closes it.
    if (Shown(kVideoEarned)) ClickWhenReady(kVideoClose);
    return true;
  }
  for (const char* path : kDismiss)
    if (ClickWhenReady(path) != eClick::None) return true;
  if (UIStation::IsOpen(eUI::Offline)) {
    HandleRewardPopup("PopupOffline/ButtonGet", "PopupOffline/ButtonDouble", "PopupOffline/ButtonTriple");
    return true;
  }
  if (UIStation::IsOpen(eUI::Earn)) {
    HandleRewardPopup("PopupEarn/ButtonGet", "PopupEarn/PopupGroup/ButtonDouble",
                      "PopupEarn/PopupGroup/ButtonTriple");
    return true;
  }
  // Anything else up (a notice still without its button, the loading blocker): wait.
  return UIStation::HaveAnyPopupOpen();
}

void SimulatedPlayer::HandleRewardPopup(const char* get, const char* twice,
                                        const char* thrice) {
  const bool gaveUpOnVideo = videoAskedAt_ && now_ - *videoAskedAt_ > kVideoPatience;
  if (model_.Videos && !videoAskedAt_) {
    // x2 is tried before x3. A button still being waited for also ends the search, otherwise the
    // two paths would keep restarting each other's reaction time.
    for (const auto& [path, name] : {std::pair{twice, "x2"}, std::pair{thrice, "x3"}}) {
      const eClick click = ClickWhenReady(path);
      if (click == eClick::Clicked) {
        choice_ = name;
        videoAskedAt_ = now_;
      }
      if (click != eClick::None) return;
    }
  }
  // A model that watches videos takes the plain amount only after its patience has run out: asked
  // at 100 s, the button is considered after 115 s.
  if (!model_.Videos || gaveUpOnVideo) {
    if (ClickWhenReady(get) == eClick::Clicked) choice_ = "plain";
  }
}

void SimulatedPlayer::AtHome(engine::Engine& engine) {
  if (!Clickable(kStart)) return;
  // Shopping comes before the session check, so the coins of a session's last run are spent before
  // the app goes away.
  if (BottomGroup* panel = Panel(); panel && !purchasesDone_ && Shop(*panel)) return;
  if (runsThisSession_ >= model_.RunsPerSession) {
    EndSession(engine);
    return;
  }
  if (ClickWhenReady(kStart) != eClick::Clicked) return;
  const ValueSystem& values = ValueSystem::Instance();
  // The row begins only when start is really clicked. Shopping is over by then, so the levels
  // copied here are those the run is flown with.
  run_ = SimRunRow{};
  run_.Jump = values.JumpLevel();
  run_.Jetpack = values.JetpackLevel();
  run_.Offline = values.OfflineLevel();
  inRun_ = true;
  scored_ = false;
  // Seconds relative to the mark, negative for a tap before it. Drawn once per run, so retried
  // taps keep the same plan.
  plannedOffset_ = model_.TakeOffMean + model_.TakeOffSigma * Gaussian();
  lastMarkDistance_.reset();
  step_ = 0.0f;
  tappedAt_.reset();
  held_ = false;
  lastHeight_.reset();
  purchasesDone_ = false;
  bought_.reset();
}

bool SimulatedPlayer::Shop(BottomGroup& panel) {
  if (bought_) {
    // A tap that raised no level (a video granting it lands a little later) ends the
    // shopping until the next run.
    if (now_ - boughtAt_ < kPurchaseSettle) return true;
    if (Level(*bought_) == levelBefore_) purchasesDone_ = true;
    bought_.reset();
    if (purchasesDone_) return false;
  }
  std::optional<eSimUpgrade> next;
  // A free offer is preferred to any paid upgrade, whatever the purchase policy says.
  if (model_.Videos && panel.ActiveFreeNow != BottomGroup::eActiveFree::None) {
    for (size_t u = 0; u < kOfferMarks.size() && !next; ++u)
      if (Shown(kOfferMarks[u])) next = static_cast<eSimUpgrade>(u);
  }
  if (!next) next = NextPurchase(model_, panel);
  if (!next) return false;
  const eClick click = ClickWhenReady(kTiles[static_cast<size_t>(*next)]);
  if (click == eClick::Clicked) {
    bought_ = next;
    boughtAt_ = now_;
    // Still the old level: Act only queues the click, which reaches the tile later in this frame.
    levelBefore_ = Level(*next);
  }
  return click != eClick::None;
}

void SimulatedPlayer::InRunUp(DogControler& dog) {
  if (!dog.TransformJumpPoint) return;
  // Where the dog is against the mark, and how far it moves in a frame.
  const float d = dog.ActorPosition().z - dog.TransformJumpPoint->position().z;
  // A frame without forward movement keeps the last known step, so a brief standstill does not
  // spoil the speed.
  if (lastMarkDistance_ && d - *lastMarkDistance_ > 1e-5f) step_ = d - *lastMarkDistance_;
  lastMarkDistance_ = d;
  if (tappedAt_ && now_ - *tappedAt_ > kRetapSeconds) tappedAt_.reset();  // the tap went unheard
  // The step needs two positions, so the first frame of the run-up cannot tap.
  if (tappedAt_ || step_ <= 0.0f) return;
  // Tap on the first frame that reaches the planned moment against the mark.
  const float speed = step_ * kFramesPerSecond;
  // step_ is added to look one frame ahead. A step of 0.1 is a speed of 6 per second; an offset of
  // -0.05 s then plans the tap at -0.3, and it is made on the first frame with d at -0.4 or more.
  if (d + step_ < static_cast<float>(plannedOffset_) * speed) return;
  engine::ScriptAction tap;
  tap.Kind = engine::ScriptActionKind::Tap;
  Act(std::move(tap));
  tappedAt_ = now_;
}

void SimulatedPlayer::InFlight(DogControler& dog) {
  const float height = dog.ActorPosition().y;
  const bool falling = lastHeight_ && height < *lastHeight_;
  // Stored before the early returns below, so that falling compares neighbouring frames. On the
  // first frame of a flight there is nothing to compare and falling is false.
  lastHeight_ = height;
  if (held_ || model_.Jetpack == PlayerModel::eJetpack::Never || !Shown(kFlightDisplay)) return;
  const auto* flying = dynamic_cast<const DogStateFlying*>(dog.CurrentState());
  if (!flying || flying->JetpackTime <= 0.0f) return;
  if (model_.Jetpack == PlayerModel::eJetpack::FromHeight &&
      !(falling && height <= static_cast<float>(model_.JetpackHeight)))
    return;
  // Held for as long as the tank shown lasts.
  engine::ScriptAction hold;
  hold.Kind = engine::ScriptActionKind::Hold;
  // The small extra keeps the finger down until just after the tank's time is up.
  hold.Seconds = static_cast<double>(flying->JetpackTime) + 0.05;
  Act(std::move(hold));
  // One hold per run; AtHome clears the flag for the next.
  held_ = true;
}

void SimulatedPlayer::EndSession(engine::Engine& engine) {
  if (OnSession) {
    const ValueSystem& values = ValueSystem::Instance();
    SimSessionNote note;
    note.Session = session_;
    note.Sessions = model_.Sessions;
    // Runs, like the best distance, counts from the start of the simulation, not of this session.
    note.Runs = static_cast<int>(rows_.size());
    note.Best = best_;
    note.Money = values.Money().ToIntString();
    note.Jump = values.JumpLevel();
    note.Jetpack = values.JetpackLevel();
    note.Offline = values.OfflineLevel();
    note.PlaySeconds = now_;
    note.WorldHours = WorldHours(engine);
    OnSession(note);
  }
  // The hours away count after the last session too, though nobody plays on: an end at 0.5 h with
  // 8 h away gives 8.5.
  worldHoursEnd_ = WorldHours(engine) + model_.HoursAfterSession(session_);
  if (session_ >= model_.Sessions) {
    completed_ = true;
    finished_ = true;
    engine.RequestQuit();
    return;
  }
  engine::ScriptAction away;
  away.Kind = engine::ScriptActionKind::Background;
  away.Seconds = model_.HoursAfterSession(session_) * 3600.0;
  // The finger for this action stays in fingers_ until it is done, and Decide rests meanwhile.
  Act(std::move(away));
  ++session_;
  runsThisSession_ = 0;
  purchasesDone_ = false;  // the offline earnings may buy more
  lastProgress_ = now_;
}

void SimulatedPlayer::GiveUp(engine::Engine& engine, std::string why) {
  const GameStateControler* states = States();
  const DogControler* dog = states ? states->DogControler.Get() : nullptr;
  // The states are added to the reason to show where the game stood. A run still under way is not
  // stored, and completed_ stays false.
  stopped_ = fmt::format("{} (game state {}, dog {}, a popup {})", why,
                         states ? eGameStateNowName(states->GameStateNow) : "none",
                         dog ? eDogStateNowName(dog->DogStateNow) : "none",
                         UIStation::HaveAnyPopupOpen() ? "open" : "not open");
  finished_ = true;
  engine.RequestQuit();
}

}  // namespace game
