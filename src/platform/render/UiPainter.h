#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Overlay.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiTextures.h"
#include "platform/ui/DrawItem.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::render {

class Font;
class Renderer;

// Turns the UI's draw list into overlay commands: rectangles, sprites by their look
// (SpriteLibrary) with tint and fill, and texts in DejaVu Sans (bold where asked) with a
// faint shadow under light text so it reads over the 3D view. Run-time textures (downloaded
// pictures) are drawn over the part of the widget they were given. `scale` maps the UI's screen
// pixels to the renderer's, for when the two sizes differ.
class UiPainter {
 public:
  // Loads the fonts; when they cannot be read, texts are left out and fontProblem() says why.
  explicit UiPainter(Renderer& renderer);
  ~UiPainter();

  void paint(const std::vector<ui::DrawItem>& items, glm::vec2 scale, Overlay& out);

  const std::string& fontProblem() const { return fontProblem_; }
  SpriteLibrary& sprites() { return sprites_; }
  UiTextures& textures() { return textures_; }

 private:
  void image(const ui::DrawItem& item, const Rect& rect, Overlay& out);
  void text(const ui::DrawItem& item, const Rect& rect, float scale, Overlay& out);

  SpriteLibrary sprites_;
  UiTextures textures_;
  std::shared_ptr<Font> regular_;
  std::shared_ptr<Font> bold_;
  std::string fontProblem_;
};

}  // namespace platform::render
