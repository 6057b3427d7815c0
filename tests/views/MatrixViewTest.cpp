// The numeric matrix view: its columns and cells from a snapshot, the U and
// I variant, the no-data texts, the layout block, the column widths per
// instrument, the analyze variant and the update thread's hand-over.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHeaderView>

#include <optional>
#include <vector>

#include "GraphViewsFixture.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "measurement/ValueText.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/MatrixCells.h"

namespace matrix_view_test {

namespace {

const QString kDashes = QStringLiteral("---------");

// Six elements and three sigma groups. Range words of element e at 3e
// (voltage) and 30 + 3e (current); the values of element (or sigma group)
// index i from word 60 + 20 i, the value of data column c holding
// 100 i + c.
class MatrixModel : public FakeEquipment {
 public:
  MatrixModel() : FakeEquipment(QStringLiteral("matrix")) {
    Value(QStringLiteral("GetElementNum"), 6);
    std::vector<FunctionListItem> rows;
    for (const char* name : {"U", "I", "P", "S", "Q", "PF", "Phi", "FreqU", "FreqI"})
      rows.push_back({QString::fromLatin1(name), QString(), QStringLiteral("u"), 0});
    SetFunctions(rows);
  }
  bool single = false;
  int GetElementCount() const override { return 6; }
  bool IsSingleElementSelect() const override { return single; }
  void GetWiringSigmaName(QStringList& out, bool) override {
    out << "1"
        << "2"
        << "3"
        << "4"
        << "5"
        << "6"
        << "SIGMA"
        << "SIGMB"
        << "SIGMC";
  }
  int GetListItemColumn(int index) const override {
    static const int rows[9] = {0, 5, 10, 11, 12, 13, 14, 15, 16};
    return index >= 0 && index < 9 ? rows[index] : -1;
  }
  // Sigma group k starts at element 2k.
  int GetElementRange(int index, int* wiring) override {
    if (wiring) *wiring = 0;
    return index < 6 ? index : (index - 6) * 2;
  }
  int GetDataOffset(int type, int index, int base) const override {
    switch (type) {
      case 0: return 3 * index;
      case 1: return 30 + 3 * index;
      case 2: return 60 + 20 * index + base;
      default: return 0;
    }
  }
  QString GetValueText(float v, int function, ScaledRangeArgs r, int flags) override {
    return QString::asprintf("%g f%d e%d V%g A%g T%d %x", static_cast<double>(v), function, r.element,
                             static_cast<double>(r.voltageRange), static_cast<double>(r.currentRange), r.terminal,
                             flags);
  }
};

CMeasureData Snapshot(int primeNo = 3) {
  CMeasureData d;
  d.values.assign(60 + 20 * 10, 0.0f);
  for (int e = 0; e < 6; ++e) {
    d.values[static_cast<size_t>(3 * e + 2)] = -(100.0f + e);
    d.values[static_cast<size_t>(30 + 3 * e + 1)] = 1.0f;
    d.values[static_cast<size_t>(30 + 3 * e + 2)] = 5.0f + e;
  }
  for (int i = 0; i < 10; ++i)
    for (int c = 0; c < 20; ++c) d.values[static_cast<size_t>(60 + 20 * i + c)] = 100.0f * i + c;
  d.primeNo = primeNo;
  return d;
}

class App : public FakeApp {
 public:
  int equipment = 0;
  int ModeEquipment(int) const override { return equipment; }
};

class MatrixView : public testing::Test {
 protected:
  void SetUp() override {
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    reg.Add(0, &model);
    reg.Add(1, &other);
    for (ViewSettingSet* set : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews})
      for (MatrixViewSetting& m : set->Matrix) {
        m = MatrixViewSetting{};
        m.ColWidth[0] = -1;
        m.Font = 12 << 16;
      }
    CMeasureViewBase::SetPaintHook([this](int slot, std::int64_t number, const CMeasureViewBase*) {
      if (slot == CAssistantMeasureNumericMatrix::kSlot) painted.push_back(number);
    });
  }
  void TearDown() override {
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    uitest::deliverPosted();
    CMeasureViewBase::SetPaintHook(nullptr);
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  MatrixViewSetting& Setting(int n = 0) { return reg.cfg.MeasureViews.Matrix[n]; }
  CAssistantMeasureNumericMatrix& Open(bool analyze = false) {
    host.Create(0, fw::RECT{0, 0, 900, 300}, nullptr, 0, QStringLiteral("matrix"));
    view = analyze ? new CAssistantAnalyzeNumericMatrix : new CAssistantMeasureNumericMatrix;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 900, 300);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    return *view;
  }
  void Feed(const CMeasureData& d, int index = 0) {
    CMeasure& m = *MeasureFrame::Get().Measure(index);
    m.AddNumericData(d);
    m.ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  }
  // The list's own text of a cell (its text request).
  QString Cell(int row, int column) { return view->List().GetItemText(row, column); }

  App app;
  graphtest::Registry reg;
  MatrixModel model;
  MatrixModel other;
  fw::Wnd host;
  CAssistantMeasureNumericMatrix* view = nullptr;
  std::vector<std::int64_t> painted;
};

}  // namespace

TEST_F(MatrixView, SixElementsAndThreeSigmaGroupsGiveNineValueColumns) {
  Feed(Snapshot(12));
  Open();
  fw::ListCtrl& list = view->List();
  ASSERT_EQ(list.GetColumnCount(), 11);
  EXPECT_EQ(list.GetColumnTitle(0), QStringLiteral("Function"));
  EXPECT_EQ(list.GetColumnTitle(1), QStringLiteral("Units"));
  EXPECT_EQ(list.GetColumnTitle(2), QStringLiteral("Element1"));
  EXPECT_EQ(list.GetColumnTitle(9), QStringLiteral("SIGMB"));
  ASSERT_EQ(list.GetItemCount(), 9);
  EXPECT_EQ(Cell(2, 0), QStringLiteral("P"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("u"));
  // P of element 2: element index 1, data column 10; the range record of
  // element 2 (voltage 101, current 6, external sensor 1).
  EXPECT_EQ(Cell(2, 3), QStringLiteral("110 f2 e1 V101 A6 T1 10000"));
  // SIGMB: element index 6 + 1; the range record of the group's first
  // element (element index 2), named by element 6 + 1.
  EXPECT_EQ(Cell(0, 9), QStringLiteral("700 f0 e7 V102 A7 T1 10000"));
  EXPECT_EQ(Cell(0, 11), QString());  // past the columns
  EXPECT_EQ(Cell(20, 2), QString());  // past the rows
  EXPECT_EQ(painted, std::vector<std::int64_t>{12});
}

TEST_F(MatrixView, UAndIShowTheLowestChosenVariant) {
  EXPECT_EQ(matrixview::MeasureVariant(false, 0b01010), 1);
  EXPECT_EQ(matrixview::MeasureVariant(false, 0b10000), 4);
  EXPECT_EQ(matrixview::MeasureVariant(false, 0b100000), 0);  // no variant bit
  EXPECT_EQ(matrixview::MeasureVariant(true, 0b01010), 0);    // one variant only
  Feed(Snapshot());
  Setting().MeasureMode = 0b01010;  // mean and rmean: mean
  Open();
  EXPECT_TRUE(Cell(0, 2).startsWith(QStringLiteral("1 f0 ")));   // U mean
  EXPECT_TRUE(Cell(1, 2).startsWith(QStringLiteral("6 f1 ")));   // I mean
  EXPECT_TRUE(Cell(2, 2).startsWith(QStringLiteral("10 f2 ")));  // P has no variant
  model.single = true;
  view->SendMessage(fw::WM_VIEW_UPDATE);
  EXPECT_TRUE(Cell(0, 2).startsWith(QStringLiteral("0 f0 ")));
}

TEST_F(MatrixView, WithoutDataEveryValueCellShowsDashes) {
  Open();
  for (int r = 0; r < 9; ++r)
    for (int c = 2; c < 11; ++c) {
      const bool frequencySigma = r >= 7 && c >= 8;
      EXPECT_EQ(Cell(r, c), frequencySigma ? QString() : kDashes) << r << "," << c;
    }
  EXPECT_TRUE(painted.empty());
  // With data a frequency row under a sigma column still stays empty.
  Feed(Snapshot());
  view->SendMessage(fw::WM_VIEW_REFRESH);
  EXPECT_EQ(Cell(7, 8), QString());
  EXPECT_NE(Cell(7, 7), kDashes);
}

TEST_F(MatrixView, AValuePastTheSnapshotIsNoData) {
  CMeasureData shortSnapshot = Snapshot();
  shortSnapshot.values.resize(60 + 20 * 6);  // no sigma blocks
  const std::vector<matrixview::RowCells> cells =
      matrixview::FillMatrix(model, {7, 0, {"1", "SIGMA", "SIGMX", "0"}, {{"U", "", "V", 0}}}, shortSnapshot, 1);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_NE(cells[0][0], kDashes);
  EXPECT_EQ(cells[0][1], kDashes);  // sigma block beyond the values
  EXPECT_EQ(cells[0][2], kDashes);  // a sigma name without group letter
  EXPECT_EQ(cells[0][3], kDashes);  // element "0" names no element
}

TEST_F(MatrixView, LayoutBlockRoundTripOldFontAndTruncatedBlock) {
  Open();
  MatrixViewSetting& s = Setting();
  const auto store = [&] {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      fw::Archive ar(buffer, fw::Archive::Store);
      view->SendMessage(fw::WM_VIEW_STORE_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
    }
    return buffer.data();
  };
  const auto load = [&](const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    fw::Archive ar(in, fw::Archive::Load);
    view->SendMessage(fw::WM_VIEW_LOAD_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  };
  s.Font = 14 << 16, s.TextColor = 0x123456, s.BackColor = 0xABCDEF;
  view->List().SetColumnWidth(3, 77);
  const QByteArray block = store();
  EXPECT_EQ(block.size(), 4 * 15);
  s = MatrixViewSetting{};
  load(block);
  EXPECT_EQ(s.Font, 14 << 16);
  EXPECT_EQ(s.TextColor, 0x123456);
  EXPECT_EQ(s.BackColor, 0xABCDEF);
  EXPECT_EQ(s.ColWidth[3], 77);
  EXPECT_EQ(view->List().GetColumnWidth(3), 77);

  // An older layout stored the size index 9: height 2 x (9 + 3).
  QByteArray old = block;
  old[0] = 9, old[1] = 0, old[2] = 0, old[3] = 0;
  load(old);
  EXPECT_EQ(static_cast<std::uint32_t>(s.Font) >> 16, 24u);

  // Font and colours only: they are read and applied, the widths stay.
  s = MatrixViewSetting{};
  s.ColWidth[3] = 55;
  load(block.left(4 * 3 + 1));
  EXPECT_EQ(s.Font, 14 << 16);
  EXPECT_EQ(s.BackColor, 0xABCDEF);
  EXPECT_EQ(s.ColWidth[3], 55);
  EXPECT_EQ(view->List().backColor, 0xABCDEFu);
}

TEST_F(MatrixView, ColumnWidthsStayWithTheirInstrument) {
  Open();
  view->List().SetColumnWidth(2, 77);
  app.equipment = 1;
  view->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0);
  EXPECT_EQ(Setting(0).ColWidth[2], 77);
  view->List().SetColumnWidth(2, 55);
  app.equipment = 0;
  view->SendMessage(fw::WM_EQUIPMENT_CHANGED, 1);
  EXPECT_EQ(Setting(1).ColWidth[2], 55);
  EXPECT_EQ(view->List().GetColumnWidth(2), 77);
  // A previous instrument outside the table is not stored.
  view->SendMessage(fw::WM_EQUIPMENT_CHANGED, 9);
}

TEST_F(MatrixView, AnalyzeViewHasNoThreadAndNoData) {
  Feed(Snapshot());
  CAssistantMeasureNumericMatrix& v = Open(true);
  EXPECT_FALSE(v.HasUpdateThreads());
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & CAssistantMeasureNumericMatrix::ThreadKind().bit, 0u);
  v.SendMessage(fw::WM_VIEW_REFRESH);
  EXPECT_EQ(Cell(0, 2), kDashes);
  EXPECT_TRUE(painted.empty());
}

TEST_F(MatrixView, TheThreadHandsItsCellsToTheWindow) {
  Open();
  ASSERT_TRUE(uitest::pumpUntil(
      [] {
        return (MeasureFrame::Get().ThreadRunFlags().load() & CAssistantMeasureNumericMatrix::ThreadKind().bit) != 0;
      },
      10000));
  EXPECT_EQ(Cell(0, 2), kDashes);
  Feed(Snapshot(64));
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureNumericMatrix::kSlot));
  ASSERT_TRUE(uitest::pumpUntil([&] { return !painted.empty(); }, 10000));
  EXPECT_EQ(painted.back(), 64);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("0 f0 e0 V100 A5 T1 10000"));
}

// The matrix of a four-element instrument in a tile of the default window,
// on a smaller screen and in a narrower tile, in both languages, showing
// values of a five digit display: no value and no title is cut; every
// column is in view where the whole titles fit, and where they do not (the
// narrow tile in Japanese) the element columns scroll while the function
// and units columns stay whole at the left.
TEST_F(MatrixView, EveryColumnFitsItsTileWithNothingCutInBothLanguages) {
  struct FourElements : MatrixModel {
    void GetWiringSigmaName(QStringList& out, bool) override {
      out << "1"
          << "2"
          << "3"
          << "4";
    }
    QString GetValueText(float v, int, ScaledRangeArgs, int) override { return FormatValueText(5, v); }
  } four;
  reg.Add(0, &four);
  const struct {
    const char* name;
    bool japanese;
    int width, height;
    bool scrolls;
  } cases[] = {
      {"default, English", false, 640, 170, false},      {"default, Japanese", true, 640, 170, false},
      {"small screen, English", false, 440, 170, false}, {"small screen, Japanese", true, 440, 170, false},
      {"narrow tile, English", false, 380, 170, false},  {"narrow tile, Japanese", true, 380, 170, true},
  };
  CMeasureData d = Snapshot();
  for (size_t i = 60; i < d.values.size(); ++i) d.values[i] = i % 2 ? -999.99f : 992.88e-3f;
  Feed(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<dlglayout::JapaneseTexts> japanese;
    if (c.japanese) japanese.emplace();
    Open();
    view->MoveWindow(0, 0, c.width, c.height);
    uitest::deliverPosted();
    ASSERT_EQ(view->List().GetColumnCount(), 6);
    const auto* header = view->List().GetWidget()->findChild<QHeaderView*>();
    const QStringList outOfView = dlglayout::ColumnsOutOfView(header);
    EXPECT_EQ(!outOfView.isEmpty(), c.scrolls) << outOfView.join('\n').toStdString();
    for (const QString& column : outOfView)
      EXPECT_FALSE(column.contains(QStringLiteral("\"%1\"").arg(view->List().GetColumnTitle(0))) ||
                   column.contains(QStringLiteral("\"%1\"").arg(view->List().GetColumnTitle(1))))
          << column.toStdString();
    EXPECT_TRUE(dlglayout::CutCells(view->List()).isEmpty())
        << dlglayout::CutCells(view->List()).join('\n').toStdString();
    EXPECT_EQ(dlglayout::CutTitles(header), std::vector<int>{});
    dlglayout::SavePicture(*view, QStringLiteral("matrix-view-%1-%2").arg(c.width).arg(c.japanese ? "ja" : "en"));
    view->MoveWindow(0, 0, 640, c.height);
    uitest::deliverPosted();
    EXPECT_EQ(dlglayout::CutTitles(header), std::vector<int>{}) << "wide again";
    view->DestroyWindow();
    view = nullptr;
    host.DestroyWindow();
  }
  reg.Add(0, &model);
}

}  // namespace matrix_view_test
