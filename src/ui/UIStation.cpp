/*
 * Holds the canvas that popups are built under, answers which of them exist or are open, and tells
 * observers about it. Requests to show a popup go through AddToLine to the line-up object, and
 * InstantiatePopup puts a loaded template under the visible layer. Popups are reached through
 * handles, so one that was destroyed elsewhere reads as absent. Awake has to run first, because it
 * sets the layers and makes the line-up.
 */
#include "ui/UIStation.h"

#include <algorithm>

namespace game {

using engine::GameObject;
using engine::Handle;
using engine::RectTransform;
using engine::Transform;

// Falls back to a search when no Awake has set the handle or the station it named is gone. The
// search result is not stored, and it can be null.
UIStation* UIStation::Current() {
  if (UIStation* live = current_->Get()) return live;
  return engine::FindObjectOfType<UIStation>();
}

void UIStation::Awake() {
  current_ = Handle<UIStation>(this);
  SetInstance(this);
  RectTransform* root = GetComponent<RectTransform>();
  // Assigned even when null: InstantiatePopup and HaveAnyPopupOpen check the layer before they use
  // it.
  enableCanvas = root;
  if (root) {
    disableCanvas = Find<RectTransform>(root, "Disable");
  } else {
    disableCanvas = nullptr;
    engine::Log::Error("UIStation on {0} has no RectTransform: popups cannot be shown", gameObject().name);
  }
  canvasScaler = GetComponent<engine::CanvasScaler>();
  // The scaler is looked up before this, so an UpdateDPI sent during the registration would
  // already find it.
  DpiSystem::Instance().Register(this);
  uiLineUp = std::make_unique<UiLineUp>(Handle<UIStation>(this));
}

void UIStation::OnDestroy() {
  if (DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
  uiLineUp.reset();
}

// The type and the root's name serve only the error line; a missing root and a missing child log
// different texts, and both give null.
Transform* UIStation::Child(Transform* root, std::string_view path, std::string_view type, std::string_view rootName) {
  if (!root) {
    engine::Log::Error("Find<{0}> {1} is null", type, rootName);
    return nullptr;
  }
  Transform* child = root->Find(path);
  if (!child) engine::Log::Error("{0} is null", path);
  return child;
}

GameObject* UIStation::InstantiatePopup(const std::shared_ptr<engine::Prefab>& prefab, const std::string& templateName) {
  if (!prefab) {
    // The asset store has written why; this says what it costs.
    engine::Log::Warning("UIStation: the popup template {0} did not load; the popup is not shown",
                       ResourceStation::Address(eBundle::UI, templateName, sFileExtension::Template));
    return nullptr;
  }
  RectTransform* root = enableCanvas->Get();
  if (!root) {
    engine::Log::Error("UIStation: no popup layer to put {0} in", templateName);
    return nullptr;
  }
  // Instantiate writes its own error line when the instance cannot be built.
  return prefab->Instantiate(&root->transform());
}

engine::Task<Handle<GameObject>> UIStation::LoadElement(std::string templateName, Handle<Transform> parent) {
  return ResourceStation::LoadInstance(eBundle::Element, std::move(templateName), sFileExtension::Template, parent);
}

bool UIStation::IsExist(eUI id) {
  const auto it = collection->find(id);
  // An entry can outlive its popup; its handle then yields null, which counts as not existing.
  return it != collection->end() && it->second.Get() != nullptr;
}

bool UIStation::IsOpen(eUI id) {
  const auto it = collection->find(id);
  const GUIBase* popup = it == collection->end() ? nullptr : it->second.Get();
  return popup && popup->IsOpen();
}

void UIStation::Hide(eUI id) {
  const auto it = collection->find(id);
  GUIBase* popup = it == collection->end() ? nullptr : it->second.Get();
  if (!popup) return;
  // An open popup closes through its own Hide, while one that is built but not open has its
  // waiting action taken out of the line.
  if (popup->IsOpen()) {
    popup->Hide();
  } else if (UIStation* station = Current()) {
    station->RemoveAction(id);
  }
}

bool UIStation::HaveAnyPopupOpen() {
  const RectTransform* visible = enableCanvas->Get();
  // The "Disable" layer is looked up under this same root and counts as one child, so a popup is
  // up only from the second child on: 1 gives false, 2 gives true.
  return visible && visible->transform().childCount() > 1;
}

void UIStation::AddToLine(eUI id, UIAction action, std::optional<UIArguments> arguments) {
  // Without a line-up, before Awake and after OnDestroy, the request is dropped silently.
  if (uiLineUp) uiLineUp->AddToLine(id, std::move(action), std::move(arguments));
}

void UIStation::RemoveAction(eUI id) {
  if (uiLineUp) uiLineUp->RemoveAction(id);
}

bool UIStation::IsLiningUp(eUI id) const { return uiLineUp && uiLineUp->IsLiningUp(id); }

void UIStation::RegisterUIOpen(IUIOpenObserver* o) {
  if (!o) return;
  if (std::find(observer.begin(), observer.end(), o) == observer.end()) observer.push_back(o);
  // A new observer learns the present state at once. The call goes to the whole list, so observers
  // registered earlier are told again and must bear hearing the same value twice.
  NotifyUIOpen(HaveAnyPopupOpen());
}

void UIStation::UnRegisterUIOpen(IUIOpenObserver* o) { std::erase(observer, o); }

void UIStation::NotifyUIOpen(bool haveAnyPopupOpen) {
  // A copy: an observer may register or unregister while it is told; one that was
  // unregistered meanwhile is not told.
  const std::vector<IUIOpenObserver*> observers = observer;
  for (IUIOpenObserver* o : observers) {
    if (std::find(observer.begin(), observer.end(), o) != observer.end()) o->SwitchObserver(haveAnyPopupOpen);
  }
}

// Gives the call to one popup at most, the topmost open one, and returns whether there was one to
// take it.
bool UIStation::EscapeDo() {
  // Hierarchy order puts the topmost popup last (Show makes it the last child).
  const std::vector<GUIBase*> popups = gameObject().GetComponentsInChildren<GUIBase>(true);
  for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
    // Closed popups are stepped over, so one lying last in the hierarchy does not swallow the
    // call.
    if (!(*it)->IsOpen()) continue;
    (*it)->EscapeDo();
    return true;
  }
  return false;
}

void UIStation::UpdateDPI(DpiValue value) {
  if (engine::CanvasScaler* scaler = canvasScaler.Get()) {
    scaler->referenceResolution = value.Resolutions;
  } else {
    engine::Log::Error("UIStation on {0} has no CanvasScaler for the aspect class", gameObject().name);
  }
}

}  // namespace game
