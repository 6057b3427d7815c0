// Painting the numeric views' owner-data list: 900 rows of 12 columns in a
// 1280 x 860 window, drawn off screen one page at a time (the owner answers
// every cell it is asked for, the list colours every cell). Reports the
// main thread's processor time per page (a busy machine stretches the wall
// time the library prints, not that); a page should take at most 30 ms.
//
// The same run also times a reference pass over the same page: the same
// cells filled and their same texts drawn with plain fw::DC calls, with no
// list around them, also in processor time. ratio_to_reference is the list's time over that one, a
// figure that holds on a faster or a slower machine.
#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "controls/CSetupListCtrl.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ListCtrl.h"

namespace {

constexpr int kRows = 900;
constexpr int kColumns = 12;

constexpr int kColumnWidth = 104;

// The value text of a cell.
QString cellText(int r, int c) {
  if (c == 0) return QStringLiteral("Urms%1").arg(r + 1);
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", (r * 13 + c * 7) % 1000 / 3.0);
  return QString::fromLatin1(text);
}

// The view that owns the list: the value texts of the cells.
class NumericOwner : public fw::Wnd {
 public:
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT*) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    if (h->code != fw::LVN_GETDISPINFO) return false;
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    info->text = cellText(info->item.iItem, info->item.iSubItem);
    return true;
  }
};

// The reference: the page's cells filled and their texts drawn right-aligned
// in the list's font, straight onto a memory DC.
void paintReferencePage(fw::DC& dc, int top, int rows, int rowHeight) {
  fw::Font* old = dc.SelectObject(fw::GetStockFont(fw::DEFAULT_GUI_FONT));
  dc.SetBkMode(fw::TRANSPARENT);
  dc.SetTextColor(fw::RGB(0, 0, 0));
  dc.FillSolidRect(0, 0, 1280, 860, fw::RGB(255, 255, 255));
  for (int i = 0; i < rows && top + i < kRows; ++i) {
    for (int c = 0; c < kColumns; ++c) {
      fw::RECT cell{c * kColumnWidth, i * rowHeight, (c + 1) * kColumnWidth, (i + 1) * rowHeight};
      dc.FillSolidRect(cell, (i + c) % 2 ? fw::RGB(255, 255, 255) : fw::RGB(240, 248, 255));
      fw::InflateRect(cell, -6, 0);
      dc.DrawText(cellText(top + i, c), &cell, fw::DT_RIGHT | fw::DT_SINGLELINE | fw::DT_VCENTER);
    }
  }
  dc.SelectObject(old);
}

void BM_VirtualListPaintPage(benchmark::State& state) {
  NumericOwner owner;
  owner.Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("numeric view"));
  CVirtualListCtrl list;
  list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SHOWSELALWAYS,
              fw::RECT{0, 0, 1280, 860}, &owner, 1);
  list.columnKinds.assign(kColumns, 6);
  list.columnKinds[0] = 0;
  for (int c = 0; c < kColumns; ++c)
    list.InsertColumn(c, QStringLiteral("Item %1").arg(c), fw::LVCFMT_RIGHT, kColumnWidth);
  list.SetItemCount(kRows);
  list.itemEnable.assign(kRows, 0xFFFFFFFF);
  owner.GetWidget()->show();
  QWidget* widget = list.GetWidget();
  const int perPage = list.GetCountPerPage();
  const int pageStep = perPage * list.GetRowHeight();
  fw::Bitmap surface;
  surface.CreateBitmap(1280, 860);
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&surface);
  int pages = 0;
  double ms = 0;
  double referenceMs = 0;
  for (auto _ : state) {
    if (list.GetTopIndex() + perPage >= kRows) list.Scroll(fw::SIZE{0, -kRows * list.GetRowHeight()});
    else list.Scroll(fw::SIZE{0, pageStep});
    double from = bench::ThreadProcessorNs();
    const QPixmap page = widget->grab();
    ms += (bench::ThreadProcessorNs() - from) / 1e6;
    benchmark::DoNotOptimize(page.width());
    state.PauseTiming();
    from = bench::ThreadProcessorNs();
    paintReferencePage(dc, list.GetTopIndex(), perPage + 1, list.GetRowHeight());
    referenceMs += (bench::ThreadProcessorNs() - from) / 1e6;
    benchmark::DoNotOptimize(surface.image().constBits());
    state.ResumeTiming();
    ++pages;
  }
  state.counters["ms_per_page"] = pages ? ms / pages : 0;
  state.counters["reference_ms_per_page"] = pages ? referenceMs / pages : 0;
  state.counters["ratio_to_reference"] = referenceMs > 0 ? ms / referenceMs : 0;
  state.counters["rows_per_page"] = perPage;
}
BENCHMARK(BM_VirtualListPaintPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::KeptRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  const double ms = runs.Counter("BM_VirtualListPaintPage", "ms_per_page");
  if (ms < 0) return 1;
  std::printf("ratio_to_reference %.2f\n", runs.Counter("BM_VirtualListPaintPage", "ratio_to_reference"));
  return bench::ReportFigure("owner-data list, processor ms per page", ms, runs.Counter("BM_VirtualListPaintPage", "reference_ms_per_page"), "at most 30 ms",
                             ms <= 30.0);
}
