/*
 * Adds nine component types to the caller's registry, each under a string equal to its class name.
 * The fields and operations of a type come from its own describe(); the markers Dust, Ball and
 * ApplyNavmeshRunTime declare none of their own.
 */
#include "opponents/OpponentTypes.h"

#include "opponents/ApplyNavmeshRunTime.h"
#include "opponents/Ball.h"
#include "opponents/Damage.h"
#include "opponents/Dust.h"
#include "opponents/EdgeClimbTriggerActivate.h"
#include "opponents/PlayerCollisionDetection.h"
#include "opponents/PlayerDetector.h"
#include "opponents/TerroristAI.h"
#include "opponents/TerroristDead.h"

void registerOpponentTypes(platform::TypeRegistry& registry) {
  registry.add<TerroristAI>("TerroristAI");
  registry.add<Damage>("Damage");
  registry.add<PlayerDetector>("PlayerDetector");
  registry.add<TerroristDead>("TerroristDead");
  registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
  registry.add<PlayerCollisionDetection>("PlayerCollisionDetection");
  registry.add<Dust>("Dust");
  registry.add<Ball>("Ball");
  registry.add<ApplyNavmeshRunTime>("ApplyNavmeshRunTime");
}
