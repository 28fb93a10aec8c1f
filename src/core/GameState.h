/*
 * Names the states of a match; the table repeats the enum's numbers by hand, so both must change
 * together.
 */
#pragma once
#include <array>
#include <utility>

#include "platform/engine/FieldTraits.h"

namespace Vennik {

enum class GameState : int { Gameplay = 0, Paused = 1, Failed = 2, Completed = 3 };

}  // namespace Vennik

template <>
struct platform::EnumNames<Vennik::GameState> {
  static constexpr std::array<std::pair<const char*, int>, 4> values{
      {{"Gameplay", 0}, {"Paused", 1}, {"Failed", 2}, {"Completed", 3}}};
};
