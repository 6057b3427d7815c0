/*
 * Runs setting panels against a simulator process and lets a test see both sides: the controls on
 * the page and the commands that reached the instruments. A test connects, sets the target, opens
 * panels and then acts on them through the same window messages a user's input would cause. Mark
 * and Heard bracket an action, the first noting the log's size and the second reading what was
 * added since. The host callbacks find open panels through the shared map, so one panel can reach
 * another.
 */
#pragma once

// The update-rate, integration and utility panels against the simulator: a
// QX7306E (G6, EX, MTR, D/A; instrument 0) and a QX7304 (G5; instrument 1)
// in strict mode, connected through the program's registry, the panels on
// the setting page, the simulator's traffic log read back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelKit.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

class PanelsOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    // The lambdas read allTarget and panels when called, so later changes by Target and Open take
    // effect without setting the callbacks again.
    panelkit::SetPanelHostCalls({[this] { return allTarget; },
                                 {},
                                 [](const CSettingBase*) { return 1; },
                                 [this](int key, int place) -> CSettingBase* {
                                   // Panels are known at place 1 alone; another place or a key not
                                   // yet opened gives null.
                                   auto it = panels.find(key);
                                   return place == 1 && it != panels.end() ? it->second.get() : nullptr;
                                 }});
    page.Create(0, fw::RECT{0, 0, 420, 700}, nullptr, 0);
  }
  // The callbacks capture this fixture, so they are replaced by empty ones before its members go
  // away. ClearInstance runs while each panel still exists.
  void TearDown() override {
    for (auto& [key, panel] : panels) panel->ClearInstance(1);
    panels.clear();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect(const QList<QByteArray>& first = {}) {
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:G6,EX,MTR,DA|G5"),
                            QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           2, "1.0E+00", first);
  }
  // The target button: instrument number (0 all).
  void Target(int number) {
    allTarget = number == 0;
    // The number is captured by value because the callback outlives this call.
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  template <class P>
  P& Open() {
    // The reference is taken before the pointer moves into the map; the object itself stays where
    // it is, so the result holds until TearDown or until a panel with the same key replaces it.
    auto panel = std::make_unique<P>();
    P& p = *panel;
    EXPECT_TRUE(p.Create(P::kTemplateId, &page));
    panels[p.GetSettingKey()] = std::move(panel);
    return p;
  }
  bool LoadTree(CSettingBase& panel) {
    // The count is set before the load starts, so the pump cannot take an earlier 0 for the end of
    // this load.
    PendingLoadCount() = 1;
    panel.StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }
  fw::ComboBox& List(CSettingBase& panel, int id) { return *dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(id)); }
  // The operator picks the entry with this text.
  void Choose(CSettingBase& panel, int id, const QString& text) {
    fw::ComboBox& list = List(panel, id);
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetLBText(i) == text) list.SetCurSel(i);
    // The selection is set in code, so the change notice is sent by hand to make the panel react.
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(list.GetSafeHwnd()));
  }
  void TypeInto(CSettingBase& panel, int id, const QString& text) {
    panel.GetDlgItem(id)->SetWindowText(text);
    panel.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(panel.GetDlgItem(id)->GetSafeHwnd()));
  }
  // The size in bytes doubles as a read position for Heard.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings (not queries) the instruments heard after `from` whose
  // text starts with `pattern`, in order: "<instrument> <command>".
  QStringList Heard(qint64 from, const QString& pattern) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The pattern goes into the expression unescaped, so a caller must escape special characters,
    // as in "\\*RST" for the reset. A log entry of instrument [2] with that command comes out as
    // "1 *RST".
    const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (%1.*)$").arg(pattern));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The log numbers the instruments from 1.
      if (m.hasMatch() && !m.captured(2).contains(QLatin1Char('?'))) out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  int FrameHeight(CSettingBase& panel) {
    const fw::RECT r = panelkit::ControlRect(panel, kPanelFrameId);
    return r.bottom - r.top;
  }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::map<int, std::unique_ptr<CSettingBase>> panels;
  bool allTarget = false;
  QString traffic;
};
