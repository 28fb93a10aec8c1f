/*
 * Adds the marker types to the registry one by one, each under a string equal to its class name.
 */
#include "frontend/EffectMarkers.h"

using platform::TypeRegistry;

// These calls are not generated from the header's macro list, so a new marker needs a line here as
// well.
void registerEffectMarkers(TypeRegistry& r) {
  r.add<APEAnts>("APEAnts");
  r.add<APEAura>("APEAura");
  r.add<APEBalls>("APEBalls");
  r.add<APEBirds>("APEBirds");
  r.add<APEButterflies>("APEButterflies");
  r.add<APECursor>("APECursor");
  r.add<APEDusts>("APEDusts");
  r.add<APEffect>("APEffect");
  r.add<APEFlies>("APEFlies");
  r.add<APEGates>("APEGates");
  r.add<APELeaves>("APELeaves");
  r.add<APEPolarLights>("APEPolarLights");
  r.add<APERain>("APERain");
  r.add<APERiver>("APERiver");
  r.add<APESandShtorm>("APESandShtorm");
  r.add<APESnow>("APESnow");
  r.add<APESources>("APESources");
  r.add<APESwirls>("APESwirls");
  r.add<APEWalls>("APEWalls");
  r.add<APEWaterfall>("APEWaterfall");
  r.add<APEWisps>("APEWisps");
  r.add<APETeleportRoot>("APETeleportRoot");
}
