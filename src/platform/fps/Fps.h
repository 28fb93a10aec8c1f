#pragma once
// The first-person framework: the roles a first-person game stands on.
//
// What it does: the player's body, movement, look, health and input (PlayerCharacter,
// PlayerMotor, LookControl, FpsInput), the weapon in hand and its placement (WeaponInventory,
// FirearmState, SightsControl, WeaponSway, CameraMotion, AimPivot, BodyModel, AmmoReadout),
// what shots and throws leave behind (HitEffects, DecalMark, PooledSpawner, ShellCasing,
// Projectile, Grenade, Blast, PointAudio) and what they can hurt (DamageTarget,
// NpcController, and the game's own damage relays through DamageReceiver).
// What it needs: the engine core, physics, audio and UI components.
// Limits: first person only (the third-person values are kept for the weapon's sake); no
// prone, crouch, swimming or climbing moves, so their flags stay false; renderers and lights
// are reached by registry type name, so the framework never links the renderer.
#include "platform/engine/TypeRegistry.h"

namespace platform::fps {
// Registers the framework's roles.
void registerFpsTypes(TypeRegistry& registry);
}  // namespace platform::fps
