#pragma once
// The splash record: the promoted game and its splash picture.
#include <cstdint>
#include <string>

#include "platform/engine/FieldTraits.h"

class AdModel {
 public:
  std::string pakagenname;
  std::string url;
  int32_t bit = 0;  // carried along; nothing reads it

  static void describeRecord(platform::RecordFields<AdModel>& f) {
    f.field("pakagenname", &AdModel::pakagenname).field("url", &AdModel::url).field("bit", &AdModel::bit);
  }
};
