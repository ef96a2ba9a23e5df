#pragma once
// UI widgets as data: where an element sits on the screen, and the text, image, slider and button
// components that the game reads and writes. Drawing is the window's business; here are only the
// values it draws and the button behaviour that pointers reach.
//
// Layout. Every UI entity carries one UIRect. Its rectangle is placed inside the rectangle of the
// nearest ancestor that has a UIRect, or inside the screen when there is none:
//   anchor point = parent.min + anchor * parent.size            (anchor in 0..1, y down)
//   size         = rect.size * scale
//   min          = anchor point + offset * scale - pivot * size
// (a rectangle that stretches is the parent's rectangle itself), with
//   scale = min(screen width / 1280, screen height / 720).
// Offsets and sizes are reference pixels of the 1280 x 720 screen, and every screen holds at least
// that many: a 21:9 screen is 1280 x 720 and more across, a 4:3 one more down. Anchors follow the
// actual screen, so the spare room goes between widgets that hang from different edges (or the
// centre) and a layout that holds at 1280 x 720 holds on every screen from 4:3 to 21:9, as long as
// a widget left of (above) another never hangs from a point right of (below) that one's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/enum_codec.h"
#include "platform/field_codec.h"
#include "platform/math.h"

namespace dt {

class Entity;
class World;

/// The screen the layout is authored for.
inline constexpr Vec2 kUiReferenceScreen{1280, 720};

// ---- layout ----------------------------------------------------------------------------------

class UIRect : public Component {
 public:
  /// Point of the parent rectangle the element hangs from; (0, 0) top left, (1, 1) bottom right.
  Vec2 anchor{0.5f, 0.5f};
  /// Point of the element itself that sits on the anchor; (0, 0) top left, (1, 1) bottom right.
  Vec2 pivot{0.5f, 0.5f};
  /// Shift of the pivot from the anchor, reference pixels, y down.
  Vec2 offset;
  /// Reference pixels. [Limit: >= 0]
  Vec2 size{100, 100};
  /// Covers the parent rectangle whole, whatever its shape; anchor, pivot, offset and size are
  /// then not read. For backdrops, fades and loading screens.
  bool stretch = false;
};

/// A rectangle in actual screen pixels from the top left.
struct ScreenRect {
  Vec2 min;
  Vec2 size;

  Vec2 max() const { return min + size; }
  /// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
  /// widgets that touch never both claim the pixel between them.
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
};

/// Reference pixels to actual pixels: min(screen width / 1280, screen height / 720).
float uiScale(Vec2 screenSize);

/// Where `element` is on a screen of `screenSize` pixels; nothing when it has no UIRect.
std::optional<ScreenRect> uiScreenRect(const Entity& element, Vec2 screenSize);

// ---- text ------------------------------------------------------------------------------------

enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

inline constexpr EnumName<TextAlign> kTextAlignNames[] = {
    {TextAlign::TopLeft, "top-left"},        {TextAlign::Top, "top"},
    {TextAlign::TopRight, "top-right"},      {TextAlign::Left, "left"},
    {TextAlign::Center, "center"},           {TextAlign::Right, "right"},
    {TextAlign::BottomLeft, "bottom-left"},  {TextAlign::Bottom, "bottom"},
    {TextAlign::BottomRight, "bottom-right"}};

template <>
struct FieldCodec<TextAlign> : NamedEnumCodec<TextAlign, kTextAlignNames> {};

class UIText : public Component {
 public:
  /// Reference pixels. [Limit: > 0]
  float fontSize = 24;
  Color color;
  /// Where the text sits inside the element's rectangle.
  TextAlign alignment = TextAlign::Center;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

// ---- image -----------------------------------------------------------------------------------

/// How a filled image shows its fill amount; None draws the whole sprite whatever the amount.
enum class FillMethod { None, Horizontal, Vertical, Radial };

inline constexpr EnumName<FillMethod> kFillMethodNames[] = {{FillMethod::None, "none"},
                                                            {FillMethod::Horizontal, "horizontal"},
                                                            {FillMethod::Vertical, "vertical"},
                                                            {FillMethod::Radial, "radial"}};

template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod, kFillMethodNames> {};

class UIImage : public Component {
 public:
  /// Multiplies the sprite; an image with no sprite is a plain rectangle of this colour.
  Color color;
  FillMethod fillMethod = FillMethod::None;

  const Sprite& sprite() const { return sprite_; }
  void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  /// [Limit: 0 to 1]
  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1]; NaN counts as 0.
  void setFillAmount(float amount);

 private:
  Sprite sprite_;
  float fillAmount_ = 1;
};

// ---- slider ----------------------------------------------------------------------------------

class UISlider : public Component {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// Always within [minValue, maxValue].
  float value() const { return value_; }
  /// Clamped to the range; NaN counts as the minimum.
  void setValue(float value);
  /// A minimum above the maximum raises the maximum to it (and the other way round), so the
  /// range is never empty whatever order a scene file sets the two in.
  void setMinValue(float min);
  void setMaxValue(float max);

 private:
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
};

// ---- button ----------------------------------------------------------------------------------

/// One operation that a button runs: written "PATH TYPE.OP" or "PATH TYPE.OP INT" in a scene,
/// e.g. "Gameplay Gameplay.OnPauseClick". PATH may hold spaces; the last one or two words are the
/// operation and its argument. A binding is checked whole when it is read: the entity must exist
/// and carry a component of TYPE, which must have operation OP taking an int exactly when one is
/// given.
struct UIBinding {
  std::string typeName;
  std::string operation;
  std::optional<int> argument;

  /// Makes a checked binding in `out`; returns what is wrong, or an empty string.
  static std::string make(Entity* target, std::string typeName, std::string operation,
                          std::optional<int> argument, UIBinding& out);

  /// The entity whose component runs the operation; nullptr once it has been destroyed.
  Entity* target() const;
  /// Runs the operation; a target that is gone is a warning, never a crash.
  void run() const;

 private:
  friend struct FieldCodec<UIBinding>;
  // The target is remembered by world and id rather than by pointer: a binding can outlive its
  // target (a button kept through a scene load) and must then find it gone, not dangling.
  World* world_ = nullptr;
  std::uint64_t targetId_ = 0;
};

template <>
struct FieldCodec<UIBinding> {
  static std::string typeName() { return "binding"; }
  /// A binding whose target is gone is written as null.
  static Value encode(const UIBinding& b, const RefContext& refs);
  static std::string decode(const Value& v, UIBinding& out, const RefContext& refs);
  static void copy(const UIBinding& from, UIBinding& to, const CloneMap& map);
};

/// A button runs its press bindings when a pointer goes down on it, its release bindings when
/// that pointer goes up, and its click bindings when it goes up still over the button. Needs a
/// UIRect on its entity to be reached by pointers.
///
/// Every press is answered at once, whatever its bindings do and however long they take: the
/// button plays the shared click (playUiClick) and shows its pressed look while held and for
/// kUiPressLinger real seconds after, so a quick tap is seen too, on a paused game as well.
class UIButton : public Component {
 public:
  /// A button that is not interactable ignores pointers and refuses press and click.
  bool interactable = true;
  /// Plays the shared click on every press; off for a button whose own action plays a sound.
  bool clickSound = true;
  std::vector<UIBinding> onPress;
  std::vector<UIBinding> onRelease;
  std::vector<UIBinding> onClick;

  /// Ignored, with a warning, while the button is not active and interactable.
  void press();
  /// Always runs, so that every press gets its release even if the button was hidden meanwhile.
  void release();
  /// Ignored, with a warning, while the button is not active and interactable.
  void click();
  /// Some pointer (or a press() not yet released) holds the button down.
  bool isHeld() const { return holds_ > 0; }
  /// Drawn pressed: held, or let go less than kUiPressLinger real seconds ago.
  bool showsPressed() const;
  bool acceptsInput() const;

  void onFirstFrame() override;

 private:
  int holds_ = 0;
  // Real time of the last release of a hold; far in the past until then.
  float releasedAt_ = -1e9f;
};

/// How long a button still looks pressed after it is let go, real seconds.
inline constexpr float kUiPressLinger = 0.15f;
/// The root that plays the UI's sounds; kept through scene loads, so that a click that loads a
/// scene is still heard.
inline constexpr const char* kUiSoundName = "UISound";
/// Plays the click sound once on the UI's own source, made on first use.
void playUiClick(World& world);

// ---- dialogs ---------------------------------------------------------------------------------
//
// A dialog is a panel with a UIDialog on it. It is shown while that component is active and
// enabled (its entity and all its ancestors active), and a shown dialog is modal:
//   - it takes all pointer input: a pointer reaches only the buttons inside the dialog and those
//     drawn after it (a dialog opened over it, an ad); whatever was drawn before it is out of
//     reach wherever the pointer lands, inside the panel's rectangle or not;
//   - the widgets of play (a UIHideUnderDialog on them or an ancestor: the crosshair, the
//     auto-fire ring, the round's buttons, the move stick) are neither drawn nor reached;
//   - keys that stand for an on-screen button act only while a pointer could press it
//     (uiReachable), so a key never reaches a button a dialog covers.
// Drawing order is scene order (creation order), the order in which the renderer paints and the
// pointer routing looks for the topmost button.

class UIDialog : public Component {};

class UIHideUnderDialog : public Component {};

/// The dialog on top: the shown one drawn last; nullptr while none is shown.
const UIDialog* topDialog(World& world);
/// Whether a shown dialog hides `element`: it or an ancestor has a UIHideUnderDialog.
bool hiddenUnderDialog(const Entity& element);
/// Whether a pointer could press the button now: it accepts input, no dialog hides it, and it is
/// in the top dialog or drawn after it.
bool uiReachable(const UIButton& button);

}  // namespace dt
