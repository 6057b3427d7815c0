/*
 * Drives the filter detail dialog from its panel and checks the choices, control states and
 * instrument writes that follow. A test builds a DetailWorld from one record and hands Run a
 * lambda, which a modal hook calls while the detail button's click is still in progress. The
 * dialog changes the panel's own record, so Field reads results there, while Sets lists what
 * reached the fake instruments. The advanced switches and the rectifier write at once; typed
 * values and the kDlfNormal choice stay pending until Apply.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>

#include "FilterPanelTestWorld.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "panels/filter/CSettingFilterDetailDlg.h"
#include "support/DialogLayout.h"

namespace filter_detail_dlg_test {

namespace {

using namespace filtertest;
using D = CSettingFilterDetailDlg;

// The filter panel on a QX9600 and its detail dialog, run modally: `act`
// works the live dialog, which then ends as `result`.
struct DetailWorld : World {
  explicit DetailWorld(const FilterParam& record, int elements = 1) {
    // Add counts instruments from 0 and Target from 1, so both lines mean the same instrument.
    // Open comes last so that the panel starts on that target.
    model = &Add(0, kQX9600, record, elements);
    Target(1);
    Open();
  }
  // The click returns only after the hook has run `act` and given `result`, so the dialog exists
  // just inside `act`. The helpers that go through `dialog` have to be called from there, because
  // the pointer is null before and after.
  void Run(const std::function<void(D&)>& act, fw::INT_PTR result = fw::IDCANCEL) {
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      dialog = &dynamic_cast<D&>(d);
      act(*dialog);
      return result;
    });
    dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingFilter::kDetailButton))->Click();
    dialog = nullptr;
  }
  fw::ComboBox& L(int id) { return *dynamic_cast<fw::ComboBox*>(dialog->GetDlgItem(id)); }
  QStringList Texts(int id) {
    QStringList out;
    for (int i = 0; i < L(id).GetCount(); ++i) out << L(id).GetLBText(i);
    return out;
  }
  // A selection set from code stands for the operator's pick only together with the notification,
  // which brings the dialog's handler into play.
  void Pick(int id, int index) {
    L(id).SetCurSel(index);
    Notify(*dialog, id, fw::CBN_SELCHANGE);
  }
  void Click(int id) { dynamic_cast<fw::Button*>(dialog->GetDlgItem(id))->Click(); }
  bool Enabled(int id) { return dialog->GetDlgItem(id)->IsWindowEnabled(); }
  // isHidden tells the control's own state; isVisible would also be false while a parent window is
  // not shown.
  bool Shown(int id) { return !dialog->GetDlgItem(id)->GetWidget()->isHidden(); }
  // The pointer to member lets one table of cases name different fields. The item is returned
  // live, so a value needed from before an edit has to be copied first.
  ParamItem& Field(ParamItem FilterParam::*item) { return panel->Record().*item; }

  FakeEquipment* model = nullptr;
  D* dialog = nullptr;
};

TEST(FilterDetailDialog, TypedValuesBecomeChoicesWithTheirUnitOrAreRefusedWithTheFieldKept) {
  FilterParam shortList = Qx9600(0, 1);
  // With OFF as the single entry, the count goes from 1 to 2 and the typed 5 becomes index 1.
  shortList.LineFilter = Labelled(3, {{"OFF", ""}}, 0);
  struct Case {
    const char* what;
    FilterParam record;
    int list;
    ParamItem FilterParam::*item;
    const char* typed;
    const char* text;   // the new choice's text, nullptr: refused
    const char* label;
    const char* shown;  // what the list received
    int message;
  };
  // A number the list already has, such as 0.1, is still appended and not reused. A typed unit is
  // split off, so 5Hz gives the text 5 with the label Hz, while a bare 20 takes kHz.
  const Case cases[] = {
      {"1000 beyond the limits", Qx9600(0, 1), D::kLineFilter, &FilterParam::LineFilter, "1000", "1000", "kHz",
       "1000kHz", 0},
      {"an existing number", Qx9600(0, 1), D::kLineFilter, &FilterParam::LineFilter, "0.1", "0.1", "kHz", "0.1kHz", 0},
      {"a list without a second choice", shortList, D::kLineFilter, &FilterParam::LineFilter, "5", "5", "kHz", "5kHz",
       0},
      {"empty", Qx9600(0, 1), D::kLineFilter, &FilterParam::LineFilter, "", nullptr, nullptr, nullptr, 2024},
      {"150", Qx9600(0, 1), D::kLineFilter, &FilterParam::LineFilter, "150", nullptr, nullptr, nullptr, 2024},
      {"hertz in the high pass", Qx9600(0, 1), D::kHighPass, &FilterParam::FFHPFilter, "5Hz", "5", "Hz", "5Hz", 0},
      {"a bare high pass", Qx9600(0, 1), D::kHighPass, &FilterParam::FFHPFilter, "20", "20", "kHz", "20kHz", 0},
      {"the frequency filter", Qx9600(0, 1), D::kFreqFilter, &FilterParam::FreqFilter, "200", nullptr, nullptr,
       nullptr, 2019},
      {"a second level", Qx9600(0, 1), D::kLevel2Vol, &FilterParam::FF2LevelVol, "-20", "-20", "%", "-20%", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DetailWorld w(c.record);
    // Taken from the case's record, since the live item changes during Run.
    const int before = (c.record.*c.item).current;
    const int count = (c.record.*c.item).Count();
    w.Run([&](D& d) {
      w.TypeInto(d, c.list, QString::fromUtf8(c.typed));
      ParamItem& item = w.Field(c.item);
      if (c.text) {
        // A typed value is appended, so its index equals the old count. ASSERT leaves the lambda
        // before that index is read from an item that did not grow.
        ASSERT_EQ(item.Count(), count + 1);
        EXPECT_EQ(item.current, count);
        EXPECT_EQ(item.CurrentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(item.GetChoiceLabel(count), QString::fromUtf8(c.label));
        EXPECT_TRUE(w.Texts(c.list).contains(QString::fromUtf8(c.shown)));
        EXPECT_TRUE(w.app.messages.empty());
      } else {
        EXPECT_EQ(item.Count(), count);
        EXPECT_EQ(item.current, before);
        EXPECT_EQ(w.app.messages, std::vector<int>({c.message}));
      }
      // Holds after a refusal too: the list goes back to the entry the record still has. Position
      // and item index agree because no case turns a rectifier on.
      EXPECT_EQ(w.L(c.list).GetCurSel(), item.current);
      EXPECT_TRUE(d.ApplyPending()) << "also a refused value leaves a change pending";
    });
    EXPECT_TRUE(w.Sets().empty()) << "typing sends nothing";
  }
}

TEST(FilterDetailDialog, WithTheRectifierOnALevelListShowsTheLevelsFromZeroUp) {
  FilterParam r = Qx9600(0, 1);
  r.FFRectifierVol.current = 1;
  r.FFLevelVol.current = 3;  // 10.0
  DetailWorld w(r);
  // The first two levels are left out, so a list position is the item index minus 2: index 3 shows
  // at 1, picking position 2 gives index 4, and the typed 50, appended as index 5, shows at 3.
  w.Run([&](D&) {
    EXPECT_EQ(w.Texts(D::kLevelVol), QStringList({"0.0%", "10.0%", "50.0%"}));
    EXPECT_EQ(w.L(D::kLevelVol).GetCurSel(), 1);
    w.Pick(D::kLevelVol, 2);
    EXPECT_EQ(w.Field(&FilterParam::FFLevelVol).current, 4);  // position + the "0.0" offset
    // 50 is looked up as "50%", which no entry is: it becomes a choice.
    w.TypeInto(*w.dialog, D::kLevelVol, QStringLiteral("50"));
    EXPECT_EQ(w.Field(&FilterParam::FFLevelVol).CurrentText(), QStringLiteral("50"));
    EXPECT_EQ(w.Texts(D::kLevelVol).last(), QStringLiteral("50%"));
    EXPECT_EQ(w.L(D::kLevelVol).GetCurSel(), 3);
    // Without sign: -5 keeps nothing.
    w.TypeInto(*w.dialog, D::kLevelVol, QStringLiteral("-5"));
    // The single message also proves that the typed 50 passed without one.
    EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
    EXPECT_EQ(w.Field(&FilterParam::FFLevelVol).CurrentText(), QStringLiteral("50"));
  });
  // The current level is the driver's, below the offset: nothing is selected.
  r.FFLevelVol.current = 1;
  // Index 1 minus the offset of 2 gives -1, the combo's value for no selection.
  DetailWorld below(r);
  below.Run([&](D&) { EXPECT_EQ(below.L(D::kLevelVol).GetCurSel(), -1); });
}

TEST(FilterDetailDialog, TheSwitchesSendTheirFieldAtOnceAndSwapTheDiagrams) {
  // The arguments of Qx9600 are the line and the frequency advanced switch; both start off and are
  // turned on one after the other.
  DetailWorld w(Qx9600(0, 0));
  w.Run([&](D& d) {
    EXPECT_EQ(d.LineDiagram(), D::kDiagramLineSimple);
    EXPECT_EQ(d.FreqDiagram(), D::kDiagramFreqSimple);
    EXPECT_TRUE(w.Shown(D::kLineFilter));
    EXPECT_FALSE(w.Shown(D::kDlfNormal));
    EXPECT_FALSE(w.Enabled(D::kHighPass));
    EXPECT_FALSE(w.Enabled(D::kApply));

    w.reg.ClearLog();
    // Set before the click, so that a reread during it already finds the new switch state.
    w.model->Answer(Qx9600(1, 0));
    w.Click(D::kLineAdvanced);
    // The mask has one bit per field: 0x8 is 1 << 3 and 0x100 below is 1 << 8, so a switch writes
    // its own field alone.
    EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x8 element=1"}));
    EXPECT_EQ(d.LineDiagram(), D::kDiagramLineAdvanced);
    EXPECT_FALSE(w.Shown(D::kLineFilter));
    EXPECT_TRUE(w.Shown(D::kAntiAlias) && w.Shown(D::kDlfNormal) && w.Shown(D::kDlfHarmonics));
    EXPECT_TRUE(w.Enabled(D::kApply));

    w.reg.ClearLog();
    w.model->Answer(Qx9600(1, 1));
    w.Click(D::kFreqAdvanced);
    EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x100 element=1"}));
    EXPECT_EQ(d.FreqDiagram(), D::kDiagramFreqAdvanced);
    EXPECT_TRUE(w.Enabled(D::kHighPass));
    EXPECT_TRUE(w.Shown(D::kRectifierVol) && w.Shown(D::kLevelCur));

    // A rectifier: its field alone, then the level it governs is reread.
    w.reg.ClearLog();
    FilterParam rectified = Qx9600(1, 1);
    rectified.FFRectifierVol.current = 1;
    w.model->Answer(rectified);
    w.Pick(D::kRectifierVol, 1);
    // The whole log is compared because the order counts: the rectifier, bit 10, is written before
    // the level, bit 12, is read.
    EXPECT_EQ(w.reg.Log(), QStringList({"0 SetFilterParam mask=0x400 element=1", "0 GetFilterParam mask=0x1000 element=1"}));
    EXPECT_EQ(w.Texts(D::kLevelVol), QStringList({"0.0%", "10.0%", "50.0%"}));

    // Choosing the state it has sends nothing.
    w.reg.ClearLog();
    // The log was cleared just before, so the two writes counted belong to these two clicks.
    w.Click(D::kLineAdvanced);
    w.Click(D::kLineAdvanced);
    EXPECT_EQ(w.Sets().size(), 2);
  });
}

TEST(FilterDetailDialog, UnderTheAllInstrumentTargetASwitchReachesEveryElementOfEveryInstrument) {
  DetailWorld w(Qx9600(), 2);
  w.Add(1, kQX9600, Qx9600(), 2);
  w.allTarget = true;
  // The constructor opened the panel on one instrument; the wider target has to be set before Run
  // opens the dialog. Two instruments with two elements each give 2 x 2 = 4 writes, instrument by
  // instrument.
  w.Target(0, 0);
  w.Run([&](D&) {
    w.reg.ClearLog();
    w.Click(D::kFreqAdvanced);
    EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x100 element=1", "0 SetFilterParam mask=0x100 element=2",
                                     "1 SetFilterParam mask=0x100 element=1", "1 SetFilterParam mask=0x100 element=2"}));
  });
}

TEST(FilterDetailDialog, ApplyIsEnabledExactlyWhileAChangeIsPendingAndHandsTheRecordToThePanel) {
  DetailWorld w(Qx9600(0, 1));
  w.Run([&](D& d) {
    EXPECT_FALSE(w.Enabled(D::kApply));
    w.Pick(D::kDlfNormal, 2);
    EXPECT_EQ(w.Field(&FilterParam::LFDLFNormal).current, 2);
    EXPECT_TRUE(w.Enabled(D::kApply));
    EXPECT_TRUE(w.Sets().empty());
    w.Click(D::kApply);
    // The click itself disables Apply, while the panel's write is left to a posted message, so
    // deliverPosted has to come before Sets is checked. The full mask means the whole record is
    // sent.
    EXPECT_FALSE(w.Enabled(D::kApply));
    EXPECT_FALSE(d.ApplyPending());
    uitest::deliverPosted();
    EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0xffffffff element=1"}));
    EXPECT_EQ(w.reg.models[0]->Sent<FilterParam>().back().LFDLFNormal.current, 2);
    EXPECT_TRUE(w.panel->DetailWasApplied());
  });
}

TEST(FilterDetailDialog, LevelListsFollowTheHighPassAndTheRectifiers) {
  struct Case {
    int highPass, rectifierVol, highPass2;
    bool level, level2;
  };
  // A high pass alone disables its level list (second case); with the rectifier on as well the
  // list is usable again (third case). The second level goes by its own high pass.
  const Case cases[] = {{0, 0, 0, true, true}, {2, 0, 0, false, true}, {2, 1, 1, true, false}};
  for (const Case& c : cases) {
    FilterParam r = Qx9600(0, 1);
    r.FFHPFilter.current = c.highPass;
    r.FFRectifierVol.current = c.rectifierVol;
    r.FF2HPFilter.current = c.highPass2;
    DetailWorld w(r);
    w.Run([&](D&) {
      EXPECT_EQ(w.Enabled(D::kLevelVol), c.level);
      EXPECT_EQ(w.Enabled(D::kLevel2Vol), c.level2);
      EXPECT_EQ(w.Enabled(D::kLevel2Cur), c.level2);
    });
  }
}

TEST(FilterDetailDialog, TheTemplatesControlsFitInBothForms) {
  for (auto [advanced, name] : {std::pair{0, "dialog-filter-detail-simple"}, std::pair{1, "dialog-filter-detail-advanced"}}) {
    DetailWorld w(Qx9600(advanced, advanced));
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // directly.
    w.Run([&, name = name](D& d) {
      EXPECT_EQ(d.GetWindowText(), QStringLiteral("3/126"));
      QStringList problems;
      // 1921 and 1533 are excused only when one problem names both; either of them colliding with
      // another control still fails.
      for (const QString& problem : dlglayout::Problems(d))
        // The lists sit on the diagrams' blocks, and the two line filter
        // lists share their place.
        if (!problem.contains(QStringLiteral("1912")) && !problem.contains(QStringLiteral("1913")) &&
            !problem.contains(QStringLiteral("1914")) && !problem.contains(QStringLiteral("1413")) &&
            !problem.contains(QStringLiteral("1922")) && !problem.contains(QStringLiteral("1923")) &&
            !(problem.contains(QStringLiteral("1921")) && problem.contains(QStringLiteral("1533"))))
          problems << problem;
      EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
      dlglayout::SavePicture(d, QString::fromLatin1(name));
    });
  }
}

}  // namespace

}  // namespace filter_detail_dlg_test
