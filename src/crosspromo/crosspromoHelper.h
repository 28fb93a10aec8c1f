#pragma once
// Where the cross-promotion server lives: its base address (scheme and host, no trailing
// slash). Set from the settings at start-up; tests point it at a server of their own.
#include <string>

class crosspromoHelper {
 public:
  static inline std::string Api;
};
