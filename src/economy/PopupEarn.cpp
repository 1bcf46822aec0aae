/*
 * Shows what a run earned and pays it at most once per showing. PopShow unpacks the arguments and
 * waits for the popup's canvas; Show then sets the amount, buttons, badge and icon. The player
 * takes the plain amount or watches a video for two or three times as much, and either payment
 * ends in Hide, which sends the game home. Delayed work holds a handle instead of a pointer and
 * compares a counter, showing_ or iconRequest_, to find out whether it still belongs to what is on
 * screen. Both payments share paid_, so the first one shuts out the other.
 */
#include "economy/PopupEarn.h"

#include <fmt/format.h>

#include <any>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/LocalSpriteTable.h"
#include "content/LocalizationTable.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/RewardTable.h"
#include "economy/ValueSystem.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/render/Camera.h"
#include "platform/ui/AtlasCache.h"
#include "replay/ReplayRecorder.h"
#include "run/DogControler.h"
#include "run/DogStates.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/MusicSystem.h"
#include "ui/CanvasMain.h"
#include "ui/UIStation.h"

namespace game {

using engine::Handle;

namespace {

// The reward table's kinds of prize.
constexpr uint8_t kRewardDog = 0;
constexpr uint8_t kRewardDecoration = 1;
// The new-best badge's row in the language pictures.
constexpr const char* kNewBestRow = "NewBest";

// Whole coins of an amount: floored, never negative, at most what an int64 holds.
int64_t WholeCoins(float amount) {
  if (!(amount > 0.0f)) return 0;  // also NaN
  const float whole = std::floor(amount);
  // 9.2e18 lies just under 2^63 (about 9.223e18), so whatever passes this test fits the cast
  // below; casting a larger float would be undefined.
  if (whole >= 9.2e18f) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(whole);
}

// The distance argument: a float as the earning state passes it (a double or an int
// is taken too); anything else is 0, with an error line.
float DistanceArgument(const std::any& value) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
  // exact type, so a long or an unsigned ends at the error line.
  if (const float* f = std::any_cast<float>(&value)) return *f;
  if (const double* d = std::any_cast<double>(&value)) return static_cast<float>(*d);
  if (const int* i = std::any_cast<int>(&value)) return static_cast<float>(*i);
  engine::Log::Error("PopupEarn.PopShow: the distance argument is a {0}, not a number; the earning shows 0",
                     value.type().name());
  return 0.0f;
}

// The reward key argument: a string; anything else is "" (no prize), with an error line.
std::string RewardArgument(const std::any& value) {
  if (const std::string* s = std::any_cast<std::string>(&value)) return *s;
  // A null C string counts as no prize, because a std::string must not be built from null.
  if (const char* const* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
  engine::Log::Error("PopupEarn.PopShow: the reward argument is a {0}, not a string; the earning shows no prize",
                     value.type().name());
  return "";
}

// The grade argument: a take-off grade; anything else is no grade, with an error line.
std::optional<eJumpEffect> GradeArgument(const std::any& value) {
  if (const eJumpEffect* grade = std::any_cast<eJumpEffect>(&value)) return *grade;
  engine::Log::Error("PopupEarn.PopShow: the grade argument is a {0}, not a take-off grade; the title stays plain",
                     value.type().name());
  return std::nullopt;
}

GameSystem* System() { return GameSystem::Instance(); }

}  // namespace

// --- Showing ---

void PopupEarn::PopShow(const std::optional<UIArguments>& arguments) {
  // An argument that is absent keeps its default silently; one that is present with the wrong type
  // is logged. The order is distance, reward key, grade.
  float earn = 0.0f;
  std::string itemID;
  if (arguments && !arguments->empty()) earn = DistanceArgument((*arguments)[0]);
  if (arguments && arguments->size() > 1) itemID = RewardArgument((*arguments)[1]);
  std::optional<eJumpEffect> grade;
  if (arguments && arguments->size() > 2) grade = GradeArgument((*arguments)[2]);
  UIStation* station = UIStation::Current();
  if (!station) {
    engine::Log::Error("PopupEarn.PopShow: there is no popup station; the earning is not shown");
    return;
  }
  station->StartRoutine(PopShowRoutine(earn, std::move(itemID), grade), "PopupEarn.PopShow");
}

// The parameters come by value because the coroutine goes on after PopShow has returned, when
// references to its locals would dangle.
engine::Task<void> PopupEarn::PopShowRoutine(float earn, std::string itemID, std::optional<eJumpEffect> grade) {
  engine::Task<Handle<PopupEarn>> canvas = UIStation::Canvas<PopupEarn>();
  const Handle<PopupEarn> popup = co_await canvas;
  if (PopupEarn* p = popup.Get()) p->Show(earn, std::move(itemID), grade);
}

const char* PopupEarn::TitleID(eJumpEffect grade) {
  // The grade is used as an index. A negative value would turn into a huge size_t and fail the
  // same range test, so it gets the default title too.
  const auto at = static_cast<size_t>(grade);
  return at < kTitleIDs.size() ? kTitleIDs[at] : kDefaultTitle;
}

void PopupEarn::Start() {
  const Handle<PopupEarn> self(this);
  // The listeners capture the handle, not this, so a click that arrives after the popup is gone
  // does nothing.
  const auto bind = [self](Handle<engine::Button>& button, void (PopupEarn::*action)()) {
    if (engine::Button* b = button.Get()) {
      b->AddListener([self, action] {
        if (PopupEarn* popup = self.Get()) (popup->*action)();
      });
    }
  };
  bind(ButtonGet, &PopupEarn::DoGet);
  bind(ButtonDouble, &PopupEarn::DoDouble);
  // Both video buttons run the same action; IsTriple decides which of them is visible and which
  // factor is paid.
  bind(ButtonTriple, &PopupEarn::DoDouble);

  if (engine::RawImage* image = IconImage.Get()) {
    const GameSystem* system = System();
    const engine::Camera* camera = system ? system->CameraIcon3D.Get() : nullptr;
    // The texture is read once, here, so the icon camera must have its target before this Start
    // runs; IconCamera::Awake is what sets it.
    if (camera && camera->targetTexture) {
      image->SetTexture(camera->targetTexture);
    } else {
      // A bare raw image is a white square: better no picture at all.
      engine::Log::Error("PopupEarn: the scene's icon camera draws into no render texture; the popup shows no icon");
      image->color = engine::Color::Clear();
    }
  }
  StartRoutine(SetBadgeSprite(self), "PopupEarn.SetBadgeSprite");
}

void PopupEarn::Show() { Show(0.0f, ""); }

void PopupEarn::Show(float score, std::string rewardID, std::optional<eJumpEffect> grade) {
  GUIBase::Show();
  if (TextLocalization* title = TextTitle.Get()) title->SetLocalizationID(grade ? TitleID(*grade) : kDefaultTitle);
  // Each showing gets its own number. Timers and video callbacks keep the number they started
  // with, so those left from an earlier showing no longer match.
  const uint64_t showing = ++showing_;
  // The popup can be shown again after a payment, which left paid_ set and the buttons disabled;
  // both are put back here.
  paid_ = false;
  SetButtonsInteractable(true);

  // A score of 123.7 earns 123, plus kRewardBonus when there is a prize. The text below and both
  // payments are taken from this one field.
  Profit = static_cast<float>(WholeCoins(score)) + (rewardID.empty() ? 0.0f : kRewardBonus);
  if (RichTextLocalization* money = TextMoney.Get()) money->SetText(fmt::format("${0}", Profit));

  if (engine::Button* button = ButtonDouble.Get()) button->gameObject().SetActive(!IsTriple);
  if (engine::Button* button = ButtonTriple.Get()) button->gameObject().SetActive(IsTriple);
  // The plain button starts hidden and OfferGetLater brings it up after kGetDelay. EscapeDo needs
  // it active, so escape does nothing until then either.
  if (engine::Button* button = ButtonGet.Get()) button->gameObject().SetActive(false);
  const Handle<PopupEarn> self(this);
  StartRoutine(OfferGetLater(self, showing), "PopupEarn.OfferGet");

  if (engine::Image* badge = ImageNewBest.Get()) {
    // Equality counts, so the badge also shows when the stored record already holds this very
    // score. It is hidden by a clear colour and the object stays active.
    badge->color = score >= PlayerDataSystem::Instance().GetBestRecord() ? engine::Color::White()
                                                                          : engine::Color::Clear();
  }

  SetIcon(std::move(rewardID));

  if (GameSystem* system = System()) {
    system->ShowCameraIcon3D(true);
    system->GameProgress.HavePlayedOnce = true;
  }
  ShowPopupScale(PopupGroupRect, nullptr);
  StartRoutine(RichTextLocalization::UseLanguageFont(TextItemEarned), "PopupEarn.SetCaptionFont");
  // The run is over and its popup up: now its replay may be written.
  ReplayRecorder::Instance().KeepFinished();
}

engine::Task<void> PopupEarn::OfferGetLater(Handle<PopupEarn> self, uint64_t showing) {
  co_await engine::Seconds(kGetDelay);
  PopupEarn* popup = self.Get();
  // If the popup was closed and shown again during the wait, it exists and is open, and only the
  // number tells this timer from the new one. Without that test the button would come up too
  // early.
  if (!popup || popup->showing_ != showing || !popup->IsOpen()) co_return;
  if (engine::Button* button = popup->ButtonGet.Get()) button->gameObject().SetActive(true);
}

// Two loads follow one another: the table gives the picture's name for the current language, then
// the atlas gives the sprite. The popup can go during either, so its handle is checked after both.
engine::Task<void> PopupEarn::SetBadgeSprite(Handle<PopupEarn> self) {
  engine::Task<std::shared_ptr<LocalSpriteTable>> load = ResourceStation::LoadJson<LocalSpriteTable>();
  const std::shared_ptr<LocalSpriteTable> table = co_await load;
  if (!self.Get() || !table) co_return;
  const std::string name = table->ForLanguage(kNewBestRow, PlayerPrefsSystem::NowLanguage());
  if (name.empty()) {
    engine::Log::Error("PopupEarn: the LocalSpriteTable has no {0} picture; the badge keeps its template picture",
                       kNewBestRow);
    co_return;
  }
  engine::Task<std::shared_ptr<engine::Sprite>> loadSprite = engine::AtlasCache::LoadSprite("UIAtlas/" + name);
  std::shared_ptr<engine::Sprite> sprite = co_await loadSprite;
  PopupEarn* popup = self.Get();
  if (!popup || !sprite) co_return;
  if (engine::Image* badge = popup->ImageNewBest.Get()) badge->SetSprite(std::move(sprite));
}

// --- The icon ---

void PopupEarn::SetIcon(std::string rewardID) {
  // Counting up here outdates every icon routine still loading, so the latest request wins in
  // whatever order the loads finish.
  StartRoutine(SetIconRoutine(Handle<PopupEarn>(this), std::move(rewardID), ++iconRequest_), "PopupEarn.SetIcon");
}

engine::Task<void> PopupEarn::SetIconRoutine(Handle<PopupEarn> self, std::string rewardID, uint64_t request) {
  PopupEarn* popup = self.Get();
  if (!popup) co_return;
  if (!popup->IconParent) {
    if (engine::GameObject* parent = engine::GameObject::Find(kIconParentName)) {
      popup->IconParent = Handle<engine::Transform>(&parent->transform());
    } else {
      engine::Log::Error("PopupEarn: there is no {0} in the scene; the icon is made at the scene root",
                         kIconParentName);
    }
  }
  // The pool is a scene component: held by handle across the loads below.
  const Handle<PoolSystem> pool(PoolSystem::Instance());
  if (!pool) co_return;
  // The previous icon goes back before the loads start, so it is not on show while the new one is
  // fetched. Clearing the field keeps a later request from recovering the same instance twice.
  if (popup->IconModel) {
    pool->Recover(popup->IconModel);
    popup->IconModel = nullptr;
  }

  // Which icon and caption: the coin, or the prize's icon from the reward row.
  std::string icon = kCoinIcon;
  std::string captionId = "Earn_Text";
  // A prize takes two lookups: the reward row gives its kind and id, then the table of that kind
  // gives the asset. An asset "Bone" would be loaded as icon "iBone".
  if (!rewardID.empty()) {
    engine::Task<std::shared_ptr<RewardTable>> loadRewards = ResourceStation::LoadJson<RewardTable>();
    const std::shared_ptr<RewardTable> rewards = co_await loadRewards;
    const uint8_t type = rewards ? rewards->Type(rewardID) : kRewardDog;
    const std::string wonId = rewards ? rewards->RewardID(rewardID) : std::string();
    std::string asset;
    if (type == kRewardDog) {
      engine::Task<std::shared_ptr<DogTable>> loadDogs = ResourceStation::LoadJson<DogTable>();
      const std::shared_ptr<DogTable> dogs = co_await loadDogs;
      if (dogs) asset = dogs->Asset(wonId);
      captionId = "Earn_Dog";
    } else if (type == kRewardDecoration) {
      engine::Task<std::shared_ptr<ItemTable>> loadItems = ResourceStation::LoadJson<ItemTable>();
      const std::shared_ptr<ItemTable> items = co_await loadItems;
      if (items) asset = items->Asset(wonId);
      captionId = "Earn_Item";
    }
    if (asset.empty()) {
      engine::Log::Error("PopupEarn: the reward {0} names no dog or decoration with an icon; the coin is shown",
                         rewardID);
      // The caption was already set for the prize's kind, so it goes back to the plain one; icon
      // still names the coin.
      captionId = "Earn_Text";
    } else {
      icon = "i" + asset;
    }
  }

  // The pointer from before the loads may be stale by now, so it is taken from the handle again.
  popup = self.Get();
  if (!popup || !pool) co_return;
  Handle<engine::GameObject> instance;
  try {
    engine::Task<Handle<engine::GameObject>> get =
        pool->GetInstance(eBundle::Icon3D, icon, sFileExtension::Template, popup->IconParent);
    instance = co_await get;
  } catch (const std::exception& e) {
    // A failed load leaves instance empty and the routine carries on, so the caption is still set.
    engine::Log::Error("PopupEarn: the icon {0} did not load ({1}); the popup shows no icon", icon, e.what());
  }
  popup = self.Get();
  // The instance belongs to this request alone. Keeping it when a newer request has taken over
  // would put two icons under the parent, with just one of them held in IconModel for recovery.
  if (!popup || popup->iconRequest_ != request) {
    // A later request (or none, the popup went) owns the icon now.
    if (instance && pool) pool->Recover(instance);
    co_return;
  }
  if (engine::GameObject* go = instance.Get()) {
    popup->IconModel = instance;
    // An instance back from the pool keeps its world placement: put it at the centre.
    go->transform().SetLocalPosition(glm::vec3(0.0f));
    go->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    go->transform().SetLocalScale(glm::vec3(1.0f));
    // The icon camera draws a single layer, so the whole instance, children included, has to be on
    // it to appear in the popup's picture.
    go->SetLayerRecursively(engine::LayerMask::NameToLayer(Layer_Icon3D));
  }

  engine::Task<std::shared_ptr<LocalizationTable>> loadTexts = ResourceStation::LoadJson<LocalizationTable>();
  const std::shared_ptr<LocalizationTable> texts = co_await loadTexts;
  popup = self.Get();
  // Loading the texts was one more wait, so the request is checked again; otherwise an older
  // caption could overwrite a newer one.
  if (!popup || popup->iconRequest_ != request || !texts) co_return;
  if (RichTextLocalization* caption = popup->TextItemEarned.Get()) caption->SetText(texts->LocalizationText(captionId));
}

// --- The choices ---

int64_t PopupEarn::PlainAmount() const { return WholeCoins(Profit); }

int64_t PopupEarn::VideoAmount() const {
  // With a Profit of 123 this pays 246, or 369 when IsTriple is set.
  const float multiplied = Profit * (IsTriple ? 3.0f : 2.0f);
  return WholeCoins(multiplied);
}

void PopupEarn::AddMoney(int64_t amount) {
  ValueSystem& values = ValueSystem::Instance();
  values.SetMoney(values.Money() + amount);
}

void PopupEarn::SetButtonsInteractable(bool interactable) {
  for (Handle<engine::Button>* button : {&ButtonDouble, &ButtonTriple, &ButtonGet}) {
    if (engine::Button* b = button->Get()) b->interactable = interactable;
  }
}

// The coins come only after kGetPayDelay. The buttons are disabled at once against a second press,
// but paid_ stays false until the payment, so a video finishing in between can still pay and this
// one then stops.
void PopupEarn::DoGet() {
  if (paid_ || !IsOpen()) return;
  MusicSystem::PlaySound(SoundName::EarnNormal);
  SetButtonsInteractable(false);
  StartRoutine(PayPlainLater(Handle<PopupEarn>(this), showing_), "PopupEarn.DoGet");
}

engine::Task<void> PopupEarn::PayPlainLater(Handle<PopupEarn> self, uint64_t showing) {
  co_await engine::Seconds(kGetPayDelay);
  PopupEarn* popup = self.Get();
  // If the popup was paid by video and shown again during the delay, it is open and unpaid once
  // more; the number alone then keeps this old press from paying the new earning.
  if (!popup || popup->showing_ != showing || popup->paid_ || !popup->IsOpen()) co_return;
  popup->paid_ = true;
  AddMoney(popup->PlainAmount());
  if (GameSystem* system = System()) system->GameProgress.HaveDoubleEarn = false;
  popup->Hide();
}

// Starting a video neither sets paid_ nor disables the buttons. The first callback tells whether
// the showing it began in is still current, and the second leads to AdsAfterCall, which pays.
void PopupEarn::DoDouble() {
  if (paid_ || !IsOpen()) return;
  const Handle<PopupEarn> self(this);
  const uint64_t showing = showing_;
  // A video that closes after the popup has moved on pays nothing twice.
  AdsSystem::ShowGrantVideo(
      IsTriple ? AnalyticsSystem::WatchAds_Earn3X : AnalyticsSystem::WatchAds_Earn2X,
      [self, showing] {
        const PopupEarn* popup = self.Get();
        return popup && popup->showing_ == showing;
      },
      [self] {
        if (PopupEarn* popup = self.Get()) popup->AdsAfterCall();
      },
      "PopupEarn: a video closed after its earning was closed; nothing more is paid");
}

void PopupEarn::AdsAfterCall() {
  // The showing number does not cover this case: Hide leaves it unchanged, so after a plain
  // payment the closed popup still matches the video's number. These two tests stop the second
  // payment.
  if (paid_ || !IsOpen()) {
    engine::Log::Warning("PopupEarn: the earning was already taken; the video pays nothing more");
    return;
  }
  paid_ = true;
  MusicSystem::PlaySound(SoundName::EarnX2);
  // The amount and the analytics name below both read IsTriple, which Hide flips, so they have to
  // come before it.
  AddMoney(VideoAmount());
  if (GameSystem* system = System()) system->GameProgress.HaveDoubleEarn = true;
  AnalyticsSystem::SendAnalytics(IsTriple ? AnalyticsSystem::FinishAds_Earn3X : AnalyticsSystem::FinishAds_Earn2X);
  SetButtonsInteractable(false);
  Hide();
}

void PopupEarn::EscapeDo() {
  const engine::Button* get = ButtonGet.Get();
  // Escape acts as a press of the plain button, and only when a click would work: the active test
  // covers the time before it is offered, interactable the time after a choice was made.
  if (get && get->gameObject().activeInHierarchy() && get->interactable) DoGet();
}

// --- Closing ---

void PopupEarn::Hide() {
  GUIBase::Hide();
  // Showings alternate between the double and the triple offer, whichever way the popup was
  // closed.
  IsTriple = !IsTriple;
  // The play count and the station's entry are dealt with before the return below, so they do not
  // depend on a game system being there.
  PlayerPrefsSystem::SetPlayTimes(PlayerPrefsSystem::PlayTimes() + 1);
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
  GameSystem* system = System();
  if (!system) return;
  if (game::GameStateControler* states = system->GameStateControler.Get()) {
    if (DogControler* dog = states->DogControler.Get()) {
      // The dog is reset before the state changes, so Idle begins with the dog already reset.
      dog->ResetGame();
    } else {
      engine::Log::Error("PopupEarn.Hide: the game states hold no dog; the dog is not reset");
    }
    states->SetState(eGameStateNow::Idle);
  } else {
    engine::Log::Error("PopupEarn.Hide: the game system holds no game states; the game does not go home");
  }
  if (CanvasMain* hud = system->canvasMain.Get()) hud->ResetWatchAd();
  // Counterpart of the call in Show, which turned the icon camera on.
  system->ShowCameraIcon3D(false);
}

}  // namespace game
