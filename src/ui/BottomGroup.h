#pragma once
// The upgrade panel at the bottom of the home screen: three tiles that buy one level of
// Jump, Jetpack or Offline. A tile shows the upgrade's level (for Offline its rate per
// minute), its price and a coin, and takes touches only while the player can afford it:
// a press shows the pressed look, the release buys. Prices are 175 × the current level.
//
// After some runs the panel may offer one unaffordable upgrade for a rewarded video: the
// tile looks enabled, shows the watch-a-video marker in place of the price and a tap
// plays the video, whose watched close grants the level for nothing. The offer is
// decided when the earn popup closes (ResetWatchAd) and never offers the same upgrade
// twice in a row. A pointing arrow (the "ArrowImage" element, from the object pool)
// stands over an enabled tile whose upgrade is still at level 1.
//
// The panel slides in and out with its animator ("Show", "Hide").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/BigNumber.h"
#include "economy/ValueSystem.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "ui/DpiSystem.h"

namespace engine {
class Animator;
class GameObject;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

class RichTextLocalization;

class BottomGroup final : public engine::Component,
                          public IJumpLevelObserver,
                          public IJetpackLevelObserver,
                          public IOfflineLevelObserver,
                          public IMoneyObserver,
                          public IDpiObserver {
 public:
  // The upgrade on offer for a video. The member names go into analytics event names.
  enum class eActiveFree : int32_t { None = 0, ActiveJump = 1, ActiveJetPack = 2, ActiveOffline = 3 };
  // "None", "ActiveJump", "ActiveJetPack", "ActiveOffline"; "" for another value.
  static std::string_view eActiveFreeName(eActiveFree value);

  // Local y of a price label released and pressed.
  static constexpr float upY = -160.0f;
  static constexpr float downY = -180.0f;
  // Chance per offer decision of considering an Offline offer.
  static constexpr float ActiveOfflineButton = 0.01f;
  // Price of one level: this times the current level.
  static constexpr int64_t kLevelPrice = 175;
  // The arrow element's template (category Element).
  static constexpr const char* kArrowTemplate = "ArrowImage";

  // --- Set in the template, per tile ---
  // The tile's picture; it carries the touch relay.
  engine::Handle<engine::Image> ButtonJumpLevel;
  // Sprite addresses of the tile's looks: [0] normal, [1] pressed, [2] inactive.
  std::vector<std::string> SpriteJump;
  engine::Handle<RichTextLocalization> TextJump;       // the upgrade's name
  engine::Handle<RichTextLocalization> TextJumpLevel;  // "Level 3"
  engine::Handle<RichTextLocalization> TextJumpCost;   // the price
  engine::Handle<engine::Image> ImageCoinJump;         // the coin beside the price
  engine::Handle<engine::GameObject> JumpWatchAd;      // shown in place of the price on offer

  engine::Handle<engine::Image> ButtonJetpackLevel;
  std::vector<std::string> SpriteJetpack;
  engine::Handle<RichTextLocalization> TextJetpack;
  engine::Handle<RichTextLocalization> TextJetpackLevel;
  engine::Handle<RichTextLocalization> TextJetpackCost;
  engine::Handle<engine::Image> ImageCoinJetpack;
  engine::Handle<engine::GameObject> JetpackWatchAd;

  engine::Handle<engine::Image> ButtonOfflineLevel;
  std::vector<std::string> SpriteOffline;
  engine::Handle<RichTextLocalization> TextOffline;
  engine::Handle<RichTextLocalization> TextOfflineLevel;  // "$6/min"
  engine::Handle<RichTextLocalization> TextOfflineCost;
  engine::Handle<engine::Image> ImageCoinOffline;
  engine::Handle<engine::GameObject> OfflineWatchAd;

  // --- Set in the template, shared ---
  engine::Handle<engine::Animator> AnimatorBottom;
  // Coin sprite addresses: normal, pressed, inactive.
  std::vector<std::string> SpriteCoin;
  // Text colour while pressed and while unaffordable.
  engine::Color ColorDown;
  engine::Color ColorInactive;

  // --- Kept by the panel ---
  // The upgrade offered for a video now, and the one chosen at the last decision.
  eActiveFree ActiveFreeNow = eActiveFree::None;
  eActiveFree ActiveFreeLast = eActiveFree::None;
  // The arrow over each tile, none when not shown.
  engine::Handle<engine::GameObject> JumpArrow;
  engine::Handle<engine::GameObject> JetpackArrow;
  engine::Handle<engine::GameObject> OfflineArrow;
  BigNumber JumpCost;
  BigNumber JetpackCost;
  BigNumber OfflineCost;
  // The real balance at the last refresh; -1 at first, so the first money notice refreshes.
  BigNumber RealMoney;

  BottomGroup();

  // Level observers: the level label, the price and the price label.
  void OnJumpLevelChange(int level) override;
  void OnJetpackLevelChange(int level) override;
  void OnOfflineLevelChange(int level) override;
  // The displayed value is ignored: the tiles follow the real balance, and refresh only
  // when it differs from RealMoney (so a display roll refreshes once).
  void OnMoneyChange(BigNumber money) override;
  // Re-evaluates the three tiles against RealMoney and restores a pending offer.
  void OnMoneyChange();
  // Each tile takes the layout's LevelUpButtonsY as its local y.
  void UpdateDPI(DpiValue value) override;

  // Plays "Show" or "Hide" from the start.
  void ShowBottomGroup(bool show);
  // The free offer after a run; called when the earn popup closes.
  void ResetWatchAd();

  // Tile looks: active false is the inactive look (touches ignored); down the pressed look.
  void SetJumpSprite(bool active, bool down);
  void SetJetpackSprite(bool active, bool down);
  void SetOfflineSprite(bool active, bool down);
  // The offer look: enabled, the marker in place of the price, ActiveFreeNow set.
  void SetJumpWatchAd();
  void SetJetpackWatchAd();
  void SetOfflineWatchAd();
  // A release on a tile: the free upgrade when it is on offer and unaffordable, else a
  // paid level.
  void DoJumpLevel();
  void DoJetpackLevel();
  void DoOfflineLevel();
  // One level up for cost: the sound, the level, the balance, the last-upgrade preference.
  void JumpLevelUp(const BigNumber& cost);
  void JetpackLevelUp(const BigNumber& cost);
  void OfflineLevelUp(const BigNumber& cost);
  // The arrow over a tile shown or taken away (asynchronous when it must be made).
  void ShowJumpArrow(bool show);
  void ShowJetpackArrow(bool show);
  void ShowOfflineArrow(bool show);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum Upgrade : int { kJump = 0, kJetpack = 1, kOffline = 2 };
  struct TileView;
  struct TileState {
    bool active = false;
    bool down = false;
    bool arrowLoading = false;
    bool arrowWanted = false;  // what the latest arrow request asked for
  };

  TileView Tile(Upgrade u);
  void SetSprite(Upgrade u, bool active, bool down);
  void SetWatchAd(Upgrade u);
  void ShowArrow(Upgrade u, bool show);
  void ShowPrice(Upgrade u, bool show);
  void OnLevelChange(Upgrade u, int level);
  void OnPress(Upgrade u);
  void OnRelease(Upgrade u);
  void DoLevel(Upgrade u);
  void LevelUp(Upgrade u, const BigNumber& cost);
  // Steps 1 and 2 of the refresh: each tile by RealMoney, prices shown, markers hidden.
  void PlainLooks();
  void RecoverWatchAd();
  // The offer look of that upgrade; None offers nothing.
  void Offer(eActiveFree offer);
  // Asks for a video whose watched close grants the upgrade (at once in the development host).
  void DoFree(Upgrade u);
  void GrantFree(Upgrade u);
  // The real balance is below the upgrade's price.
  bool Unaffordable(Upgrade u) const;
  const BigNumber& Cost(Upgrade u) const;

  static engine::Task<void> LoadSprites(engine::Handle<BottomGroup> self);
  static engine::Task<void> LoadArrow(engine::Handle<BottomGroup> self, Upgrade u);

  std::array<TileState, 3> tiles_{};
  // Loaded looks per tile ([normal, pressed, inactive]) and of the coin.
  std::array<std::array<std::shared_ptr<engine::Sprite>, 3>, 3> sprites_{};
  std::array<std::shared_ptr<engine::Sprite>, 3> coinSprites_{};
};

}  // namespace game
