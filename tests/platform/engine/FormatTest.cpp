/*
 * Checks the text made from numbers and bools, by pattern and by plain conversion, against
 * expected strings.
 */
#include <gtest/gtest.h>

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
