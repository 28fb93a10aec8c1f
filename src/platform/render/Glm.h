#pragma once
// glm exactly as the engine configures it (x/y/z/w members only, see platform/engine/Math.h),
// so the render server and the engine see one and the same glm types.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
