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
// Names are matched by what they contain, ignoring case, the first row that fits winning (so
// "button_round" is a disc and "gun_shotgun" a shotgun, not the generic rifle):
//   blood, vignette, damage        a frame of colour darkest at the edges, clear in the middle
//   splash, menu, background       a backdrop that darkens towards the corners
//   arrow, chevron, pointer        a chevron pointing up (turn the Image to aim it)
//   joystick, ring                 a ring with a see-through middle
//   round, circle, knob, dot       a disc, lit from above
//   bar, slider, progress, health  a glossy strip
//   button, panel, frame, box      a rounded rectangle, lit from above
//   knife                          a knife: blade, guard and handle
//   grenade                        a hand grenade with its lever and pull ring
//   revolver                       a revolver: cylinder, barrel, curved grip
//   pistol                         a pistol
//   shotgun                        a pump shotgun with its stock
//   sniper, scope                  a rifle with a scope, a long barrel and a bipod
//   carbine, m4                    a carbine with a carry handle and a straight magazine
//   smg, mp5                       a submachine gun with a sliding stock
//   ak                             an assault rifle with a curved magazine
//   gun, rifle, weapon             a generic rifle
// The codes m4, smg, mp5 and ak are whole words only: a word of the name (words split by '_',
// '-' or ' ') must start with the code, and the code must end with the word or where the word
// turns between letters and digits. "gun_ak47", "AK-74", "m4a1" and "mp5k" match; "snake",
// "makeup" and "akimbo" do not. Weapons are drawn 2:1, the shape of the HUD's icon slot.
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
