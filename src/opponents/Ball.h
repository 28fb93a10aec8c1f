#pragma once
// Marks ball props in the level scenes; it carries no behaviour.
#include "platform/engine/Component.h"

class Ball : public platform::Component {};
