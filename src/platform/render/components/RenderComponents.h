#pragma once
// The scene side of rendering: components that say what the renderer draws. RenderSystem
// (platform/render/RenderSystem.h) turns them into frames.
//
//   Camera          the view; the one tagged "MainCamera" is drawn (else the first active)
//   MeshRenderer    a procedural mesh (box, sphere, capsule, cylinder, cone, plane, the
//                   ground of the object's TerrainCollider, or a prop of coloured parts)
//                   with a material of named colours
//   BlobShadow      a soft dark patch on the ground under its object
//   Light           the sun (directional), point and spot lights
//   RenderSettings  ambient light and distance fog of the scene
#include "platform/engine/TypeRegistry.h"
#include "platform/render/components/BlobShadow.h"
#include "platform/render/components/Camera.h"
#include "platform/render/components/Light.h"
#include "platform/render/components/MeshRenderer.h"
#include "platform/render/components/RenderSettings.h"

namespace platform {

// Registers the render components under their scene-file names (the class names). Once
// per registry.
void registerRenderTypes(TypeRegistry& types);

}  // namespace platform
