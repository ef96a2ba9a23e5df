#include "app/ui_renderer.h"

#include <imgui.h>

#include <cstdint>
#include <string_view>

#include "engine/button_look.h"
#include "engine/image_fill.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt::app {

namespace {

// A held (or just tapped) button darkens, one that takes no input fades, as players expect of a
// touch screen.
constexpr float kPressedShade = 0.7f;
constexpr float kDisabledFade = 0.5f;
// What a button with no image to show it, and a slider, are painted with.
constexpr Color kButtonPlate{0.22f, 0.24f, 0.32f, 0.92f};
constexpr Color kSliderTrack{0.06f, 0.06f, 0.09f, 0.75f};
constexpr Color kSliderFill{0.86f, 0.30f, 0.22f, 1.0f};
// The world's notice: a line on a dark plate near the top, over every widget.
constexpr Color kNoticePlate{0.05f, 0.05f, 0.07f, 0.85f};
constexpr Color kNoticeText{1.0f, 0.92f, 0.75f, 1.0f};
constexpr float kNoticeFontSize = 26.0f;  // at the reference screen, as UIText sizes are

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

ImU32 packed(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImTextureID textureId(GLuint texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

// The look that `button` (if any) gives to what is drawn for it.
Color buttonTint(const UIButton* button, Color c) {
  if (!button) return c;
  if (button->showsPressed())
    c = {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
  if (!button->interactable) c.a *= kDisabledFade;
  return c;
}

// A fan of points (see image_fill.h) with the texture mapped once over `rect`.
void paintFan(ImDrawList& list, ImTextureID texture, const std::vector<Vec2>& fan,
              const ScreenRect& rect, Color color) {
  if (fan.size() < 3 || rect.size.x <= 0 || rect.size.y <= 0) return;
  const ImU32 col = packed(color);
  list.PushTextureID(texture);
  const int vertices = static_cast<int>(fan.size());
  const int indices = (vertices - 2) * 3;
  list.PrimReserve(indices, vertices);
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (Vec2 p : fan) {
    const Vec2 uv{(p.x - rect.min.x) / rect.size.x, (p.y - rect.min.y) / rect.size.y};
    list.PrimWriteVtx(im(p), im(uv), col);
  }
  for (int i = 1; i + 1 < vertices; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
  list.PopTextureID();
}

struct TextLine {
  const char* begin;
  const char* end;
  float width;
};

// Paragraphs split at newlines, each wrapped at the rectangle's width.
std::vector<TextLine> layoutLines(ImFont& font, float size, std::string_view text, float width) {
  std::vector<TextLine> lines;
  const float scale = size / font.FontSize;
  std::size_t start = 0;
  for (;;) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
    const char* line = text.data() + start;
    const char* const paragraphEnd = text.data() + stop;
    do {
      const char* wrap =
          width > 0 ? font.CalcWordWrapPositionA(scale, line, paragraphEnd, width) : paragraphEnd;
      if (wrap == line && line < paragraphEnd) ++wrap;  // a word wider than the box: break it
      const char* trimmed = wrap;
      while (trimmed > line && trimmed[-1] == ' ') --trimmed;
      lines.push_back({line, trimmed, font.CalcTextSizeA(size, FLT_MAX, 0, line, trimmed).x});
      line = wrap;
      while (line < paragraphEnd && *line == ' ') ++line;
    } while (line < paragraphEnd);
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

void paintText(ImDrawList& list, const UiFonts& fonts, const UIText& text, const ScreenRect& rect,
               float scale) {
  if (text.text().empty()) return;
  const float size = text.fontSize * scale;
  ImFont* font = fonts.pick(size);
  if (!font || size <= 0) return;
  const std::vector<TextLine> lines = layoutLines(*font, size, text.text(), rect.size.x);
  const float height = size * static_cast<float>(lines.size());
  // Column and row of the alignment: 0 start, 1 middle, 2 end.
  const int a = static_cast<int>(text.alignment);
  const int column = a % 3, row = a / 3;
  float y = rect.min.y + (rect.size.y - height) * 0.5f * static_cast<float>(row);
  const ImU32 col = packed(text.color);
  for (const TextLine& line : lines) {
    const float x = rect.min.x + (rect.size.x - line.width) * 0.5f * static_cast<float>(column);
    list.AddText(font, size, ImVec2(x, y), col, line.begin, line.end);
    y += size;
  }
}

void paintNotice(ImDrawList& list, const UiFonts& fonts, std::string_view text, Vec2 screenSize,
                 float scale) {
  const float size = kNoticeFontSize * scale;
  ImFont* font = fonts.pick(size);
  if (!font || text.empty()) return;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end);
  const float pad = size * 0.5f;
  const ImVec2 at{(screenSize.x - extent.x) * 0.5f, screenSize.y * 0.08f};
  list.AddRectFilled(ImVec2(at.x - pad, at.y - pad * 0.6f),
                     ImVec2(at.x + extent.x + pad, at.y + extent.y + pad * 0.6f),
                     packed(kNoticePlate), pad * 0.5f);
  list.AddText(font, size, at, packed(kNoticeText), begin, end);
}

}  // namespace

void UiRenderer::draw(World& world, const ScreenRect& viewport, ImDrawList& list) {
  // Painted as if the viewport were the whole screen, clipped to it, then moved onto it: one
  // shift of the vertices and clip rectangles keeps every widget's code free of the letterbox.
  // The clip rectangle starts a draw command of its own, so every command from it on is ours.
  list.PushClipRect(ImVec2(0, 0), im(viewport.size), false);
  const int firstCommand = list.CmdBuffer.Size - 1;
  const int firstVertex = list.VtxBuffer.Size;
  paint(world, viewport.size, list);
  const ImVec2 shift = im(viewport.min);
  for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
    list.VtxBuffer[i].pos.x += shift.x;
    list.VtxBuffer[i].pos.y += shift.y;
  }
  for (int i = firstCommand; i < list.CmdBuffer.Size; ++i) {
    ImVec4& clip = list.CmdBuffer[i].ClipRect;
    clip = ImVec4(clip.x + shift.x, clip.y + shift.y, clip.z + shift.x, clip.w + shift.y);
  }
  list.PopClipRect();
}

void UiRenderer::paint(World& world, Vec2 screenSize, ImDrawList& list) {
  const float scale = uiScale(screenSize);
  // A shown dialog hides the widgets of play (the crosshair, the ring, the round's buttons).
  const bool dialogShown = topDialog(world) != nullptr;
  for (Component* c : world.components()) {
    if (!c->isActiveAndEnabled()) continue;
    const Entity& e = c->entity();
    if (dialogShown && hiddenUnderDialog(e)) continue;
    if (auto* image = dynamic_cast<const UIImage*>(c)) {
      const std::optional<ScreenRect> rect = uiScreenRect(e, screenSize);
      if (!rect) continue;
      const GLuint sprite = textures_.get(image->sprite().name);
      paintFan(list, textureId(sprite ? sprite : textures_.white()),
               imageFillFan(*rect, image->fillMethod, image->fillAmount()), *rect,
               buttonTint(buttonShownBy(*image, screenSize), image->color));
    } else if (auto* text = dynamic_cast<const UIText*>(c)) {
      if (const std::optional<ScreenRect> rect = uiScreenRect(e, screenSize)) {
        paintText(list, fonts_, *text, *rect, scale);
      }
    } else if (auto* slider = dynamic_cast<const UISlider*>(c)) {
      const std::optional<ScreenRect> rect = uiScreenRect(e, screenSize);
      if (!rect) continue;
      const float range = slider->maxValue() - slider->minValue();
      const float f = range > 0 ? (slider->value() - slider->minValue()) / range : 1.0f;
      const float rounding = 3 * scale;
      list.AddRectFilled(im(rect->min), im(rect->max()), packed(kSliderTrack), rounding);
      if (f > 0) {
        const Vec2 fillMax{rect->min.x + rect->size.x * f, rect->max().y};
        list.AddRectFilled(im(rect->min), im(fillMax), packed(kSliderFill), rounding);
      }
    } else if (auto* button = dynamic_cast<const UIButton*>(c)) {
      // A button whose picture is on a child is shown by that picture alone; a plate behind a
      // round icon would show as a square.
      if (buttonLook(e, screenSize)) continue;
      if (const std::optional<ScreenRect> rect = uiScreenRect(e, screenSize)) {
        list.AddRectFilled(im(rect->min), im(rect->max()), packed(buttonTint(button, kButtonPlate)),
                           6 * scale);
      }
    }
  }
  paintNotice(list, fonts_, world.notice(), screenSize, scale);
}

}  // namespace dt::app
