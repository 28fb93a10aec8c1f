/*
 * Makes both animation components known to the type registry by name.
 */
#include "platform/anim/Anim.h"

#include "platform/engine/TypeRegistry.h"

namespace platform {

void registerAnimTypes(TypeRegistry& registry) {
  registry.add<Animation>("Animation");
  registry.add<Animator>("Animator");
}

}  // namespace platform
