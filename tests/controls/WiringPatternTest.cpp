// The three lines of the wiring pattern static.
#include <gtest/gtest.h>

#include "controls/CWiringPattern.h"
#include "framework/ui/UiTestSupport.h"

// Checks how a wiring pattern becomes three bracketed text lines and how those lines reach three
// static controls. The first test feeds a table of element counts and patterns straight to
// Compose. The second creates the statics under a host window, makes the font, calls
// UpdatePatternText and reads the text back.
TEST(CWiringPattern, ComposesHeaderWiringAndSumLines) {
  struct Case {
    // Sets the header and the cell width: six characters per element in the rows up to 6, five at
    // 7. At 8 the header is empty, yet the wiring is still composed.
    int count;
    const char* pattern;
    // With P3W3 on two elements, split labels them 1 and 3 around six blanks, giving 18 characters
    // instead of 12. With P1W2,P1W2 the header stays 1, 2.
    bool split;
    const char* header;
    const char* wiring;
    // Only units wider than one element get a Sigma letter; a P1W2 cell stays blank and uses none
    // up, so V3A3 after P1W2 is still SigmaA.
    const char* sum;
  } cases[] = {
      {1, "P1W2", false, "[  1 ]", "[1P2W]", "[    ]"},
      {4, "P1W3,P1W3", false, "[  1 ][  2 ][  3 ][  4 ]", "[   1P3W   ][   1P3W   ]", "[  SigmaA  ][  SigmaB  ]"},
      {7, "P1W3,P1W3,P3W4", false, "[ 1 ][ 2 ][ 3 ][ 4 ][ 5 ][ 6 ][ 7 ]", "[  1P3W  ][  1P3W  ][     3P4W    ]",
       "[ SigmaA ][ SigmaB ][    SigmaC   ]"},
      {2, "P3W3", true, "[  1 ]      [  3 ]", "[      3P3W      ]", "[     SigmaA     ]"},
      {2, "P1W2,P1W2", true, "[  1 ][  2 ]", "[1P2W][1P2W]", "[    ][    ]"},
      // An unknown token adds nothing and takes no label.
      {6, "P1W2,X9,V3A3", false, "[  1 ][  2 ][  3 ][  4 ][  5 ][  6 ]", "[1P2W][      3V3A      ]",
       "[    ][     SigmaA     ]"},
      {7, "P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", false, "[ 1 ][ 2 ][ 3 ][ 4 ][ 5 ][ 6 ][ 7 ]",
       "[   ][   ][   ][   ][   ][   ][   ]", "[   ][   ][   ][   ][   ][   ][   ]"},
      {8, "P1W2", false, "", "[1P2W]", "[    ]"},
  };
  for (const Case& c : cases) {
    const CWiringPattern::Lines lines = CWiringPattern::Compose(c.count, QString::fromLatin1(c.pattern), c.split);
    EXPECT_EQ(lines.header, QLatin1String(c.header)) << c.pattern;
    EXPECT_EQ(lines.wiring, QLatin1String(c.wiring)) << c.pattern;
    EXPECT_EQ(lines.sum, QLatin1String(c.sum)) << c.pattern;
  }
  // Seven elements: every line as long as the header.
  const auto seven = CWiringPattern::Compose(7, QStringLiteral("P1W3,P1W3,P3W4"), false);
  // The units span 2 + 2 + 3 elements, and 7 cells of 5 characters make 35.
  EXPECT_EQ(seven.wiring.size(), 35);
  EXPECT_EQ(seven.sum.size(), 35);
}

TEST(CWiringPattern, SetsTheLinesAndItsFixedFontOnTheStatics) {
  // Declared before the pattern so that it is destroyed after it, as the statics are created with
  // this window as parent.
  uitest::HostWindow host;
  CWiringPattern pattern;
  ASSERT_TRUE(pattern.headerStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 300, 14}, &host, 1693));
  ASSERT_TRUE(pattern.wiringStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 20, 300, 34}, &host, 1694));
  ASSERT_TRUE(pattern.sumStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 40, 300, 54}, &host, 1695));
  // The defaults: one element wired P1W2.
  pattern.CreatePatternFont();
  pattern.UpdatePatternText();
  EXPECT_EQ(pattern.headerStatic.GetWindowText(), QStringLiteral("[  1 ]"));
  EXPECT_EQ(pattern.wiringStatic.GetWindowText(), QStringLiteral("[1P2W]"));
  EXPECT_EQ(pattern.sumStatic.GetWindowText(), QStringLiteral("[    ]"));
  fw::LOGFONT lf;
  ASSERT_TRUE(pattern.PatternFont().GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(lf.lfWidth, 8);
  EXPECT_EQ(lf.lfFaceName, QStringLiteral("Courier New"));
  EXPECT_EQ(pattern.sumStatic.GetWidget()->font(), pattern.PatternFont().qfont());

  // P3W4 spans all three elements, so both lines are 3 * 6 = 18 characters wide.
  pattern.elementCount = 3;
  pattern.pattern = QStringLiteral("P3W4");
  pattern.UpdatePatternText();
  EXPECT_EQ(pattern.wiringStatic.GetWindowText(), QStringLiteral("[      3P4W      ]"));
  EXPECT_EQ(pattern.sumStatic.GetWindowText(), QStringLiteral("[     SigmaA     ]"));
}
