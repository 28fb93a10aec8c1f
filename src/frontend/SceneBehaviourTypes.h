#pragma once
// The front end's scene behaviours: loading screens and intro slides, the helicopter
// cut-scene, and the small motion, timing, look and effect components scenes attach.
namespace platform {
class TypeRegistry;
}

void registerSceneBehaviourTypes(platform::TypeRegistry& registry);
