/*
 * Shows the numeric view's item selection as a tree of check rows under a header control and
 * writes the user's choice back to the view record. On opening, the page builds the header, loads
 * the record into selection_ and fills the tree with the rows selection_ creates. The tree reports
 * edits through WM_TREE_ITEM_CHANGED, and WindowProc feeds them back into selection_; they reach
 * the record only when setParam stores them. Header and tree share one geometry, widths_,
 * totalWidth_ and scrollPos_, which is read back from the header after a width changes.
 */
#include "views/CNumericItemsPage.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "controls/CheckBoxImages.h"
#include "core/CConfigData.h"
#include "core/NumericViewSetting.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "instrument/CEquipment.h"
#include "views/CNumericSetupSheet.h"

namespace {

constexpr int kMeasureMode = 2;  // the measure views' equipment

// The details text is the same for each caller, so the method name is what tells the log entries
// apart.
void LogPage(const char* method) {
  WriteAppLog(QString(), QStringLiteral("CNumericItemsPage"), QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
}

// The model of the instrument the measure views show; null (logged) when
// the registry has none.
const CEquipment* FindModel(const char* method) {
  const CConfigData* cfg = AppServices::Get().Config();
  const CAppInterface* app = CAppInterface::Get();
  // Without an application interface the lookup uses equipment 0; an entry without an instrument
  // is still refused below.
  const int index = app ? app->ModeEquipment(kMeasureMode) : 0;
  EquipmentEntry entry;
  if (!cfg || !cfg->GetEquipmentEntry(index, entry) || !entry.Equipment) {
    LogPage(method);
    return nullptr;
  }
  return entry.Equipment;
}

// Not owned. OnInitDialog sets it; OnDestroy and the destructor clear it only while it still
// points at their own page, so a page that goes late does not unregister a newer one.
CNumericItemsPage* g_current = nullptr;

}  // namespace

// ---- Life ----------------------------------------------------------------------------------

CNumericItemsPage::CNumericItemsPage()
    : fw::PropertyPage(Template()), model_(FindModel("CNumericItemsPage")), selection_(model_) {}

// model_ keeps its null default here, so members that need an instrument log and return early.
CNumericItemsPage::CNumericItemsPage(NoWindow) : fw::PropertyPage(Template()), selection_(nullptr) {}

CNumericItemsPage::~CNumericItemsPage() {
  if (g_current == this) g_current = nullptr;
}

CNumericItemsPage& CNumericItemsPage::Current() {
  // The stand-in never gets a window: it only answers with empty lists.
  static CNumericItemsPage fallback{NoWindow{}};
  return g_current ? *g_current : fallback;
}

// The tree fills the whole page in the template; repositionControls later moves it down to make
// room for the header, which initTreeHeader creates in code.
const fw::DlgTemplate& CNumericItemsPage::Template() {
  static const fw::DlgTemplate tpl{
      223, fw::WS_CHILD,    337,
      233, "Item Settings", {{kTreeId, fw::CtlKind::Custom, fw::WS_TABSTOP, nullptr, 0, 0, 337, 233, "SysTreeView32"}}};
  return tpl;
}

void CNumericItemsPage::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_Control(pDX, kTreeId, tree_); }

// Null when the page does not sit in a CNumericSetupSheet, so callers test the result.
CNumericSetupSheet* CNumericItemsPage::sheet() const { return dynamic_cast<CNumericSetupSheet*>(GetSheet()); }

// Inside the sheet the sheet's record is edited; without one the page falls back to the measure
// record, or to null when there is no configuration.
NumericViewSetting* CNumericItemsPage::record() const {
  if (CNumericSetupSheet* s = sheet()) return s->Record();
  CConfigData* cfg = AppServices::Get().Config();
  return cfg ? &cfg->MeasureViews.Numeric : nullptr;
}

void CNumericItemsPage::OnDestroy() {
  if (g_current == this) g_current = nullptr;
  fw::PropertyPage::OnDestroy();
}

bool CNumericItemsPage::OnInitDialog() {
  fw::PropertyPage::OnInitDialog();
  applied_ = true;
  g_current = this;
  tree_.SetOwnerPage(this);
  // The order counts: createNumericItem sizes the header's columns and builds its rows from the
  // loaded selection, so both the header and getParam must come first.
  initTreeHeader();
  getParam();
  createNumericItem();
  // The view's two copies carry the selection as this page normalised it.
  if (CNumericSetupSheet* s = sheet(); s && s->OpenedCopy()) {
    selection_.StoreSelection(*s->OpenedCopy());
    if (s->WorkingCopy()) selection_.StoreSelection(*s->WorkingCopy());
  }
  // Cleared after the filling, so that nothing set while the page was being built counts as an
  // edit of the user. Only bit value 2 of ChangeFlags is reset; the other bits stay.
  itemsModified_ = false;
  SetModified(false);
  if (NumericViewSetting* r = record()) r->ChangeFlags &= ~2;
  return true;
}

// ---- Header and columns ----------------------------------------------------------------------

void CNumericItemsPage::initTreeHeader() {
  tree_.ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS);
  // The page owns the images and the tree gets a bare pointer. images_ and header_ are declared
  // before tree_, so they are destroyed after it; keep that order.
  images_ = CreateCheckBoxImageList(nullptr);
  tree_.SetImageList(images_.get(), fw::TVSIL_NORMAL);
  header_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{0, 0, 10, 10}, this, kHeaderId);
  if (QWidget* h = header_.GetWidget(); h && tree_.GetWidget()) h->setFont(tree_.GetWidget()->font());
  // The height follows the tree's font with 10 pixels to spare; 20 is used when the tree has no
  // widget to ask.
  headerHeight_ = tree_.GetWidget() ? QFontMetrics(tree_.GetWidget()->font()).height() + 10 : 20;
  tree_.SetHeader(&header_);
  for (int i = 0; i < kColumns; ++i) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH | fw::HDI_TEXT | fw::HDI_FORMAT;
    item.cxy = i == 0 ? kLabelWidth : kCellWidth;
    item.text = i == 0 ? QStringLiteral("Item") : QStringLiteral("#%1").arg(i);
    header_.InsertItem(i, &item);
  }
  createOrderList();
  updateColumnWidths();
}

// Builds the order choices in the sequence the tree offers them. A highest order of 3 gives Total,
// DC, 1, 2, 3, and DC drops out when IsPFFunctionName is true.
void CNumericItemsPage::createOrderList() {
  orders_.clear();
  if (!model_) {
    LogPage("CreateOrderList");
    return;
  }
  orders_ << QStringLiteral("Total");
  if (!model_->IsPFFunctionName()) orders_ << QStringLiteral("DC");
  const int highest = model_->GetMaxHarmonicOrder();
  for (int k = 1; k <= highest; ++k) orders_ << QString::number(k);
  tree_.SetOrderChoices(orders_);
}

// The header holds the true widths; widths_ and totalWidth_ are copies, so call this after each
// change of a column. The starting widths add up to 160 + 10 * 80 = 960.
void CNumericItemsPage::updateColumnWidths() {
  totalWidth_ = 0;
  widths_.assign(static_cast<size_t>(header_.GetItemCount()), 0);
  for (int i = 0; i < header_.GetItemCount(); ++i) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    header_.GetItem(i, &item);
    widths_[static_cast<size_t>(i)] = item.cxy;
    totalWidth_ += item.cxy;
  }
  Relayout();
}

// The scroll position must be brought into range first, because repositionControls shifts both
// windows by it.
void CNumericItemsPage::Relayout() {
  updateScrollInfo();
  repositionControls();
}

void CNumericItemsPage::updateScrollInfo() {
  fw::RECT client{};
  if (GetWidget()) GetClientRect(&client);
  // With 960 pixels of columns in a client 700 wide the position may reach 260. When the columns
  // fit, the difference is zero or negative and the outer max brings the position to 0.
  scrollPos_ = std::max(0, std::min(scrollPos_, totalWidth_ - client.right));
}

void CNumericItemsPage::repositionControls() {
  if (!GetWidget()) return;
  fw::RECT client;
  GetClientRect(&client);
  const int pos = client.right < totalWidth_ ? scrollPos_ : 0;
  // The header starts 2 pixels in, over the tree's border.
  if (header_.GetWidget()) header_.MoveWindow(2 - pos, 0, client.right - 2 + pos, headerHeight_);
  // Both windows move left by pos and grow by pos, so their right edges stay on the client's edge:
  // at pos 100 and client width 700 the tree starts at -100 and is 800 wide.
  if (tree_.GetWidget()) tree_.MoveWindow(-pos, headerHeight_, client.right + pos, client.bottom - headerHeight_);
}

void CNumericItemsPage::OnSize(fw::UINT type, int cx, int cy) {
  fw::PropertyPage::OnSize(type, cx, cy);
  // A size message can arrive before the tree has its window; there is nothing to place then.
  if (tree_.GetWidget()) Relayout();
}

// Turns the scroll code into a new scrollPos_ in pixels, limited to 0..last. With 960 pixels of
// columns and a page of 700, last is 260, so a page step from 0 ends at 260.
void CNumericItemsPage::OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  (void)bar;
  fw::RECT client;
  GetClientRect(&client);
  const int page = client.right;
  const int last = std::max(0, totalWidth_ - page);
  int next = scrollPos_;
  switch (code) {
    case fw::SB_LINEUP: next -= kScrollLine; break;
    case fw::SB_LINEDOWN: next += kScrollLine; break;
    case fw::SB_PAGEUP: next -= page; break;
    case fw::SB_PAGEDOWN: next += page; break;
    case fw::SB_THUMBTRACK: next = static_cast<int>(pos); break;
    case fw::SB_TOP: next = 0; break;
    case fw::SB_BOTTOM: next = last; break;
    default: break;
  }
  next = std::clamp(next, 0, last);
  // Leaving here when nothing moves also leaves the focus, and with it an open editor, alone.
  if (next == scrollPos_) return;
  scrollPos_ = next;
  // The tree taking the focus closes an open editor; its cell is elsewhere now.
  tree_.SetFocus();
  if (tree_.RedrawNeeded()) tree_.Invalidate();
  repositionControls();
}

// Returns the widest cell of the column in this item and its expanded descendants; collapsed
// branches do not count. A row with too few fields adds 0, but its children are still measured.
int CNumericItemsPage::measureColumnWidth(fw::HTREEITEM item, int column, int depth) const {
  if (!item || !tree_.GetWidget()) return 0;
  const QStringList fields = tree_.GetItemText(item).split(CDetailListTreeCtrl::kCellSeparator);
  int width = 0;
  if (column < fields.size()) {
    const QFontMetrics metrics(tree_.GetWidget()->font());
    width = metrics.horizontalAdvance(fields[column]);
    const int indent = static_cast<int>(tree_.GetIndent());
    if (column > 0) {
      if (!fields[column].isEmpty()) width += 5;
      width += indent * depth;
    } else {
      // The label column counts indents: at depth 1 with lines at the root and an image, 1 + 2 + 1
      // = 4 of them; a negative image index takes one away.
      int steps = depth + 2;
      if (tree_.GetStyle() & fw::TVS_LINESATROOT) ++steps;
      int image = 0, selected = 0;
      tree_.GetItemImage(item, image, selected);
      if (image < 0) --steps;
      width += indent * steps;
    }
  }
  if (tree_.GetItemState(item, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED)
    for (fw::HTREEITEM c = tree_.GetChildItem(item); c; c = tree_.GetNextSiblingItem(c))
      width = std::max(width, measureColumnWidth(c, column, depth + 1));
  return width;
}

// Changes the header only, so callers follow it with updateColumnWidths. A column for which no
// visible row has a field shrinks to 0.
void CNumericItemsPage::autoSizeColumn(int column) {
  if (column < 0 || column >= header_.GetItemCount()) return;
  int width = 0;
  for (fw::HTREEITEM top = tree_.GetRootItem(); top; top = tree_.GetNextSiblingItem(top))
    width = std::max(width, measureColumnWidth(top, column, 0));
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  item.cxy = width;
  header_.SetItem(column, &item);
}

// ---- Tree ----------------------------------------------------------------------------------------

void CNumericItemsPage::getParam() {
  NumericViewSetting* r = record();
  if (!model_ || !r) {
    LogPage("CNumericItemsPage");
    return;
  }
  selection_.Load(*r);
  // The sheet's edit owns the Start Position while the sheet is open; setParam reads it back from
  // there.
  if (CNumericSetupSheet* s = sheet()) s->SetStartPositionText(QString::number(selection_.StartPosition()));
  UpdateData(false);
}

void CNumericItemsPage::createNumericItem() {
  items_.clear();
  tree_.DeleteAllItems();
  if (!model_) {
    LogPage("CreateNumericItem");
    return;
  }
  const std::vector<numitems::NumericTreeItem> rows = selection_.CreateItems();
  int bottomMost = 0;
  for (const numitems::NumericTreeItem& row : rows) {
    // row.parent is an index into the rows, and items_ gains one handle per row, so the same index
    // finds the parent's handle. A parent must precede its children; an index not yet reached puts
    // the row at the root.
    const fw::HTREEITEM parent = row.parent >= 0 && row.parent < static_cast<int>(items_.size())
                                     ? items_[static_cast<size_t>(row.parent)]
                                     : fw::TVI_ROOT;
    // The bits from 28 up hold the row's kind. Image 1 is a placeholder for check rows, replaced
    // below by the row's own image.
    const int image = row.data >> 28 == CNumericTreeCtrl::kCheckBoxes ? 1 : 0;
    const fw::HTREEITEM item = tree_.InsertItem(row.text, image, image, parent);
    tree_.SetItemData(item, row.data);
    if (image != 0) {
      tree_.SetItemImages(item, row.image, row.image);
      tree_.updateParentState(item);
    }
    tree_.Expand(item, fw::TVE_EXPAND);
    // The parent had no children when its own turn came, so it is expanded again after each child.
    if (parent != fw::TVI_ROOT) tree_.Expand(parent, fw::TVE_EXPAND);
    items_.push_back(item);
  }
  if (fw::HTREEITEM first = tree_.GetRootItem()) tree_.SelectSetFirstVisible(first);
  // Measured after the first item was scrolled to the top, so that the lowest bottom edge is the
  // height of the whole content.
  for (fw::HTREEITEM item : items_) {
    fw::RECT r;
    if (tree_.GetItemRect(item, &r, false)) bottomMost = std::max(bottomMost, r.bottom);
  }
  for (int i = 0; i < kColumns; ++i) autoSizeColumn(i);
  updateColumnWidths();
  if (CNumericSetupSheet* s = sheet(); s && tree_.GetWidget()) {
    fw::RECT client;
    tree_.GetClientRect(&client);
    // Passes the spare width and height less a margin of 10 pixels: a client 1000 wide with 700 of
    // columns gives 290. The values are negative when the content does not fit.
    s->ShrinkToContent(client.right - totalWidth_ - 10, client.bottom - bottomMost - 10);
  }
}

// The tree keeps all cells of a row in one separated text, so one field is replaced inside it and
// the whole text is written back.
void CNumericItemsPage::SetColumnText(fw::HTREEITEM item, int column, const QString& text) {
  if (!item) return;
  QString all = tree_.GetItemText(item);
  numitems::SetSubString(all, text, column);
  tree_.SetItemText(item, all);
}

// Copies the value of each check row into selection_ under its row id. The message does not say
// which row changed, so all rows are read.
void CNumericItemsPage::takeChecks() {
  for (fw::HTREEITEM item : items_) {
    const fw::UINT_PTR data = tree_.GetItemData(item);
    if (CDetailListTreeCtrl::KindOf(data) != CNumericTreeCtrl::kCheckBoxes) continue;
    selection_.SetSelectionWord(CDetailListTreeCtrl::RowIdOf(data), CDetailListTreeCtrl::ValueOf(data));
  }
}

fw::LRESULT CNumericItemsPage::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message != fw::WM_TREE_ITEM_CHANGED) return fw::PropertyPage::WindowProc(message, wParam, lParam);
  if (!model_) {
    LogPage("WindowProc");
    return 0;
  }
  if (lParam == 1) takeChecks();
  if (lParam == 3) {
    const fw::HTREEITEM changed = tree_.GetSelectedItem();
    // A non-empty answer is the new text for the other rows with the same label, the part before
    // the first semicolon: "A;1;2" has the label "A".
    const QString other = changed ? selection_.ChooseOrder(tree_.GetItemText(changed)) : QString();
    if (!other.isEmpty()) {
      const QString label = other.section(QLatin1Char(';'), 0, 0);
      for (fw::HTREEITEM item : items_)
        if (item != changed && tree_.GetItemText(item).section(QLatin1Char(';'), 0, 0) == label)
          tree_.SetItemText(item, other);
    }
  }
  // Reached for each lParam value, so changes other than 1 and 3 also count as edits.
  itemsModified_ = true;
  SetModified(true);
  return 1;
}

// ---- Drawing ---------------------------------------------------------------------------------

bool CNumericItemsPage::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kHeaderId)) {
    if (header->code == fw::HDN_ITEMCHANGED) {
      updateColumnWidths();
      tree_.Invalidate();
      if (result) *result = 0;
      return true;
    }
    if (header->code == fw::HDN_DIVIDERDBLCLICK) {
      // Fit first, then read the widths back; the other way round widths_ would keep the old
      // value.
      autoSizeColumn(reinterpret_cast<fw::NMHEADER*>(lParam)->iItem);
      updateColumnWidths();
      tree_.Invalidate();
      if (result) *result = 0;
      return true;
    }
  }
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kTreeId) && header->code == fw::NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<fw::NMTVCUSTOMDRAW*>(lParam);
    fw::LRESULT answer = fw::CDRF_DODEFAULT;
    // The three stages form a chain: the first answer asks for a notice per item, the second for
    // one after the item is painted, and drawRow then paints the cells over the tree's own row.
    if (draw->nmcd.dwDrawStage == fw::CDDS_PREPAINT) answer = fw::CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == fw::CDDS_ITEMPREPAINT) answer = fw::CDRF_NOTIFYPOSTPAINT;
    if (draw->nmcd.dwDrawStage == fw::CDDS_ITEMPOSTPAINT) drawRow(draw);
    if (result) *result = answer;
    return true;
  }
  return fw::PropertyPage::OnNotify(wParam, lParam, result);
}

void CNumericItemsPage::drawRow(fw::NMTVCUSTOMDRAW* draw) {
  const auto item = reinterpret_cast<fw::HTREEITEM>(draw->nmcd.dwItemSpec);
  fw::RECT text;
  // An item without a text rectangle is not on screen and has nothing to draw.
  if (!item || !tree_.GetItemRect(item, &text, true) || text.right <= text.left) return;
  const bool selected = draw->nmcd.uItemState & fw::CDIS_SELECTED;
  const fw::COLORREF background = selected ? draw->clrTextBk : fw::GetSysColor(fw::COLOR_WINDOW);
  tree_.DrawRow(draw->nmcd.dc, item, background, (draw->nmcd.uItemState & fw::CDIS_FOCUS) != 0);
}

// ---- Storing ---------------------------------------------------------------------------------

bool CNumericItemsPage::setParam() {
  // False on each way out until Store has accepted the values; IsApplied reports this.
  applied_ = false;
  UpdateData(true);
  NumericViewSetting* r = record();
  if (!model_ || !r) {
    LogPage("setParam");
    return false;
  }
  const CConfigData* cfg = AppServices::Get().Config();
  CNumericSetupSheet* s = sheet();
  const QString text = s ? s->StartPositionText().trimmed() : QString::number(selection_.StartPosition());
  bool ok = false;
  int start = text.toInt(&ok);
  // Text that is no whole number, an empty one included, becomes 0 and is left to Store to judge.
  if (!ok) start = 0;
  if (!selection_.Store(*r, start, cfg ? cfg->GetMaxNumericItems() : 0, itemsModified_)) return false;
  applied_ = true;
  return true;
}

// The modified marks are cleared only after a successful store: setParam still passes
// itemsModified_ on, and a refused page keeps its changes marked for the next try.
bool CNumericItemsPage::OnApply() {
  if (!setParam()) return false;
  itemsModified_ = false;
  SetModified(false);
  OnOK();
  return true;
}
