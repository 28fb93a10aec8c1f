#pragma once
// Marks objects that take part in the navigation mesh at run time; it carries no behaviour
// (the navigation system builds the mesh from the scenery by itself).
#include "platform/engine/Component.h"

class ApplyNavmeshRunTime : public platform::Component {};
