// Painting the multi-column tree view offscreen, page by page, at 1280 x 860:
// 1,000 expanded rows of 29 columns (the label and 28 values, some of them
// check boxes), each cell with colours of its own. One iteration paints one
// page (header, tree rows and their cells). ms_per_page is the main
// thread's processor time per page (a busy machine stretches the wall time
// the library prints, not that). The aim is at most 30 ms per page.
//
// The same run also times a reference pass over the same page: the same
// cells filled in their colours and their texts or check boxes drawn with
// plain fw::DC calls, with no tree around them, also in processor time.
// ratio_to_reference is the view's time over that one, a figure that holds on a faster or a slower
// machine.
#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>


#include "controls/CTreeViewEx.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"

namespace {

constexpr int kRows = 1000;
constexpr int kChildrenPerGroup = 19;  // 50 groups of 1 + 19 rows
constexpr int kColumns = 29;
constexpr int kLabelWidth = 220;
constexpr int kValueWidth = 64;

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 1280, 860}, nullptr, 0, QStringLiteral("bench")); }
};

QImage checkBoxes() {
  // Seven 16 x 16 boxes: blank, empty, ticked, mixed, and the three greyed.
  QImage strip(16 * 7, 16, QImage::Format_ARGB32);
  strip.fill(QColor(255, 0, 255));
  QPainter p(&strip);
  for (int i = 1; i < 7; ++i) {
    p.setPen(i >= 4 ? Qt::gray : Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(16 * i + 2, 2, 11, 11);
    if (i == 2 || i == 5) p.drawLine(16 * i + 4, 8, 16 * i + 11, 5);
  }
  return strip;
}

// The reference: the cells of the rows from `first` on, filled in their
// colours, with their texts (or their check boxes) drawn straight onto a
// memory DC.
void paintReferencePage(fw::DC& dc, CTreeViewEx& view, const fw::ImageList& states, fw::HTREEITEM first, int rows) {
  CTreeCtrlEx& tree = view.Tree();
  const int rowHeight = tree.GetItemHeight();
  dc.SelectObject(fw::GetStockFont(fw::DEFAULT_GUI_FONT));
  dc.SetBkMode(fw::TRANSPARENT);
  dc.FillSolidRect(0, 0, 1280, 860, fw::RGB(255, 255, 255));
  fw::HTREEITEM item = first;
  for (int i = 0; i < rows && item; ++i, item = tree.GetNextVisibleItem(item)) {
    const auto& colours = view.CellColors()[item];
    int left = 0;
    for (int c = 0; c < kColumns && left < 1280; ++c) {
      const int width = c == 0 ? kLabelWidth : kValueWidth;
      fw::RECT cell{left, i * rowHeight, left + width, (i + 1) * rowHeight};
      left += width;
      const CellColor& colour = colours[static_cast<size_t>(c)];
      dc.FillSolidRect(cell, colour.back);
      const QString text = tree.GetSubItemText(item, c);
      if (text == QString(kTreeCellTicked) || text == QString(kTreeCellUnticked)) {
        states.Draw(&dc, text == QString(kTreeCellTicked) ? 2 : 1, fw::POINT{cell.left + 2, cell.top},
                    fw::ILD_TRANSPARENT);
        continue;
      }
      dc.SetTextColor(colour.text);
      fw::InflateRect(cell, -3, 0);
      dc.DrawText(text, &cell, (c == 0 ? fw::DT_LEFT : fw::DT_RIGHT) | fw::DT_SINGLELINE | fw::DT_VCENTER);
    }
  }
}

void BM_TreeViewPage(benchmark::State& state) {
  Host host;
  auto* view = new CTreeViewEx;
  view->CreateView(&host, 1, nullptr);
  view->OnInitialUpdate();
  for (int c = 0; c < kColumns; ++c) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
    item.cxy = c == 0 ? kLabelWidth : kValueWidth;
    item.text = c == 0 ? QStringLiteral("Item") : QStringLiteral("QX%1-E%2").arg(c / 7 + 1).arg(c % 7 + 1);
    view->Header().InsertItem(c, &item);
  }
  view->UpdateColumnWidths(false);
  CTreeCtrlEx& tree = view->Tree();
  tree.ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT);
  fw::ImageList states;
  states.Create(16, 16, fw::ILC_COLOR24 | fw::ILC_MASK, 7, 0);
  states.Add(checkBoxes(), fw::RGB(255, 0, 255));
  tree.SetImageList(&states, fw::TVSIL_STATE);

  fw::HTREEITEM group = nullptr;
  for (int r = 0; r < kRows; ++r) {
    QStringList cells;
    const bool head = r % (kChildrenPerGroup + 1) == 0;
    cells << (head ? QStringLiteral("Group %1").arg(r / 20 + 1) : QStringLiteral("Parameter %1").arg(r));
    for (int c = 1; c < kColumns; ++c) {
      if (head) cells << QString();
      else if ((r + c) % 5 == 0) cells << QString((r + c) % 2 ? kTreeCellTicked : kTreeCellUnticked);
      else cells << QString::number((r * 31 + c * 7) % 1000 / 10.0, 'f', 2);
    }
    const fw::HTREEITEM item = tree.InsertItem(cells.join(kTreeCellSeparator), head ? fw::TVI_ROOT : group);
    if (head) group = item;
    auto& colours = view->CellColors()[item];
    for (int c = 0; c < kTreeMaxColumns; ++c)
      colours[static_cast<size_t>(c)] =
          CellColor{(r + c) % 11 == 0 ? kTreeDisabledColor : fw::RGB(0, 0, 0),
                    (c % 2) ? fw::RGB(255, 255, 255) : fw::RGB(240, 248, 255)};
  }
  for (fw::HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) tree.Expand(g, fw::TVE_EXPAND);
  host.GetWidget()->show();
  QCoreApplication::processEvents();

  const int perPage = static_cast<int>(tree.GetVisibleCount());
  const int pages = (kRows + perPage - 1) / perPage;
  std::vector<fw::HTREEITEM> firsts;
  for (fw::HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextVisibleItem(i)) firsts.push_back(i);
  QImage page(1280, 860, QImage::Format_RGB32);
  fw::Bitmap surface;
  surface.CreateBitmap(1280, 860);
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&surface);
  int p = 0;
  double ms = 0;
  double referenceMs = 0;
  for (auto _ : state) {
    const fw::HTREEITEM first = firsts[static_cast<size_t>((p % pages) * perPage)];
    double from = bench::ThreadProcessorNs();
    tree.SelectSetFirstVisible(first);
    page.fill(Qt::white);
    view->GetWidget()->render(&page);
    benchmark::DoNotOptimize(page.bits());
    ms += (bench::ThreadProcessorNs() - from) / 1e6;
    state.PauseTiming();
    from = bench::ThreadProcessorNs();
    paintReferencePage(dc, *view, states, first, perPage + 1);
    referenceMs += (bench::ThreadProcessorNs() - from) / 1e6;
    benchmark::DoNotOptimize(surface.image().constBits());
    state.ResumeTiming();
    ++p;
  }
  state.counters["ms_per_page"] = p ? ms / p : 0;
  state.counters["reference_ms_per_page"] = p ? referenceMs / p : 0;
  state.counters["ratio_to_reference"] = referenceMs > 0 ? ms / referenceMs : 0;
  state.counters["rows_per_page"] = perPage;
  state.counters["pages"] = pages;
  view->DestroyWindow();
}

}  // namespace

BENCHMARK(BM_TreeViewPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::KeptRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  const double ms = runs.Counter("BM_TreeViewPage", "ms_per_page");
  if (ms < 0) return 1;
  std::printf("ratio_to_reference %.2f\n", runs.Counter("BM_TreeViewPage", "ratio_to_reference"));
  return bench::ReportFigure("tree view, processor ms per page", ms, runs.Counter("BM_TreeViewPage", "reference_ms_per_page"), "at most 30 ms",
                             ms <= 30.0);
}
