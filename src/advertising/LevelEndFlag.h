#pragma once
#include "platform/engine/FieldTraits.h"

// The flag callers send with a show request. It changes nothing; a request sent without it
// (a control bound to the plain show) reads as false and shows the same advert.
struct LevelEndFlag {
  bool value = false;
};

template <>
struct platform::FieldTraits<LevelEndFlag> {
  static constexpr const char* kind = "bool";
  static void read(const json& j, LevelEndFlag& out, LoadContext&) { out.value = !j.is_null() && detail::toBool(j); }
  static json write(const LevelEndFlag& v) { return v.value; }
};
