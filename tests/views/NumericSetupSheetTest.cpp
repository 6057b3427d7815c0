// The numeric view's setup sheet: its Start Position controls, its size,
// Apply and the item page's tree, opened from the real numeric view with
// the modal hook, and the record it stores through the settings files.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/TabCtrl.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/FunctionListItem.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/MeasureFrame.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CNumericSetupSheet.h"
#include "views/NumericItemSelection.h"

namespace numeric_setup_sheet_test {

using namespace uitest;

namespace {

// A four-element instrument of the QX7300 family with harmonics, 200 items.
class SheetModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int GetFunctionTableIndex() const override { return 1; }
  int GetElementCount() const override { return 4; }
  int GetElementNum(bool) const override { return 4; }
  int ElementToDisplay(int element) const override { return element; }
  bool IsHarmonicsEnable() const override { return true; }
  bool IsDualHarmonicsEnable() const override { return false; }
  bool IsDeltaEnable() const override { return false; }
  bool IsMotorEnable() const override { return false; }
  bool IsMotorEnable2() const override { return false; }
  bool IsAuxEnable() const override { return false; }
  bool IsPFFunctionName() const override { return false; }
  int GetMaxHarmonicOrder() const override { return 10; }
  int GetNumNormItemMax() const override { return 200; }
  void GetElementSigmaNameList(QStringList& out, bool) const override {
    out << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4")
        << QStringLiteral("SIGMA") << QStringLiteral("SIGMB");
  }
  void GetOrderNameList(QStringList& out, bool) const override {
    out << QStringLiteral("Total") << QStringLiteral("DC");
    for (int k = 1; k <= 10; ++k) out << QString::number(k);
  }
  // Files each table row under its function number. The rows need not come in that order, so the
  // list grows when a number lies past its end, and numbers that no row uses stay as blank
  // entries. Rows with a negative number are left out.
  void GetFunctionList(std::vector<FunctionListItem>& out, int, int) const override {
    for (const numitems::FunctionGroupRow& r : numitems::FunctionGroupTable(1))
      if (r.function >= 0) {
        if (out.size() <= std::size_t(r.function)) out.resize(std::size_t(r.function) + 1);
        out[std::size_t(r.function)].name = r.name;
        out[std::size_t(r.function)].attributes =
            (r.elementFlags == 0 ? 0x80000 : 0) | (r.name.contains(QLatin1String("(k)")) ? 0x100000 : 0);
      }
  }
};

// A record the detail page takes as it is.
NumericViewSetting Acceptable() {
  // Two functions, Urms and Umn, times one element give the two items the tests count from. Fields
  // a test does not touch must stay acceptable to the detail page, or OK and Apply would be
  // refused for another reason.
  NumericViewSetting s;
  s.Font = 12 << 16;  // stored as the page stores it: an Apply keeps the font
  s.UpdateRate[1] = 1;
  s.LineCount = 100;
  s.AutoNaming = 1;
  s.FileName = QStringLiteral("numeric");
  s.FuctionColum[0] = 0b11;  // Urms, Umn
  s.Element = 0b1;
  s.Sigmat = 0;
  s.ElementMode = 1;
  s.OrderMode = 1;
  s.StartOrder = 0;
  s.EndOrder = 3;
  s.QXIDMode = 1;
  s.QXID = 0b1;  // instrument 0
  s.StartPosition = 1;
  return s;
}

// Copies the fields, so a result taken before a change can be compared with one taken after it.
// The arrays go in as vectors because plain arrays would decay to pointers and compare by address.
// A field missing here could change without the Cancel tests noticing.
auto Fields(const NumericViewSetting& s) {
  return std::tuple(s.ChangeFlags, s.FontChanged, s.Items, s.Font, s.TextColor, s.BackColor, s.SavePath, s.FileName,
                    s.LineCount, s.AutoNaming, s.AutoSaving, s.UpdateRate[0], s.UpdateRate[1], s.StopTimer, s.Comment,
                    s.FuctionMode, std::vector<int>(std::begin(s.FuctionColum), std::end(s.FuctionColum)),
                    s.ElementMode, s.Element, s.Sigmat, s.OrderMode, s.StartOrder, s.EndOrder, s.QXIDMode, s.QXID,
                    s.StartPosition);
}

// What the item part of a record holds after the settings files.
auto ItemFields(const NumericViewSetting& s) {
  // QXID is left out along with the detail page's fields, so the comparison after loading does not
  // cover them.
  return std::tuple(std::vector<int>(std::begin(s.FuctionColum), std::end(s.FuctionColum)), s.ElementMode, s.Element,
                    s.Sigmat, s.OrderMode, s.StartOrder, s.EndOrder, s.QXIDMode, s.StartPosition);
}

// Installs the script for as long as it lives. There is one hook, so a second script made in the
// same scope takes over from the first, and the end of either one clears it.
struct ModalScript {
  explicit ModalScript(std::function<std::optional<fw::INT_PTR>(CNumericSetupSheet&)> fn) {
    fw::SetModalHook([fn](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* sheet = dynamic_cast<CNumericSetupSheet*>(&d);
      // A dialog of another kind is cancelled and never reaches a script written for the sheet.
      if (!sheet) return fw::IDCANCEL;
      return fn(*sheet);
    });
  }
  ~ModalScript() { fw::SetModalHook(nullptr); }
};

// Goes straight to the command handler and does not ask whether the button is enabled; a test that
// cares has to check that itself.
void press(fw::Wnd& dlg, int id) { dlg.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0); }

// The selection is followed by the notice that a user's click on the tab would send, which is what
// the sheet gets to act on. The header can be a local because SendMessage returns after the
// message is handled.
void showPage(CNumericSetupSheet& sheet, int index) {
  fw::TabCtrl* tab = sheet.GetTabControl();
  tab->SetCurSel(index);
  fw::NMHDR h;
  h.hwndFrom = tab->GetSafeHwnd();
  h.idFrom = fw::IDC_SHEET_TAB;
  h.code = fw::TCN_SELCHANGE;
  sheet.SendMessage(fw::WM_NOTIFY, fw::IDC_SHEET_TAB, reinterpret_cast<fw::LPARAM>(&h));
}

// Asks for visibility relative to the sheet, so a control can count as shown even when the sheet
// itself is not on screen. A control that does not exist counts as hidden.
bool shown(CNumericSetupSheet& sheet, int id) {
  fw::Wnd* w = sheet.GetDlgItem(id);
  return w && w->GetWidget() && w->GetWidget()->isVisibleTo(sheet.GetWidget());
}

// The n-th tree row (from 0) whose label is `label`.
fw::HTREEITEM Row(CNumericItemsPage& page, const QString& label, int nth = 0) {
  // The counter goes down at matching rows alone, since && stops before it at the others. With nth
  // 1 the first match leaves 0 and the second is returned.
  for (fw::HTREEITEM item : page.Items())
    if (page.Tree().GetSubItemText(item, 0) == label && nth-- == 0) return item;
  return nullptr;
}

// The whole tree as shown: text, data word and image of each row.
std::vector<std::tuple<QString, fw::UINT_PTR, int>> Cells(CNumericItemsPage& page) {
  std::vector<std::tuple<QString, fw::UINT_PTR, int>> out;
  for (fw::HTREEITEM item : page.Items()) {
    int image = 0, selected = 0;
    page.Tree().GetItemImage(item, image, selected);
    out.emplace_back(page.Tree().GetItemText(item), page.Tree().GetItemData(item), image);
  }
  return out;
}

// A user's click on the check box of cell `column` of a row.
void ClickCheck(CNumericItemsPage& page, fw::HTREEITEM item, int column) {
  CNumericTreeCtrl& tree = page.Tree();
  // A failed ASSERT leaves this helper, not the test that called it.
  fw::RECT row;
  ASSERT_TRUE(tree.GetItemRect(item, &row, false));
  // Adds the widths of the columns to the left, then the click goes 4 pixels into the cell. For
  // column 3 these are the widths of columns 0, 1 and 2.
  int x = row.left;
  for (int i = 0; i < column; ++i) x += page.ColumnWidths()[std::size_t(i)];
  // Qt delivers the mouse events of a scroll area to its viewport, so they are sent there, in its
  // coordinates.
  QWidget* area = static_cast<QAbstractScrollArea*>(tree.GetWidget())->viewport();
  const QPointF p(x + 4, (row.top + row.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, p, area->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, area->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(area, &release);
  deliverPosted();
}

void KeepItems(SheetModel& eq) {
  // Answers a read from the writes recorded so far. The loop does not stop at the first match, so
  // the last write to an item wins, and an item never written reads as -1. The number of items is
  // 12 whatever was written.
  eq.OnGet<NumericGroup>([&eq](NumericGroup& r, int) {
    if (r.Mask & 0x1) r.ItemCount = 12;
    if (r.Mask & 0x2) {
      r.Function = r.Element = r.Order = -1;
      for (const NumericGroup& set : eq.Sent<NumericGroup>()) {
        if (!(set.Mask & 0x2) || set.ItemIndex != r.ItemIndex) continue;
        r.Function = set.Function;
        r.Element = set.Element;
        r.Order = set.Order;
      }
    }
    return 0;
  });
}

// cfg keeps a pointer to model, and members are destroyed in reverse order, model before cfg. The
// destructor's body therefore takes the entries out first.
struct World {
  FakeApp app;
  CConfigData cfg;
  SheetModel model{QStringLiteral("eq0")};
  fw::Wnd host;
  std::vector<CAssistantMeasureNumeric*> views;
  std::vector<QString> boxes;

  World() {
    testlog::Start();
    AppServices::Get().SetConfig(&cfg);
    MeasureFrame::Get().Reset();
    EquipmentEntry e;
    cfg.GetEquipmentEntry(0, e);
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = &model;
    cfg.PutEquipmentEntry(0, e);
    model.Connected = true;
    // This and the connection have to be in place before a view opens, because the view programs
    // the instrument and reads its items back at that point.
    KeepItems(model);
    cfg.MeasureViews.Numeric = Acceptable();
    cfg.AnalyzeViews.Numeric = Acceptable();
    host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes.push_back(text);
      return fw::IDOK;
    });
  }
  ~World() {
    // The views go before their host and while the configuration is still set. Messages posted by
    // their closing are delivered before the entries and the configuration are taken away.
    for (CAssistantMeasureNumeric* v : views) v->DestroyWindow();
    host.DestroyWindow();
    deliverPosted();
    MeasureFrame::Get().Reset();
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
  template <class V = CAssistantMeasureNumeric>
  V& Open() {
    auto* v = new V;
    v->CreateView(&host, 100 + int(views.size()), nullptr);
    v->OnInitialUpdate();
    views.push_back(v);
    return *v;
  }
};

}  // namespace

TEST(NumericSetupSheet, StartPositionControlsShowOnTheItemPageOnly) {
  World w;
  CAssistantMeasureNumeric& v = w.Open();
  // Checks inside a script that never ran would pass unnoticed, so the script marks that it was
  // called.
  bool seen = false;
  ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
    seen = true;
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetDlgItem(CNumericSetupSheet::kRangeLabelId)->GetWindowText(), QStringLiteral("(1 - 200)"));
    EXPECT_EQ(sheet.StartPositionText(), QStringLiteral("1"));
    for (int id :
         {CNumericSetupSheet::kRangeLabelId, CNumericSetupSheet::kStartEditId, CNumericSetupSheet::kStartLabelId})
      EXPECT_TRUE(shown(sheet, id)) << id;
    EXPECT_TRUE(dlglayout::Problems(sheet).isEmpty())
        << dlglayout::Problems(sheet).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::Problems(sheet.ItemsPage()).isEmpty())
        << dlglayout::Problems(sheet.ItemsPage()).join(QLatin1Char('\n')).toStdString();
    dlglayout::SavePicture(sheet, QStringLiteral("dialog-223"));

    // The page area never gets lower than the detail page and 30 pixels,
    // and the columns of the tree still fit.
    EXPECT_EQ(sheet.DetailPage().GetWidget()->height(), sheet.DetailLimit().bottom - 30);
    EXPECT_GE(sheet.ItemsPage().GetWidget()->height(), sheet.DetailLimit().bottom - 30);
    fw::RECT tree;
    sheet.ItemsPage().Tree().GetClientRect(&tree);
    // The tree must be at least as wide as its columns together or, if they need more than that,
    // as 337 dialog units less 2 pixels.
    EXPECT_GE(tree.right, std::min(sheet.ItemsPage().TotalWidth(), fw::DluToPixelX(337) - 2));

    // Goes to the detail page and back, so the controls have to be hidden and shown again by the
    // page switch and not just at opening.
    showPage(sheet, 0);
    for (int id :
         {CNumericSetupSheet::kRangeLabelId, CNumericSetupSheet::kStartEditId, CNumericSetupSheet::kStartLabelId})
      EXPECT_FALSE(shown(sheet, id)) << id;
    EXPECT_TRUE(dlglayout::Problems(sheet).isEmpty())
        << dlglayout::Problems(sheet).join(QLatin1Char('\n')).toStdString();
    showPage(sheet, 1);
    EXPECT_TRUE(shown(sheet, CNumericSetupSheet::kStartEditId));
    return fw::IDCANCEL;
  });
  EXPECT_TRUE(v.OpenSetupSheet(1));
  EXPECT_TRUE(seen);
  // The page's window is gone: the stand-in answers, without a window.
  EXPECT_EQ(CNumericItemsPage::Current().GetWidget(), nullptr);
  EXPECT_TRUE(CNumericItemsPage::Current().OrderList().isEmpty());
  EXPECT_TRUE(CNumericItemsPage::Current().Items().empty());
}

TEST(NumericSetupSheet, StartPositionOutOfRangeKeepsTheSheetOpen) {
  // 0 and 201 lie just outside the range 1 to 200, and 200 is its last valid number. An empty text
  // is refused with the same message as a wrong number.
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"0", false}, {"201", false}, {"", false}, {"200", true}, {"5", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    World w;
    CAssistantMeasureNumeric& v = w.Open();
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      sheet.GetDlgItem(CNumericSetupSheet::kStartEditId)->SetWindowText(QString::fromLatin1(c.text));
      press(sheet, fw::IDOK);
      return fw::IDCANCEL;  // only when OK left it open
    });
    v.OpenSetupSheet(1);
    if (c.accepted) {
      EXPECT_TRUE(w.boxes.empty());
      EXPECT_EQ(w.cfg.MeasureViews.Numeric.StartPosition, QString::fromLatin1(c.text).toInt());
    } else {
      ASSERT_EQ(w.boxes.size(), 1u);
      EXPECT_EQ(w.boxes[0], QStringLiteral("Please input a value from 1 to 200."));
      EXPECT_EQ(Fields(w.cfg.MeasureViews.Numeric), Fields(Acceptable())) << "Cancel put it back";
    }
  }
}

TEST(NumericSetupSheet, ApplyTellsTheViewOnlyWhenBothPagesStored) {
  struct Case {
    const char* name;
    const char* fileName;
    int notices;
  } cases[] = {{"detail page refuses", "", 0}, {"both pages store", "numeric", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // With automatic naming off the detail page needs a file name, so an empty one makes it refuse
    // while the item page still has a valid change to store.
    w.cfg.MeasureViews.Numeric.AutoNaming = 0;
    w.cfg.MeasureViews.Numeric.FileName = QString::fromLatin1(c.fileName);
    // Takes the place of the view as the sheet's parent. It counts the notice and passes each
    // message on, so it otherwise behaves as a plain window.
    struct Recorder : fw::Wnd {
      int notices = 0;
      fw::LRESULT WindowProc(fw::UINT m, fw::WPARAM wp, fw::LPARAM lp) override {
        if (m == fw::WM_VIEW_SETUP_CHANGED) ++notices;
        return fw::Wnd::WindowProc(m, wp, lp);
      }
    } view;
    view.Create(0, fw::RECT{0, 0, 100, 100}, &w.host, 7);
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      ClickCheck(sheet.ItemsPage(), Row(sheet.ItemsPage(), QStringLiteral("Set1")), 3);
      // press does not look at this, so the check that the click in the tree enabled Apply is made
      // here.
      EXPECT_TRUE(sheet.GetDlgItem(fw::ID_APPLY_NOW)->IsWindowEnabled());
      press(sheet, fw::ID_APPLY_NOW);
      deliverPosted();
      return fw::IDCANCEL;
    });
    CNumericSetupSheet sheet(&view, 1);
    sheet.DoModal();
    deliverPosted();
    EXPECT_EQ(view.notices, c.notices);
    view.DestroyWindow();
  }
}

TEST(NumericSetupSheet, OkStoresTheTreeAndReprogramsTheInstrument) {
  World w;
  CAssistantMeasureNumeric& v = w.Open();
  ASSERT_EQ(v.Items().size(), 2u);  // Urms and Umn of element 1
  // Opening the view has programmed the instrument already, so OK is judged by what is added to
  // this count.
  const std::size_t sent = w.model.Sent<NumericGroup>().size();
  ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
    CNumericItemsPage& page = sheet.ItemsPage();
    const fw::HTREEITEM set1 = Row(page, QStringLiteral("Set1"));
    EXPECT_EQ(page.Tree().GetItemText(set1), QStringLiteral("Set1;Urms;Umn;Udc;Urmn;Uac;Urange;CfU"));
    // Column 3 is the third function, bit 2: 0b11 becomes 0b111, and the one element then gives
    // three items.
    ClickCheck(page, set1, 3);  // Udc
    sheet.GetDlgItem(CNumericSetupSheet::kStartEditId)->SetWindowText(QStringLiteral("2"));
    press(sheet, fw::IDOK);
    return fw::IDCANCEL;
  });
  ASSERT_TRUE(v.OpenSetupSheet(1));
  const NumericViewSetting& s = w.cfg.MeasureViews.Numeric;
  EXPECT_EQ(s.FuctionColum[0], 0b111);
  EXPECT_EQ(s.StartPosition, 2);
  EXPECT_EQ(s.ChangeFlags & 2, 2);
  EXPECT_EQ(v.Items().size(), 3u);
  EXPECT_GT(w.model.Sent<NumericGroup>().size(), sent) << "the instrument was reprogrammed";
  // The view takes this number from the instrument and not from its own three items: KeepItems
  // reports 12, and the list shows as many rows.
  EXPECT_EQ(v.InstrumentItems(0).size(), 12u) << "and its items read back";
  EXPECT_EQ(w.views.front()->List().GetItemCount(), 12);
}

TEST(NumericSetupSheet, CancelPutsBackWhatApplyChangedAndAloneChangesNothing) {
  struct Case {
    const char* name;
    bool apply;
  } cases[] = {{"Cancel after Apply", true}, {"Cancel alone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    CAssistantMeasureNumeric& v = w.Open();
    // Copies, since Apply changes the record and the lists. items is what the record asks for,
    // held is what the instrument reported, and Cancel after Apply has to bring back both.
    const NumericViewSetting before = w.cfg.MeasureViews.Numeric;
    const std::vector<NumericViewItem> items = v.Items();
    const std::vector<NumericViewItem> held = v.InstrumentItems(0);
    const std::size_t sent = w.model.Sent<NumericGroup>().size();
    std::size_t applied = 0;
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      // Set2 is the second word of functions and column 1 is its bit 0, so this adds a third item
      // to the two.
      ClickCheck(sheet.ItemsPage(), Row(sheet.ItemsPage(), QStringLiteral("Set2")), 1);
      sheet.GetDlgItem(CNumericSetupSheet::kStartEditId)->SetWindowText(QStringLiteral("3"));
      if (c.apply) {
        press(sheet, fw::ID_APPLY_NOW);
        deliverPosted();  // the view takes the applied record
        EXPECT_EQ(w.cfg.MeasureViews.Numeric.FuctionColum[1], 0b1);
        EXPECT_EQ(v.Items().size(), 3u);
        applied = w.model.Sent<NumericGroup>().size();
      }
      press(sheet, fw::IDCANCEL);
      return fw::IDOK;  // not taken: Cancel ended it
    });
    ASSERT_TRUE(v.OpenSetupSheet(1));
    EXPECT_EQ(Fields(w.cfg.MeasureViews.Numeric), Fields(before));
    ASSERT_EQ(v.Items().size(), items.size());
    if (c.apply) {
      EXPECT_GT(applied, sent);
      // The instrument got back the items it held before the sheet opened.
      const std::vector<NumericGroup> all = w.model.Sent<NumericGroup>();
      // One write for each item held before and nothing more, in item order, so write m after the
      // Apply has to match held[m]. Writing back just the record's two items would not be enough,
      // because the instrument reports 12.
      ASSERT_EQ(all.size(), applied + held.size());
      for (std::size_t m = 0; m < held.size(); ++m)
        EXPECT_EQ(std::tuple(all[applied + m].Function, all[applied + m].Element),
                  std::tuple(held[m].function, held[m].element));
    } else {
      EXPECT_EQ(w.model.Sent<NumericGroup>().size(), sent);
    }
  }
}

TEST(NumericSetupSheet, StoredSelectionSurvivesTheSettingsFilesOnBothSides) {
  for (bool analyze : {false, true}) {
    SCOPED_TRACE(analyze ? "analyze" : "measure");
    World w;
    CAssistantMeasureNumeric& v = analyze ? w.Open<CAssistantAnalyzeNumeric>() : w.Open();
    std::vector<std::tuple<QString, fw::UINT_PTR, int>> cells;
    ModalScript change([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      CNumericItemsPage& page = sheet.ItemsPage();
      ClickCheck(page, Row(page, QStringLiteral("Set3")), 2);
      // The second row named Element, column 4, sets bit 3: 0b0001 becomes 0b1001.
      ClickCheck(page, Row(page, QStringLiteral("Element"), 1), 4);
      sheet.GetDlgItem(CNumericSetupSheet::kStartEditId)->SetWindowText(QStringLiteral("7"));
      press(sheet, fw::IDOK);
      return fw::IDCANCEL;
    });
    ASSERT_TRUE(v.OpenSetupSheet(1));
    NumericViewSetting& stored = analyze ? w.cfg.AnalyzeViews.Numeric : w.cfg.MeasureViews.Numeric;
    EXPECT_EQ(stored.StartPosition, 7);
    EXPECT_EQ(stored.Element, 0b1001);

    const QString dir = testenv::makeDir(QStringLiteral("numeric-sheet"));
    QDir().mkpath(dir);
    const QString path = dir + (analyze ? QStringLiteral("/analyze.ini") : QStringLiteral("/measure.ini"));
    if (analyze)
      w.cfg.SaveAnalyzeViewSettings(path);
    else
      w.cfg.SaveMeasureViewSettings(path);
    CConfigData fresh;
    // The new configuration gets the same instrument entries, so the file is read against the
    // instrument it was saved with.
    for (const auto& [index, entry] : w.cfg.GetEquipmentEntries()) fresh.PutEquipmentEntry(index, entry);
    const bool read = analyze ? fresh.LoadAnalyzeViewSettings(path, false) : fresh.LoadMeasureViewSettings(path, false);
    // Has to come before the ASSERT, which may leave the test early and destroy fresh while it
    // still points at the model.
    fresh.DropEquipmentEntries();  // the model is the world's
    ASSERT_TRUE(read);
    const NumericViewSetting& loaded = analyze ? fresh.AnalyzeViews.Numeric : fresh.MeasureViews.Numeric;
    EXPECT_EQ(ItemFields(loaded), ItemFields(stored));

    // The first sheet's tree, then the same tree from the loaded record.
    ModalScript look([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      // Overwrites cells at each opening, which is why the first reading is copied before the
      // second sheet is opened.
      cells = Cells(sheet.ItemsPage());
      return fw::IDCANCEL;
    });
    v.OpenSetupSheet(1);
    ASSERT_FALSE(cells.empty());
    const auto first = cells;
    // stored refers to the live record, so the next sheet builds its tree from what came out of
    // the file.
    stored = loaded;
    v.OpenSetupSheet(1);
    EXPECT_EQ(cells, first);
  }
}

TEST(NumericSetupSheet, TheViewOpensItOnThePageAskedForAndNotWhileMeasuring) {
  // In the two command cases the last page is the opposite of the one expected, so a view that
  // ignored the command and used the last page would fail.
  struct Case {
    const char* name;
    fw::UINT message;
    fw::WPARAM wParam;
    int lastPage;   // the page a frame's setup request opens
    int measuring;  // the measure state
    int page;       // -1: no sheet
  } cases[] = {
      {"setup request, item page last", fw::WM_OPEN_VIEW_SETUP, 0, 1, 0, 1},
      {"setup request, detail page last", fw::WM_OPEN_VIEW_SETUP, 0, 0, 0, 0},
      {"detail command", fw::WM_COMMAND, CAssistantMeasureNumeric::kCmdSetupDetail, 1, 0, 0},
      {"item command", fw::WM_COMMAND, CAssistantMeasureNumeric::kCmdSetupItems, 0, 0, 1},
      {"while measuring", fw::WM_OPEN_VIEW_SETUP, 0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    CAssistantMeasureNumeric& v = w.Open();
    w.app.NumericSetupPage = c.lastPage;
    AppState::Get().MeasureState = c.measuring;
    int page = -1;
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      page = sheet.GetActiveIndex();
      return fw::IDCANCEL;
    });
    v.SendMessage(c.message, c.wParam, 0);
    // The state is shared by the process, so it is put back before the next world opens its view.
    AppState::Get().MeasureState = 0;
    EXPECT_EQ(page, c.page);
  }
}

TEST(NumericSetupSheet, TheViewsSetupButtonOffersBothPagesAndOpensTheOneChosen) {
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    World w;
    CAssistantMeasureNumeric& v = w.Open();
    // Starts from the other page, so the page opened and the page remembered both have to come
    // from the menu choice.
    w.app.NumericSetupPage = 1 - page;
    std::vector<fw::UINT> offered;
    fw::SetPopupMenuHook([&](const fw::Menu& menu, fw::POINT) {
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) offered.push_back(menu.GetMenuItemID(i));
      return page == 1 ? fw::UINT(CAssistantMeasureNumeric::kCmdSetupItems)
                       : fw::UINT(CAssistantMeasureNumeric::kCmdSetupDetail);
    });
    int opened = -1;
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      opened = sheet.GetActiveIndex();
      return fw::IDCANCEL;
    });
    fw::Wnd* button = v.GetDlgItem(1017);
    ASSERT_NE(button, nullptr);
    uitest::userClick(button->GetWidget());
    fw::SetPopupMenuHook(nullptr);
    EXPECT_EQ(offered, (std::vector<fw::UINT>{CAssistantMeasureNumeric::kCmdSetupDetail,
                                              CAssistantMeasureNumeric::kCmdSetupItems}));
    EXPECT_EQ(opened, page);
    EXPECT_EQ(w.app.NumericSetupPage, page) << "the page chosen is the one a setup request opens next";
  }
}

TEST(NumericSetupSheet, OrdersOutsideTheOrderListShowEmptyCells) {
  // The orders are indexes into the 12 order names, 0 to 11: 1 is DC, 2 is the name 1 and 3 is the
  // name 2. -3, 40 and 99 lie outside and leave the cell after the label empty; they are not moved
  // to the first or last name.
  struct Case {
    int start, end;
    const char *startText, *endText;
  } cases[] = {{-3, 99, "Start;", "End;"}, {2, 40, "Start;1", "End;"}, {1, 3, "Start;DC", "End;2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startText);
    World w;
    w.cfg.MeasureViews.Numeric.StartOrder = c.start;
    w.cfg.MeasureViews.Numeric.EndOrder = c.end;
    CAssistantMeasureNumeric& v = w.Open();
    ModalScript script([&](CNumericSetupSheet& sheet) -> std::optional<fw::INT_PTR> {
      CNumericItemsPage& page = sheet.ItemsPage();
      EXPECT_EQ(page.Tree().GetItemText(Row(page, QStringLiteral("Start"))), QString::fromLatin1(c.startText));
      EXPECT_EQ(page.Tree().GetItemText(Row(page, QStringLiteral("End"))), QString::fromLatin1(c.endText));
      return fw::IDCANCEL;
    });
    v.OpenSetupSheet(1);
  }
}

}  // namespace numeric_setup_sheet_test
