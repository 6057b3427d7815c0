// The waveform view: its traces, bounds and windows, the update thread, the
// setup command, the layout block, the analyze variant and the CSV file.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <bit>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/RangeEntry.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/WaitUntil.h"
#include "views/CAssistantMeasureWave.h"
#include "views/WaveCsv.h"

namespace wave_view_test {

namespace {

// A model with elements, motor and auxiliary options and channel names.
class WaveModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int elements = 2;
  bool motor = false, motor2 = false, aux = false, multi = false;
  int points = 5;
  int GetElementNum(bool) const override { return elements; }
  int GetElementIndexByCount(int n) const override { return n; }
  bool IsMotorEnable() const override { return motor; }
  bool IsMotorEnable2() const override { return motor2; }
  bool IsAuxEnable() const override { return aux; }
  bool IsMultiMotor() const override { return multi; }
  int GetWavePointNum() const override { return points; }
  QString GetMotorChannelName(int k) const override {
    return k < 2 * elements ? QString::asprintf(k % 2 ? "I%d" : "U%d", k / 2 + 1) : QString::asprintf("M%d", k);
  }
};

CMeasureData Samples(std::vector<float> values, int dataNo = 7) {
  CMeasureData d;
  d.values = std::move(values);
  d.dataNo = dataNo;
  return d;
}

// The view over the registry's instrument 0 in a window of its own, with
// every trace shown in window 0 at zoom 1.
struct WaveWorld {
  FakeApp app;
  graphtest::Registry reg;
  WaveModel model{QStringLiteral("eq1")};
  fw::Wnd host;
  CAssistantMeasureWave* view = nullptr;

  WaveWorld() {
    reg.Add(0, &model);
    for (ViewSettingSet* side : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews}) {
      WaveViewSetting& s = side->Wave[0];
      s = WaveViewSetting{};
      s.Graticule = s.YScale = 1;
      for (int k = 0; k < kWaveChannels; ++k) {
        s.Ch[k] = 1;
        s.Upper[k] = 1.0;
        s.Lower[k] = -1.0;
        s.VZoom[k] = 1.0f;
        s.Color[k] = 0xFF;
      }
    }
    Measure().ClearMeasureData(0);
    MeasureFrame::Get().WaveStatusFlags = 0;
    AppState::Get().MeasureState = 0;
  }
  ~WaveWorld() {
    host.DestroyWindow();
    Measure().ClearMeasureData(0);
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().WaveStatusFlags = 0;
    CMeasureViewBase::SetPaintHook(nullptr);
    CAssistantMeasureWave::SetSetupDialogRunner(nullptr);
    fw::SetFileDialogHook(nullptr);
  }
  static CMeasure& Measure() { return *MeasureFrame::Get().Measure(0); }
  WaveViewSetting& Live() { return reg.cfg.MeasureViews.Wave[0]; }

  CAssistantMeasureWave& Open(bool analyze = false) {
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("wave"));
    view = analyze ? new CAssistantAnalyzeWave : new CAssistantMeasureWave;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 800, 600);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    return *view;
  }
  // A complete waveform set in the controller: trace t gets sets[t].
  void Arrive(const std::vector<std::vector<float>>& sets, int dataNo = 7) {
    std::vector<int> traces;
    for (int t = 0; t < static_cast<int>(sets.size()); ++t) traces.push_back(t);
    Measure().SetWaveRequest(traces);
    for (int t = 0; t < static_cast<int>(sets.size()); ++t)
      Measure().AddWaveData(t, Samples(sets[static_cast<std::size_t>(t)], dataNo));
    Measure().ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_WAVE), false);
  }
  fw::RECT Rect(fw::Wnd* w) const {
    fw::RECT r;
    w->GetWindowRect(&r);
    view->ScreenToClient(&r);
    return r;
  }
  bool Visible(int i) { return view->Graph(i)->GetWidget()->isVisible(); }
  std::pair<float, float> Bounds(int window, int trace) {
    const TraceInfo& t = view->Graph(window)->traces.at(trace);
    return {t.upper.AsFloat(), t.lower.AsFloat()};
  }
  static constexpr int kWaveChannels = CGraphWindow::kWaveChannels;
};

}  // namespace

TEST(WaveView, WindowsStackOverTheFrameWithAGapUnderEach) {
  for (int windows : {0, 2, 5}) {
    WaveWorld w;
    w.Live().Windows = windows;
    w.Open();
    const fw::RECT frame = w.Rect(w.view->GetDlgItem(CAssistantMeasureWave::kFrameId));
    ASSERT_EQ(frame.right, 800);
    ASSERT_EQ(frame.bottom, 600);
    const int h = (frame.bottom - frame.top) / (windows + 1);
    for (int i = 0; i < CAssistantMeasureWave::kGraphs; ++i) {
      ASSERT_NE(w.view->Graph(i), nullptr);
      EXPECT_EQ(w.Visible(i), i <= windows) << windows << " " << i;
      if (i > windows) continue;
      const fw::RECT r = w.Rect(w.view->Graph(i));
      EXPECT_EQ(r.top, frame.top + i * h) << windows << " " << i;
      EXPECT_EQ(r.bottom - r.top, h - 3) << windows << " " << i;
      EXPECT_EQ(r.right - r.left, frame.right - frame.left);
    }
  }
}

TEST(WaveView, TracesGoToTheirWindowAndSwitchedOffTracesAreEmptiedEverywhere) {
  WaveWorld w;
  w.Live().Windows = 1;
  w.Live().Window[1] = 3;  // in the hidden fourth window
  w.Live().Ch[2] = 0;
  w.Arrive({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  w.Open();
  CGraphWindow& first = *w.view->Graph(0);
  CGraphWindow& fourth = *w.view->Graph(3);
  EXPECT_TRUE(first.traces.count(0));
  EXPECT_FALSE(first.traces.count(1));
  EXPECT_TRUE(fourth.traces.count(1));
  EXPECT_FALSE(w.Visible(3));
  EXPECT_EQ(fourth.waveData[1], (std::vector<float>{3, 4}));
  for (int i = 0; i < CAssistantMeasureWave::kGraphs; ++i) {
    EXPECT_FALSE(w.view->Graph(i)->traces.count(2)) << i;
    EXPECT_TRUE(w.view->Graph(i)->waveData[2].empty()) << i;
    EXPECT_EQ(w.view->Graph(i)->channelLabels[3], QStringLiteral("I2"));
  }
  EXPECT_EQ(first.gridKind, 0);
  EXPECT_EQ(first.scaleTextOn, 1);
}

TEST(WaveView, BoundsFollowRangesPositionAndZoomEvenWithoutData) {
  struct Case {
    const char* name;
    int autoRange;
    double upper, lower;
    float position, zoom;
    float wantUpper, wantLower;
  } cases[] = {
      {"manual", 0, 10, -10, 0, 1, 10, -10},
      {"position 50", 0, 10, -10, 50, 1, 5, -15},
      {"position 50 zoom 2", 0, 10, -10, 50, 2, 10, -30},
      {"crest 3 of 100 V", 1, 0, 0, 0, 1, 300, -300},
  };
  for (const Case& c : cases) {
    WaveWorld w;
    RangeEntry row;
    row.value = 100.0f;
    w.model.SetVoltageRanges({row}, {0});
    UtilityGroup utility;
    utility.CrestFactor = 3;
    w.model.Answer(utility);
    w.Live().AutoRange = c.autoRange;
    w.Live().Upper[0] = c.upper;
    w.Live().Lower[0] = c.lower;
    w.Live().Position[0] = c.position;
    w.Live().VZoom[0] = c.zoom;
    w.Open();
    EXPECT_EQ(w.Bounds(0, 0), std::make_pair(c.wantUpper, c.wantLower)) << c.name;
    EXPECT_TRUE(w.view->Graph(0)->waveData[0].empty()) << c.name;
  }
}

TEST(WaveView, MotorAndAuxTracesTakeTheBoundsOfTheirOwnChannel) {
  WaveModel single(QStringLiteral("single"));
  single.motor = single.aux = true;
  MotorRangeGroup motor;
  motor.SpeedUpper = -5;  // a reversed pair is swapped
  motor.SpeedLower = 5;
  motor.TorqueUpper = 2;
  motor.TorqueLower = -2;
  single.Answer(motor);
  AuxRangeGroup aux;
  aux.Upper1 = 7;
  aux.Lower1 = -7;
  aux.Upper2 = 9;
  aux.Lower2 = -9;
  single.Answer(aux);
  const std::vector<WaveTrace> s = BuildWaveTraces(single);
  ASSERT_EQ(s.size(), 8u);
  struct Want {
    const char* name;
    float upper, lower;
  } want[] = {{"Speed", 5, -5}, {"Torque", 2, -2}, {"Aux1", 7, -7}, {"Aux2", 9, -9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s[4 + i].name, QString::fromLatin1(want[i].name));
    EXPECT_EQ(s[4 + i].upper, want[i].upper) << want[i].name;
    EXPECT_EQ(s[4 + i].lower, want[i].lower) << want[i].name;
  }

  // Several motor groups: the second group's inputs serve as AUX channels.
  WaveModel multi(QStringLiteral("multi"));
  multi.multi = multi.motor = multi.motor2 = true;
  multi.elements = 7;
  SetupGroup setup;
  setup.MtrConfig = {0, 3};
  multi.Answer(setup);
  AuxRangeGroup auxes;
  auxes.Uppers[6] = 4;
  auxes.Lowers[6] = -4;
  multi.Answer(auxes);
  const std::vector<WaveTrace> m = BuildWaveTraces(multi);
  ASSERT_EQ(m.size(), 22u);
  QStringList names;
  for (std::size_t k = 14; k < m.size(); ++k) names << m[k].name;
  EXPECT_EQ(names, QStringList({"Speed1", "Torque1", "Speed2", "Torque2", "Aux5", "Aux6", "Aux7", "Aux8"}));
  EXPECT_EQ(m[20].upper, 4);
  EXPECT_EQ(m[21].name, QStringLiteral("Aux8"));
}

TEST(WaveView, TheMissedDataReportOnlyChangesTheFrameIcon) {
  const std::pair<int, int> flagsToIcon[] = {{0, 205}, {1, 518}, {2, 554}, {3, 555}};
  for (auto [flags, icon] : flagsToIcon) {
    WaveWorld w;
    w.Open();
    w.Live().Windows = 3;  // not applied by an icon-only update
    w.model.ClearLog();
    MeasureFrame::Get().WaveStatusFlags = flags;
    w.view->SendMessage(fw::WM_VIEW_UPDATE, 0, 1);
    EXPECT_EQ(w.view->FrameIconId(), icon) << flags;
    EXPECT_FALSE(w.model.Log().join(' ').contains(QStringLiteral("GetUtility"))) << flags;
    EXPECT_FALSE(w.Visible(1));
  }
}

TEST(WaveView, TheUpdateThreadHandsTheNewestSetToTheWindow) {
  WaveWorld w;
  std::vector<std::pair<int, std::int64_t>> painted;
  CMeasureViewBase::SetPaintHook(
      [&](int slot, std::int64_t number, const CMeasureViewBase*) { painted.emplace_back(slot, number); });
  w.Open();
  EXPECT_TRUE(w.view->HasUpdateThreads());
  EXPECT_TRUE(testwait::Until([] { return (MeasureFrame::Get().ThreadRunFlags().load() & 0x100) != 0; }));
  painted.clear();
  w.Arrive({{1, 2, 3}, {}, {4, 5, 6}}, 42);  // trace 1 off when the data was taken
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureWave::kSlot));
  ASSERT_TRUE(uitest::pumpUntil([&] { return w.view->Graph(0)->waveData[2].size() == 3; }, 10000));
  EXPECT_EQ(w.view->Graph(0)->waveData[0], (std::vector<float>{1, 2, 3}));
  EXPECT_TRUE(w.view->Graph(0)->waveData[1].empty());
  EXPECT_TRUE(w.view->Graph(0)->waveData[3].empty());  // beyond the set's data
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), std::make_pair(6, std::int64_t{42}));
}

TEST(WaveView, TheAnalyzeViewHasNoThreadNoDataAndWritesNoFile) {
  WaveWorld w;
  w.reg.cfg.AnalyzeViews.Wave[0].Upper[0] = 8;
  w.Arrive({{1, 2}, {3, 4}});
  bool asked = false;
  fw::SetFileDialogHook([&](const fw::FileDialogRequest&) -> std::optional<QString> {
    asked = true;
    return QDir::temp().filePath(QStringLiteral("pe-wave-analyze.csv"));
  });
  QFile::remove(QDir::temp().filePath(QStringLiteral("pe-wave-analyze.csv")));
  CAssistantMeasureWave& view = w.Open(true);
  EXPECT_FALSE(view.HasUpdateThreads());
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & 0x100, 0u);
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(CAssistantMeasureWave::kSlot));
  EXPECT_EQ(view.GetWaveCount(&WaveWorld::Measure()), 0);
  EXPECT_EQ(w.Bounds(0, 0), std::make_pair(8.0f, -1.0f));  // the analyze settings
  EXPECT_TRUE(view.Graph(0)->waveData[0].empty());
  view.SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("pe-wave-analyze.csv"))));
}

TEST(WaveView, SetupCancelRestoresOnlyAfterAnApplyAndNeverOpensWhileMeasuring) {
  struct Case {
    const char* name;
    int measureState;
    bool apply;
    fw::INT_PTR answer;
    bool opened;
    int windows;  // afterwards
    int changed;
  } cases[] = {
      {"cancel", 0, false, fw::IDCANCEL, true, 0, 0},
      {"apply then cancel", 0, true, fw::IDCANCEL, true, 0, 1},
      {"ok", 0, false, fw::IDOK, true, 2, 1},
      {"measuring", 1, false, fw::IDOK, false, 0, 0},
  };
  for (const Case& c : cases) {
    WaveWorld w;
    w.Open();
    AppState::Get().MeasureState = c.measureState;
    bool opened = false;
    CAssistantMeasureWave::SetSetupDialogRunner([&](CAssistantMeasureWave& v, int, int) {
      opened = true;
      w.Live().Windows = 2;
      if (c.apply) {
        w.Live().Changed = 1;
        v.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
        EXPECT_TRUE(w.Visible(2)) << c.name;
      }
      return c.answer;
    });
    const WaveViewSetting before = w.Live();
    w.model.ClearLog();
    w.view->SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
    EXPECT_EQ(opened, c.opened) << c.name;
    if (c.answer == fw::IDCANCEL && !c.apply) {
      // The settings as they were (the dialog's own change included) and no redraw.
      EXPECT_FALSE(w.model.Log().join(' ').contains(QStringLiteral("GetUtility"))) << c.name;
      continue;
    }
    if (!c.opened) w.Live().Windows = before.Windows;
    EXPECT_EQ(w.Live().Windows, c.windows) << c.name;
    EXPECT_EQ(w.Live().Changed, c.changed) << c.name;
    EXPECT_EQ(w.Visible(2), c.windows >= 2) << c.name;
  }
  AppState::Get().MeasureState = 0;
}

TEST(WaveView, LayoutBlockRoundTripsAndATruncatedBlockKeepsWhatWasRead) {
  WaveWorld w;
  w.Open();
  WaveViewSetting& s = w.Live();
  s.AutoRange = 1;
  s.Windows = 3;
  s.Graticule = 0;
  s.YScale = 0;
  for (int k = 0; k < 4; ++k) {
    s.Ch[k] = k % 2;
    s.Upper[k] = 10.5 + k;
    s.Lower[k] = -3.25 - k;
    s.Position[k] = 12.5f * k;
    s.Color[k] = 0x123456 + k;
    s.Window[k] = 5 - k;
    s.VZoom[k] = 0.5f + k;
  }
  s.Ch[4] = 9;  // beyond the element traces: not in the block
  const WaveViewSetting stored = s;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    fw::Archive ar(buffer, fw::Archive::Store);
    w.view->SendMessage(fw::WM_VIEW_STORE_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  }
  const QByteArray block = buffer.data();
  ASSERT_EQ(block.size(), 4 * 4 + 4 * (4 + 8 + 8 + 4 + 4 + 4 + 4));

  auto load = [&](const QByteArray& bytes) {
    s = WaveViewSetting{};
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    fw::Archive ar(in, fw::Archive::Load);
    w.view->SendMessage(fw::WM_VIEW_LOAD_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  };
  load(block);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.Ch[k], stored.Ch[k]);
    EXPECT_EQ(s.Upper[k], stored.Upper[k]);
    EXPECT_EQ(s.Lower[k], stored.Lower[k]);
    EXPECT_EQ(s.Position[k], stored.Position[k]);
    EXPECT_EQ(s.Color[k], stored.Color[k]);
    EXPECT_EQ(s.Window[k], stored.Window[k]);
    EXPECT_EQ(s.VZoom[k], stored.VZoom[k]);
  }
  EXPECT_EQ(s.Ch[4], 0);
  EXPECT_EQ(s.Windows, 3);
  EXPECT_TRUE(w.Visible(3));

  // Cut inside trace 1's Lower: trace 0 and trace 1's Ch and Upper arrive.
  w.view->layoutGraphs(0);
  load(block.left(16 + 36 + 4 + 8 + 3));
  EXPECT_EQ(s.Windows, 3);
  EXPECT_EQ(s.AutoRange, 1);
  EXPECT_EQ(s.VZoom[0], stored.VZoom[0]);
  EXPECT_EQ(s.Upper[1], stored.Upper[1]);
  EXPECT_EQ(s.Lower[1], 0.0);
  EXPECT_EQ(s.Color[1], 0);
  EXPECT_TRUE(w.Visible(3));  // laid out from what was read
}

TEST(WaveView, MessageButtonsAskTheMainWindowToStartIntegration) {
  WaveWorld w;
  testsupport::MainWindowRecorder main;
  w.Open();
  for (int i : {0, 5}) {
    w.view->MessageButton(i).ShowWindow(fw::SW_SHOW);
    w.view->MessageButton(i).Click();
  }
  const std::vector<testsupport::Message> got = main.Drain();
  ASSERT_EQ(got.size(), 2u);
  for (const testsupport::Message& m : got) {
    EXPECT_EQ(m.message, fw::WM_COMMAND);
    EXPECT_EQ(m.wParam, CAssistantMeasureWave::kStartIntegrateCommand);
  }
}

TEST(WaveView, WithoutAModelTheViewStaysEmptyAndTouchesNothing) {
  WaveWorld w;
  registrytest::EditEntry(w.reg.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = nullptr; });
  w.Arrive({{1, 2}});
  const QString path = QDir::temp().filePath(QStringLiteral("pe-wave-nomodel.csv"));
  QFile::remove(path);
  fw::SetFileDialogHook([&](const fw::FileDialogRequest&) -> std::optional<QString> { return path; });
  CAssistantMeasureWave::SetSetupDialogRunner([](CAssistantMeasureWave&, int, int) -> fw::INT_PTR {
    ADD_FAILURE() << "no setup without a model";
    return fw::IDOK;
  });
  w.Open();
  for (int i = 0; i < CAssistantMeasureWave::kGraphs; ++i) EXPECT_EQ(w.view->Graph(i), nullptr);
  for (fw::UINT message : {fw::WM_VIEW_REFRESH, fw::WM_OPEN_VIEW_SETUP, fw::WM_SAVE_WAVE_CSV, fw::WM_EQUIPMENT_CHANGED})
    w.view->SendMessage(message, 0, 0);
  EXPECT_FALSE(QFile::exists(path));
}

// ---- CSV -----------------------------------------------------------------------

TEST(WaveCsv, ColumnsAreTheTracesWithSamples) {
  const QStringList names{"U1", "I1", "U2", "I2"};
  const std::vector<CMeasureData> all{Samples({1.5f, -2}), Samples({0, 3}), Samples({4, 5}), Samples({6, 7.25f})};
  std::vector<CMeasureData> oneOff = all;
  oneOff[1].values.clear();
  std::vector<CMeasureData> shortTrace = all;
  shortTrace[3].values.resize(1);
  struct Case {
    const char* name;
    QStringList names;
    std::vector<CMeasureData> waves;
    wavecsv::Format format;
    QStringList lines;
  } cases[] = {
      {"four traces",
       names,
       all,
       {},
       {"Waveform Data", "Item,U1,I1,U2,I2", "1,1.500000,0.000000,4.000000,6.000000",
        "2,-2.000000,3.000000,5.000000,7.250000"}},
      {"trace switched off",
       names,
       oneOff,
       {},
       {"Waveform Data", "Item,U1,U2,I2", "1,1.500000,4.000000,6.000000", "2,-2.000000,5.000000,7.250000"}},
      {"comma decimal",
       names.mid(0, 2),
       {Samples({1.5f}), Samples({2})},
       {QStringLiteral(";"), QStringLiteral(",")},
       {"Waveform Data", "Item;U1;I1", "1;1,500000;2,000000", "2;;"}},
      {"short trace",
       names,
       shortTrace,
       {},
       {"Waveform Data", "Item,U1,I1,U2,I2", "1,1.500000,0.000000,4.000000,6.000000",
        "2,-2.000000,3.000000,5.000000,"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wavecsv::Lines(c.names, c.waves, 2, c.format), c.lines) << c.name;

  // The locale's decimal comma brings the semicolon between cells.
  for (auto [locale, separator, decimal] : {std::tuple{QLocale::German, ";", ","}, {QLocale::English, ",", "."}}) {
    QLocale::setDefault(QLocale(locale));
    const wavecsv::Format f = wavecsv::LocaleFormat();
    EXPECT_EQ(f.separator, QString::fromLatin1(separator));
    EXPECT_EQ(f.decimal, QString::fromLatin1(decimal));
  }
}

// A sample is written as C's "%lf" writes it: the exact binary value
// rounded to six places, a tie to the even digit, whatever the locale.
TEST(WaveCsv, SamplesHaveTheDigitsOfCsFixedFormat) {
  const struct {
    float sample;
    const char* text;
  } cases[] = {
      {-921.2265625f, "-921.226562"},  // a tie: the even digit
      {921.2265625f, "921.226562"},
      {1.0078125f, "1.007812"},
      {3.0234375f, "3.023438"},  // a tie whose even digit is the one above
      {0.1f, "0.100000"},        // 0.100000001490116...
      {-0.0f, "-0.000000"},
      {123456.789f, "123456.789062"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wavecsv::FixedSix(double(c.sample)), QLatin1String(c.text)) << c.text;
    const QStringList lines = wavecsv::Lines({"U1"}, {Samples({c.sample})}, 1, {});
    EXPECT_EQ(lines.value(2), QStringLiteral("1,") + QLatin1String(c.text));
  }
  // Any float of the instrument's range alike, under a locale with a
  // decimal comma too (the file's own decimal symbol comes after).
  QLocale::setDefault(QLocale(QLocale::German));
  char expected[64];
  for (quint32 bits = 0x3a000000; bits < 0x4a000000; bits += 0x00012345) {
    const float v = std::bit_cast<float>(bits);
    for (float sample : {v, -v}) {
      std::snprintf(expected, sizeof expected, "%lf", double(sample));
      ASSERT_EQ(wavecsv::FixedSix(double(sample)), QLatin1String(expected)) << expected;
    }
  }
  QLocale::setDefault(QLocale(QLocale::English));
}

TEST(WaveCsv, SavedThroughTheDialogOverAnOldFileAndAFailedSaveIsReported) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("wave.csv"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
  }
  WaveWorld w;
  w.model.points = 2;
  w.reg.cfg.MeasureViews.Numeric.SavePath = dir.path();
  w.Open();
  QString target = path;
  std::optional<fw::FileDialogRequest> request;
  fw::SetFileDialogHook([&](const fw::FileDialogRequest& r) -> std::optional<QString> {
    request = r;
    return target;
  });
  w.view->SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);  // no set yet: nothing written
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->open);
  EXPECT_EQ(request->defaultExt, QStringLiteral("csv"));
  EXPECT_EQ(request->initialDir, dir.path());
  EXPECT_EQ(request->filter, QStringLiteral("CSV(*.csv)|*.csv|All Files (*.*)|*.*||"));
  EXPECT_EQ(QFileInfo(path).size(), 5000);

  w.Arrive({{1, 2}, {}, {3, 4}, {5, 6}});
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  w.view->SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("Waveform Data\r\nItem,U1,U2,I2\r\n1,1.000000,3.000000,5.000000\r\n"
                                        "2,2.000000,4.000000,6.000000\r\n"));
  EXPECT_TRUE(w.app.messages.empty());

  target = dir.filePath(QStringLiteral("missing/wave.csv"));
  w.view->SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);
  EXPECT_EQ(w.app.messages.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("wave.csv")});
}

}  // namespace wave_view_test
