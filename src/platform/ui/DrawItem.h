#pragma once
// What the renderer draws of the UI: plain data in screen pixels, back to front.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Texture.h"

namespace platform::ui {

// How much of an image shows. Horizontal fills grow from Left or Right, vertical ones from
// Bottom or Top; a radial fill sweeps around the centre starting at the origin's edge.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right, Bottom, Top };

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct ImageFill {
  FillMethod method = FillMethod::None;
  float amount = 1;
  FillOrigin origin = FillOrigin::Left;
  bool clockwise = true;
  bool operator==(const ImageFill&) const = default;
};

struct DrawItem {
  enum class Kind { Rect, Image, Text };
  Kind kind = Kind::Rect;
  ScreenRect rect;
  Color color;                 // alpha already multiplied by every panel group above
  const void* source = nullptr;  // the component it came from, for tests and debugging
  // Rect and Image.
  std::string sprite;          // Image only
  // Image only: a run-time texture drawn instead of the sprite, and the part of it shown
  // (x, y, width, height as shares of the texture, from its top-left corner).
  std::shared_ptr<const Texture> texture;
  ScreenRect textureRect{0, 0, 1, 1};
  ImageFill fill;
  float rotation = 0;          // Image only: degrees clockwise on screen about the centre
  // Text.
  std::string text;
  float fontSize = 0;          // screen pixels
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool bold = false;
};

// A component that draws something of its own besides the object's Image and Text (the
// joystick's knob). Called in draw order with the object's screen rectangle.
class DrawContributor {
 public:
  virtual ~DrawContributor() = default;
  virtual void appendDraw(std::vector<DrawItem>& out, const ScreenRect& rect, Vec2 scale, float alpha) const = 0;
};

inline Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::FillMethod> {
  static constexpr std::array<std::pair<const char*, int>, 4> values{
      {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}}};
};
template <>
struct platform::EnumNames<platform::ui::FillOrigin> {
  static constexpr std::array<std::pair<const char*, int>, 4> values{
      {{"Left", 0}, {"Right", 1}, {"Bottom", 2}, {"Top", 3}}};
};
template <>
struct platform::EnumNames<platform::ui::TextAlignment> {
  static constexpr std::array<std::pair<const char*, int>, 9> values{{{"UpperLeft", 0},
                                                                      {"UpperCenter", 1},
                                                                      {"UpperRight", 2},
                                                                      {"MiddleLeft", 3},
                                                                      {"MiddleCenter", 4},
                                                                      {"MiddleRight", 5},
                                                                      {"LowerLeft", 6},
                                                                      {"LowerCenter", 7},
                                                                      {"LowerRight", 8}}};
};
