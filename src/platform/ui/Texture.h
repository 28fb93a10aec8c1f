#pragma once
// A picture made at run time (a downloaded one) that the UI draws like a named sprite. The
// pixels stay on the CPU; a renderer uploads them the first time it draws them and lets the
// upload go once the last holder has let go of the texture.
#include <memory>

#include "platform/render/Image.h"

namespace platform::ui {

class Texture {
 public:
  explicit Texture(render::Image image) : image_(std::move(image)) {}
  static std::shared_ptr<const Texture> create(render::Image image) {
    return std::make_shared<const Texture>(std::move(image));
  }

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  const render::Image& image() const { return image_; }

 private:
  render::Image image_;
};

}  // namespace platform::ui
