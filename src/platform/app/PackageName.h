#pragma once
#include <string_view>

namespace platform::app {

// An application package identifier as stores know them: two or more segments separated by
// dots, each a letter followed by letters, digits or underscores; at most 255 characters.
bool isPackageIdentifier(std::string_view name);

}  // namespace platform::app
