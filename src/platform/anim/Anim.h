#pragma once
// Animation of our own, with no skeletal assets: clips are keyframed tracks that move an
// object's transforms (a raised gun, a hit flinch, a fall), mixed by weight.
//
// What it does: Animation is the per-object clip player (play, cross-fade stopping the
// clip's layer or every clip, blend, rewind, stop; per-clip time, normalised time, speed,
// layer, weight, wrap mode); Animator is a state machine driven by float, int, bool and
// trigger parameters, with per-layer current states, normalised times, exit times and
// cross-faded transitions. Both read clips from scene or template data and advance in late
// update with scaled time, so a time scale of 0 holds every pose.
// What it needs: the engine core only.
// Limits: tracks animate local position, rotation (Euler degrees, interpolated as angles) and
// scale, linearly between keys; no animation events, root motion or blend trees; an
// Animator cross-fade runs to its end before the next transition of its layer is looked at.
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

namespace platform {

class TypeRegistry;

// Registers Animation and Animator.
void registerAnimTypes(TypeRegistry& registry);

}  // namespace platform
