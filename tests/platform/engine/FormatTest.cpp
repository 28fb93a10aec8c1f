#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Format.h"

using namespace platform;

TEST(Format, CustomNumericPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  // Halves round away from zero: 14.5 gives 15 and -2.25 gives -2.3. The zeros set a minimum of
  // digits, so 125 under "00" keeps all three, and -0.01 loses its sign once it rounds to zero.
  for (Case c : {Case{5, "00", "05"}, Case{75, "00", "75"}, Case{1.25, "00", "01"}, Case{14.5, "00", "15"},
                 Case{59.6, "00", "60"}, Case{125, "00", "125"}, Case{0, "00", "00"}, Case{3, "0.0", "3.0"},
                 Case{4.45, "0.0", "4.5"}, Case{-2.25, "0.0", "-2.3"}, Case{-0.01, "00", "00"},
                 Case{0.5, "#.##", ".5"}, Case{7, "$0", "$7"}}) {
    EXPECT_EQ(format::number(c.value, c.pattern), c.text) << c.value << " as " << c.pattern;
  }
}

TEST(Format, ValueTexts) {
  EXPECT_EQ(format::text(0.75f), "0.75");
  EXPECT_EQ(format::text(1.0f), "1");
  EXPECT_EQ(format::text(0.1f), "0.1");
  EXPECT_EQ(format::text(-3.5f), "-3.5");
  EXPECT_EQ(format::text(true), "True");
  EXPECT_EQ(format::text(false), "False");
}

// A float field is written as the shortest text that reads back as the same float: scene
// files and the event stream keep 0.1 as 0.1, and a large or an awkward value keeps its digits.
TEST(Format, FloatFieldsWriteTheShortestTextThatReadsBackAsTheSameFloat) {
  struct Case {
    float value;
    const char* json;
  };
  for (Case c : {Case{0.1f, "0.1"}, Case{60.0f, "60.0"}, Case{-3.5f, "-3.5"}, Case{1.0f / 3.0f, "0.33333334"},
                 Case{240823472.0f, "240823470.0"}, Case{1e10f, "10000000000.0"}, Case{-0.0f, "-0.0"},
                 Case{0.0f, "0.0"}, Case{3.4028235e38f, "3.4028235e+38"},
                 // Below the normal floats six digits are written, as they always were.
                 Case{8.50610589e-40f, "8.50611e-40"}}) {
    EXPECT_EQ(detail::floatJson(c.value).dump(), c.json) << c.value;
  }
  EXPECT_TRUE(detail::floatJson(std::numeric_limits<float>::infinity()).is_null());
}
