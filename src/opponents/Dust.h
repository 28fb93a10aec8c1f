#pragma once
// Marks dust effect objects in the level scenes; it carries no behaviour.
#include "platform/engine/Component.h"

class Dust : public platform::Component {};
