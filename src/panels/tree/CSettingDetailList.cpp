/*
 * Runs a modal dialog in which column choices are checked per instrument, in a tree of check rows
 * under a header with one column per element. ColumnChoices is the shared state: getParam copies
 * it into values_, CreateDetailListItem packs those values into the tree's item data, a change
 * message brings the checks back through copyChecks, and OnOK writes them out through setParam.
 * Until then the edits stay in values_. The row id links all these steps: id / 4 is the
 * instrument's index and id % 4 selects the field. While the dialog is open, g_open lets other
 * code reach it through GetSettingDetailList.
 */
#include "panels/tree/CSettingDetailList.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <atomic>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CheckBoxImages.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "panels/tree/ColumnChoices.h"

namespace {

// Holds the two buttons only; the tree and its header are created in code. The button places are
// those of the full-size dialog, and shrinkToFit later moves them from there.
const fw::DlgTemplate kDetailList1607{
    CSettingDetailList::kTemplateId,
    fw::DS_MODALFRAME,
    244,
    199,
    "List",
    {
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP | fw::WS_GROUP, "OK", 132, 181, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 187, 181, 50, 14},
    },
};
// The tree's place in the template (dialog units); made in OnInitDialog.
constexpr int kTreeBox[4] = {7, 7, 230, 166};
// The text of an element row's cell.
const char* const kElementCell = "     ";

// Set in OnInitDialog, cleared when DoModal returns or the object is destroyed. Null means that no
// dialog has registered itself.
std::atomic<CSettingDetailList*> g_open{nullptr};

int width(const fw::RECT& r) { return r.right - r.left; }
int height(const fw::RECT& r) { return r.bottom - r.top; }

// The child's rectangle in the parent's client coordinates, as MoveWindow expects. A missing
// child, or one without a window yet, gives the zero rectangle, so its height counts as 0.
fw::RECT childRect(const fw::Wnd* parent, const fw::Wnd* child) {
  fw::RECT r{};
  if (!parent || !child || !child->GetSafeHwnd()) return r;
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

}  // namespace

const fw::DlgTemplate& CSettingDetailList::Template() { return kDetailList1607; }

// Built once, at the first call. An instrument's top row comes before its two child rows, which
// CreateDetailListItem needs to find their parent. For i = 2 the ids are 8, 9 and 10; id 11 is
// left out, so ids are not indexes into this table.
const std::vector<DetailListRow>& CSettingDetailList::RowTable() {
  // Every model family has these same rows.
  static const std::vector<DetailListRow> rows = [] {
    static const char* const names[kInstruments] = {"QX1", "QX2", "QX3", "QX4"};
    std::vector<DetailListRow> table;
    for (int i = 0; i < kInstruments; ++i) {
      // Language id 0 makes CreateSubItem show the name as it stands instead of looking up a
      // translation.
      table.push_back({names[i], 4 * i, 2, 0, CDetailListTreeCtrl::kCheckRow, 0});
      table.push_back({"ALL", 4 * i + 1, 0, 1, CDetailListTreeCtrl::kCheckRow, 561});
      table.push_back({"Element", 4 * i + 2, 0, 1, CDetailListTreeCtrl::kCheckRow, 562});
    }
    return table;
  }();
  return rows;
}

CSettingDetailList* CSettingDetailList::GetSettingDetailList() {
  if (CSettingDetailList* open = g_open.load()) return open;
  // The fallback has no owner and no window. It is created at the first call that finds no open
  // dialog and is kept for the life of the process, so callers get a non-null pointer and must not
  // delete it.
  static CSettingDetailList* const fallback = new CSettingDetailList(nullptr);
  return fallback;
}

CSettingDetailList::CSettingDetailList(fw::Wnd* owner) : fw::Dialog(kDetailList1607, owner), owner_(owner) {
  CConfigData* config = AppServices::Get().Config();
  // Capped at kInstruments because the row table has rows for no more instruments than that.
  entryCount_ = config ? std::min(config->GetEquipmentCount(), kInstruments) : 0;
  EquipmentEntry entry;
  hasInstrument_ = config && config->GetEquipmentEntry(AppServices::Get().SettingEquipment(), entry) &&
                   entry.Equipment;
  // This count decides the number of header columns, the cells of an element row and its check
  // bits, so the three agree. It is read once here and does not follow a later change of the
  // setting instrument.
  if (hasInstrument_) elementCount_ = std::clamp(entry.Equipment->GetElementNum(false), 0, 15);
  // The dialog made for the window-less fallback is not worth a log line.
  if (!hasInstrument_ && owner) settingInstrument("CSettingDetailList");
}

CSettingDetailList::~CSettingDetailList() {
  CSettingDetailList* self = this;
  // The exchange clears g_open only if it still points to this object, so destroying one dialog
  // does not unregister another. It needs a variable for the expected value because a failed
  // exchange writes the current pointer into it.
  g_open.compare_exchange_strong(self, nullptr);
}

// The common precondition of the methods below: the setting instrument has an entry with an
// equipment object. A failure is logged under the caller's name, and the caller then gives up with
// its own empty result.
bool CSettingDetailList::settingInstrument(const char* method) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (config && config->GetEquipmentEntry(AppServices::Get().SettingEquipment(), entry) && entry.Equipment)
    return true;
  WriteAppLog(QString(), QStringLiteral("CSettingDetailList"), QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
  return false;
}

fw::INT_PTR CSettingDetailList::DoModal() {
  // Without a setting instrument no window is opened and the caller gets -1, which differs from
  // both button ids.
  if (!settingInstrument("WindowProc")) return -1;
  const fw::INT_PTR result = fw::Dialog::DoModal();
  CSettingDetailList* self = this;
  g_open.compare_exchange_strong(self, nullptr);
  return result;
}

// ---- Opening -----------------------------------------------------------------------------------

bool CSettingDetailList::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  g_open.store(this);
  // The order from here on matters. setupHeader takes the font and styles from the existing tree,
  // and CreateDetailListItem needs both the header's columns and the values that getParam loads.
  tree_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::WS_TABSTOP | fw::TVS_NOHSCROLL,
               fw::DialogItemRect(kTreeBox[0], kTreeBox[1], kTreeBox[2], kTreeBox[3]), this, kTreeId);
  setCaptions();
  tree_.SetOwnerWnd(this);
  setupHeader();
  getParam();
  CreateDetailListItem();
  return true;
}

void CSettingDetailList::setCaptions() {
  SetWindowText(GetLangTextOr(3, 497, QStringLiteral("List")));
  SetDlgItemText(fw::IDOK, GetLangTextOr(16, 912, QStringLiteral("OK")));
  SetDlgItemText(fw::IDCANCEL, GetLangTextOr(16, 913, QStringLiteral("Cancel")));
}

void CSettingDetailList::setupHeader() {
  tree_.ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS);
  // The member keeps the image list alive, since the tree is handed just a plain pointer to it.
  checkImages_ = CreateCheckBoxImageList(nullptr);
  tree_.SetImageList(checkImages_.get(), fw::TVSIL_NORMAL);
  // The height follows the tree's font, with 10 pixels added. It must be known before
  // layoutControls, which starts the tree right below the header.
  headerHeight_ = QFontMetrics(tree_.GetQFont()).boundingRect(QStringLiteral("W")).height() + 10;
  header_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{0, 0, 10, headerHeight_}, this,
                 kHeaderId);
  if (header_.GetWidget()) header_.GetWidget()->setFont(tree_.GetQFont());
  const auto add = [this](const QString& title, int cx) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH | fw::HDI_TEXT | fw::HDI_FORMAT;
    item.cxy = cx;
    item.text = title;
    header_.InsertItem(header_.GetItemCount(), &item);
  };
  add(QStringLiteral("Item"), kLabelWidth);
  // Column 0 is the label, so element c sits in column c. With 4 elements the header has 5
  // columns.
  for (int c = 1; c <= elementCount_; ++c) add(QStringLiteral("#%1").arg(c), kCellWidth);
  tree_.SetHeader(&header_);
  updateColumnWidths();
}

void CSettingDetailList::updateColumnWidths() {
  // Refreshes the cached widths and their sum. CreateDetailListItem relies on that sum to work out
  // the spare width, so a width change has to pass through here.
  totalWidth_ = header_.ColumnWidths(&columnWidths_);
  layoutControls();
}

void CSettingDetailList::layoutControls() {
  // Both windows must exist, as the header and tree are placed together.
  if (!tree_.GetSafeHwnd() || !header_.GetSafeHwnd()) return;
  fw::RECT client;
  GetClientRect(&client);
  const fw::Wnd* ok = GetDlgItem(fw::IDOK);
  const int okHeight = ok ? height(childRect(this, ok)) : 0;
  header_.MoveWindow(2, 0, width(client), headerHeight_);
  // What remains after the header, the button row and a 15 pixel margin. With a client height of
  // 300, a header of 24 and a button of 23, the tree gets 238; a very small dialog gives 0 instead
  // of a negative height.
  tree_.MoveWindow(0, headerHeight_, width(client), std::max(0, height(client) - okHeight - headerHeight_ - 15));
}

// ---- Rows ----------------------------------------------------------------------------------------

QString CSettingDetailList::GetSubItemFuction(int rowId) {
  if (!settingInstrument("GetSubItemFuction")) return QString();
  // The element rows (2, 6, 10, 14) carry one empty cell each.
  return rowId % 4 == 2 ? CDetailListTreeCtrl::kCellSeparator + QString::fromLatin1(kElementCell) : QString();
}

// Builds the full text of a table row, label first and then the cells. With 3 elements an element
// row is its label followed by three pairs of separator and blanks. An empty result tells
// CreateDetailListItem to skip the row, as happens for an index outside the table.
QString CSettingDetailList::CreateSubItem(int row) {
  UpdateData(true);
  if (!settingInstrument("CreateSubItem")) return QString();
  const std::vector<DetailListRow>& rows = RowTable();
  if (row < 0 || row >= static_cast<int>(rows.size())) return QString();
  const DetailListRow& r = rows[static_cast<size_t>(row)];
  QString text = r.languageId != 0 ? GetLangTextOr(3, r.languageId, QString::fromLatin1(r.text))
                                   : QString::fromLatin1(r.text);
  if (r.rowId % 4 == 2)
    for (int k = 0; k < elementCount_; ++k) text += GetSubItemFuction(r.rowId);
  return text;
}

void CSettingDetailList::CreateDetailListItem() {
  if (!settingInstrument("CreateDetailListItem")) return;
  const std::vector<DetailListRow>& rows = RowTable();
  // Cuts the table after the instruments that have an entry. This works because the table lists
  // its rows instrument by instrument.
  const int count = std::min(static_cast<int>(rows.size()), kRowsPerInstrument * entryCount_);
  fw::HTREEITEM lastTop = nullptr;
  fw::RECT bounds{};
  bool any = false;
  tree_.DeleteAllItems();
  items_.clear();
  for (int a = 0; a < count; ++a) {
    const QString text = CreateSubItem(a);
    if (text.isEmpty()) continue;
    const DetailListRow& r = rows[static_cast<size_t>(a)];
    const bool check = r.kind == CDetailListTreeCtrl::kCheckRow;
    // A child row goes under the last top row inserted. If that row was skipped and there is none
    // yet, the child becomes a root item.
    const fw::HTREEITEM parent = r.level == 0 || !lastTop ? fw::TVI_ROOT : lastTop;
    tree_.SetRedraw(false);
    const fw::HTREEITEM item = tree_.InsertItem(text, check ? 1 : 0, check ? 1 : 0, parent);
    tree_.SetRedraw(true);
    // The element row checks one bit per element of the setting instrument.
    const int bitCount = r.rowId % 4 == 2 ? elementCount_ : r.bitCount;
    // The kind goes into bits 28 to 31, so kind 1 would give 0x10000000. A check row replaces this
    // with data that also carries its row id, bit count and value, which copyChecks reads back
    // later.
    fw::UINT_PTR data = static_cast<fw::UINT_PTR>(r.kind & 0xF) << 28;
    if (check) {
      data = CDetailListTreeCtrl::MakeItemData(r.kind, r.rowId, bitCount, values_[r.rowId]);
      const int image = CDetailListTreeCtrl::ImageOfValue(data);
      tree_.SetItemImage(item, image, image);
    }
    tree_.SetItemData(item, data);
    tree_.Expand(item, fw::TVE_EXPAND);
    // The parent is expanded again after each insertion, because an item without children has
    // nothing to expand. This keeps the new row in view, so that its rectangle can be measured
    // below.
    if (parent != fw::TVI_ROOT) tree_.Expand(parent, fw::TVE_EXPAND);
    if (r.level == 0) lastTop = item;
    items_.push_back(item);
    fw::RECT rect;
    if (tree_.GetItemRect(item, &rect, false)) {
      bounds = any ? fw::RECT{std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
                              std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom)}
                   : rect;
      any = true;
    }
  }
  if (const fw::HTREEITEM root = tree_.GetRootItem()) tree_.SelectSetFirstVisible(root);
  // The columns are fitted before the dialog shrinks, since totalWidth_ must already be the final
  // sum.
  for (int c = 0; c <= elementCount_; ++c) autoSizeColumn(c);
  fw::RECT client;
  tree_.GetClientRect(&client);
  // Passes on the space the rows do not use, less 10 pixels. A client width of 400 with columns of
  // 310 gives 80 to remove; a negative result leaves that direction as it is. With no measured row
  // the height stays unchanged.
  shrinkToFit(width(client) - totalWidth_ - 10, any ? client.bottom - bounds.bottom - 10 : 0);
}

// Loads values_ from ColumnChoices. Row id 9, for example, reads the common field of choice 2,
// because 9 / 4 is 2 and 9 % 4 is 1.
void CSettingDetailList::getParam() {
  if (!settingInstrument("getParam")) return;
  for (const DetailListRow& r : RowTable()) {
    const ColumnChoice& choice = ColumnChoices[static_cast<size_t>(r.rowId / 4)];
    switch (r.rowId % 4) {
      case 1: values_[r.rowId] = choice.common; break;
      case 2: values_[r.rowId] = choice.elements; break;
      case 3: values_[r.rowId] = choice.extra; break;
      default: {
        // An instrument row's value is derived from bit 0 of its three fields, moved up by one,
        // with bit 0 set when all three are set. Common and elements set without extra give d = 3
        // and the value 6; all three give d = 7 and the value 15.
        const int d = (choice.common & 1) | (choice.elements & 1) << 1 | (choice.extra & 1) << 2;
        values_[r.rowId] = d << 1 | (d == 7 ? 1 : 0);
        break;
      }
    }
  }
  UpdateData(false);
}

// The reverse of getParam, and the one place here that changes ColumnChoices. Without a setting
// instrument it returns false before touching any choice.
bool CSettingDetailList::setParam() {
  UpdateData(true);
  if (!settingInstrument("setParam")) return false;
  for (const DetailListRow& r : RowTable()) {
    ColumnChoice& choice = ColumnChoices[static_cast<size_t>(r.rowId / 4)];
    const auto it = values_.find(r.rowId);
    // Looking the id up with find, not with [], keeps a row without a value from overwriting its
    // choice with 0.
    if (it == values_.end()) continue;
    switch (r.rowId % 4) {
      case 1: choice.common = it->second; break;
      case 2: choice.elements = it->second; break;
      case 3: choice.extra = it->second; break;
      default: break;  // the instrument rows only show their children's state
    }
  }
  return true;
}

// Takes the checks of the whole tree, not just of the changed row, so parent and child rows that
// changed together all reach values_. Instruments without rows in the tree keep the values
// getParam loaded.
void CSettingDetailList::copyChecks() {
  for (const fw::HTREEITEM item : items_) {
    const fw::UINT_PTR data = tree_.GetItemData(item);
    if (CDetailListTreeCtrl::KindOf(data) != CDetailListTreeCtrl::kCheckRow) continue;
    values_[CDetailListTreeCtrl::RowIdOf(data)] = CDetailListTreeCtrl::ValueOf(data);
  }
}

void CSettingDetailList::SetSubItemText(fw::HTREEITEM item, int column, const QString& itemText,
                                        const QString& newText) {
  if (!item) return;
  // The full text goes in first and newText then replaces one column of it.
  tree_.SetItemText(item, itemText);
  tree_.SetSubItemText(item, column, newText);
}

// ---- Sizes ---------------------------------------------------------------------------------------

int CSettingDetailList::measureItemWidth(fw::HTREEITEM item, int column, int depth) const {
  return tree_.MeasureItemWidth(item, column, depth);
}

// Fits a column to its content. A column outside the header is ignored, which also covers a
// negative index from a notification.
void CSettingDetailList::autoSizeColumn(int column) {
  if (column < 0 || column >= header_.GetItemCount()) return;
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  item.cxy = tree_.FitColumnWidth(column);
  header_.SetItem(column, &item);
  updateColumnWidths();
  tree_.Invalidate(true);
}

// Takes dx and dy pixels off the dialog's client area. Zero or negative amounts count as no
// change, so this never enlarges the dialog.
void CSettingDetailList::shrinkToFit(int dx, int dy) {
  fw::RECT client;
  GetClientRect(&client);
  // The dialog never shrinks past its own client area's top.
  dy = std::min(dy, height(client));
  if (dx <= 0 && dy <= 0) return;
  const int shrinkX = std::max(0, dx);
  const int shrinkY = std::max(0, dy);
  // The buttons keep their distance to the right and bottom edges by moving as far as those edges
  // do.
  for (const int id : {fw::IDOK, fw::IDCANCEL}) {
    fw::Wnd* button = GetDlgItem(id);
    if (!button) continue;
    const fw::RECT r = childRect(this, button);
    button->MoveWindow(r.left - shrinkX, r.top - shrinkY, width(r), height(r));
  }
  if (QWidget* w = GetWidget()) {
    // A Qt widget's size excludes the window frame, so the client size measured above can be used
    // directly. A fixed size also stops the user from resizing the dialog.
    w->setFixedSize(width(client) - shrinkX, height(client) - shrinkY);
    // Centred on the owner again.
    if (owner_ && owner_->GetWidget()) {
      const QWidget* o = owner_->GetWidget()->window();
      const QPoint centre = o->mapToGlobal(o->rect().center());
      w->move(centre - QPoint(w->width() / 2, w->height() / 2));
    }
  }
  // Runs after the resize because it reads the new client size to fit the header and the tree.
  layoutControls();
}

// ---- Messages ------------------------------------------------------------------------------------

void CSettingDetailList::OnOK() {
  setParam();
  EndDialog(fw::IDOK);
}

fw::LRESULT CSettingDetailList::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_TREE_ITEM_CHANGED) {
    // Other lParam values are accepted as handled but leave values_ as it was.
    if (lParam == 1) copyChecks();
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

bool CSettingDetailList::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  const auto* header = reinterpret_cast<const fw::NMHDR*>(lParam);
  // The header control reports here because it is a child of the dialog, not of the tree. Its
  // notifications still go on to the base class afterwards.
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kHeaderId)) {
    if (header->code == fw::HDN_ITEMCHANGED) {
      // Dragging a divider changes the widths outside autoSizeColumn, so the cached sums and the
      // cells the tree draws must be brought up to date.
      updateColumnWidths();
      tree_.Invalidate(true);
    } else if (header->code == fw::HDN_DIVIDERDBLCLICK) {
      autoSizeColumn(reinterpret_cast<const fw::NMHEADER*>(lParam)->iItem);
    }
  }
  // The tree's drawing reply goes back through result, and returning true keeps the base class
  // from handling the message as well.
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kTreeId) && header->code == fw::NM_CUSTOMDRAW) {
    *result = tree_.CustomDraw(reinterpret_cast<fw::NMTVCUSTOMDRAW*>(lParam));
    return true;
  }
  return fw::Dialog::OnNotify(wParam, lParam, result);
}
