#pragma once
// The two observer pairs of the popup layer.
//
// UI open: the popup station tells its observers whether any popup is up (or queued to
// come up), so that the game can stop taking touches meanwhile.
// UI controlling: the tutorial tells the popup queue while it holds the screen, so that
// no queued popup comes up over a tutorial step.
//
// Subjects keep their observers in registration order, add one only once, and notify
// them in that order. They hold plain pointers: an observer unregisters before it goes.
namespace game {

class IUIOpenObserver {
 public:
  virtual ~IUIOpenObserver() = default;
  virtual void SwitchObserver(bool haveAnyPopupOpen) = 0;
};

class IUIOpenSubject {
 public:
  virtual ~IUIOpenSubject() = default;
  virtual void RegisterUIOpen(IUIOpenObserver* observer) = 0;
  virtual void UnRegisterUIOpen(IUIOpenObserver* observer) = 0;
  virtual void NotifyUIOpen(bool haveAnyPopupOpen) = 0;
};

class IUIControllingObserver {
 public:
  virtual ~IUIControllingObserver() = default;
  virtual void ControllingObserver(bool controlling) = 0;
};

class IUIControllingSubject {
 public:
  virtual ~IUIControllingSubject() = default;
  virtual void RegisterUIControlling(IUIControllingObserver* observer) = 0;
  virtual void UnRegisterUIControlling(IUIControllingObserver* observer) = 0;
  virtual void NotifyUIControlling(bool controlling) = 0;
};

}  // namespace game
