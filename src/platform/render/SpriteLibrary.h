#pragma once
#include "platform/render/Image.h"
#include "platform/render/ResourceId.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::render {

class Renderer;

// How a sprite named in a scene looks, since the game ships no art: a small white picture
// drawn at the sprite's name (tinted by the widget's colour) and how it stretches to the
// widget's rectangle.
struct SpriteLook {
  enum class Stretch {
    Whole,      // the picture stretched over the rectangle
    NineSlice,  // corners kept square, edges and middle stretched (rounded buttons, panels)
  };
  Image image;
  Stretch stretch = Stretch::Whole;
  float border = 0;  // NineSlice: the corner's share of the picture's side
};

// Sprite looks by name, turned into textures of one renderer the first time each is drawn.
// Names are matched by what they contain, ignoring case:
//   blood, vignette, damage        a frame of colour darkest at the edges, clear in the middle
//   splash, menu, background       a backdrop that darkens towards the corners
//   joystick, ring                 a ring with a see-through middle
//   round, circle, knob, dot       a disc, lit from above
//   bar, slider, progress, health  a glossy strip
//   button, panel, frame, box      a rounded rectangle, lit from above
//   pistol / gun, rifle, weapon    a weapon silhouette
// Any other name draws a flat rectangle. Destroys its textures with it.
class SpriteLibrary {
 public:
  struct Sprite {
    TextureId texture;
    SpriteLook::Stretch stretch = SpriteLook::Stretch::Whole;
    float border = 0;
  };

  explicit SpriteLibrary(Renderer& renderer) : renderer_(renderer) {}
  ~SpriteLibrary();
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

  // The sprite for `name`, or null for a name drawn as a flat rectangle.
  const Sprite* find(const std::string& name);
  std::size_t textureCount() const;

  // The look for `name`, or nothing for a flat rectangle. Pure: no renderer involved.
  static std::optional<SpriteLook> look(std::string_view name);

 private:
  Renderer& renderer_;
  std::unordered_map<std::string, std::optional<Sprite>> sprites_;
};

}  // namespace platform::render
