#pragma once
// Registers the UI components for template and scene files:
//   RectTransform {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}
//   Canvas {sortingOrder}   CanvasScaler {referenceResolution, matchWidthOrHeight}
//   CanvasGroup {alpha, interactable, blocksRaycasts}
//   Image {color, raycastTarget, sprite ("UIAtlas/Panel"), imageType (0 simple, 1 sliced,
//          2 filled), fillMethod (0 horizontal, 1 vertical, 2 radial), fillOrigin,
//          fillAmount, preserveAspect}
//   RawImage {color, raycastTarget, uvRect}
//   Text {text, font (an address: "Assets/Font/Baloo-Regular.ttf"), fontSize, color,
//         raycastTarget, alignment (0..8: upper left .. lower right), horizontalOverflow
//         (0 wrap, 1 overflow), verticalOverflow (0 truncate, 1 overflow), lineSpacing,
//         bestFit, minSize, outlineWidth (canvas units, 0 none), outlineColor}
//   Button {interactable, targetGraphic (a path), normalColor, pressedColor,
//           disabledColor, pressedSprite, disabledSprite ("UIAtlas/...")}
//   TouchRelay {}
// Components derived from Text register the Text fields too with RegisterTextFields.
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace engine {

void RegisterUIComponents();

template <class T>
void RegisterTextFields(ComponentRegistry::Registration<T>& r) {
  static_assert(std::is_base_of_v<Text, T>);
  Text::AddFields(r);
}

template <class Registration>
void Text::AddFields(Registration& r) {
  using T = typename Registration::Type;
  r.template Field<Color>("color", static_cast<Color T::*>(&Graphic::color))
      .template Field<bool>("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget))
      .template Field<std::string>("text", static_cast<std::string T::*>(&Text::text_))
      .template Field<std::string>("font", static_cast<std::string T::*>(&Text::fontAddress_))
      .template Field<float>("fontSize", static_cast<float T::*>(&Text::fontSize_))
      .template Field<TextAnchor>("alignment", static_cast<TextAnchor T::*>(&Text::alignment_))
      .template Field<HorizontalWrap>("horizontalOverflow", static_cast<HorizontalWrap T::*>(&Text::horizontal_))
      .template Field<VerticalWrap>("verticalOverflow", static_cast<VerticalWrap T::*>(&Text::vertical_))
      .template Field<float>("lineSpacing", static_cast<float T::*>(&Text::lineSpacing_))
      .template Field<bool>("bestFit", static_cast<bool T::*>(&Text::bestFit_))
      .template Field<float>("minSize", static_cast<float T::*>(&Text::minSize_))
      .template Field<float>("outlineWidth", static_cast<float T::*>(&Text::outlineWidth_))
      .template Field<Color>("outlineColor", static_cast<Color T::*>(&Text::outlineColor_));
}

}  // namespace engine
