// The layout checker the dialog tests use: it must find a control past the
// edge and two overlapping controls, and let a frame enclose its controls.

#include <gtest/gtest.h>

#include "framework/ui/Dialog.h"
#include "support/DialogLayout.h"

namespace {

using fw::CtlKind;

// Feeds the layout checker dialogs with known mistakes and compares its findings with the expected
// control ids. One test covers controls that leave the dialog or overlap, the other covers texts
// too wide for their controls. Each template mixes faulty controls with sound ones, so both a
// missed fault and a false alarm fail the test.
TEST(DialogLayout, FindsControlsOutsideAndOverlapsButNotFramedOnes) {
  // In dialog units, A spans 66 to 86 across and 4 to 12 down, B 70 to 90 and 8 to 16, so they
  // share 70 to 86 by 8 to 12. C runs from 90 to 120 in a dialog 100 wide.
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
  // Exactly two findings: the edit inside the group box must not count as an overlap. The lines
  // below also fix their order, outside before overlap.
  ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(problems[0].startsWith(QStringLiteral("outside: 5 ")));
  EXPECT_TRUE(problems[1].startsWith(QStringLiteral("overlap: 3 ")));
  EXPECT_TRUE(problems[1].contains(QStringLiteral("/ 4 ")));
}

TEST(DialogLayout, FindsTextsWiderThanTheirControlsByTheFontsMetrics) {
  // Controls 1 and 2 hold the same text, but only the 20-unit one is too narrow; at 60 units it
  // fits. Controls 4 and 6 are also wide enough and must stay unreported.
  static const fw::DlgTemplate tpl{9902,
                                   0,
                                   200,
                                   120,
                                   nullptr,
                                   {
                                       {1, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, "Stop Timer", 2, 2, 20, 8},
                                       {2, CtlKind::Static, 0, "Stop Timer", 2, 12, 60, 8},
                                       {3, CtlKind::PushButton, 0, "Measure", 2, 24, 20, 14},
                                       {4, CtlKind::PushButton, 0, "&OK", 2, 40, 40, 14},
                                       {5, CtlKind::CheckBox, 0, "USB-TMC", 2, 56, 24, 10},
                                       {6, CtlKind::RadioButton, 0, "Ether", 2, 68, 60, 10},
                                       {7, CtlKind::Static, 0, "\xe5\x81\x9c\xe6\xad\xa2\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x9e\xe3\x83\xbc", 2, 80, 20, 8},
                                       {8, CtlKind::GroupBox, 0, "A long frame title", 100, 2, 30, 40},
                                   }};
  fw::Dialog host;
  ASSERT_TRUE(host.Create(tpl));
  QStringList found;
  // Keeps the fourth space-separated field of each finding, which is the control's id; the full
  // lines are printed only on a mismatch.
  for (const QString& p : dlglayout::TextOverflows(host.GetWidget())) found << p.section(QLatin1Char(' '), 3, 3);
  EXPECT_EQ(found, (QStringList{"1", "3", "5", "7", "8"})) << dlglayout::TextOverflows(host.GetWidget()).join("\n").toStdString();
}

}  // namespace
