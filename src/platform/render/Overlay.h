#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Rect.h"
#include "platform/render/ResourceId.h"
#include "platform/render/TextLayout.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::render {

class Font;

// How much of an image shows: amount 0..1 of it, revealed from `origin`. Horizontal fills
// grow from Left or Right, vertical ones from Bottom or Top (other origins mean Left and
// Bottom); a radial fill sweeps around the centre starting from the origin's edge, clockwise
// on screen or against it.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right, Bottom, Top };
struct ImageFill {
  FillMethod method = FillMethod::None;
  float amount = 1;
  FillOrigin origin = FillOrigin::Left;
  bool clockwise = true;
};

// A rectangle in screen pixels, flat colour or a texture multiplied by `color`. `uv` picks
// the part of the texture to show, (0, 0) being its top-left corner.
struct OverlayQuad {
  Rect rect;
  glm::vec4 color{1};
  TextureId texture;  // none: a flat rectangle
  Rect uv{0, 0, 1, 1};
  ImageFill fill;
  float rotation = 0;  // degrees clockwise on screen, about the rectangle's centre
};

struct OverlayText {
  std::shared_ptr<Font> font;
  std::string text;
  Rect box;
  TextStyle style;
  glm::vec4 color{1};
};

using OverlayCommand = std::variant<OverlayQuad, OverlayText>;

// The 2D layer drawn over the 3D view, in the order the commands were added (later on top),
// with alpha blending. Coordinates are screen pixels from the top-left corner.
class Overlay {
 public:
  void rect(const Rect& rect, const glm::vec4& color);
  void image(const Rect& rect, TextureId texture, const glm::vec4& tint = glm::vec4(1),
             const ImageFill& fill = {}, const Rect& uv = {0, 0, 1, 1}, float rotation = 0);
  void text(std::shared_ptr<Font> font, std::string text, const Rect& box, const TextStyle& style,
            const glm::vec4& color = glm::vec4(1));
  void add(OverlayCommand command) { commands_.push_back(std::move(command)); }

  const std::vector<OverlayCommand>& commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }
  bool empty() const { return commands_.empty(); }
  void clear() { commands_.clear(); }

  // The last command that hides everything under it: an opaque quad over the whole of
  // `screen`, unturned and unfilled, flat or with a texture that `opaqueTexture` knows to
  // have no transparent pixel. The 3D view and every command before it need not be drawn.
  std::optional<std::size_t> lastCover(const Rect& screen,
                                        const std::function<bool(TextureId)>& opaqueTexture) const;

 private:
  std::vector<OverlayCommand> commands_;
};

}  // namespace platform::render
