// Texts fit their controls: every registered dialog template as its
// resource gives it, and every bar, toolbar, pane and view of the main
// window in each mode, in English and in Japanese.
#include <gtest/gtest.h>

#include <string_view>

#include "StartupTestSupport.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "shell/CMainFrame.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"

namespace text_fit_test_names {

using namespace startuptest;

namespace {

using A = CFormViewAssistant;

QString Report(const QStringList& problems) { return problems.join(QLatin1Char('\n')); }

// An instrument that can measure.
class Model : public FakeEquipment {
 public:
  bool IsCompatibleSetting15() const override { return true; }
};

}  // namespace

TEST(TextFit, EveryDialogTemplateFitsItsOwnTexts) {
  WindowedApp w;  // registers every library's templates
  // Each under an id of its own: a template registered under a taken id
  // would leave a window of the other one showing it.
  EXPECT_EQ(fw::ReplacedDialogTemplateIds(), std::vector<int>{});
  const std::vector<int> ids = fw::RegisteredDialogTemplateIds();
  ASSERT_GT(ids.size(), 20u);
  for (int id : ids) {
    const fw::DlgTemplate* tpl = fw::FindDialogTemplate(id);
    ASSERT_NE(tpl, nullptr);
    fw::DlgTemplate loose = *tpl;
    loose.style &= ~fw::WS_CHILD;  // shown on its own
    fw::Dialog d;
    ASSERT_TRUE(d.Create(loose)) << id;
    d.ShowWindow(fw::SW_SHOW);
    const QStringList problems = dlglayout::TextOverflows(d.GetWidget());
    EXPECT_TRUE(problems.isEmpty()) << "template " << id << ":\n" << Report(problems).toStdString();
    d.DestroyWindow();
  }
}

TEST(TextFit, TheMainWindowsBarsPanesAndViewsFitInBothLanguages) {
  writeSettings({QStringLiteral("[SYSTEM]"), QStringLiteral("LogLevel=4")});
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  auto* frame = dynamic_cast<CMainFrame*>(w.app.GetMainFrame());
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 1600, 1000);
  frame->ShowWindow(fw::SW_SHOW);
  auto* model = new Model;
  model->Connected = true;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.Equipment = model;
  w.app.ConfigData.PutEquipmentEntry(0, entry);
  A& panel = frame->Assistant();
  panel.UpdateStepButtons(false);
  const struct {
    const char* name;
    fw::UINT step;
  } modes[] = {{"connect", A::kConnect}, {"measure", A::kMeasure}, {"file", A::kFile}, {"exit", A::kExit}};
  // As the program starts (English), then after a switch to Japanese and
  // back.
  for (int language : {-1, 1, 0}) {
    SCOPED_TRACE(language == 1 ? "Japanese" : language == 0 ? "English again" : "English");
    if (language >= 0) panel.SendMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(29000 + language), 0);
    deliverPosted();
    for (const auto& m : modes) {
      SCOPED_TRACE(m.name);
      panel.PressControl(m.step);
      deliverPosted();
      QStringList problems = dlglayout::TextOverflows(frame->GetWidget());
      // The test's screen (800 px) gives the numeric sheet a tile narrower
      // than the program's default window does; there the sheet keeps every
      // column in view and, as its last resort, shortens the Japanese
      // function title (the sheet's own test pins where that may happen).
      if (language == 1 && std::string_view(m.name) == "measure")
        problems.removeIf([](const QString& p) {
          return p.contains(QStringLiteral("\"ファンクション\"")) && p.endsWith(QStringLiteral("(title)"));
        });
      EXPECT_TRUE(problems.isEmpty()) << Report(problems).toStdString();
      QDir().mkpath(screenshotDir() + QStringLiteral("/textfit"));
      frame->GetWidget()->grab().save(
          screenshotDir() + QStringLiteral("/textfit/%1-%2.png").arg(language + 1).arg(QLatin1String(m.name)));
    }
  }
  panel.PressControl(A::kConnect);
  deliverPosted();
  w.Exit();
  w.app.ConfigData.ClearEquipments();
}

}  // namespace text_fit_test_names
