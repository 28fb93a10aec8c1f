/*
 * Ties VirtualControl to its scene-file name in the caller's registry.
 */
#include "platform/controls/Controls.h"

namespace platform::controls {

void registerControlTypes(TypeRegistry& types) { types.add<VirtualControl>("VirtualControl"); }

}  // namespace platform::controls
