/*
 * Adds TargetIndicator to the registry under its own class name.
 */
#include "platform/indicator/Indicator.h"

namespace platform::indicator {

void registerIndicatorTypes(TypeRegistry& registry) { registry.add<TargetIndicator>("TargetIndicator"); }

}  // namespace platform::indicator
