#pragma once
#include "platform/render/ResourceId.h"
#include "platform/ui/Texture.h"

#include <memory>
#include <unordered_map>

namespace platform::render {

class Renderer;

// The renderer's copies of run-time UI textures (downloaded pictures): uploaded the first
// time one is drawn, destroyed once nothing holds the texture any more, so pictures that
// come and go with their panels never pile up on the GPU.
class UiTextures {
 public:
  explicit UiTextures(Renderer& renderer) : renderer_(renderer) {}
  ~UiTextures();
  UiTextures(const UiTextures&) = delete;
  UiTextures& operator=(const UiTextures&) = delete;

  // The renderer's texture for `texture`; none when the renderer refuses the picture.
  TextureId find(const std::shared_ptr<const ui::Texture>& texture);
  // Destroys the uploads whose textures have gone.
  void releaseUnused();
  std::size_t count() const { return uploads_.size(); }

 private:
  struct Upload {
    std::weak_ptr<const ui::Texture> texture;
    TextureId id;
  };
  Renderer& renderer_;
  std::unordered_map<const ui::Texture*, Upload> uploads_;
};

}  // namespace platform::render
