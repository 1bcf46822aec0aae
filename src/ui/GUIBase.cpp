#include "ui/GUIBase.h"

#include <memory>
#include <string>
#include <vector>

#include "content/ResourceStation.h"
#include "platform/assets/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "services/MusicSystem.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::Handle;
using engine::RectTransform;

// The curve with its keys spread over [0, 1], as a tween reads its easing: the
// tween's elapsed fraction runs over the curve's whole time span.
AnimationCurve OverUnitTime(const AnimationCurve& curve) {
  const auto& keys = curve.keys();
  if (keys.size() < 2) return curve;
  const float start = keys.front().time;
  const float span = keys.back().time - start;
  if (span <= 0.0f || (start == 0.0f && span == 1.0f)) return curve;
  std::vector<engine::Keyframe> scaled = keys;
  for (engine::Keyframe& k : scaled) {
    k.time = (k.time - start) / span;
    k.inTangent *= span;
    k.outTangent *= span;
  }
  return AnimationCurve(std::move(scaled));
}

}  // namespace

void GUIBase::Awake() {
  thisRectTrans = GetComponent<RectTransform>();
  OnCreate();
}

bool GUIBase::IsOpen() const {
  const RectTransform* visible = enableCanvas.Get();
  return visible && transform().parent() == &visible->transform();
}

void GUIBase::Show() {
  if (RectTransform* visible = enableCanvas.Get()) {
    transform().SetParent(&visible->transform(), false);
    transform().SetAsLastSibling();
    // A popup that stays on top goes back over this one (the last child is drawn last
    // and takes the touches first).
    if (!StaysOnTop()) {
      // A copy: the moves reorder the children.
      const std::vector<engine::Transform*> children = visible->transform().Children();
      for (engine::Transform* child : children) {
        const GUIBase* popup = child->gameObject().GetComponent<GUIBase>();
        if (popup && popup != this && popup->StaysOnTop()) child->SetAsLastSibling();
      }
    }
  } else {
    engine::Log::Error("{0}: Show with no visible container (SetAbleCanvas was not called)", gameObject().name);
  }
  MusicSystem::SetVolumeDown(true);
}

void GUIBase::Hide() {
  if (RectTransform* hidden = disableCanvas.Get()) {
    transform().SetParent(&hidden->transform(), false);
  } else {
    engine::Log::Error("{0}: Hide with no hidden container (SetAbleCanvas was not called)", gameObject().name);
  }
  MusicSystem::SetVolumeDown(false);
}

void GUIBase::EscapeDo() { Hide(); }

void GUIBase::SetAbleCanvas(Handle<RectTransform> enable, Handle<RectTransform> disable) {
  enableCanvas = enable;
  disableCanvas = disable;
}

void GUIBase::ShowPopupScale(Handle<RectTransform> popup, std::function<void()> action) {
  RectTransform* rect = popup.Get();
  if (!rect) {
    engine::Log::Error("{0}: ShowPopupScale on a missing rectangle", gameObject().name);
    return;
  }
  // A pop-in still running from an earlier call would fight this one.
  scaleTween_.Kill();
  rect->transform().SetLocalScale(glm::vec3(0.0f));
  if (AnimationCurveScale) {
    StartScaleTween(*rect, std::move(action));
    return;
  }
  StartRoutine(PopIn(Handle<GUIBase>(this), popup, std::move(action)), "GUIBase.ShowPopupScale");
}

engine::Task<void> GUIBase::PopIn(Handle<GUIBase> self, Handle<RectTransform> popup, std::function<void()> action) {
  engine::Task<std::shared_ptr<engine::DataObject>> load = ResourceStation::LoadAsset<engine::DataObject>(
      eBundle::DataObject, kScaleCurveFile, sFileExtension::DataObject);
  const std::shared_ptr<engine::DataObject> data = co_await load;
  GUIBase* base = self.Get();
  RectTransform* rect = popup.Get();
  if (!base || !rect) co_return;
  if (!base->AnimationCurveScale) {
    if (data && !data->curve.empty()) {
      base->AnimationCurveScale = data->curve;
    } else {
      engine::Log::Error("{0}: no pop-in curve in {1}; the popup pops in without it", base->gameObject().name,
                         kScaleCurveFile);
    }
  }
  base->StartScaleTween(*rect, std::move(action));
}

void GUIBase::StartScaleTween(RectTransform& popup, std::function<void()> action) {
  scaleTween_.Kill();
  scaleTween_ = engine::Tweens::Scale(popup.transform(), glm::vec3(1.0f), kPopupScaleSeconds);
  // Real time: a popup opened over a frozen game (the pause popup sets time scale 0)
  // must still grow in.
  scaleTween_.SetUpdate(true);
  if (AnimationCurveScale) {
    scaleTween_.SetEase(OverUnitTime(*AnimationCurveScale));
  } else {
    scaleTween_.SetEase(engine::Ease::OutBack);
  }
  if (action) scaleTween_.OnComplete(std::move(action));
}

}  // namespace game
