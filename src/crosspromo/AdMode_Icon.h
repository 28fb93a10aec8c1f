#pragma once
// The self-promotion record: the promoted game and its two pictures.
#include <string>

#include "platform/engine/FieldTraits.h"

class AdMode_Icon {
 public:
  std::string pakagenname;  // the promoted game's package; its store page opens on a click
  std::string url;          // the large picture (big panel)
  std::string iconurl;      // the icon picture (icon panel)

  static void describeRecord(platform::RecordFields<AdMode_Icon>& f) {
    f.field("pakagenname", &AdMode_Icon::pakagenname).field("url", &AdMode_Icon::url).field("iconurl", &AdMode_Icon::iconurl);
  }
};
