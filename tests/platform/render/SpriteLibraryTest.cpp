/*
 * Checks the pictures that SpriteLibrary::look returns for a name: weapon silhouettes, panels and
 * buttons, the scope lens and the hit arc. The weapon tests go through one shared list of names
 * and compare pictures either by shape, sampled on a coarse grid, or byte for byte. Other tests
 * read single texels, mostly their alpha, to prove where a picture is solid and where it is clear.
 * Nothing is kept between tests.
 */
#include "platform/render/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform::render {
namespace {

// The gameplay HUD's weapon icons, then the grenade and the generic fallback.
const std::vector<std::string> weaponNames = {"gun_knife", "gun_pistol", "gun_revolver", "gun_shotgun", "gun_mp5",
                                              "gun_ak47",  "gun_m4",     "gun_sniper",   "grenade",     "weapon"};

// A missing look is recorded as a failure and replaced by a default Image, since ASSERT cannot be
// used in a function that returns a value.
Image pictureOf(const std::string& name) {
  const std::optional<SpriteLook> look = SpriteLibrary::look(name);
  EXPECT_TRUE(look.has_value()) << name;
  return look ? look->image : Image();
}

// u and v run from 0 to 1 across the picture. The clamp keeps u = 1 inside: at width 64 it would
// give column 64, one past the last, and becomes 63.
bool solid(const Image& image, float u, float v) {
  const int x = std::min(static_cast<int>(u * static_cast<float>(image.width())), image.width() - 1);
  const int y = std::min(static_cast<int>(v * static_cast<float>(image.height())), image.height() - 1);
  return image.pixel(x, y).w >= 128;
}

// The share of the area where one picture is solid and the other is not, both sampled at the
// same relative points, so pictures of different sizes compare as the shapes a player sees.
float shapeDifference(const Image& a, const Image& b) {
  constexpr int columns = 120, rows = 60;  // the HUD's icon slot
  int differing = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      // Samples sit in the middle of their grid cell, so u runs from 0.5 / 120 to 119.5 / 120 and
      // never touches the picture's edge.
      const float u = (static_cast<float>(x) + 0.5f) / columns, v = (static_cast<float>(y) + 0.5f) / rows;
      differing += solid(a, u, v) != solid(b, u, v);
    }
  return static_cast<float>(differing) / (columns * rows);
}

// Sizes are compared first because equal bytes alone prove little: a 2x8 and a 4x4 picture hold
// the same number of texels.
bool samePicture(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && std::ranges::equal(a.bytes(), b.bytes());
}

TEST(SpriteLibraryWeapons, EachWeaponHasItsOwnShape) {
  std::vector<Image> pictures;
  for (const std::string& name : weaponNames) pictures.push_back(pictureOf(name));
  // j starts after i, so each pair is compared once and no picture meets itself: 45 pairs for ten
  // names. The limit of 0.04 asks for more than about 288 of the 7200 samples to differ.
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(shapeDifference(pictures[i], pictures[j]), 0.04f) << weaponNames[i] << " vs " << weaponNames[j];
}

TEST(SpriteLibraryWeapons, SilhouettesAreWholeWhitePicturesShapedForTheIconSlot) {
  for (const std::string& name : weaponNames) {
    SCOPED_TRACE(name);
    const std::optional<SpriteLook> look = SpriteLibrary::look(name);
    ASSERT_TRUE(look.has_value());
    const Image& image = look->image;
    EXPECT_EQ(look->stretch, SpriteLook::Stretch::Whole);
    // The generic fallback alone may have other proportions than 2:1.
    if (name != "weapon") {
      EXPECT_EQ(image.width(), 2 * image.height()) << "stretched unevenly in a 2:1 slot";
    }
    // Only alpha 255 counts as opaque and only 0 as clear. Soft edge texels fall in neither, so
    // the two shares need not add up to 1.
    int opaque = 0, clear = 0, notWhite = 0, onBorder = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const glm::u8vec4 texel = image.pixel(x, y);
        opaque += texel.w == 255;
        clear += texel.w == 0;
        // Fully clear texels are skipped, as their colour is never seen. The rest must have equal
        // channels of at least 150.
        notWhite += texel.w > 0 && (texel.x != texel.y || texel.y != texel.z || texel.x < 150);
        const bool border = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
        // Faint smoothing, up to alpha 32, is allowed on the outermost row and column.
        onBorder += border && texel.w > 32;
      }
    const float area = static_cast<float>(image.width() * image.height());
    EXPECT_GT(static_cast<float>(opaque) / area, 0.08f) << "too little of a weapon to read";
    EXPECT_LT(static_cast<float>(opaque) / area, 0.6f) << "a block rather than a silhouette";
    EXPECT_GT(static_cast<float>(clear) / area, 0.3f);
    EXPECT_EQ(notWhite, 0) << "the widget's colour tints the picture, so it must stay grey-white";
    EXPECT_EQ(onBorder, 0) << "the silhouette is cut off at the picture's edge";
  }
}

// Both names go through SpriteLibrary::look and the results are compared, so redrawing a picture
// does not break the table.
struct NameCase {
  const char* name;
  const char* looksLike;  // null: a flat rectangle
};

TEST(SpriteLibraryWeapons, NamesPickTheirWeapon) {
  const NameCase cases[] = {
      // Whole words, any case, with model numbers and variants.
      {"gun_ak47", "ak"}, {"AK-74", "ak"}, {"Gun AK", "ak"}, {"gun_m4", "m4"}, {"M4A1", "m4"},
      {"carbine_icon", "m4"}, {"gun_mp5", "smg"}, {"mp5k", "smg"}, {"GUN_SMG", "smg"},
      {"gun_sniper", "scope"}, {"Gun_Knife", "knife"}, {"FRAG_GRENADE", "grenade"}, {"gun_shotgun", "shotgun"},
      {"gun_revolver", "revolver"}, {"GUN_PISTOL", "pistol"},
      // Short codes buried in other words are not weapon codes.
      {"snake", nullptr}, {"makeup", nullptr}, {"akimbo_gun", "rifle"}, {"gunm4", "rifle"}, {"smgl", nullptr},
      // The interface's own looks win over any weapon word.
      {"weapon_panel", "panel"}, {"button_blue", "button"}, {"knife_button", "button"},
      {"ak_health_bar", "bar"}, {"button_round", "dot"}, {"grenade_slider", "bar"}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SpriteLook> look = SpriteLibrary::look(c.name);
    // Has to come before the second lookup, which would otherwise be given a null pointer.
    if (!c.looksLike) {
      EXPECT_FALSE(look.has_value());
      continue;
    }
    const std::optional<SpriteLook> expected = SpriteLibrary::look(c.looksLike);
    ASSERT_TRUE(look.has_value());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(look->stretch, expected->stretch);
    EXPECT_TRUE(samePicture(look->image, expected->image)) << "looks like " << c.looksLike;
  }
  // The table only compares looks with each other, so the stretch mode itself is pinned here.
  for (const char* name : {"panel", "button_blue"}) {
    const std::optional<SpriteLook> look = SpriteLibrary::look(name);
    ASSERT_TRUE(look.has_value()) << name;
    EXPECT_EQ(look->stretch, SpriteLook::Stretch::NineSlice) << name;
  }
}


// The scope picture is black round a clear opening 720 / 2560 of its width across, so laid
// 2560 units wide over the centre of any screen it blacks out everything but the view.
TEST(SpriteLibraryHud, TheScopeLensIsBlackRoundAClearOpening) {
  const std::optional<SpriteLook> lens = SpriteLibrary::look("scope_lens");
  ASSERT_TRUE(lens.has_value());
  const Image& image = lens->image;
  ASSERT_EQ(image.width(), image.height());
  const float size = static_cast<float>(image.width());
  // A radius, hence the 0.5: a picture 512 wide has an opening 72 pixels from centre to edge.
  const float opening = size * 0.5f * 720.0f / 2560.0f;
  const auto alphaAt = [&](float distance, float angle) {
    const int x = static_cast<int>(size * 0.5f + distance * std::cos(angle));
    const int y = static_cast<int>(size * 0.5f + distance * std::sin(angle));
    return image.pixel(x, y).w;
  };
  // One direction along an axis and three in different quadrants. The distances leave a band
  // around the edge unchecked, where the alpha may change gradually.
  for (float angle : {0.0f, 1.0f, 2.5f, 4.0f}) {
    EXPECT_EQ(alphaAt(0, angle), 0);
    EXPECT_EQ(alphaAt(opening * 0.85f, angle), 0) << "the view stays clear to near its edge";
    EXPECT_EQ(alphaAt(opening + 2, angle), 255);
    EXPECT_EQ(alphaAt(size * 0.49f, angle), 255);
  }
  const glm::u8vec4 corner = image.pixel(0, 0);
  EXPECT_EQ(corner.w, 255);
  EXPECT_LT(corner.x, 16) << "black, not a grey a tint could lighten";
  // The name "scope" alone gives the sniper's picture, as the table above shows, so "scope_lens"
  // must not be caught by that word.
  EXPECT_FALSE(samePicture(image, SpriteLibrary::look("gun_sniper")->image)) << "not the rifle's silhouette";
}

TEST(SpriteLibraryHud, TheHitArcIsAnArcPointingUp) {
  const std::optional<SpriteLook> arc = SpriteLibrary::look("hit_arc");
  ASSERT_TRUE(arc.has_value());
  const Image& image = arc->image;
  const int w = image.width(), h = image.height();
  EXPECT_EQ(image.pixel(w / 2, h / 2).w, 255) << "solid in the middle";
  EXPECT_EQ(image.pixel(w / 2, h - 1).w, 0) << "hollow below the curve";
  EXPECT_EQ(image.pixel(w / 2, 0).w, 0) << "and above it";
  // The tips bend down towards the circle's centre, level with each other.
  int leftTip = -1, rightTip = -1;
  // Going down the column, the last solid row wins, which is the tip's lowest point. Columns 6 and
  // w - 7 are mirror images, each six in from its side. A column with nothing solid stays at -1
  // and fails the check against h / 2.
  for (int y = 0; y < h; ++y) {
    if (image.pixel(6, y).w > 128) leftTip = y;
    if (image.pixel(w - 7, y).w > 128) rightTip = y;
  }
  EXPECT_GT(leftTip, h / 2);
  EXPECT_EQ(leftTip, rightTip);
}

}  // namespace
}  // namespace platform::render
