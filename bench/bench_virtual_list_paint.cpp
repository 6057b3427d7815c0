// Painting the numeric views' owner-data list: 900 rows of 12 columns in a
// 1280 x 860 window, drawn off screen one page at a time (the owner answers
// every cell it is asked for, the list colours every cell). Reports the
// milliseconds per page; a page should take at most 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "controls/CSetupListCtrl.h"
#include "framework/ui/ListCtrl.h"

namespace {

constexpr int kRows = 900;
constexpr int kColumns = 12;

// The view that owns the list: the value texts of the cells.
class NumericOwner : public fw::Wnd {
 public:
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT*) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    if (h->code != fw::LVN_GETDISPINFO) return false;
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    const int r = info->item.iItem, c = info->item.iSubItem;
    if (c == 0) {
      info->text = QStringLiteral("Urms%1").arg(r + 1);
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", (r * 13 + c * 7) % 1000 / 3.0);
      info->text = QString::fromLatin1(text);
    }
    return true;
  }
};

void BM_VirtualListPaintPage(benchmark::State& state) {
  NumericOwner owner;
  owner.Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("numeric view"));
  CVirtualListCtrl list;
  list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SHOWSELALWAYS,
              fw::RECT{0, 0, 1280, 860}, &owner, 1);
  list.columnKinds.assign(kColumns, 6);
  list.columnKinds[0] = 0;
  for (int c = 0; c < kColumns; ++c) list.InsertColumn(c, QStringLiteral("Item %1").arg(c), fw::LVCFMT_RIGHT, 104);
  list.SetItemCount(kRows);
  list.itemEnable.assign(kRows, 0xFFFFFFFF);
  owner.GetWidget()->show();
  QWidget* widget = list.GetWidget();
  const int perPage = list.GetCountPerPage();
  const int pageStep = perPage * list.GetRowHeight();
  int pages = 0;
  double ms = 0;
  for (auto _ : state) {
    if (list.GetTopIndex() + perPage >= kRows) list.Scroll(fw::SIZE{0, -kRows * list.GetRowHeight()});
    else list.Scroll(fw::SIZE{0, pageStep});
    QElapsedTimer t;
    t.start();
    const QPixmap page = widget->grab();
    ms += static_cast<double>(t.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(page.width());
    ++pages;
  }
  state.counters["ms_per_page"] = pages ? ms / pages : 0;
  state.counters["rows_per_page"] = perPage;
}
BENCHMARK(BM_VirtualListPaintPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
