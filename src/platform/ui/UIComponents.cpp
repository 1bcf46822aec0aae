/*
 * Ties the component names and field keys used in template and scene files to C++ types and their
 * members, through the shared ComponentRegistry. Each Register call names a type, and the Field
 * calls chained to it pair a key with a member pointer. The keys are the file format: renaming a
 * member is harmless to files, while changing a string breaks those that use it.
 */
#include "platform/ui/UIComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void RegisterUIComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
  registry.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
  registry.Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  // Field<Color> and Field<bool> name the value type because a pointer to an inherited member has
  // the base class's type, not Image's. Keys may differ from members: "sprite" sets
  // spriteReference_.
  registry.Register<Image>("Image")
      .Field<Color>("color", &Image::color)
      .Field<bool>("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::spriteReference_)
      .Field("imageType", &Image::type_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("preserveAspect", &Image::preserveAspect_);
  registry.Register<RawImage>("RawImage")
      .Field<Color>("color", &RawImage::color)
      .Field<bool>("raycastTarget", &RawImage::raycastTarget)
      .Field("uvRect", &RawImage::uvRect_);
  // Held in a variable because RegisterTextFields takes a non-const reference; components derived
  // from Text share that helper, so a field added there reaches them too.
  auto text = registry.Register<Text>("Text");
  RegisterTextFields(text);
  registry.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("pressedSprite", &Button::pressedSpriteReference_)
      .Field("disabledSprite", &Button::disabledSpriteReference_);
  // No fields to set, but files can name only registered types.
  registry.Register<TouchRelay>("TouchRelay");
}

}  // namespace engine
