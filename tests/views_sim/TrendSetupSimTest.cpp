// The trend setup dialog on a simulated QX7300E: OK programs the new trend
// items into the instrument, and the trend view draws what it then serves.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <functional>
#include <optional>

#include "SimRunWorld.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "support/ListCellChoice.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CTrendSetupDlg.h"
#include "views/TraceColorTable.h"

namespace {

using Col = CTrendSetupDlg::Column;

// Runs the trend view inside a host window against the simulator. The log path is shared: the test
// passes it to the simulator at start, and Commands() reads it back. The view is allocated in
// Open() and ended only through DestroyWindow(), so nothing here deletes it.
class TrendSetupSim : public SimRunWorld {
 protected:
  // The hook goes first because its lambda captures the test's locals by reference, and a failed
  // ASSERT can leave the test before it removes the hook itself. The view goes before its parent
  // host, and is still null if the test stopped before Open().
  void TearDown() override {
    fw::SetModalHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    MeasureViewSlots::Get().Clear();
    SimRunWorld::TearDown();
  }
  CEquipment& Model() {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(0, e);
    return *e.Equipment;
  }
  // A failed ASSERT here returns from Open() only; the calling test runs on.
  void Open() {
    host.Create(0, fw::RECT{0, 0, 640, 480}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
    view = new CAssistantMeasureTrend;
    ASSERT_TRUE(view->CreateView(&host, 1, nullptr));
    view->MoveWindow(0, 0, 640, 480);
    view->OnInitialUpdate();
  }
  // The commands the simulator logged after `from` bytes of its log.
  QStringList Commands(qint64 from) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The text up to the first " > " is matched lazily, so a command that itself contains " > "
    // stays whole: "a [1] b > :X?" yields ":X?".
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[\\d+\\] .*? > (.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch()) out << m.captured(1);
    }
    return out;
  }
  // Copies under the graph's lock, so the checks can run without holding it. The index t is the
  // trace's number across all windows, not its place within one: trace 1 in window 1 is
  // Graph(1).trendData[1].
  std::vector<GraphWord> Points(int window, int t) {
    CGraphWindow& g = view->Graph(window);
    g.Lock();
    const std::deque<GraphWord>& q = g.trendData[std::size_t(t)];
    std::vector<GraphWord> out(q.begin(), q.end());
    g.Unlock();
    return out;
  }

  QString traffic = testenv::root() + QStringLiteral("/trend-setup-traffic.log");
  fw::Wnd host;
  CAssistantMeasureTrend* view = nullptr;
};

int ChoiceOf(const CSetupListCtrl& list, int kind, const char* text) {
  return int(list.Choices(kind).indexOf(QString::fromUtf8(text)));
}

}  // namespace

TEST_F(TrendSetupSim, OkProgramsTheNewTrendItemsAndTheViewDrawsThem) {
  modelKind = modelkind::QX7300E;
  QFile::remove(traffic);
  ASSERT_TRUE(StartAndConnect(
      {QStringLiteral("/EQ:QX7300E"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic}, 1, "50.0E-03"))
      << sim.errors().toStdString();
  cfg.MeasureViews.Trend = TrendViewSetting();
  cfg.MeasureViews.Trend.Windows = 1;
  // With every trace starting at colour 0, finding colours 1 and 4 in the pictures at the end
  // shows that the dialog's choices took effect.
  for (int& color : cfg.MeasureViews.Trend.Color) color = int(TraceColorTable::kColors[0]);
  Open();
  // Marks the end of the log so far, which keeps the commands sent while connecting out of the
  // check.
  const qint64 mark = QFile(traffic).size();

  // Trace 1: Irms of element 2 in window 1; trace 2: P of element 3 in window 2.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto* dialog = dynamic_cast<CTrendSetupDlg*>(&d);
    if (!dialog) return std::nullopt;
    uitest::activate(dialog->GetWidget());
    CSetupListCtrl& list = dialog->List;
    const int irms = ChoiceOf(list, 10, "Irms"), p = ChoiceOf(list, 10, "P");
    EXPECT_GE(irms, 0);
    EXPECT_GE(p, 0);
    list.SetCheck(0, true);
    list.SetCheck(1, true);
    // Function and element are looked up by their text, window and colour are given as zero-based
    // indexes.
    uitest::ChooseInCell(list, 0, Col::ColFunction, irms);
    uitest::ChooseInCell(list, 0, Col::ColElement, ChoiceOf(list, 11, "2"));
    uitest::ChooseInCell(list, 0, Col::ColColor, 1);
    uitest::ChooseInCell(list, 1, Col::ColFunction, p);
    uitest::ChooseInCell(list, 1, Col::ColElement, ChoiceOf(list, 11, "3"));
    uitest::ChooseInCell(list, 1, Col::ColWindow, 1);
    uitest::ChooseInCell(list, 1, Col::ColColor, 4);
    uitest::userClick(dialog->GetDlgItem(fw::IDOK)->GetWidget());
    return fw::IDCANCEL;
  });
  ASSERT_EQ(view->SendMessage(fw::WM_OPEN_VIEW_SETUP), 1);
  fw::SetModalHook(nullptr);
  ASSERT_EQ(cfg.MeasureViews.Trend.Trace[0], 1);

  // Each trace's item, right after the instrument's numeric items.
  const int first = Model().GetNumNormItemNum();
  const QStringList commands = Commands(mark);
  for (const auto& [t, item] : {std::pair{0, "IRMS,2"}, std::pair{1, "P,3"}}) {
    // The list search needs the pattern to match a whole command, hence the optional tail for
    // further arguments. With first = 201, trace 1 expects ":NUM:NORM:ITEM202 P,3", and
    // "P,3,TOTAL" would pass too.
    const QRegularExpression expected(
        QStringLiteral(":NUM:NORM:ITEM%1 %2(,.*)?").arg(first + t).arg(QLatin1String(item)),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(commands.indexOf(expected) >= 0) << expected.pattern().toStdString() << "\n"
                                                 << commands.join('\n').toStdString();
  }

  // Measured: each trace's points are the values served at its item.
  ASSERT_EQ(view->SendMessage(fw::WM_QUERY_MEASURE_START, 0, 1), 1);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  std::vector<CMeasureData> served;
  std::size_t seen = 0;
  ASSERT_TRUE(Serve(
      [&] {
        // The counter lives outside the lambda, so a message handled in one call is not converted
        // again in the next.
        for (; seen < messages.size() && served.size() < 5; ++seen) {
          if (messages[seen].code != int(fw::WM_MEASURE_NUMERIC)) continue;
          // The update must be in the store before the view is woken, and the copy kept here is
          // the one the view's points are compared with.
          Measure(0).ConvertMeasureData(int(fw::WM_MEASURE_NUMERIC), false);
          served.push_back(Measure(0).GetLatestData());
          view->SendMessage(fw::WM_VIEW_UPDATE);
        }
        return served.size() >= 5;
      },
      60000));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  // Item numbers count from 1 and the value array from 0: item 1 lies at NumericItemPos, so item
  // first + t lies at base + t.
  const long long base = Measure(0).GetDataLayout().NumericItemPos + first - 1;
  const CMeasureData& last = served.back();
  for (const auto& [t, window] : {std::pair{0, 0}, std::pair{1, 1}}) {
    SCOPED_TRACE(t);
    const std::vector<GraphWord> points = Points(window, t);
    ASSERT_FALSE(points.empty());
    ASSERT_LT(base + t, (long long)last.values.size());
    EXPECT_EQ(points.back(), GraphWord(last.values[std::size_t(base + t)]));
  }
  // And the windows show them in the colours chosen.
  for (const auto& [window, color] :
       {std::pair{0, TraceColorTable::kColors[1]}, std::pair{1, TraceColorTable::kColors[4]}}) {
    const QImage picture = view->Graph(window).GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The colour value keeps red in its low byte, while qRgb takes red first: 0x0000FF becomes
    // (255, 0, 0). qRgb also sets full alpha, as pixel() gives for an RGB32 image, so whole values
    // can be compared.
    const QRgb ink = qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) inked += picture.pixel(x, y) == ink;
    EXPECT_GT(inked, 0) << "window " << window;
  }
}
