// The layout checker the dialog tests use: it must find a control past the
// edge and two overlapping controls, and let a frame enclose its controls.

#include <gtest/gtest.h>

#include "framework/ui/Dialog.h"
#include "support/DialogLayout.h"

namespace {

using fw::CtlKind;

TEST(DialogLayout, FindsControlsOutsideAndOverlapsButNotFramedOnes) {
  static const fw::DlgTemplate tpl{9901,
                                   0,
                                   100,
                                   60,
                                   nullptr,
                                   {
                                       {1, CtlKind::GroupBox, 0, "Frame", 2, 2, 60, 40},
                                       {2, CtlKind::Edit, fw::WS_BORDER, nullptr, 8, 12, 30, 12},  // inside the frame
                                       {3, CtlKind::Static, 0, "A", 66, 4, 20, 8},
                                       {4, CtlKind::Static, 0, "B", 70, 8, 20, 8},   // overlaps A
                                       {5, CtlKind::Static, 0, "C", 90, 30, 30, 8},  // past the right edge
                                   }};
  fw::Dialog host;
  ASSERT_TRUE(host.Create(tpl));
  const QStringList problems = dlglayout::Problems(host);
  ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(problems[0].startsWith(QStringLiteral("outside: 5 ")));
  EXPECT_TRUE(problems[1].startsWith(QStringLiteral("overlap: 3 ")));
  EXPECT_TRUE(problems[1].contains(QStringLiteral("/ 4 ")));
}

}  // namespace
