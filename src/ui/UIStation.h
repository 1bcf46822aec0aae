#pragma once
// The popup layer: a component on the root of the popup canvas (the template
// Assets/Templates/Element/PopupLayer.prefab). Its root rectangle is the visible
// container of the popups, its child "Disable" (an inactive object) the hidden one.
// Popups are made from their templates on first use, kept for the rest of the run in
// `collection` and moved between the two containers to show and hide them.
//
//   UIStation::Show<PopupPause>();                       // make (once) and show
//   UIStation::Instance()->AddToLine(eUI::Earn, action, UIArguments{distance});  // wait for its turn
//
// The popup operations are class-wide: the layer is one per game. The queue, the open
// observers and the scaler belong to the station instance.
#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/ResourceStation.h"
#include "platform/assets/Prefab.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeName.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/DpiSystem.h"
#include "ui/GUIBase.h"
#include "ui/IUIObservers.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class UIStation final : public engine::SingletonMono<UIStation>, public IUIOpenSubject, public IDpiObserver {
 public:
  // --- Class-wide ---
  // Every popup made so far, by id; an entry is added once and kept for the run (an
  // entry whose popup went with its scene reads as missing and is made again).
  inline static engine::ProcessStatic<std::map<eUI, engine::Handle<GUIBase>>> collection;
  // The station's root rectangle: open popups are its children.
  inline static engine::ProcessStatic<engine::Handle<engine::RectTransform>> enableCanvas;
  // The station root's child "Disable": hidden popups wait under it.
  inline static engine::ProcessStatic<engine::Handle<engine::RectTransform>> disableCanvas;

  // --- Instance ---
  engine::Handle<engine::CanvasScaler> canvasScaler;
  // The version the version label shows (set in the template).
  std::string AppVertion;
  std::unique_ptr<UiLineUp> uiLineUp;
  std::vector<IUIOpenObserver*> observer;

  // The live station, without making one when there is none (null then).
  static UIStation* Current();

  // The first id, in ascending order, that the class stands for; None when it declares none.
  template <class T>
  static eUI GetUIClassType();

  // The popup of class T: the one made before, else a new one from its template (a
  // child of the visible container, so open until its first Show or Hide). None, with
  // an error line, when the class has no id or its template does not make one.
  template <class T>
  static engine::Task<engine::Handle<T>> Canvas();
  // Canvas<T>, then its Show(); runs as a routine of the station.
  template <class T>
  static void Show();
  // A new instance of the UI template under the station's root, and its T. None when
  // the template does not load (the asset store writes why) or has no T on its root
  // (an error line).
  template <class T>
  static engine::Task<engine::Handle<T>> Load(std::string templateName);
  // A new instance of the Element template under parent (see ResourceStation::LoadInstance).
  static engine::Task<engine::Handle<engine::GameObject>> LoadElement(std::string templateName,
                                                                      engine::Handle<engine::Transform> parent);
  template <class T>
  static engine::Task<engine::Handle<T>> LoadElement(std::string templateName,
                                                     engine::Handle<engine::Transform> parent);

  static bool IsExist(eUI id);
  // Made and open.
  static bool IsOpen(eUI id);
  // Hides the popup when it is open; takes it out of the queue when it is made but not
  // open; does nothing for a popup never made.
  static void Hide(eUI id);
  // Any popup under the visible container (the hidden container is always there).
  static bool HaveAnyPopupOpen();

  // The queue (see UiLineUp.h).
  void AddToLine(eUI id, UIAction action, std::optional<UIArguments> arguments = std::nullopt);
  void RemoveAction(eUI id);
  bool IsLiningUp(eUI id) const;

  // IUIOpenSubject. Registering tells every observer the current HaveAnyPopupOpen.
  void RegisterUIOpen(IUIOpenObserver* observer) override;
  void UnRegisterUIOpen(IUIOpenObserver* observer) override;
  void NotifyUIOpen(bool haveAnyPopupOpen) override;

  // The back key: EscapeDo() of the topmost open popup. False when none is open.
  bool EscapeDo();

  // The T of the object at the path below root. None with an error line when root or
  // the object is missing; none without one when the object has no T.
  template <class T>
  static T* Find(engine::Transform* root, std::string_view path);
  template <class T>
  static T* Find(engine::RectTransform* root, std::string_view path);
  // Every T on an active object of the subtree of the object at the path.
  template <class T>
  static std::vector<T*> FindChildrens(engine::Transform* root, std::string_view path);
  template <class T>
  static std::vector<T*> FindChildrens(engine::RectTransform* root, std::string_view path);

  // IDpiObserver: the aspect class's reference resolution for the popup canvas.
  void UpdateDPI(DpiValue value) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  template <class T>
  static T* Held(eUI id);
  template <class T>
  static engine::Task<void> ShowRoutine();
  // The object at the path below root, with the error lines of Find.
  static engine::Transform* Child(engine::Transform* root, std::string_view path, std::string_view type,
                                  std::string_view rootName);
  // An instance of the template under the station's root; null with an error line.
  static engine::GameObject* InstantiatePopup(const std::shared_ptr<engine::Prefab>& prefab,
                                              const std::string& templateName);

  inline static engine::ProcessStatic<engine::Handle<UIStation>> current_;
};

// --- Template definitions ---

template <class T>
eUI UIStation::GetUIClassType() {
  aUIAttribute::Bind<T>();
  const auto type = std::type_index(typeid(T));
  for (eUI id : kPopupIds) {
    if (aUIAttribute::GetClassType(id) == type) return id;
  }
  return eUI::None;
}

template <class T>
T* UIStation::Held(eUI id) {
  const auto it = collection->find(id);
  return it == collection->end() ? nullptr : dynamic_cast<T*>(it->second.Get());
}

template <class T>
engine::Task<engine::Handle<T>> UIStation::Canvas() {
  static_assert(std::is_base_of_v<GUIBase, T>, "popups derive from GUIBase");
  const eUI id = GetUIClassType<T>();
  if (T* held = Held<T>(id)) co_return engine::Handle<T>(held);
  const std::optional<std::string_view> file = aUIAttribute::GetFileName(id);
  if (!file) {
    engine::Log::Error("UIStation.Canvas<{0}>: the class declares no popup id", engine::TypeName<T>());
    co_return engine::Handle<T>();
  }
  engine::Task<engine::Handle<T>> load = Load<T>(std::string(*file));
  const engine::Handle<T> loaded = co_await load;
  T* popup = loaded.Get();
  if (!popup) co_return engine::Handle<T>();
  // Another request for the same popup may have finished first: that one stays.
  if (T* held = Held<T>(id)) {
    engine::Destroy(&popup->gameObject());
    co_return engine::Handle<T>(held);
  }
  popup->SetAbleCanvas(enableCanvas, disableCanvas);
  collection->insert_or_assign(id, engine::Handle<GUIBase>(popup));
  co_return loaded;
}

template <class T>
engine::Task<void> UIStation::ShowRoutine() {
  engine::Task<engine::Handle<T>> canvas = Canvas<T>();
  const engine::Handle<T> popup = co_await canvas;
  if (T* p = popup.Get()) p->Show();
}

template <class T>
void UIStation::Show() {
  UIStation* station = Current();
  if (!station) {
    engine::Log::Error("UIStation.Show<{0}>: there is no popup station", engine::TypeName<T>());
    return;
  }
  station->StartRoutine(ShowRoutine<T>(), "UIStation.Show");
}

template <class T>
engine::Task<engine::Handle<T>> UIStation::Load(std::string templateName) {
  engine::Task<std::shared_ptr<engine::Prefab>> load =
      ResourceStation::LoadAsset(eBundle::UI, templateName, sFileExtension::Template);
  const std::shared_ptr<engine::Prefab> prefab = co_await load;
  engine::GameObject* go = InstantiatePopup(prefab, templateName);
  if (!go) co_return engine::Handle<T>();
  T* component = go->GetComponent<T>();
  if (!component) {
    engine::Log::Error("UIStation.Load<{0}>: the template {1} has no {0} on its root", engine::TypeName<T>(),
                       templateName);
    engine::Destroy(go);
  }
  co_return engine::Handle<T>(component);
}

template <class T>
engine::Task<engine::Handle<T>> UIStation::LoadElement(std::string templateName,
                                                       engine::Handle<engine::Transform> parent) {
  engine::Task<engine::Handle<engine::GameObject>> load = LoadElement(std::move(templateName), parent);
  const engine::Handle<engine::GameObject> go = co_await load;
  engine::GameObject* object = go.Get();
  co_return engine::Handle<T>(object ? object->GetComponent<T>() : nullptr);
}

template <class T>
T* UIStation::Find(engine::Transform* root, std::string_view path) {
  engine::Transform* child = Child(root, path, engine::TypeName<T>(), "root");
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

template <class T>
T* UIStation::Find(engine::RectTransform* root, std::string_view path) {
  engine::Transform* child = Child(root ? &root->transform() : nullptr, path, engine::TypeName<T>(), "rect");
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> UIStation::FindChildrens(engine::Transform* root, std::string_view path) {
  engine::Transform* child = Child(root, path, engine::TypeName<T>(), "root");
  return child ? child->gameObject().GetComponentsInChildren<T>(false) : std::vector<T*>();
}

template <class T>
std::vector<T*> UIStation::FindChildrens(engine::RectTransform* root, std::string_view path) {
  engine::Transform* child = Child(root ? &root->transform() : nullptr, path, engine::TypeName<T>(), "rect");
  return child ? child->gameObject().GetComponentsInChildren<T>(false) : std::vector<T*>();
}

}  // namespace game
