/*
 * Ties each render component class to its type name in the registry, one add call per type.
 */
#include "platform/render/components/RenderComponents.h"

namespace platform {

void registerRenderTypes(TypeRegistry& types) {
  types.add<Camera>("Camera");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<BlobShadow>("BlobShadow");
  types.add<Light>("Light");
  types.add<RenderSettings>("RenderSettings");
}

}  // namespace platform
