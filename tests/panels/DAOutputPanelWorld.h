#pragma once

// The D/A output panel's tests' world: a D/A group as a model fills it and
// the panel on a page of its own over scripted instruments and the
// recording tree, its list's cells clicked, chosen and typed as the
// operator does.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>

#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "controls/CListComboEx.h"
#include "controls/CListEdit.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingDAOutput.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "PanelKitTestWorld.h"

namespace datest {

using namespace panelkittest;
using P = CSettingDAOutput;

constexpr int kAllFields = 0x7E;                  // fields 1 to 6
constexpr int kNoOrder = kAllFields & ~(1 << 3);  // the QX410 family
constexpr int kKey = 12;

// A D/A group: `channels` channels; functions "None" (no element, no
// order), "U" (element), "Uk" (element and order), "F" (neither); channel
// 1 holds the order and range-mode texts; Max and Min 5 and -5 within
// -100..100; channel ch's function ch % 4, range mode MANUAL.
inline DAOutputParam DA(int channels, int available = kAllFields) {
  DAOutputParam r;
  r.Available = available;
  r.ChannelCount = channels;
  r.FunctionList = {{QStringLiteral("None"), false, false},
                    {QStringLiteral("U"), true, false},
                    {QStringLiteral("Uk"), true, true},
                    {QStringLiteral("F"), false, false}};
  for (int ch = 0; ch < 20; ++ch) {
    DAChannelParam& c = r.Channel[static_cast<size_t>(ch)];
    c.Function = List({}, ch % 4);
    c.Element = List({"1", "2", "3"}, 1);
    c.Order = ch == 0 ? List({"Total", "1", "2"}, 2) : List({}, 2);
    if (!(available & (1 << 3))) c.Order = ParamItem{};
    c.RangeMode = ch == 0 ? List({"FIXED", "MANUAL", "MANUAL-FV"}, 1) : List({}, 1);
    c.Max = Real(7, 5.0, -100.0, 100.0);
    c.Min = Real(7, -5.0, -100.0, 100.0);
  }
  return r;
}

struct World {
  FakeApp app;
  KeyedLangTexts texts{{223, 226, 227, 232, 233, 234, 235, 236, 237, 238, 239}};
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QStringList syncs;

  World() {
    RegisterSettingDAOutput();
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int el, int field, int, bool updateTree, int item, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2/%3 %4 %5 %6").arg(key).arg(eq).arg(el).arg(field).arg(updateTree).arg(item);
         },
         [](const CSettingBase*) { return 1; }});
    page.Create(0, fw::RECT{0, 0, 340, 700}, nullptr, 0);
  }
  ~World() {
    if (panel) panel->ClearInstance(1);
    panel.reset();
  }
  void Target(int number) {
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  P& Open() {
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    uitest::activate(panel->GetWidget());
    uitest::deliverPosted();
    return *panel;
  }
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
    uitest::deliverPosted();
  }
  CSettingDAOutputList& list() { return panel->ChannelList(); }
  QWidget* area() { return static_cast<QAbstractScrollArea*>(list().GetWidget())->viewport(); }
  void Press(int row, int column) {
    fw::RECT cell;
    list().GetSubItemRect(row, column, fw::LVIR_BOUNDS, &cell);
    const QPointF at((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, area()->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(area(), &e);
    }
  }
  // A click on a cell as the user makes it: the first selects the row, the
  // second opens the cell's editor.
  void ClickCell(int row, int kind) {
    const int column = panel->ColumnOf(kind);
    ASSERT_GE(column, 0);
    list().EnsureVisible(row, false);
    Press(row, column);
    Press(row, column);
    uitest::deliverPosted();
  }
  QStringList ComboChoices() {
    QStringList out;
    if (CListComboEx* combo = list().GetComboEditor())
      for (int i = 0; i < combo->GetCount(); ++i) out << combo->GetLBText(i);
    return out;
  }
  void Choose(int row, int kind, int choice) {
    ClickCell(row, kind);
    CListComboEx* combo = list().GetComboEditor();
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(choice);
    list().SetFocus();
    ASSERT_TRUE(uitest::pumpUntil([&] { return list().GetComboEditor() == nullptr; }));
    uitest::deliverPosted();
  }
  void Type(int row, int kind, const QString& text) {
    ClickCell(row, kind);
    CListEdit* edit = list().GetTextEditor();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(QString());
    uitest::userType(edit->GetWidget(), text);
    uitest::userKey(edit->GetWidget(), Qt::Key_Return, QString(QChar(13)));
    uitest::deliverPosted();
  }
  QString Cell(int row, int kind) { return list().GetItemText(row, panel->ColumnOf(kind)); }
  QStringList Sets() const { return reg.Log().filter(QStringLiteral("SetDAOutputParam")); }
  int TreeRows() const {
    int n = 0;
    for (int ch = 0; ch < 20; ++ch) {
      if (tree.HasRow(kKey, {}, 126 + ch)) ++n;
      for (int f = 1; f <= 6; ++f)
        if (tree.HasRow(kKey, {126 + ch}, 6 * ch + f)) ++n;
    }
    return n;
  }
};

}  // namespace datest
