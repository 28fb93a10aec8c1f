/*
 * Defines the virtual destructor through which crowds are deleted.
 */
#include "platform/nav/NavAgents.h"

namespace platform::nav {

NavAgents::~NavAgents() = default;

}  // namespace platform::nav
