#pragma once
// Small moves the front-end scenes make again and again: showing an object that may be
// missing, setting a named switch on an object's animator, and leaving for another scene.
#include <string>

#include "platform/engine/Engine.h"

namespace scene_switches {

// Shows or hides the object when there is one.
void show(platform::GameObject* object, bool shown);
inline void show(const platform::Ref<platform::GameObject>& object, bool shown) { show(object.get(), shown); }

// Sets a boolean parameter on the object's animator; nothing when either is missing.
void setAnimatorBool(platform::GameObject* object, const std::string& parameter, bool value);

// Loads the scene at the start of the next frame. A second load asked for while one is
// already under way is ignored (and logged), so a double tap or a bounce on the ground
// never loads a scene twice. Returns whether this call started the load.
bool loadOnce(platform::Engine& engine, const std::string& scene);
bool loadOnce(platform::Engine& engine, int buildIndex);

}  // namespace scene_switches
