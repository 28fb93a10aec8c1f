#pragma once
// Opening a promoted game's store page: the settings' store address ("rateUsUrlPrefix",
// ending in "id=") followed by the package. A package name that is not a package identifier
// (it came from a server) opens nothing and is logged as a warning.
#include <string>

namespace platform {
class Engine;
}

// The store page address of `package`, or "" when it is not a package identifier.
std::string storePageAddress(const std::string& prefix, const std::string& package);

// Opens the page through the device's opener; an empty package opens nothing, silently.
void openStorePage(platform::Engine& engine, const std::string& package);
