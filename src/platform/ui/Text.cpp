/*
 * Describes the text widget's private fields to the type registry under string names kept apart
 * from the member names.
 */
#include "platform/ui/Text.h"

namespace platform::ui {

void Text::describe(TypeBuilder<Text>& t) {
  // Only fontSize carries a range, 1 to 500; its default of 14 lies inside.
  t.field("text", &Text::text_)
      .field("color", &Text::color_)
      .field("fontSize", &Text::fontSize_, Range{1, 500})
      .field("alignment", &Text::alignment_)
      .field("bold", &Text::bold_)
      .field("raycastTarget", &Text::raycastTarget_);
}

}  // namespace platform::ui
