#pragma once
// Which image shows a button. A button's look is normally the image on its own entity. Where code
// swaps a button's picture (the view button's two icons, the change-weapon button's gun or
// grenade), the picture sits on a child, so that the button and every name bound to it stay put
// while the sprite changes; such a child, when it covers the whole button, is the button's look.
// The window paints a plain plate only for a button that has no look at all, and a look darkens
// while its button shows pressed (UIButton::showsPressed) and fades while it takes no input,
// wherever the image sits.
#include "platform/math.h"

namespace dt {

class Entity;
class UIButton;
class UIImage;

/// The image that shows `button`'s entity on a screen `screenSize` pixels across: the image on
/// the entity itself, else the first active, enabled image on one of its children whose
/// rectangle covers the entity's own; nullptr when there is neither.
const UIImage* buttonLook(const Entity& button, Vec2 screenSize);

/// The button that `image` shows: the button on the image's own entity, else the one on its
/// parent when the image is that button's look; nullptr for an image that shows no button.
const UIButton* buttonShownBy(const UIImage& image, Vec2 screenSize);

}  // namespace dt
