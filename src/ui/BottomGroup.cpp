/*
 * Keeps three upgrade tiles in step with the player's levels and money, and turns touches into
 * purchases. Level notices set prices and labels; money notices repaint the tiles and then lay any
 * pending video offer over them. A release runs through DoLevel to LevelUp, which writes to
 * ValueSystem, whose notices bring the change back to the tiles. The order matters throughout:
 * prices must be current before a repaint, and a plain repaint must come before an offer. Sprites
 * and arrows load in coroutines that hold a Handle and look the panel up again before storing
 * results, while tiles_ records what each tile should show meanwhile.
 */
#include "ui/BottomGroup.h"

#include <fmt/format.h>

#include <exception>
#include <limits>
#include <utility>

#include "content/PoolSystem.h"
#include "content/eBundle.h"
#include "economy/Usefull.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/app/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/MusicSystem.h"
#include "ui/TextLocalization.h"

namespace game {

using engine::Handle;

// The fields of one tile, so the three tiles share one set of rules.
struct BottomGroup::TileView {
  // The references point into the panel, so assigning to price or arrow through a temporary
  // TileView changes the panel's own field. A view must not outlive the panel.
  Handle<engine::Image>& button;
  std::vector<std::string>& sprites;
  Handle<RichTextLocalization>& name;
  Handle<RichTextLocalization>& level;
  Handle<RichTextLocalization>& cost;
  Handle<engine::Image>& coin;
  Handle<engine::GameObject>& watchAd;
  Handle<engine::GameObject>& arrow;
  BigNumber& price;
  eActiveFree offer;
  // The last-upgrade preference's value for this upgrade.
  int lastLevelUp;
  const char* label;
};

namespace {

// May be null; both users of the result check it.
GameSystem* System() { return GameSystem::Instance(); }

// Takes an Upgrade as a plain int because that enum is private to the panel. Anything but 0 and 1
// reads the Offline level.
int ValueLevel(int upgrade) {
  const ValueSystem& values = ValueSystem::Instance();
  return upgrade == 0 ? values.JumpLevel() : upgrade == 1 ? values.JetpackLevel() : values.OfflineLevel();
}

}  // namespace

// The views point at string literals, so analytics callbacks can keep them for as long as they
// like.
std::string_view BottomGroup::eActiveFreeName(eActiveFree value) {
  switch (value) {
    case eActiveFree::None:
      return "None";
    case eActiveFree::ActiveJump:
      return "ActiveJump";
    case eActiveFree::ActiveJetPack:
      return "ActiveJetPack";
    case eActiveFree::ActiveOffline:
      return "ActiveOffline";
  }
  return "";
}

BottomGroup::BottomGroup()
    : ColorDown(Usefull::HexToColor("FFF047")), ColorInactive(Usefull::HexToColor("7F80C5")), RealMoney("-1") {}

// The stored last-upgrade values count from 1 while Upgrade counts from 0. Offline leaves the
// switch and uses the final return, so every path yields a view.
BottomGroup::TileView BottomGroup::Tile(Upgrade u) {
  switch (u) {
    case kJump:
      return {ButtonJumpLevel, SpriteJump, TextJump, TextJumpLevel, TextJumpCost, ImageCoinJump, JumpWatchAd,
              JumpArrow, JumpCost, eActiveFree::ActiveJump, 1, "Jump"};
    case kJetpack:
      return {ButtonJetpackLevel, SpriteJetpack, TextJetpack, TextJetpackLevel, TextJetpackCost, ImageCoinJetpack,
              JetpackWatchAd, JetpackArrow, JetpackCost, eActiveFree::ActiveJetPack, 2, "Jetpack"};
    case kOffline:
      break;
  }
  return {ButtonOfflineLevel, SpriteOffline, TextOffline, TextOfflineLevel, TextOfflineCost, ImageCoinOffline,
          OfflineWatchAd, OfflineArrow, OfflineCost, eActiveFree::ActiveOffline, 3, "Offline"};
}

// Read-only counterpart of TileView::price, usable from const methods. The value is whatever the
// last level notice stored.
const BigNumber& BottomGroup::Cost(Upgrade u) const {
  return u == kJump ? JumpCost : u == kJetpack ? JetpackCost : OfflineCost;
}

// Asks for the live balance, not the RealMoney snapshot. A price equal to the balance is
// affordable: at level 3 the price is 525, and a balance of 525 buys it.
bool BottomGroup::Unaffordable(Upgrade u) const { return Cost(u) > ValueSystem::Instance().Money(); }

// --- Life ---

void BottomGroup::Awake() {
  // The observer lists receive a bare this, so each registration needs its removal in OnDestroy.
  ValueSystem& values = ValueSystem::Instance();
  values.RegisterJumpLevel(this);
  values.RegisterJetpackLevel(this);
  values.RegisterOfflineLevel(this);
  values.RegisterMoney(this);
}

void BottomGroup::Start() {
  // The touch callbacks hold a Handle instead of this, so a touch that arrives after the panel is
  // gone does nothing.
  const Handle<BottomGroup> self(this);
  for (Upgrade u : {kJump, kJetpack, kOffline}) {
    engine::Image* button = Tile(u).button.Get();
    if (!button) {
      // A missing tile loses its touches only; the other tiles are still wired up.
      engine::Log::Error("BottomGroup: the {0} tile is not set; it cannot be bought", Tile(u).label);
      continue;
    }
    engine::TouchRelay* relay = engine::TouchRelay::Get(button->gameObject());
    relay->onDown.push_back([self, u](engine::GameObject&) {
      if (BottomGroup* panel = self.Get()) panel->OnPress(u);
    });
    relay->onUp.push_back([self, u](engine::GameObject&) {
      if (BottomGroup* panel = self.Get()) panel->OnRelease(u);
    });
  }
  DpiSystem::Instance().Register(this);
  // The labels and looks of the current levels and balance, in case the panel came up
  // after the start-up's notifications (they repeat them when they come later).
  ValueSystem& values = ValueSystem::Instance();
  // The levels come first because they set the prices that the money refresh compares with the
  // balance.
  OnJumpLevelChange(values.JumpLevel());
  OnJetpackLevelChange(values.JetpackLevel());
  OnOfflineLevelChange(values.OfflineLevel());
  OnMoneyChange(values.MoneyFake());
  StartRoutine(LoadSprites(self), "BottomGroup.LoadSprites");
}

void BottomGroup::OnDestroy() {
  // At shutdown a system may be gone before the panel, so each is used only while it exists.
  if (ValueSystem::HasInstance()) {
    ValueSystem& values = ValueSystem::Instance();
    values.UnRegisterJumpLevel(this);
    values.UnRegisterJetpackLevel(this);
    values.UnRegisterOfflineLevel(this);
    values.UnRegisterMoney(this);
  }
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
}

engine::Task<void> BottomGroup::LoadSprites(Handle<BottomGroup> self) {
  BottomGroup* panel = self.Get();
  if (!panel) co_return;
  // Copies: the template's lists stay as they are while the loads run.
  const std::array<std::vector<std::string>, 3> tiles{panel->Tile(kJump).sprites, panel->Tile(kJetpack).sprites,
                                                       panel->Tile(kOffline).sprites};
  const std::vector<std::string> coins = panel->SpriteCoin;
  // Results gather in locals and reach the panel together, so a refresh during loading never sees
  // a half-filled set.
  std::array<std::array<std::shared_ptr<engine::Sprite>, 3>, 3> loaded{};
  std::array<std::shared_ptr<engine::Sprite>, 3> loadedCoins{};
  for (size_t t = 0; t < tiles.size(); ++t) {
    if (tiles[t].size() != 3) {
      engine::Log::Error("BottomGroup: the {0} tile lists {1} looks, not 3 (normal, pressed, inactive)",
                         panel->Tile(static_cast<Upgrade>(t)).label, tiles[t].size());
    }
    // Extra addresses are ignored and missing ones leave a null entry. With two addresses the
    // normal and pressed looks load, and an inactive tile keeps the picture it already had.
    for (size_t i = 0; i < tiles[t].size() && i < 3; ++i) {
      engine::Task<std::shared_ptr<engine::Sprite>> load = engine::AtlasCache::LoadSprite(tiles[t][i]);
      loaded[t][i] = co_await load;
    }
  }
  if (coins.size() != 3) engine::Log::Error("BottomGroup: the coin lists {0} looks, not 3", coins.size());
  for (size_t i = 0; i < coins.size() && i < 3; ++i) {
    engine::Task<std::shared_ptr<engine::Sprite>> load = engine::AtlasCache::LoadSprite(coins[i]);
    loadedCoins[i] = co_await load;
  }
  panel = self.Get();
  if (!panel) co_return;
  panel->sprites_ = std::move(loaded);
  panel->coinSprites_ = std::move(loadedCoins);
  // Show the looks chosen meanwhile with their pictures.
  for (Upgrade u : {kJump, kJetpack, kOffline}) panel->SetSprite(u, panel->tiles_[u].active, panel->tiles_[u].down);
}

// --- Observers ---

void BottomGroup::OnLevelChange(Upgrade u, int level) {
  TileView tile = Tile(u);
  // Writes through to the panel's price field: level 1 gives 175, level 4 gives 700. The looks are
  // not repainted here; that waits for a money refresh.
  tile.price = BigNumber(kLevelPrice) * static_cast<int64_t>(level);
  if (RichTextLocalization* text = tile.level.Get()) {
    // Offline shows its earning rate, (level + 4) a minute.
    text->SetText(u == kOffline ? fmt::format("${0}/min", BigNumber(static_cast<int64_t>(level) + 4).ToIntString())
                                : "Level " + std::to_string(level));
  }
  if (RichTextLocalization* text = tile.cost.Get()) text->SetText(tile.price.ToIntString());
}

void BottomGroup::OnJumpLevelChange(int level) { OnLevelChange(kJump, level); }
void BottomGroup::OnJetpackLevelChange(int level) { OnLevelChange(kJetpack, level); }
void BottomGroup::OnOfflineLevelChange(int level) { OnLevelChange(kOffline, level); }

void BottomGroup::OnMoneyChange(BigNumber /*money*/) {
  const BigNumber& real = ValueSystem::Instance().Money();
  if (RealMoney == real) return;
  // Stored before the refresh, since PlainLooks judges the tiles by RealMoney.
  RealMoney = real;
  OnMoneyChange();
}

void BottomGroup::OnMoneyChange() {
  // The plain looks hide every marker and disable unaffordable tiles, so the offer has to be put
  // back afterwards; in the other order it would be wiped out.
  PlainLooks();
  RecoverWatchAd();
}

void BottomGroup::PlainLooks() {
  // Passing false for down also ends a pressed look if the balance changes while a finger is on a
  // tile.
  for (Upgrade u : {kJump, kJetpack, kOffline}) SetSprite(u, Cost(u) <= RealMoney, false);
  for (Upgrade u : {kJump, kJetpack, kOffline}) ShowPrice(u, true);
}

void BottomGroup::RecoverWatchAd() {
  // HavePlayedOnce is set while a finished run still awaits its decision in ResetWatchAd. Until
  // then the old offer is not brought back.
  const GameSystem* system = System();
  if (system && system->GameProgress.HavePlayedOnce) {
    // The message says that nothing needs restoring right after a run.
    engine::Log::Info("剛玩完不需要恢復");
    return;
  }
  // With no offer pending this passes None and changes nothing.
  Offer(ActiveFreeNow);
}

void BottomGroup::Offer(eActiveFree offer) {
  switch (offer) {
    case eActiveFree::ActiveJump:
      SetJumpWatchAd();
      break;
    case eActiveFree::ActiveJetPack:
      SetJetpackWatchAd();
      break;
    case eActiveFree::ActiveOffline:
      SetOfflineWatchAd();
      break;
    case eActiveFree::None:
      // None does not repaint: callers have already run PlainLooks, which removed any earlier
      // offer's look.
      ActiveFreeNow = eActiveFree::None;
      break;
  }
}

void BottomGroup::UpdateDPI(DpiValue value) {
  for (Upgrade u : {kJump, kJetpack, kOffline}) {
    TileView tile = Tile(u);
    engine::Image* button = tile.button.Get();
    engine::RectTransform* rect = button ? button->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    // The row names the tiles' height only: their place across stays as laid out.
    rect->anchoredPosition.y = value.LevelUpButtonsY;
    // Done before the arrow step, which reads the tile's local position.
    rect->Sync();
    // An arrow already up follows its tile.
    if (engine::GameObject* arrow = tile.arrow.Get()) {
      // The arrow is created under the tile's own parent, so the two local positions share one
      // space and can be copied directly.
      arrow->transform().SetLocalPosition(button->transform().localPosition());
    }
  }
}

void BottomGroup::ShowBottomGroup(bool show) {
  if (engine::Animator* animator = AnimatorBottom.Get()) animator->Play(show ? "Show" : "Hide", 0, 0.0f);
}

// --- Looks ---

void BottomGroup::SetSprite(Upgrade u, bool active, bool down) {
  TileState& state = tiles_[u];
  state.active = active;
  // Pressed counts only on an active tile. SetSprite(u, false, true) records down as false and
  // picks look 2, the inactive one.
  state.down = active && down;
  TileView tile = Tile(u);
  const int look = !active ? 2 : down ? 1 : 0;
  if (engine::Image* button = tile.button.Get()) {
    // The entry is null until LoadSprites finishes, or when an address is missing; the present
    // picture then stays. The colours and the touch state below apply regardless.
    if (sprites_[u][look]) button->SetSprite(sprites_[u][look]);
    // An inactive tile still catches the touch (it is not the street behind it) but
    // its relay ignores it.
    if (engine::TouchRelay* relay = button->gameObject().GetComponent<engine::TouchRelay>()) relay->SetEnabled(active);
  }
  if (engine::Image* coin = tile.coin.Get()) {
    if (coinSprites_[look]) coin->SetSprite(coinSprites_[look]);
  }
  const engine::Color colour = !active ? ColorInactive : down ? ColorDown : engine::Color::White();
  // The list holds pointers because an initializer list cannot hold references.
  for (Handle<RichTextLocalization>* text : {&tile.name, &tile.level, &tile.cost}) {
    if (RichTextLocalization* t = text->Get()) t->color = colour;
  }
  if (RichTextLocalization* cost = tile.cost.Get()) {
    glm::vec3 p = cost->transform().localPosition();
    // The label sinks with the pressed picture, from -160 to -180, and returns on any other look.
    p.y = active && down ? downY : upY;
    cost->transform().SetLocalPosition(p);
  }
  // Uses the live level, so the first repaint after an upgrade reaches level 2 takes the arrow
  // away. An offered tile at level 1 counts as active and gets one too.
  ShowArrow(u, ValueLevel(u) == 1 && active);
}

void BottomGroup::SetJumpSprite(bool active, bool down) { SetSprite(kJump, active, down); }
void BottomGroup::SetJetpackSprite(bool active, bool down) { SetSprite(kJetpack, active, down); }
void BottomGroup::SetOfflineSprite(bool active, bool down) { SetSprite(kOffline, active, down); }

void BottomGroup::ShowPrice(Upgrade u, bool show) {
  TileView tile = Tile(u);
  if (RichTextLocalization* cost = tile.cost.Get()) cost->gameObject().SetActive(show);
  // The coin belongs to the price: the marker takes the place of both.
  if (engine::Image* coin = tile.coin.Get()) coin->gameObject().SetActive(show);
  if (engine::GameObject* marker = tile.watchAd.Get()) marker->SetActive(!show);
}

void BottomGroup::SetWatchAd(Upgrade u) {
  // Marks the tile active although its price is out of reach; otherwise its relay would ignore the
  // tap that starts the video.
  SetSprite(u, true, false);
  ShowPrice(u, false);
  // This record sends the release down the video path in DoLevel and lets RecoverWatchAd rebuild
  // the offer after later refreshes.
  ActiveFreeNow = Tile(u).offer;
}

void BottomGroup::SetJumpWatchAd() { SetWatchAd(kJump); }
void BottomGroup::SetJetpackWatchAd() { SetWatchAd(kJetpack); }
void BottomGroup::SetOfflineWatchAd() { SetWatchAd(kOffline); }

// --- Buying ---

void BottomGroup::OnPress(Upgrade u) { SetSprite(u, true, true); }

void BottomGroup::OnRelease(Upgrade u) {
  // The normal look comes before the purchase, because the purchase may repaint the tile as
  // inactive. Reversed, this line would enable a tile the player can no longer afford.
  SetSprite(u, true, false);
  DoLevel(u);
}

void BottomGroup::DoLevel(Upgrade u) {
  const TileView tile = Tile(u);
  // Both conditions are needed: if the balance has since grown enough to cover an offered upgrade,
  // the release buys it for money instead.
  if (ActiveFreeNow == tile.offer && Unaffordable(u)) {
    const std::string_view offer = eActiveFreeName(ActiveFreeNow);
    AnalyticsSystem::SendAnalytics([offer] { AnalyticsSystem::WatchAds_FreeUpgrade(offer); });
    // ActiveFreeNow stays set here and is cleared in GrantFree, so a video that grants nothing
    // leaves the offer open.
    DoFree(u);
    return;
  }
  if (Unaffordable(u)) {
    // Only an enabled tile takes a release, and only an affordable or offered upgrade
    // enables one; a balance that fell meanwhile buys nothing.
    engine::Log::Warning("BottomGroup: {0} costs {1}, more than the balance {2}; nothing is bought", tile.label,
                         Cost(u).ToIntString(), ValueSystem::Instance().Money().ToIntString());
    // The overload without an argument repaints even when the balance equals RealMoney.
    OnMoneyChange();
    return;
  }
  LevelUp(u, Cost(u));
}

void BottomGroup::DoJumpLevel() { DoLevel(kJump); }
void BottomGroup::DoJetpackLevel() { DoLevel(kJetpack); }
void BottomGroup::DoOfflineLevel() { DoLevel(kOffline); }

void BottomGroup::LevelUp(Upgrade u, const BigNumber& cost) {
  // A copy: cost may be the price field, which the new level changes.
  const BigNumber paid = cost;
  ValueSystem& values = ValueSystem::Instance();
  // Levels have no maximum, but one past the largest a level can hold would wrap round:
  // at the top nothing is bought and nothing is paid.
  const int level = ValueLevel(u);
  if (level == std::numeric_limits<int>::max()) {
    engine::Log::Warning("BottomGroup: {0} is at its top level {1}; nothing is bought", Tile(u).label, level);
    return;
  }
  // Placed after the level check, so a refused purchase makes no sound.
  MusicSystem::PlaySound(SoundName::CostMoney);
  switch (u) {
    case kJump:
      values.SetJumpLevel(values.JumpLevel() + 1);
      break;
    case kJetpack:
      values.SetJetpackLevel(values.JetpackLevel() + 1);
      break;
    case kOffline:
      values.SetOfflineLevel(values.OfflineLevel() + 1);
      break;
  }
  // The level goes up first so that the money notice repaints against the new price. With 1000 at
  // level 2, 350 is paid, the next price is 525 and the balance 650, so the tile stays enabled.
  // Paying first would repaint against the old price.
  values.SetMoney(values.Money() - paid);
  PlayerPrefsSystem::SetLastLevelUp(Tile(u).lastLevelUp);
}

void BottomGroup::JumpLevelUp(const BigNumber& cost) { LevelUp(kJump, cost); }
void BottomGroup::JetpackLevelUp(const BigNumber& cost) { LevelUp(kJetpack, cost); }
void BottomGroup::OfflineLevelUp(const BigNumber& cost) { LevelUp(kOffline, cost); }

void BottomGroup::DoFree(Upgrade u) {
  // In the editor the upgrade is granted at once, without a video.
  if (engine::Application::isEditor()) {
    GrantFree(u);
    return;
  }
  auto callback = std::make_shared<AdsRewardVideoCallBack>();
  const Handle<BottomGroup> self(this);
  // The video can outlast the panel; the Handle then resolves to null and nothing is granted.
  callback->CloseEvent = [self, u] {
    if (BottomGroup* panel = self.Get()) panel->GrantFree(u);
  };
  AdsSystem::Instance().ShowRewardVideo(std::move(callback));
}

void BottomGroup::GrantFree(Upgrade u) {
  const eActiveFree offer = Tile(u).offer;
  if (ActiveFreeNow != offer) {
    // The offer went (a new decision) while the video played; the video was watched
    // for this upgrade, so it is still granted once.
    engine::Log::Warning("BottomGroup: the free {0} was granted after its offer ended", Tile(u).label);
  }
  // Reports the upgrade the video was watched for, which can differ from ActiveFreeNow by this
  // time.
  AnalyticsSystem::SendAnalytics([name = eActiveFreeName(offer)] { AnalyticsSystem::FinishAds_FreeUpgrade(name); });
  LevelUp(u, BigNumber(static_cast<int64_t>(0)));
  // Cleared before the refresh, or RecoverWatchAd would put the used offer straight back.
  ActiveFreeNow = eActiveFree::None;
  // A free level leaves the balance as it was, so a money notice would stop at the RealMoney
  // comparison. This direct call repaints the tile with its new price and hides the marker.
  OnMoneyChange();
}

// --- The offer after a run ---

void BottomGroup::ResetWatchAd() {
  // Removes the look of any earlier offer, so the outcomes without an offer need no painting of
  // their own.
  PlainLooks();
  GameSystem* system = System();
  const bool playedOnce = system && system->GameProgress.HavePlayedOnce;
  const bool doubled = system && system->GameProgress.HaveDoubleEarn;
  // No offer before the third play, without a run since the last decision, or when the run's
  // earnings were doubled. A missing GameSystem counts as no run. Clearing ActiveFreeLast as well
  // leaves every upgrade open to the next decision.
  if (PlayerPrefsSystem::PlayTimes() < 3 || !playedOnce || doubled) {
    ActiveFreeNow = eActiveFree::None;
    ActiveFreeLast = eActiveFree::None;
    if (system) system->GameProgress.HavePlayedOnce = false;
    return;
  }
  eActiveFree offer = eActiveFree::None;
  const float draw = engine::Random::Value();
  // A draw of 0.004 considers Offline, while 0.37 goes on to Jump. When Offline is affordable or
  // was the last offer, even a low draw falls through to the other two.
  if (draw < ActiveOfflineButton && Unaffordable(kOffline) && ActiveFreeLast != eActiveFree::ActiveOffline) {
    offer = eActiveFree::ActiveOffline;
  } else if (ActiveFreeLast != eActiveFree::ActiveJump && Unaffordable(kJump)) {
    offer = eActiveFree::ActiveJump;
  } else if (ActiveFreeLast == eActiveFree::ActiveJetPack) {
    // Reached when Jump is affordable and Jetpack was offered last. With Jump and Jetpack both out
    // of reach and no Offline draw, the decisions alternate: Jump, Jetpack, Jump.
    offer = eActiveFree::None;
  } else if (Unaffordable(kJetpack)) {
    offer = eActiveFree::ActiveJetPack;
  }
  Offer(offer);
  // None is remembered too, so a decision without an offer lifts the ban on repeating the one
  // before it.
  ActiveFreeLast = offer;
  // The decision is made, so later money refreshes may restore this offer again.
  if (system) system->GameProgress.HavePlayedOnce = false;
}

// --- Arrows ---

void BottomGroup::ShowArrow(Upgrade u, bool show) {
  TileState& state = tiles_[u];
  // Recorded even while a load is running: LoadArrow reads it on arrival, so hiding and showing
  // again during one load needs no second request.
  state.arrowWanted = show;
  TileView tile = Tile(u);
  if (show && !tile.arrow && !state.arrowLoading) {
    // Set before the routine starts, in case it finishes at once and clears the flag itself.
    state.arrowLoading = true;
    StartRoutine(LoadArrow(Handle<BottomGroup>(this), u), "BottomGroup.ShowArrow");
  } else if (!show && tile.arrow) {
    if (PoolSystem* pool = PoolSystem::Instance()) pool->Recover(tile.arrow);
    // Clears the panel's own handle through the view, so the next request fetches an arrow again.
    tile.arrow = nullptr;
  }
}

void BottomGroup::ShowJumpArrow(bool show) { ShowArrow(kJump, show); }
void BottomGroup::ShowJetpackArrow(bool show) { ShowArrow(kJetpack, show); }
void BottomGroup::ShowOfflineArrow(bool show) { ShowArrow(kOffline, show); }

engine::Task<void> BottomGroup::LoadArrow(Handle<BottomGroup> self, Upgrade u) {
  // The pool is held by Handle as well, since it can disappear during the wait just as the panel
  // can.
  const Handle<PoolSystem> pool(PoolSystem::Instance());
  BottomGroup* panel = self.Get();
  if (!panel || !pool) co_return;
  Handle<engine::Transform> parent;
  if (engine::Image* button = panel->Tile(u).button.Get()) {
    // Makes the arrow a sibling of the tile, which is what lets it take over the tile's local
    // position.
    if (engine::Transform* p = button->transform().parent()) parent = Handle<engine::Transform>(p);
  }
  Handle<engine::GameObject> arrow;
  try {
    engine::Task<Handle<engine::GameObject>> get =
        pool->GetInstance(eBundle::Element, kArrowTemplate, sFileExtension::Template, parent);
    arrow = co_await get;
  } catch (const std::exception& e) {
    // A failed load continues below with an empty handle, so arrowLoading is cleared and a later
    // ShowArrow can try again.
    engine::Log::Error("BottomGroup: the arrow {0} did not load ({1}); no arrow is shown", kArrowTemplate, e.what());
  }
  panel = self.Get();
  if (!panel) {
    // With the panel gone nobody would own the arrow, so it goes back to the pool.
    if (arrow && pool) pool->Recover(arrow);
    co_return;
  }
  TileState& state = panel->tiles_[u];
  state.arrowLoading = false;
  engine::GameObject* go = arrow.Get();
  if (!go) co_return;
  TileView tile = panel->Tile(u);
  // Taken away (or made by another request) while it loaded: one arrow at most.
  if (!state.arrowWanted || tile.arrow) {
    if (pool) pool->Recover(arrow);
    co_return;
  }
  tile.arrow = arrow;
  if (engine::Image* button = tile.button.Get()) {
    go->transform().SetLocalPosition(button->transform().localPosition());
  }
  // A pooled object can return with the scale of its earlier use, so it is set to full size.
  go->transform().SetLocalScale(glm::vec3(1.0f));
}

}  // namespace game
