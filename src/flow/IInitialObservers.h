#pragma once
// The start-up notification: the game scene's controller tells whoever waits for it
// (the boot screen) that its start-up has ended.
namespace game {

class IInitialObserver {
 public:
  virtual ~IInitialObserver() = default;
  virtual void OnInitialEnd() = 0;
};

class IInitialSubject {
 public:
  virtual ~IInitialSubject() = default;
  // Adds the observer unless it is registered already.
  virtual void RegisterInitial(IInitialObserver* observer) = 0;
  // OnInitialEnd on every registered observer, in registration order; they stay registered.
  virtual void NotifyInitialEnd() = 0;
};

}  // namespace game
