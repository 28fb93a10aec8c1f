#include "platform/render/UiTextures.h"

#include "platform/render/RenderError.h"
#include "platform/render/Renderer.h"

namespace platform::render {

UiTextures::~UiTextures() {
  for (auto& [key, upload] : uploads_)
    if (upload.id) renderer_.destroyTexture(upload.id);
}

TextureId UiTextures::find(const std::shared_ptr<const ui::Texture>& texture) {
  if (!texture) return {};
  auto it = uploads_.find(texture.get());
  // A texture that has gone may leave its address to a new one: same key, expired owner.
  if (it != uploads_.end() && it->second.texture.lock() == texture) return it->second.id;
  if (it != uploads_.end()) {
    if (it->second.id) renderer_.destroyTexture(it->second.id);
    uploads_.erase(it);
  }
  TextureId id;
  try {
    id = renderer_.createTexture(texture->image());
  } catch (const RenderError&) {
    // Remembered as none, so a picture the renderer cannot take is not offered every frame.
  }
  uploads_[texture.get()] = {texture, id};
  return id;
}

void UiTextures::releaseUnused() {
  std::erase_if(uploads_, [&](auto& entry) {
    if (!entry.second.texture.expired()) return false;
    if (entry.second.id) renderer_.destroyTexture(entry.second.id);
    return true;
  });
}

}  // namespace platform::render
