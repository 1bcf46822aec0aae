#pragma once
// The popup that closes every run and pays its earning: one coin per whole metre, plus
// 100 when the run won a prize. It shows the amount, a turning 3D icon of the prize (or
// of a coin) drawn by the scene's icon camera, a caption and, for a run at or past the
// best record, the new-best badge. The player watches a rewarded video for twice the
// amount (three times on every other run: the offer alternates ×2, ×3, ×2, ... from
// launch) or, 1.5 s after the popup opens, takes the plain amount. Closing it counts
// the run and sends the dog and the game back home.
//
// Its title follows the run's take-off grade (a failed take-off is no "Nice Jump!").
//
// Queued by the earning state with the run's distance, the reward key won and the
// take-off grade:
//   station->AddToLine(eUI::Earn, &PopupEarn::PopShow, UIArguments{distance, rewardKey, grade});
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/GUIBase.h"
#include "ui/TextLocalization.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

// The take-off grade (run/DogStates.h).
enum class eJumpEffect : int32_t;

class PopupEarn final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Earn;
  // The render layer that only the icon camera draws.
  static constexpr const char* Layer_Icon3D = "Icon3D";
  // The Icon3D template shown when the run won nothing.
  static constexpr const char* kCoinIcon = "Coin";
  // The scene object the icons go under when IconParent is not set.
  static constexpr const char* kIconParentName = "Icon3DParent";
  // Added to the earning of a run that won a prize.
  static constexpr float kRewardBonus = 100.0f;
  // The plain choice is offered this long after the popup opens (game seconds).
  static constexpr double kGetDelay = 1.5;
  // The plain amount lands this long after the tap (game seconds).
  static constexpr double kGetPayDelay = 0.3;

  // --- Set in the template ---
  // The panel that pops in.
  engine::Handle<engine::RectTransform> PopupGroupRect;
  // A video for twice the amount; a video for three times (one of the two is shown).
  engine::Handle<engine::Button> ButtonDouble;
  engine::Handle<engine::Button> ButtonTriple;
  // The plain amount.
  engine::Handle<engine::Button> ButtonGet;
  engine::Handle<RichTextLocalization> TextMoney;
  engine::Handle<engine::Image> ImageNewBest;
  // Shows what the icon camera draws.
  engine::Handle<engine::RawImage> IconImage;
  // The caption under the icon.
  engine::Handle<RichTextLocalization> TextItemEarned;
  // The panel's title.
  engine::Handle<TextLocalization> TextTitle;

  // The title's text of each take-off grade, by eJumpEffect value (Fail, OK, Good,
  // Super); kDefaultTitle for a run without one.
  static constexpr std::array<const char*, 4> kTitleIDs = {"Earn_Title_Fail", "Earn_Title_OK", "Earn_Title_Good",
                                                           "Earn_Title_Super"};
  static constexpr const char* kDefaultTitle = "Earn_Title";
  static const char* TitleID(eJumpEffect grade);

  // --- Kept by the popup ---
  // The plain amount of the run shown.
  float Profit = 0.0f;
  // Not used.
  float random = 0.0f;
  // This popup offers ×3 (else ×2); turns over on every Hide.
  bool IsTriple = false;
  // The icon instance (from the object pool), none before the first.
  engine::Handle<engine::GameObject> IconModel;
  // Where the icons go; the scene object named "Icon3DParent" when not set.
  engine::Handle<engine::Transform> IconParent;

  // The queue's action: makes the popup (once) and shows it with the distance, the
  // reward key and the take-off grade of the arguments (0, "" and no grade for those
  // missing).
  static void PopShow(const std::optional<UIArguments>& arguments);

  // Shows the earning of a run of score metres that won rewardID ("" for nothing),
  // titled after its take-off grade.
  void Show(float score, std::string rewardID, std::optional<eJumpEffect> grade = std::nullopt);
  // Shows an earning of nothing.
  void Show() override;
  // The base hide; the next popup offers the other multiplier; the run is counted, the
  // popup leaves the queue, the dog and the game go home, the upgrade panel chooses its
  // free offer and the icon camera goes off.
  void Hide() override;
  // The back key takes the plain amount once it is offered; before that it does nothing
  // (closing without paying would lose the run's earning).
  void EscapeDo() override;

  // The plain choice: the sound, the buttons off, and kGetPayDelay later the money and Hide.
  void DoGet();
  // The video choice (both video buttons): asks for a rewarded video whose watched close
  // grants the multiplied amount; in the development host it grants at once. The buttons
  // stay usable: when no video comes, the player can still take the plain amount.
  void DoDouble();
  // The grant after a watched video: Profit × 2 or × 3 (by IsTriple), then Hide at once.
  void AdsAfterCall();
  // Puts the icon of the prize (or the coin) under IconParent on the icon layer and
  // sets the caption; asynchronous.
  void SetIcon(std::string rewardID);

  // The amount the plain choice pays: floor(Profit).
  int64_t PlainAmount() const;
  // The amount the video choice pays: floor(Profit × multiplier), the product in single precision.
  int64_t VideoAmount() const;

 protected:
  void Start() override;

 private:
  static engine::Task<void> PopShowRoutine(float earn, std::string itemID, std::optional<eJumpEffect> grade);
  static engine::Task<void> OfferGetLater(engine::Handle<PopupEarn> self, uint64_t showing);
  static engine::Task<void> PayPlainLater(engine::Handle<PopupEarn> self, uint64_t showing);
  static engine::Task<void> SetIconRoutine(engine::Handle<PopupEarn> self, std::string rewardID, uint64_t request);
  static engine::Task<void> SetBadgeSprite(engine::Handle<PopupEarn> self);

  void SetButtonsInteractable(bool interactable);
  // Adds whole coins to the balance.
  static void AddMoney(int64_t amount);

  // Counts the showings, so that a timer of an earlier one does nothing.
  uint64_t showing_ = 0;
  // The current showing has paid (a second grant is refused).
  bool paid_ = false;
  // Counts the icon requests, so that a slower earlier one gives its icon back.
  uint64_t iconRequest_ = 0;
};

}  // namespace game
