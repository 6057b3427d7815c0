// The six mode bars: titles, the slot layout, the measuring-mode column,
// the range readouts and status images of the measure bar, the analyze
// bar's record slider, and the equipment pop-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "controls/CSettingBarChild.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Frames.h"
#include "framework/ui/Images.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "shell/ModeBars.h"
#include "shell/ShellWindowClasses.h"
#include "support/FakeApp.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// A model whose elements are measured one at a time (the mode column is
// wanted for it).
class SingleElementModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  bool IsSingleElementSelect() const override { return true; }
  bool IsModeBarAltImage() const override { return altImage; }
  bool IsModeBarHelpImage() const override { return helpImage; }
  bool IsNullEnable() const override { return nullEnable; }
  bool altImage = false;
  bool helpImage = false;
  bool nullEnable = false;
};

struct Registry {
  CConfigData cfg;
  Registry() { AppServices::Get().SetConfig(&cfg); }
  ~Registry() {
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
  void Add(int index, CEquipment* model) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = modelkind::QX7300;
    e.Equipment = model;
    cfg.PutEquipmentEntry(index, e);
  }
};

struct Frame {
  Frame() {
    frame.SetAutoDelete(false);
    EXPECT_TRUE(frame.CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 1500, 500}));
    frame.ShowWindow(fw::SW_SHOW);
  }
  ~Frame() { frame.DestroyWindow(); }
  fw::MDIFrameWnd frame;
};

// A measure bar in a frame, with `model` registered as instrument 1.
template <class Model>
struct MeasureBarOn {
  MeasureBarOn() {
    reg.Add(0, &model);
    EXPECT_TRUE(bar.Create(&f.frame));
  }
  Registry reg;
  Model model{QStringLiteral("eq1")};
  Frame f;
  CDialogBarMeasure bar;
};

fw::RECT RectIn(const fw::Wnd& bar, const fw::Wnd* child) {
  fw::RECT r{};
  child->GetWindowRect(&r);
  bar.ScreenToClient(&r);
  return r;
}

int Left(const fw::Wnd& bar, int id) { return RectIn(bar, bar.GetDlgItem(id)).left; }
bool Visible(const fw::Wnd& bar, int id) { return bar.GetDlgItem(id)->GetWidget()->isVisibleTo(bar.GetWidget()); }

RangeGroup Ranges(const char* volts, bool voltageAuto, const char* amps, int unit, bool currentAuto) {
  RangeGroup r;
  r.VoltageRangeText = QString::fromLatin1(volts);
  r.VoltageAuto = voltageAuto ? 1 : 0;
  r.CurrentRangeText = QString::fromLatin1(amps);
  r.CurrentUnitCode = unit;
  r.CurrentAuto = currentAuto ? 1 : 0;
  return r;
}

// Left edges in pixels of template positions.
const int kSlotLeft = fw::DluToPixelX(321);
const int kFrameLeft = fw::DluToPixelX(432);

// A stand-in for the equipment pop-up: button 2003 is instrument 2,
// element 3.
class FakePopup : public CSettingBarChild, public ISettingTargetPage {
 public:
  FakePopup() {
    pageWidth = 120;
    pageHeight = 60;
  }
  bool FindTarget(int id, int* instrument, int* element) const override {
    if (id != 2003) return false;
    *instrument = 2;
    *element = 3;
    return true;
  }
  void CreateButtons(int equipment, int element) override { rebuilt.push_back({equipment, element}); }
  void ActivatePage(bool active) override { enabled.push_back(active); }
  std::vector<std::pair<int, int>> rebuilt;
  std::vector<bool> enabled;
};

struct PopupFactory {
  PopupFactory() {
    SetModeBarPopupFactory([this] {
      auto p = std::make_unique<FakePopup>();
      made = p.get();
      return std::unique_ptr<CSettingBarChild>(std::move(p));
    });
  }
  ~PopupFactory() { SetModeBarPopupFactory(nullptr); }
  FakePopup* made = nullptr;
};

// A click at a point of the bar, delivered as Qt delivers it: to the
// child under the point, whose parents get it when it does not take it.
void Click(fw::Wnd& bar, fw::POINT at) {
  QWidget* top = bar.GetWidget();
  QWidget* w = top->childAt(at.x, at.y);
  if (!w) w = top;
  const QPointF local = w->mapFrom(top, QPointF(at.x, at.y));
  QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace

TEST(ModeBars, EachBarIsMadeFromItsTemplateWithItsTitle) {
  Frame f;
  RegisterWindowClasses();  // start-up registers the bar templates
  CDialogBarConnect connect;
  CDialogBarSetting setting;
  CDialogBarMeasure measure;
  CDialogBarAnalyze analyze;
  CDialogBarFile file;
  CDialogBarExit exit;
  struct Case {
    CModeBar* bar;
    int id;
    const char* title;
  };
  // The built-in texts have no (11, 13): the analyze bar keeps its name.
  for (const Case& c : {Case{&connect, 158, "Connect"}, Case{&setting, 159, "Setting"}, Case{&measure, 160, "Measure"},
                        Case{&analyze, 1609, "Analyze"}, Case{&file, 162, "File"}, Case{&exit, 165, "Exit"}}) {
    ASSERT_NE(fw::FindDialogTemplate(c.id), nullptr) << c.id;
    ASSERT_TRUE(c.bar->Create(&f.frame)) << c.id;
    EXPECT_EQ(c.bar->GetDlgCtrlID(), c.id);
    EXPECT_EQ(c.bar->TitleText(), QString::fromLatin1(c.title));
    EXPECT_FALSE(c.bar->Title.Merged().isNull()) << c.id;
    EXPECT_EQ(c.bar->SendMessage(fw::WM_BAR_DEACTIVATE), 1) << c.id;
  }
  // A plain window from the analyze template has its slider too.
  fw::DialogBar plain;
  ASSERT_TRUE(plain.Create(&f.frame, 1609));
  EXPECT_NE(dynamic_cast<fw::TrackBar*>(plain.GetDlgItem(1827)), nullptr);
}

TEST(ModeBars, OneInstrumentPutsTheFrameAtTheSlotASecondMovesItBack) {
  Registry reg;
  FakeEquipment first(QStringLiteral("eq1")), second(QStringLiteral("eq2"));
  reg.Add(0, &first);
  Frame f;
  CDialogBarMeasure measure;
  CDialogBarAnalyze analyze;
  ASSERT_TRUE(measure.Create(&f.frame));
  ASSERT_TRUE(analyze.Create(&f.frame));
  for (CModeBarTargets* bar : {static_cast<CModeBarTargets*>(&measure), static_cast<CModeBarTargets*>(&analyze)}) {
    reg.cfg.DropEquipmentEntry(1);
    const int elementLabel = Left(*bar, 1453);
    bar->SendMessage(fw::WM_BAR_ACTIVATE);
    EXPECT_EQ(RectIn(*bar, &bar->Frame).left, kSlotLeft) << bar->GetClassName().toStdString();
    EXPECT_EQ(Left(*bar, 1453), elementLabel - (kFrameLeft - kSlotLeft));
    // The frame reaches the bar's right edge.
    fw::RECT client;
    bar->GetClientRect(&client);
    EXPECT_EQ(RectIn(*bar, &bar->Frame).right, client.right);
    EXPECT_FALSE(Visible(*bar, 1470));

    reg.Add(1, &second);
    bar->SendMessage(fw::WM_BAR_ACTIVATE);
    EXPECT_EQ(RectIn(*bar, &bar->Frame).left, kFrameLeft);
    EXPECT_EQ(Left(*bar, 1453), elementLabel);
    EXPECT_FALSE(Visible(*bar, 1470));  // the slot is never left visible
    bar->SendMessage(fw::WM_BAR_ACTIVATE);
    EXPECT_EQ(RectIn(*bar, &bar->Frame).left, kFrameLeft);
  }
}

TEST(ModeBars, OnlyInstrumentsMeasuredAllAtOnceHideTheModeColumn) {
  MeasureBarOn<FakeEquipment> qx7300;  // IsSingleElementSelect false
  CDialogBarMeasure& bar = qx7300.bar;
  SingleElementModel other(QStringLiteral("eq2"));
  const int modeLeft = Left(bar, 1376);
  const int boxLeft = Left(bar, 1377);
  const int readoutInset = RectIn(bar, &bar.Readouts[0]).left - boxLeft;

  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  EXPECT_EQ(bar.ModeColumnWidth(), boxLeft - modeLeft);
  for (int id : {1832, 1833, 1376, 1379}) EXPECT_FALSE(Visible(bar, id)) << id;
  EXPECT_EQ(Left(bar, 1377), Left(bar, 1376));
  EXPECT_EQ(RectIn(bar, &bar.Readouts[0]).left - Left(bar, 1377), readoutInset);
  EXPECT_EQ(Left(bar, 1393) - Left(bar, 1377), fw::DluToPixelX(753) - fw::DluToPixelX(552));

  qx7300.reg.Add(1, &other);
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  for (int id : {1832, 1833, 1376, 1379}) EXPECT_TRUE(Visible(bar, id)) << id;
  EXPECT_EQ(Left(bar, 1377) - Left(bar, 1376), bar.ModeColumnWidth());
  EXPECT_EQ(RectIn(bar, &bar.Readouts[0]).left - Left(bar, 1377), readoutInset);
}

TEST(ModeBars, AutoRangesShowTheAutoBoxesAndTheUnitCodeLightsItsMark) {
  MeasureBarOn<FakeEquipment> m;
  CDialogBarMeasure& bar = m.bar;
  FakeEquipment& model = m.model;

  // The AUTO boxes lie on the plain boxes; the readouts' corners on theirs.
  EXPECT_EQ(RectIn(bar, bar.GetDlgItem(1386)).left, Left(bar, 1377));
  for (int i : {0, 1}) EXPECT_EQ(RectIn(bar, &bar.Readouts[i]).right, RectIn(bar, bar.GetDlgItem(1377)).right);
  for (int i : {2, 3})
    EXPECT_EQ(RectIn(bar, &bar.Readouts[i]).bottom, RectIn(bar, bar.GetDlgItem(1378)).bottom);

  model.Answer(Ranges("600", true, "5", 1, false));
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  EXPECT_TRUE(Visible(bar, 1386));
  EXPECT_FALSE(Visible(bar, 1377));
  EXPECT_TRUE(bar.Readouts[1].IsWindowVisible());
  EXPECT_FALSE(bar.Readouts[0].IsWindowVisible());
  EXPECT_EQ(bar.Readouts[1].text, QStringLiteral("600"));
  EXPECT_EQ(bar.Readouts[1].mark1, 1);
  EXPECT_TRUE(Visible(bar, 1378));
  EXPECT_FALSE(Visible(bar, 1387));
  EXPECT_TRUE(bar.Readouts[2].IsWindowVisible());

  // Unit code 3 lights mA; 7 lights nothing (an empty current text leaves
  // only the unit to see).
  auto inked = [&](int unit) {
    model.Answer(Ranges("600", false, "", unit, false));
    bar.SendMessage(fw::WM_RANGE_UPDATED);
    const QImage shown = bar.Readouts[2].GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) lit += (shown.pixel(x, y) & 0xFFFFFF) != 0;
    return lit;
  };
  EXPECT_EQ(bar.Readouts[2].mark2Bitmaps.at(3), 299u);
  EXPECT_GT(inked(3), 0);
  EXPECT_EQ(bar.Readouts[2].mark2, 3);
  EXPECT_EQ(inked(7), 0);
  EXPECT_EQ(bar.Readouts[2].mark2, 7);
}

TEST(ModeBars, StatusImagesFollowTheSettingsAndRangeUpdatesChangeOnlyTheReadouts) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  SingleElementModel& model = m.model;

  SetupGroup setup;
  setup.MeasureMode = 2;  // DC
  setup.MaxHold = 1;
  setup.NullState = 1;
  FilterGroup filter;
  filter.LineFilter = 3;
  filter.FreqFilter = 1;
  AveragingGroup averaging;
  averaging.AverageState = 1;
  model.Answer(setup);
  model.Answer(filter);
  model.Answer(averaging);
  model.Answer(Ranges("600", false, "5", 1, false));
  // The current mode is never reported: it keeps its preset, the blank.
  model.OnGet<SetupGroup>([setup](SetupGroup& r, int) {
    const int keep = r.CurrentMode;
    r.MeasureMode = setup.MeasureMode;
    r.MaxHold = setup.MaxHold;
    r.NullState = setup.NullState;
    r.CurrentMode = keep;
    return 0;
  });

  struct Case {
    bool alt, help, null;
    int lineFilter;
    std::vector<int> want;  // in MeasureBarImageTable's order
  };
  const Case cases[] = {
      {false, false, false, 3, {288, 283, 282, 275, 278, 279, 417, 425}},
      {true, false, true, 3, {288, 283, 282, 275, 278, 279, 288, 424}},
      {false, false, false, 7, {288, 0, 282, 275, 278, 279, 417, 425}},  // outside the row: none
      {false, true, false, 7, {288, 283, 282, 275, 278, 279, 417, 425}},  // reduced to 1
  };
  for (const Case& c : cases) {
    model.altImage = c.alt;
    model.helpImage = c.help;
    model.nullEnable = c.null;
    filter.LineFilter = c.lineFilter;
    model.Answer(filter);
    model.ClearLog();
    bar.updateControl(0, 1, false);
    std::vector<int> shown;
    for (int row = 0; row < 8; ++row) shown.push_back(bar.CachedBitmap(row));
    EXPECT_EQ(shown, c.want) << c.alt << c.help << c.null << c.lineFilter;
  }
  // Element index 1 reads element 2 of each group.
  EXPECT_EQ(model.Log(), QStringList({"eq1 GetSetup mask=0x701 element=2", "eq1 GetRange mask=0xffff element=2",
                                      "eq1 GetAveraging mask=0xffff element=0", "eq1 GetFilter mask=0xffff element=2",
                                      "eq1 GetScaling mask=0x1 element=2"}));

  // A range update: new readouts, the same status images and layout.
  const qint64 lineImage = bar.StatusImages[1].GetWidget()->property("pixmap").value<QPixmap>().cacheKey();
  const int frameLeft = RectIn(bar, &bar.Frame).left;
  filter.LineFilter = 0;
  model.Answer(filter);
  model.Answer(Ranges("300", false, "2", 3, false));
  bar.SendMessage(fw::WM_RANGE_UPDATED);
  EXPECT_EQ(bar.Readouts[0].text, QStringLiteral("300"));
  EXPECT_EQ(bar.Readouts[2].text, QStringLiteral("2"));
  EXPECT_EQ(bar.CachedBitmap(1), 283);
  EXPECT_EQ(bar.StatusImages[1].GetWidget()->property("pixmap").value<QPixmap>().cacheKey(), lineImage);
  EXPECT_EQ(RectIn(bar, &bar.Frame).left, frameLeft);

  // Going away drops the cache.
  bar.SendMessage(fw::WM_BAR_DEACTIVATE);
  EXPECT_EQ(bar.CachedBitmap(0), 0);
}

// While a measurement runs the measure bar never waits for CommLock: another
// thread holds it (as the measurement thread does over an exchange) while a
// range notice and an activation reach the bar. The bar returns while the
// lock is still held and shows the range the measurement thread handed over
// with the block; an activation keeps the status images it read last.
TEST(ModeBars, WhileMeasuringTheBarShowsTheHandedOverRangeWithoutWaitingForTheLock) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  SingleElementModel& model = m.model;
  SetupGroup setup;
  setup.MeasureMode = 2;  // DC
  model.Answer(setup);
  model.Answer(Ranges("600", false, "5", 1, false));
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  ASSERT_EQ(bar.Readouts[0].text, QStringLiteral("600"));
  ASSERT_EQ(bar.CachedBitmap(0), 288);

  // The measurement: the block's range of the bar's element (1) handed
  // over; the settings say something else, which a read would show.
  struct Run {
    Run() { AppState::Get().MeasureState = 1; }
    ~Run() {
      AppState::Get().MeasureState = 0;
      MeasureFrame::Get().Reset();
    }
  } run;
  CMeasure::ModelSettings handed;
  handed.read = true;
  handed.barElement = 1;
  handed.barRange = Ranges("300", true, "2", 3, false);
  MeasureFrame::Get().Measure(0)->SetModelSettings(handed);
  model.Answer(Ranges("150", false, "1", 1, false));
  model.ClearLog();

  std::atomic<bool> holding{false}, release{false};
  std::thread other([&] {
    AppState::Get().CommLock().Lock();
    holding = true;
    // At least 100 ms; then until the bar has returned (a bar that waits
    // for the lock gets it after a second and fails below).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testwait::Until([&] { return release.load(); }, std::chrono::seconds(1));
    holding = false;
    AppState::Get().CommLock().Unlock();
  });
  ASSERT_TRUE(testwait::Until([&] { return holding.load(); }));
  bar.SendMessage(fw::WM_RANGE_UPDATED);
  const bool heldAtNotice = holding.load();
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  const bool heldAtActivation = holding.load();
  release = true;
  other.join();
  EXPECT_TRUE(heldAtNotice) << "the range notice waited for the lock";
  EXPECT_TRUE(heldAtActivation) << "the activation waited for the lock";
  EXPECT_TRUE(model.Log().isEmpty()) << model.Log().join(u'\n').toStdString();

  // On the screen: the handed-over range (voltage AUTO: the AUTO readout),
  // the current unit it names, the images read before.
  EXPECT_TRUE(bar.Readouts[1].IsWindowVisible());
  EXPECT_FALSE(bar.Readouts[0].IsWindowVisible());
  EXPECT_EQ(bar.Readouts[1].text, QStringLiteral("300"));
  EXPECT_EQ(bar.Readouts[2].text, QStringLiteral("2"));
  EXPECT_EQ(bar.Readouts[2].mark2, 3);
  EXPECT_EQ(bar.CachedBitmap(0), 288);

  // With the lock free, an activation reads the settings again.
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  EXPECT_EQ(bar.Readouts[0].text, QStringLiteral("150"));
}

// The labels' and lamps' words are the text table's in the language in use,
// drawn on their pictures (and given as tool tips); the instrument's own
// marks (the measuring mode, AUTO) keep their pictures and take their tool
// tips from the table.
TEST(ModeBars, TheLabelsAndLampsSayTheirWordsInTheLanguageInUse) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  SetupGroup setup;
  setup.MaxHold = 1;
  m.model.Answer(setup);
  m.model.Answer(Ranges("600", false, "5", 1, false));
  bar.SendMessage(fw::WM_BAR_ACTIVATE);

  struct Word {
    int staticId, group, id;
    bool drawn;
  };
  const Word words[] = {{1453, 4, 566, true},  {1832, 3, 259, true},  {1833, 3, 260, true},  {1303, 3, 256, true},
                        {1058, 3, 107, true},  {1380, 3, 108, true},  {1382, 3, 109, true},  {1390, 3, 128, true},
                        {1391, 3, 101, true},  {1392, 3, 100, true},  {1393, 5, 774, true},  {1376, 3, 259, false},
                        {1379, 3, 260, false}, {1386, 3, 262, false}, {1387, 3, 262, false}};
  auto picture = [&](int id) { return bar.GetDlgItem(id)->GetWidget()->property("pixmap").value<QPixmap>().toImage(); };
  std::map<int, QImage> english;
  for (const Word& w : words) english[w.staticId] = picture(w.staticId);
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "Japanese" : "English");
    std::optional<dlglayout::JapaneseTexts> japanese;
    if (language == 1) japanese.emplace();
    bar.UpdateBarCaptions();
    for (const Word& w : words) {
      SCOPED_TRACE(w.staticId);
      const LangTextRow* row = nullptr;
      for (const LangTextRow& r : LangTextTable)
        if (r.Group == w.group && r.Id == w.id) row = &r;
      ASSERT_NE(row, nullptr);
      const QString want = QString::fromUtf16(language == 1 ? row->Japanese : row->English);
      EXPECT_EQ(bar.GetDlgItem(w.staticId)->GetWidget()->toolTip(), want);
      // A word of its own in Japanese changes the picture; a mark does not.
      const bool changes = language == 1 && w.drawn && want != QString::fromUtf16(row->English);
      EXPECT_EQ(picture(w.staticId) != english[w.staticId], changes);
      EXPECT_FALSE(picture(w.staticId).isNull());
    }
  }
  // Back in English, the pictures are the English ones again.
  bar.UpdateBarCaptions();
  for (const Word& w : words) EXPECT_EQ(picture(w.staticId), english[w.staticId]) << w.staticId;
}

// A lamp's word on two lines is split where a written word begins or the
// script changes, never inside a word that offers such a place.
TEST(ModeBars, ALampWordOnTwoLinesIsSplitBetweenItsWords) {
  const struct {
    const char16_t *word, *first;
  } cases[] = {{u"LineFilter", u"Line"}, {u"FreqFilter", u"Freq"}, {u"MaxHold", u"Max"},
               {u"Max Hold", u"Max"},     {u"周波数フィルタ", u"周波数"}, {u"Averaging", u"Aver"}};
  for (const auto& c : cases) {
    const QString word = QString::fromUtf16(c.word);
    EXPECT_EQ(word.left(MeasureBarLineBreak(word)).trimmed(), QString::fromUtf16(c.first)) << word.toStdString();
  }
}

TEST(ModeBars, AMissingInstrumentLeavesTheMeasureBarAsItWasAndIsLogged) {
  testlog::Start();
  Registry reg;
  Frame f;
  CDialogBarMeasure bar;
  ASSERT_TRUE(bar.Create(&f.frame));
  bar.Readouts[0].SetDisplayText(QStringLiteral("15"), 1, 0);
  bar.updateControl(2, 0, false);
  EXPECT_EQ(bar.Readouts[0].text, QStringLiteral("15"));
  EXPECT_EQ(bar.CachedBitmap(0), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), 1);
}

TEST(ModeBars, TheRecordCountSetsTheSliderAndTheAnalyzeViewsFollowIt) {
  Registry reg;
  Frame f;
  CDialogBarAnalyze bar;
  ASSERT_TRUE(bar.Create(&f.frame));

  // Two views that log what they are sent.
  class View : public fw::Wnd {
   public:
    View(std::vector<QString>& log, QString name) : log_(log), name_(std::move(name)) {
      Create(0, fw::RECT{0, 0, 10, 10}, nullptr, 0);
    }
    fw::LRESULT WindowProc(fw::UINT m, fw::WPARAM w, fw::LPARAM l) override {
      if (m == fw::WM_VIEW_SETUP_CHANGED) log_.push_back(name_ + QStringLiteral(" setup"));
      if (m == fw::WM_VIEW_REFRESH) log_.push_back(name_ + QStringLiteral(" refresh"));
      return fw::Wnd::WindowProc(m, w, l);
    }
    std::vector<QString>& log_;
    QString name_;
  };
  std::vector<QString> log;
  View trend(log, QStringLiteral("trend")), bars(log, QStringLiteral("bar"));
  CDialogBarAnalyze::AnalyzeViews = [&] { return std::vector<fw::HWND>{trend.GetSafeHwnd(), bars.GetSafeHwnd()}; };

  bar.Slider.SetPos(50);
  qint64 lastRecord = 9;  // 10 records
  EXPECT_EQ(bar.SendMessage(fw::WM_ANALYZE_RANGE, 0, reinterpret_cast<fw::LPARAM>(&lastRecord)), 1);
  EXPECT_EQ(bar.Slider.GetRangeMin(), 0);
  EXPECT_EQ(bar.Slider.GetRangeMax(), 9);
  EXPECT_EQ(bar.Slider.GetPos(), 0);
  EXPECT_EQ(log, (std::vector<QString>{"trend setup", "trend refresh", "bar setup", "bar refresh"}));

  log.clear();
  bar.Slider.UserMove(4);  // thumb track, thumb position, end: one refresh each
  EXPECT_EQ(log.size(), 6u);
  EXPECT_EQ(log.front(), QStringLiteral("trend refresh"));
  EXPECT_EQ(bar.Slider.GetPos(), 4);
  CDialogBarAnalyze::AnalyzeViews = nullptr;
}

TEST(ModeBars, TheTargetZoneTogglesThePopupAndTheSelectionComesFromIt) {
  FakeApp app;
  Registry reg;
  FakeEquipment first(QStringLiteral("eq1")), second(QStringLiteral("eq2"));
  reg.Add(0, &first);
  reg.Add(1, &second);
  PopupFactory factory;
  Frame f;
  CDialogBarMeasure bar;
  ASSERT_TRUE(bar.Create(&f.frame));
  FakePopup* popup = factory.made;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(bar.Popup(), popup);
  EXPECT_FALSE(popup->IsWindowVisible());

  // A new connection asks for new buttons first; the selection (button
  // 2003: instrument 2, element 3) is then shown and the buttons rebuilt.
  app.MeasureBarRefreshRequest = true;
  popup->selected = 2003;
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  EXPECT_FALSE(app.MeasureBarRefreshRequest);
  EXPECT_EQ(popup->rebuilt, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}}));
  EXPECT_EQ(bar.Equipment, 1);
  EXPECT_EQ(bar.Element, 2);
  EXPECT_EQ(second.Log().front(), QStringLiteral("eq2 GetSetup mask=0x701 element=3"));

  const fw::RECT zone = bar.TargetZone();
  EXPECT_EQ(zone.right, Left(bar, 1376) - 1);
  const fw::POINT inside{zone.left + 5, (zone.top + zone.bottom) / 2};
  Click(bar, inside);
  EXPECT_EQ(bar.PopupState(), 0);
  EXPECT_TRUE(popup->IsWindowVisible());
  fw::RECT placed;
  popup->GetWindowRect(&placed);
  fw::POINT anchor{zone.left, zone.bottom};
  bar.ClientToScreen(&anchor);
  EXPECT_EQ(placed.left, anchor.x);
  EXPECT_EQ(placed.top, anchor.y);
  EXPECT_EQ(fw::Width(placed), 120);
  EXPECT_EQ(popup->enabled.back(), true);

  Click(bar, inside);  // a second click closes it
  EXPECT_EQ(bar.PopupState(), -1);
  EXPECT_FALSE(popup->IsWindowVisible());
  EXPECT_EQ(popup->enabled.back(), false);

  Click(bar, inside);
  Click(bar, fw::POINT{zone.right + 20, (zone.top + zone.bottom) / 2});  // elsewhere on the bar
  EXPECT_EQ(bar.PopupState(), -1);
  EXPECT_FALSE(popup->IsWindowVisible());
}

TEST(ModeBars, Screenshot) {
  MeasureBarOn<SingleElementModel> m;
  SingleElementModel& model = m.model;
  FakeEquipment second(QStringLiteral("eq2"));
  m.reg.Add(1, &second);
  SetupGroup setup;
  setup.MaxHold = 1;
  model.Answer(setup);
  AveragingGroup averaging;
  averaging.AverageState = 1;
  model.Answer(averaging);
  model.Answer(Ranges("600", false, "500", 3, true));
  CDialogBarMeasure& bar = m.bar;
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/shell")).absolutePath();
  QDir().mkpath(dir);
  EXPECT_TRUE(bar.GetWidget()->grab().save(dir + QStringLiteral("/measure-bar.png")));
  dlglayout::JapaneseTexts japanese;
  bar.UpdateBarCaptions();
  EXPECT_TRUE(bar.GetWidget()->grab().save(dir + QStringLiteral("/measure-bar-ja.png")));
}

// The lamps' words stand whole in their pictures, on one line or two, in
// both languages: no ink of a word touches the picture's top or bottom.
TEST(ModeBars, LampWordsStandWholeInTheirPictures) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  const struct {
    int staticId, row;
  } lamps[] = {{1380, 1}, {1382, 2}, {1390, 3}, {1391, 4}, {1392, 5}, {1393, 7}};
  std::map<int, int> inkHeight[2];  // by language and lamp: rows the word's ink spans
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "Japanese" : "English");
    std::optional<dlglayout::JapaneseTexts> japanese;
    if (language == 1) japanese.emplace();
    bar.UpdateBarCaptions();
    for (const auto& lamp : lamps) {
      SCOPED_TRACE(lamp.staticId);
      const QImage bare = fw::LoadBitmapImage(bar.CachedBitmap(lamp.row)).convertToFormat(QImage::Format_RGB32);
      const QImage shown = bar.GetDlgItem(lamp.staticId)
                               ->GetWidget()
                               ->property("pixmap")
                               .value<QPixmap>()
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), bare.size());
      int top = shown.height(), bottom = -1;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          if (shown.pixel(x, y) != bare.pixel(x, y)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      ASSERT_GE(bottom, 0) << "the word is drawn";
      EXPECT_GT(top, 0);
      EXPECT_LT(bottom, shown.height() - 1);
      inkHeight[language][lamp.staticId] = bottom - top + 1;
    }
  }
  // A word is read at a glance in either language: a Japanese word stands
  // within a pixel of the English word of the same lamp (its seven signs on
  // one line once came down to a 6-pixel type).
  for (const auto& lamp : lamps)
    EXPECT_GE(inkHeight[1][lamp.staticId] + 1, inkHeight[0][lamp.staticId]) << lamp.staticId;
}

// Both rows of element numbers stand whole inside the frame, whether the
// frame sits at its own place (several instruments) or in the slot (one).
TEST(ModeBars, BothRowsOfElementNumbersStandInsideTheFrame) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  FakeEquipment second(QStringLiteral("eq2"));
  const QImage two = fw::LoadIconImage(485);  // the lower row's first badge
  for (const bool several : {true, false}) {
    SCOPED_TRACE(several ? "several instruments" : "one instrument");
    if (several) m.reg.Add(1, &second);
    else m.reg.cfg.DropEquipmentEntry(1);
    bar.SendMessage(fw::WM_BAR_ACTIVATE);
    const fw::RECT frame = RectIn(bar, &bar.Frame), target = RectIn(bar, &bar.ElementTarget);
    EXPECT_GE(fw::Height(target), 2 * two.height());
    EXPECT_GE(target.top, frame.top);
    EXPECT_LE(target.top + 2 * two.height(), frame.bottom - 1) << "the lower row inside the frame";
    // The lower row's first badge is drawn whole where the operator sees it.
    const QImage shown = bar.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(two.size(), QImage::Format_RGB32);
    want.fill(fw::ToQColor(CStaticMeasure::kFill));
    QPainter(&want).drawImage(0, 0, two);
    EXPECT_EQ(shown.copy(target.left, target.top + two.height(), two.width(), two.height()), want);
  }
}

// With several instruments the bar shows which one it shows: the label QX
// and the instrument's number left of the frame, where a click opens the
// pop-up too; with one instrument neither is shown.
TEST(ModeBars, SeveralInstrumentsShowThePickedInstrumentsNumber) {
  MeasureBarOn<SingleElementModel> m;
  CDialogBarMeasure& bar = m.bar;
  bar.SendMessage(fw::WM_BAR_ACTIVATE);
  EXPECT_FALSE(Visible(bar, 1759));
  EXPECT_FALSE(Visible(bar, 1381));

  FakeEquipment second(QStringLiteral("eq2")), third(QStringLiteral("eq3"));
  m.reg.Add(1, &second);
  m.reg.Add(2, &third);
  for (int picked : {2, 0, 1}) {
    SCOPED_TRACE(picked);
    bar.updateControl(picked, 0, false);
    EXPECT_TRUE(Visible(bar, 1759));
    EXPECT_TRUE(Visible(bar, 1381));
    // The badge the operator sees: the green number of the instrument.
    static const int kGreen[] = {494, 484, 486};
    const QImage badge = bar.EquipmentTarget.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(12, 12, QImage::Format_RGB32);
    want.fill(fw::ToQColor(CStaticMeasure::kFill));
    QPainter(&want).drawImage(0, 0, fw::LoadIconImage(kGreen[picked]));
    EXPECT_EQ(badge.copy(0, 0, 12, 12), want);
    // Shown inside the bar, left of the frame, within the target zone.
    const fw::RECT r = RectIn(bar, &bar.EquipmentTarget);
    fw::RECT client;
    bar.GetClientRect(&client);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_LE(bar.TargetZone().left, Left(bar, 1759));
  }
}
