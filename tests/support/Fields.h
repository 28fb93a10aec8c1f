#pragma once
// A registered field written and read as the driver's set and print do: through the type's
// own reader and writer, so a test puts in exactly what a scene file or a script could.
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace testing_support {

inline void setField(platform::Component& c, const char* field, const nlohmann::json& value) {
  const platform::FieldInfo* f = c.type() ? c.type()->findField(field) : nullptr;
  ASSERT_NE(f, nullptr) << "no field " << field;
  platform::PlainContext context;
  f->read(c, value, context);
}

inline nlohmann::json fieldOf(const platform::Component& c, const char* field) {
  const platform::FieldInfo* f = c.type() ? c.type()->findField(field) : nullptr;
  return f ? f->write(c) : nlohmann::json("no field");
}

}  // namespace testing_support
