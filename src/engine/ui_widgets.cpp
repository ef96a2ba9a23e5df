// Text, image and slider: their rules and their registration.
#include "engine/property_field.h"
#include "platform/ui.h"

namespace dt {

namespace {

// NaN fails every comparison; sending it to the low end keeps the promised range.
float clampTo(float v, float low, float high) { return v > high ? high : (v >= low ? v : low); }

// Size, colour and alignment are bound straight to their members, while the text is paired with
// its setter, so a write through that field runs setText.
const PropertyRegistration<UIText> textRegistration("UIText", [](TypeBuilder<UIText>& t,
                                                                 std::vector<FieldInfo>& fields) {
  t.field("fontSize", &UIText::fontSize)
      .field("color", &UIText::color)
      .field("alignment", &UIText::alignment);
  fields.push_back(propertyField<UIText>("text", &UIText::text, &UIText::setText));
});

const PropertyRegistration<UIImage> imageRegistration(
    "UIImage", [](TypeBuilder<UIImage>& t, std::vector<FieldInfo>& fields) {
      t.field("color", &UIImage::color).field("fillMethod", &UIImage::fillMethod);
      fields.push_back(propertyField<UIImage>("sprite", &UIImage::sprite, &UIImage::setSprite));
      // Paired with the setter so that an amount given as data is held to 0..1 as well.
      fields.push_back(
          propertyField<UIImage>("fillAmount", &UIImage::fillAmount, &UIImage::setFillAmount));
    });

const PropertyRegistration<UISlider> sliderRegistration(
    "UISlider", [](TypeBuilder<UISlider>&, std::vector<FieldInfo>& fields) {
      fields.push_back(propertyField<UISlider>("min", &UISlider::minValue, &UISlider::setMinValue));
      fields.push_back(propertyField<UISlider>("max", &UISlider::maxValue, &UISlider::setMaxValue));
      fields.push_back(propertyField<UISlider>("value", &UISlider::value, &UISlider::setValue));
    });

}  // namespace

void UIImage::setFillAmount(float amount) { fillAmount_ = clampTo(amount, 0, 1); }

// Clamps to the range held at this moment: in a range of 0 to 1, a 50 is stored as 1, and raising
// the maximum to 100 afterwards does not bring it back.
void UISlider::setValue(float value) { value_ = clampTo(value, min_, max_); }

// The bound set last wins and pushes the other along: with 0 to 10 and value 5, a minimum of 20
// makes all three 20.
void UISlider::setMinValue(float min) {
  min_ = min;
  if (max_ < min_) max_ = min_;
  setValue(value_);
}

void UISlider::setMaxValue(float max) {
  max_ = max;
  if (min_ > max_) min_ = max_;
  // Runs once both bounds are settled, since the stored value may now lie above the new maximum.
  setValue(value_);
}

}  // namespace dt
