// A recording played back, judged by what the operator sees: in the whole
// program's window every measure view the family offers is open while a
// simulated instrument is measured with recording on; the recording is
// packed into a demo package by the program's own package code, extracted
// as the demo start does and served by QXSim; the window then connected to
// that simulator shows the recorded values: the numeric sheet's and the
// matrix's cells are the words of the recorded updates in their order
// (running round the recording again once it ends, never generated
// values), the numeric list likewise where the family has one, and the
// wave view paints recorded waveforms. One instance per
// profile the program records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FamilyWindow.h"
#include "RecordFile.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/ModelIdentTable.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureRecorder.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/ModelRegistry.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "shell/DemoPackage.h"
#include "sim/ModelProfile.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"
#include "views/NumericListPane.h"

namespace recording_playback_views_test {

using namespace startuptest;
using familytest::IdentifyAsTheSearchDoes;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
constexpr int kSlots = 22;     // the wave records of one set
using Words = std::vector<quint32>;

struct Profile {
  QByteArray name;  // the simulator's /EQ: name
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name.constData(); }

// The simulator's profiles that the program reads as prime blocks and
// records (a kind no identification row names is only reached for its
// settings).
std::vector<Profile> RecordableProfiles() {
  std::vector<Profile> out;
  for (const sim::ModelProfile& p : sim::AllProfiles())
    if (models::ModelTablesOf(p.kind) && IsIdentifiableKind(p.kind)) out.push_back({p.name});
  return out;
}

float AsFloat(quint32 w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// A shown value ("100.93", "-1.2345k", "12.5 m") and one unit of its last
// digit; nullopt for a dash line, an over-range mark or an empty cell.
struct Shown {
  double value, unit;
};
std::optional<Shown> ShownNumber(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("^\\s*([-+]?\\d+(?:\\.(\\d*))?(?:[eE]([-+]?\\d+))?)\\s*([pnumkMGT]?)"));
  static const std::map<QString, double> prefixes = {{"", 1.0},  {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3},
                                                     {"k", 1e3}, {"M", 1e6},   {"G", 1e9},  {"T", 1e12}};
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const double scale = prefixes.at(m.captured(4)) * std::pow(10.0, m.captured(3).toDouble());
  return Shown{m.captured(1).toDouble() * prefixes.at(m.captured(4)),
               std::pow(10.0, -double(m.captured(2).size())) * scale};
}

// Whether a shown text is the word's value as the view rounds it.
bool ShowsWord(const Shown& s, quint32 word) {
  const double v = AsFloat(word);
  return std::isfinite(v) && std::fabs(s.value - v) <= std::max(s.unit, std::fabs(v) * 1e-4);
}

// The numbers a view's cells show in columns [first, last] of its first
// `rows` rows; empty while it shows none.
template <class List>
std::vector<Shown> Numbers(List& list, int first, int last, int rows = 1000) {
  std::vector<Shown> out;
  for (int r = 0; r < list.GetItemCount() && r < rows; ++r)
    for (int c = first; c <= last && c < list.GetColumnCount(); ++c)
      if (const std::optional<Shown> s = ShownNumber(list.GetItemText(r, c))) out.push_back(*s);
  return out;
}

// Follows what one view shows through the recording. The instrument the
// simulator stands for measures on its own clock and the replay serves its
// update u the record u modulo the recording's length: a view that reads
// late shows a later update, one that reads twice within an update the same.
// Judged against the instrument's own update count, with no assumption on
// how fast the views follow: each new showing is the record of an update at
// or after the one shown before and at most the count the instrument had
// reached once it was seen (`madeBy`).
struct Follow {
  const char* view;
  const std::vector<Words>* records = nullptr;
  std::function<std::vector<Shown>()> shown;
  std::function<QString()> text;
  QString last;
  qint64 at = -1, first = -1;
  int showings = 0;
  QStringList faults;

  bool Is(const std::vector<Shown>& s, const Words& record) const {
    return std::all_of(s.begin(), s.end(), [&](const Shown& v) {
      return std::any_of(record.begin() + 1, record.end(), [&](quint32 w) { return ShowsWord(v, w); });
    });
  }
  // `from`: the instrument's update count before the replay was connected.
  void Sample(qint64 from, const std::function<qint64()>& madeBy) {
    const QString now = text();
    if (now == last) return;
    const std::vector<Shown> s = shown();
    if (s.size() < 3) return;  // not (yet) filled
    last = now;
    const qint64 loop = qint64(records->size());
    const qint64 low = at < 0 ? from : at;
    const qint64 high = madeBy();
    for (qint64 u = low; u <= high && u < low + loop; ++u) {
      if (!Is(s, (*records)[std::size_t(u % loop)])) continue;
      if (first < 0) first = u;
      at = u;
      ++showings;
      return;
    }
    if (faults.size() < 3)
      faults << QStringLiteral("the %1 shows no record of an update from %2 (the one shown before) to %3 (the "
                               "instrument's count once it was seen): %4")
                    .arg(QLatin1String(view))
                    .arg(low)
                    .arg(high)
                    .arg(now.left(400));
  }
  // Round the whole recording and into it again.
  bool Looped() const { return first >= 0 && at - first > qint64(records->size()); }
};

// The instrument's updates so far (":SIM:UPD:COUN?"), -1 when it does not
// answer in time.
qint64 UpdateCount(simtest::Client& clock) {
  bool ok = false;
  clock.send(":SIM:UPD:COUN?");
  const QByteArray reply = clock.readLine(30000, &ok);
  EXPECT_TRUE(ok) << "timed out: the simulator did not tell its update count within 30 s";
  return ok ? reply.trimmed().toLongLong() : -1;
}

class Recording : public testing::TestWithParam<Profile> {
 protected:
  void TearDown() override { Close(); }
  void Close() {
    if (frame_ && AppState::Get().MeasureState.load() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
    }
    MeasureViewSlots::Get().Clear();
    CAssistantConnect::NewConnectionRows.clear();
    if (w_ && !w_->exited) w_->Exit();
    w_.reset();
    frame_ = nullptr;
    ClearModelDrivers();
  }

  // The window connected to the simulator `sim` serves, as the search finds
  // it, in the measure step with every view the family offers open.
  void Open(testsim::SimProcess& sim, bool record) {
    QString display;
    const int kind = IdentifyAsTheSearchDoes(sim.simPort(0), display);
    ASSERT_GE(kind, 0) << "the program does not identify the simulated " << GetParam().name.constData();
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = kind;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = sim.simPort(0);
    row.Serial = QStringLiteral("Simulator");
    row.Model = display;
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
    w_->app.ConfigData.Settings.CreateBinary = record ? 1 : 0;
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 90000));
    ASSERT_TRUE(pane->Online());
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeMeasure); }, 10000));
    ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepMeasure));
    deliverPosted();
    const unsigned supported = CMainFrame::SupportedViewSlots();
    for (int slot = 0; slot < ModeViewCount; ++slot)
      if ((supported & (1u << slot)) && !w_->app.GetModeView(AppModeMeasure, slot))
        w_->app.SwitchMode(AppModeMeasure, slot);
    deliverPosted();
    sheet_ = dynamic_cast<CAssistantMeasureNumeric*>(w_->app.GetModeView(AppModeMeasure, ModeViewNumeric));
    matrix_ = dynamic_cast<CAssistantMeasureNumericMatrix*>(w_->app.GetModeView(AppModeMeasure, ModeViewNumericMatrix));
    wave_ = dynamic_cast<CAssistantMeasureWave*>(w_->app.GetModeView(AppModeMeasure, ModeViewWave));
    list_ = dynamic_cast<CNumericListPane*>(w_->app.GetModeView(AppModeMeasure, ModeViewNumericList, 1));
    ASSERT_NE(sheet_, nullptr);
    ASSERT_NE(matrix_, nullptr);
  }
  void Toolbar(fw::UINT id) {
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(id); }, 10000)) << id;
    bar->PressButton(id);
    deliverPosted();
  }
  void Stop() {
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
    ASSERT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));
  }
  // The wave view's U1 as painted, empty while it has none.
  std::vector<float> WaveU1() {
    if (!wave_ || !wave_->Graph(0)) return {};
    CGraphWindow& g = *wave_->Graph(0);
    std::lock_guard lock(g.FieldsLock());
    for (std::size_t ch = 0; ch < g.waveData.size() && ch < g.channelLabels.size(); ++ch)
      if (g.channelLabels[ch] == QStringLiteral("U1")) return g.waveData[ch];
    return {};
  }
  void Shot(const QString& step) {
    const char* folder = std::getenv("PE_RECORDING_SHOTS");
    if (!folder || !*folder) return;
    w_->app.SwitchMode(AppModeMeasure, ModeViewNumeric);
    deliverPosted();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    frame_->GetWidget()->grab().save(
        QDir(QString::fromLocal8Bit(folder))
            .filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(GetParam().name), step)));
  }

  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CAssistantMeasureNumeric* sheet_ = nullptr;
  CAssistantMeasureNumericMatrix* matrix_ = nullptr;
  CAssistantMeasureWave* wave_ = nullptr;
  CNumericListPane* list_ = nullptr;  // the numeric list's orders, where the family has it
  Script script_;
};

}  // namespace

TEST_P(Recording, ThePlayedBackRecordingIsWhatTheViewsShowInOrderLooping) {
  const QString eq = QStringLiteral("/EQ:") + QString::fromLatin1(GetParam().name);
  // The QX410 family's waveform needs its "G5" option.
  const QStringList option = GetParam().name.startsWith("QX4") ? QStringList{QStringLiteral("/OPT:G5")} : QStringList{};

  // Recorded while the operator watches every view.
  QString dataFile;
  {
    testsim::SimProcess sim;
    ASSERT_TRUE(sim.start(QStringList{eq, QStringLiteral("/PORT:0")} + option)) << sim.errors().toStdString();
    ASSERT_NO_FATAL_FAILURE(Open(sim, true));
    ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
    CMeasure* measure = MeasureFrame::Get().Measure(0);
    ASSERT_NE(measure, nullptr);
    // Some updates with a waveform among them.
    const int needed = 8;
    int seen = 0;
    std::vector<float> lastWave;
    int waves = 0;
    pumpUntil(
        [&] {
          const std::vector<float> w = WaveU1();
          if (!w.empty() && w != lastWave) {
            lastWave = w;
            ++waves;
          }
          seen = measure->GetDataCount();
          return seen >= needed && (!wave_ || waves >= 1);
        },
        90000);
    ASSERT_GE(seen, needed);
    ASSERT_NO_FATAL_FAILURE(Stop());
    dataFile = measure->Recorder().DataFileName();
    Close();
  }
  QFile f(dataFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << dataFile.toStdString();
  std::vector<Words> numeric;
  std::vector<Words> u1;  // each recorded set's first trace
  for (const recordfile::Record& r : recordfile::Read(f.readAll())) {
    if (r.tag == MeasureRecorder::kNumericTag)
      numeric.push_back(r.words);
    else if (r.selector == 0)
      u1.push_back(r.words);
  }
  ASSERT_GE(numeric.size(), 6u);
  if (wave_) ASSERT_FALSE(u1.empty()) << "no waveform recorded";

  // Packed as the demo editor packs it and extracted as the demo starts it.
  const QString demo = testenv::makeDir(QStringLiteral("SIMDATA"));
  DemoEntry entry;
  entry.name = QStringLiteral("Recorded");
  entry.DataFile = dataFile;
  entry.PackagePath = QDir(demo).filePath(QStringLiteral("recorded.demo"));
  ASSERT_TRUE(demopackage::WriteDemoPackage(entry));
  DemoEntry extracted;
  ASSERT_TRUE(demopackage::ExtractDemoPackage(entry.PackagePath, 0, demo, extracted));
  ASSERT_TRUE(extracted.Startable);

  // Played back to the window, the views open as they were recorded.
  testsim::SimProcess replay;
  ASSERT_TRUE(replay.start(QStringList{eq, QStringLiteral("/PORT:0"),
                                       QStringLiteral("/DATA:\"") + extracted.ExtractedData + QLatin1Char('"')} +
                           option))
      << replay.errors().toStdString();
  simtest::Client clock;
  ASSERT_TRUE(clock.connectAndLogin(quint16(replay.simPort(0))));
  const qint64 started = UpdateCount(clock);
  ASSERT_GE(started, 0);
  ASSERT_NO_FATAL_FAILURE(Open(replay, false));
  std::vector<Follow> follows;
  // The sheet's data column (its maximum and minimum columns are the
  // program's own, over the updates).
  follows.push_back({"numeric sheet", &numeric, [this] { return Numbers(sheet_->List(), 4, 4); },
                     [this] {
                       QStringList t;
                       for (int r = 0; r < sheet_->List().GetItemCount(); ++r) t << sheet_->List().GetItemText(r, 4);
                       return t.join(u'|');
                     }});
  follows.push_back({"matrix", &numeric,
                     [this] { return Numbers(matrix_->List(), 2, matrix_->List().GetColumnCount()); },
                     [this] {
                       QStringList t;
                       for (int r = 0; r < matrix_->List().GetItemCount(); ++r)
                         for (int c = 2; c < matrix_->List().GetColumnCount(); ++c)
                           t << matrix_->List().GetItemText(r, c);
                       return t.join(u'|');
                     }});
  // The numeric list's first rows (total, DC and the low orders).
  if (list_)
    follows.push_back({"numeric list", &numeric,
                       [this] { return Numbers(list_->List(), 1, list_->List().GetColumnCount(), 12); },
                       [this] {
                         QStringList t;
                         for (int r = 0; r < list_->List().GetItemCount() && r < 12; ++r)
                           for (int c = 1; c < list_->List().GetColumnCount(); ++c)
                             t << list_->List().GetItemText(r, c);
                         return t.join(u'|');
                       }});
  // Every waveform painted is a recorded one.
  std::vector<float> lastWave;
  int wavesShown = 0, wavesAfterLoop = 0;
  QStringList waveFaults;
  auto sampleWave = [&] {
    const std::vector<float> w = WaveU1();
    if (w.empty() || w == lastWave) return;
    lastWave = w;
    ++wavesShown;
    if (follows[0].Looped()) ++wavesAfterLoop;
    Words bits(w.size());
    std::memcpy(bits.data(), w.data(), w.size() * 4);
    if (std::find(u1.begin(), u1.end(), bits) == u1.end() && waveFaults.size() < 3)
      waveFaults << QStringLiteral("the wave view paints U1 from %1 (%2 points), no recorded waveform")
                        .arg(double(w.front()))
                        .arg(w.size());
  };
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  pumpUntil(
      [&] {
        // Taken once the views' texts are read: they do not change while
        // this runs.
        std::optional<qint64> count;
        const auto madeBy = [&] { return count ? *count : *(count = UpdateCount(clock)); };
        for (Follow& v : follows) v.Sample(started, madeBy);
        sampleWave();
        return std::all_of(follows.begin(), follows.end(), [](const Follow& v) { return v.Looped(); }) &&
               (!wave_ || wavesAfterLoop >= 1);
      },
      120000);
  Shot(QStringLiteral("played"));
  for (const Follow& v : follows) {
    for (const QString& fault : v.faults) ADD_FAILURE() << fault.toStdString();
    EXPECT_TRUE(v.Looped()) << "the " << v.view << " ran from record " << v.first << " to " << v.at << " of "
                            << numeric.size() << " in " << v.showings << " showings";
  }
  for (const QString& fault : waveFaults) ADD_FAILURE() << fault.toStdString();
  if (wave_) EXPECT_GE(wavesAfterLoop, 1) << "no waveform painted once the recording ran round";
  ASSERT_NO_FATAL_FAILURE(Stop());
}

INSTANTIATE_TEST_SUITE_P(EveryRecordableProfile, Recording, testing::ValuesIn(RecordableProfiles()),
                         [](const testing::TestParamInfo<Profile>& info) {
                           return std::string(info.param.name.constData());
                         });

}  // namespace recording_playback_views_test
