#pragma once
// Empty components that only mark effect objects in scenes (rain, snow, birds, portals ...),
// so scenes and scripts can find an effect by its kind. Each is a type of its own.
#include "platform/engine/Engine.h"



#define COMMANDO_EFFECT_MARKER(Name) \
  class Name : public platform::Component {};

COMMANDO_EFFECT_MARKER(APEAnts)
COMMANDO_EFFECT_MARKER(APEAura)
COMMANDO_EFFECT_MARKER(APEBalls)
COMMANDO_EFFECT_MARKER(APEBirds)
COMMANDO_EFFECT_MARKER(APEButterflies)
COMMANDO_EFFECT_MARKER(APECursor)
COMMANDO_EFFECT_MARKER(APEDusts)
COMMANDO_EFFECT_MARKER(APEffect)
COMMANDO_EFFECT_MARKER(APEFlies)
COMMANDO_EFFECT_MARKER(APEGates)
COMMANDO_EFFECT_MARKER(APELeaves)
COMMANDO_EFFECT_MARKER(APEPolarLights)
COMMANDO_EFFECT_MARKER(APERain)
COMMANDO_EFFECT_MARKER(APERiver)
COMMANDO_EFFECT_MARKER(APESandShtorm)
COMMANDO_EFFECT_MARKER(APESnow)
COMMANDO_EFFECT_MARKER(APESources)
COMMANDO_EFFECT_MARKER(APESwirls)
COMMANDO_EFFECT_MARKER(APEWalls)
COMMANDO_EFFECT_MARKER(APEWaterfall)
COMMANDO_EFFECT_MARKER(APEWisps)
COMMANDO_EFFECT_MARKER(APETeleportRoot)

#undef COMMANDO_EFFECT_MARKER

// Registers every marker under its class name.
void registerEffectMarkers(platform::TypeRegistry& registry);
