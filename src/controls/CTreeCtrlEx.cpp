/*
 * Runs cell editing, level expansion and the context menu of a tree whose rows hold one text field
 * per column. A click or F2 leads to EditItem, which has editHost fill editMode and then opens a
 * matching child editor. The editor's end comes back through WindowProc or OnEndLabelEdit, and
 * applyEdit passes the text on to the registered tree view. editMode is shared state: a list
 * editor's commit index is looked up in editMode.choices, so the record must stay as filled until
 * then. Text and time editors are held in members and retired here, while list and date editors
 * delete themselves.
 */
#include "controls/CTreeCtrlEx.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CTreeComboBox.h"
#include "controls/CTreeDateEditors.h"
#include "controls/CTreeEdit.h"
#include "controls/CTreeViewEx.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"

namespace {

// Setting key of the Delta items whose label double click is narrowed.
constexpr int kDeltaSettingKey = 15;
// In pixels from the left edge of the label text; the upper bound is exclusive.
constexpr int kDeltaLabelZone = 50;

// The template is built once per process, however often the menu opens. Level 5 is left out
// because it depends on the equipment; OnRButtonDown appends it to the loaded menu.
void registerContextMenu() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The menu table keeps a reference to the template.
    static fw::MenuTemplate tpl;
    tpl.id = CTreeCtrlEx::kContextMenuId;
    fw::MenuItemTemplate popup;
    popup.flags = fw::MF_POPUP;
    popup.text = "Tree";
    popup.items = {
        {fw::MF_STRING, CTreeCtrlEx::kCmdExpandAll, "Expand All", {}},
        {fw::MF_STRING, CTreeCtrlEx::kCmdCollapseAll, "Collapse All", {}},
        {fw::MF_STRING, CTreeCtrlEx::kCmdLevel1, "Level 1", {}},
        {fw::MF_STRING, CTreeCtrlEx::kCmdLevel2, "Level 2", {}},
        {fw::MF_STRING, CTreeCtrlEx::kCmdLevel3, "Level 3", {}},
        {fw::MF_STRING, CTreeCtrlEx::kCmdLevel4, "Level 4", {}},
    };
    // popup is copied here, so its entries must be complete by now.
    tpl.items = {popup};
    fw::RegisterMenuTemplate(tpl);
  });
}

// Gives the level that ShowLevel takes. Level 0 collapses even the root, because ExpandToLevel
// expands only where depth < level; -1 marks a foreign command, which OnCommand leaves to the base
// class.
int levelOfCommand(fw::UINT id) {
  switch (id) {
    case CTreeCtrlEx::kCmdExpandAll: return 6;
    case CTreeCtrlEx::kCmdCollapseAll: return 0;
    case CTreeCtrlEx::kCmdLevel1: return 1;
    case CTreeCtrlEx::kCmdLevel2: return 2;
    case CTreeCtrlEx::kCmdLevel3: return 3;
    case CTreeCtrlEx::kCmdLevel4: return 4;
    case CTreeCtrlEx::kCmdLevel5: return 5;
    default: return -1;
  }
}

}  // namespace

// Hands out the settings' own vector rather than a copy, so recordAll changes the settings in
// place.
std::vector<bool>* TreeExpandStatesOfSettings() {
  CConfigData* config = AppServices::Get().Config();
  return config ? &config->TreeExpandStates : nullptr;
}

// TVN_ENDLABELEDIT is mapped because deliverEnd turns the editors' end messages into that
// notification.
CTreeCtrlEx::CTreeCtrlEx() {
  MapReflectNotify(fw::TVN_ENDLABELEDIT, &CTreeCtrlEx::OnEndLabelEdit);
  MapReflectNotify(fw::TVN_ITEMEXPANDED, &CTreeCtrlEx::OnItemExpanded);
  for (int i = 0; i < 2; ++i) {
    uncheckedMarks_[i].LoadBitmap(kExpandMark);
    checkedMarks_[i].LoadBitmap(kExpandMark);
  }
}

// Covers an editor that is still open; retire's callers null the member first, so a retired editor
// is not deleted twice.
CTreeCtrlEx::~CTreeCtrlEx() {
  delete textEditor_;
  delete timeEditor_;
}

// ---- Cells -----------------------------------------------------------------------------

QString CTreeCtrlEx::GetSubItemText(fw::HTREEITEM item, int column) const {
  // split keeps empty fields, so later columns keep their place: for the fields A, empty, C,
  // column 1 gives an empty string, column 2 gives C and column 3 is out of range.
  const QStringList fields = GetItemText(item).split(kTreeCellSeparator);
  return column >= 0 && column < fields.size() ? fields[column] : QString();
}

// Both output pointers may be null. inCheckZone is cleared at the start, but column is written
// only when a cell is hit, so callers must test the returned item first.
fw::HTREEITEM CTreeCtrlEx::HitTestCell(fw::POINT point, int* column, bool* inCheckZone) const {
  if (inCheckZone) *inCheckZone = false;
  const fw::HTREEITEM item = HitTest(point);
  if (!item) return nullptr;
  fw::RECT row, client;
  GetItemRect(item, &row, false);
  GetClientRect(&client);
  if (GetWidget()) client.right = ContainerWidget()->width();
  // Stretches the row to the container's right edge, so that points in the value columns pass the
  // test below even where the item's own rectangle ends earlier.
  row.right = client.right;
  const CTreeViewEx* view = CTreeViewEx::GetInstance();
  const int count = view->GetColumnCount();
  if (!fw::PtInRect(row, point) || count == 0) return nullptr;
  int left = row.left;
  for (int c = 0; c < count; ++c) {
    const int width = view->GetColumnWidth(c);
    // Both edges count, so a shared border belongs to the left column: with row.left 0 and widths
    // 100 and 80, x = 100 gives column 0 and x = 101 gives column 1.
    if (point.x >= left && point.x <= left + width) {
      if (column) *column = c;
      if (inCheckZone) {
        // Centres the zone in the cell and shifts it by 3: for left 100 and width 60 it starts at
        // 100 + 22 + 3 = 125 and ends at 141.
        const int zoneLeft = left + (width - kCheckZoneWidth) / 2 + 3;
        const fw::RECT zone{zoneLeft, row.top + 1, zoneLeft + kCheckZoneWidth, row.bottom};
        *inCheckZone = fw::PtInRect(zone, point);
      }
      return item;
    }
    left += width;
  }
  return nullptr;
}

// Writes rect only on the way to true; after false it is unchanged.
bool CTreeCtrlEx::GetEditorRect(fw::HTREEITEM item, int column, bool clipRight, fw::RECT* rect) const {
  CTreeViewEx* view = CTreeViewEx::GetInstance();
  if (column >= view->GetColumnCount()) return false;
  fw::RECT row, client;
  if (!GetItemRect(item, &row, false)) return false;
  GetClientRect(&client);
  if (GetWidget()) client.right = ContainerWidget()->width();
  int x = 0;
  for (int c = 0; c < column; ++c) x += view->GetColumnWidth(c);
  const int at = row.left + x;
  // A cell that starts outside the visible width falls back to the left margin so that the editor
  // stays in view: at = -20 gives 4, while at = 200 gives 204.
  rect->left = (at < 0 || at > client.right) ? 4 : at + 4;
  rect->top = row.top;
  rect->bottom = row.bottom;
  // With at = 200 and a width of 80 the right edge is 204 + 80 - 3 = 281, one pixel past the
  // column.
  rect->right = rect->left + view->GetColumnWidth(column) - 3;
  // Text, date and time editors are clipped to the container; list editors pass false and keep the
  // full column width.
  if (clipRight) rect->right = std::min<int>(rect->right, client.right);
  return true;
}

// The result tells whether the host named an edit kind, not whether an editor opened. Hidden
// columns (width 0) and disabled cells are refused before the host is asked, so a search for the
// next cell passes over them.
bool CTreeCtrlEx::EditItem(fw::HTREEITEM item, int column, bool inCheckZone) {
  CTreeViewEx* view = CTreeViewEx::GetInstance();
  if (!item || view->GetColumnWidth(column) == 0) return false;
  fw::COLORREF text = 0, back = 0;
  view->GetCellColor(item, column, text, back);
  // The text colour doubles as the lock: a cell that the view paints in this colour cannot be
  // edited.
  if (text == kTreeDisabledColor) return false;

  // One record serves all cells, so the lists of the previous cell are emptied before the host
  // fills it. textLimit and dateTime are not reset here; the host has to set them for the kinds
  // that use them.
  editMode.choices.clear();
  editMode.suffixes.clear();
  editMode.intValues.clear();
  editMode.realValues.clear();
  editMode.editColumn = 0;

  int equipment = 0, element = 0;
  view->GetColumnTarget(column, equipment, element);
  const fw::UINT_PTR data = GetItemData(item);
  // The item data packs two 16-bit numbers: 0x000F0005 gives settingKey 15 and itemId 5.
  const int settingKey = static_cast<int>((data >> 16) & 0xFFFF);
  const int itemId = static_cast<int>(data & 0xFFFF);
  std::optional<int> answer;
  if (editHost) answer = editHost->GetControlEditMode(equipment, element, settingKey, itemId, editMode);
  // A missing host and a host without an answer are treated alike: the tree takes the focus and
  // the search for a cell may go on.
  if (!answer) {
    SetFocus();
    return false;
  }
  const int kind = *answer;
  editMode.kind = kind;
  bool opened = false;
  switch (kind) {
    case kEditSwitch: {
      QStringList onOff;
      // Entry 0 of intValues is not offered: {1, 0, 1} gives the choices OFF and ON, so choice i
      // belongs to intValues[i + 1].
      for (size_t i = 1; i < editMode.intValues.size(); ++i)
        onOff << (editMode.intValues[i] == 0 ? QStringLiteral("OFF") : QStringLiteral("ON"));
      editMode.choices = onOff;
      // From here a switch is an ordinary list, so the cell must read exactly OFF or ON to be
      // found among the choices.
      opened = OpenComboEditor(item, column, kEditList);
      break;
    }
    case kEditList:
    case kEditEditableList:
    case kEditTwoLineList:
    case kEditSignedEditableList: opened = OpenComboEditor(item, column, kind); break;
    case kEditText:
    case kEditInteger:
    case kEditReal:
    case kEditExponent:
    case kEditColumnText: opened = OpenTextEditor(item, column, kind); break;
    case kEditDate:
    case kEditTimeOfDay: opened = OpenDateTimeEditor(item, column, kind); break;
    case kEditTimeSpan: opened = OpenTimeSpanEditor(item, column); break;
    case kEditCheckBox:
      // A check box needs no editor: a click in the zone applies the flipped mark at once. F2, Tab
      // and Enter pass false for inCheckZone, so they stop at the cell without toggling it. Text
      // that is neither mark is handed on unchanged.
      if (inCheckZone) {
        const QString cell = GetSubItemText(item, column);
        QString toggled = cell;
        if (cell == QString(kTreeCellTicked)) toggled = QString(kTreeCellUnticked);
        else if (cell == QString(kTreeCellUnticked)) toggled = QString(kTreeCellTicked);
        view->ApplyEditedValue(item, column, GetItemText(item), toggled);
      }
      break;
    default: break;
  }
  if (!opened) SetFocus();
  return kind != kEditNone;
}

// Stays in the row and does not wrap: after column 2 of 5 it tries 3 and 4. Empty cells and cells
// that EditItem refuses are passed over.
void CTreeCtrlEx::EditNextColumn(fw::HTREEITEM item, int column) {
  const int count = CTreeViewEx::GetInstance()->GetColumnCount();
  for (int c = column + 1; c < count; ++c)
    if (!GetSubItemText(item, c).isEmpty() && EditItem(item, c, false)) return;
}

// ---- Editors -------------------------------------------------------------------------------

void CTreeCtrlEx::retire(std::unique_ptr<fw::Wnd> editor) {
  // The editor may be inside its own handler (its focus loss ends the
  // edit): hide it now and delete it once that handler has returned.
  std::shared_ptr<fw::Wnd> held(editor.release());
  if (held->GetWidget()) held->ShowWindow(fw::SW_HIDE);
  // The queued call does no work; its captured reference keeps the editor alive until the event
  // loop has run and dropped the call. Without an application object the last reference goes on
  // return, and the editor is deleted at once.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [held] { (void)held; }, Qt::QueuedConnection);
}

bool CTreeCtrlEx::OpenTextEditor(fw::HTREEITEM item, int column, int kind) {
  const QString cell = GetSubItemText(item, column);
  // A column text may be empty but is edited only in the column the host named; the other kinds
  // need a cell that shows something.
  if (kind == kEditColumnText ? column != editMode.editColumn : cell.isEmpty()) return false;
  fw::RECT rect;
  if (!GetEditorRect(item, column, true, &rect)) return false;
  if (textEditor_) {
    // The tree taking the focus ends the open editor as a click elsewhere does.
    SetFocus();
    // The focus change normally ends the old edit through OnEndLabelEdit, which clears
    // textEditor_, hence the second test. An editor that is still there is retired without its
    // text being applied.
    if (textEditor_) retire(std::unique_ptr<fw::Wnd>(std::exchange(textEditor_, nullptr)));
  }
  QString text = cell;
  // Numbers are edited without their unit: "-12.5 dB" opens as "-12.5". Exponent cells are left
  // whole, because the scan would cut "1.5E-3" down to "1.5".
  if (kind == kEditInteger || kind == kEditReal) {
    int n = 0;
    while (n < text.size() && (text[n] == u'-' || text[n].isDigit() || text[n] == u'.')) ++n;
    text = text.left(n);
  }
  auto* editor = new CTreeEdit(item, column, text);
  switch (kind) {
    case kEditText:
    case kEditColumnText: editor->charClass = CTreeEdit::kText; break;
    case kEditInteger:
      editor->charClass = CTreeEdit::kInteger;
      if (!editMode.suffixes.isEmpty()) editor->suffix = editMode.suffixes.front();
      break;
    case kEditReal: editor->charClass = CTreeEdit::kReal; break;
    case kEditExponent: editor->charClass = CTreeEdit::kExponent; break;
    default: break;
  }
  // Set before Create, so handlers that run during creation already find the editor.
  textEditor_ = editor;
  if (!editor->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL, rect, this,
                      kTextEditorId)) {
    // The exchange nulls the member before the deletion starts, so nothing called from the
    // destructor can reach the dying editor through it.
    delete std::exchange(textEditor_, nullptr);
    return false;
  }
  // Only free text has a length limit from the host; it is also fully selected, so that typing
  // replaces it.
  if (kind == kEditText || kind == kEditColumnText) {
    editor->LimitText(editMode.textLimit);
    editor->SetSel(0, -1);
  }
  return true;
}

// Opens only when the cell's present text is one of the choices, since its index preselects the
// entry. The combo is not kept in a member; it carries its item and column and reports them with
// the commit message.
bool CTreeCtrlEx::OpenComboEditor(fw::HTREEITEM item, int column, int kind) {
  QString cell = GetSubItemText(item, column);
  // The cell shows on one line what the choice holds on two: "A / B" is looked up as A, a line
  // break, B.
  if (kind == kEditTwoLineList) cell.replace(QStringLiteral(" / "), QStringLiteral("\n"));
  const int index = static_cast<int>(editMode.choices.indexOf(cell));
  if (index < 0) return false;
  fw::RECT rect;
  if (!GetEditorRect(item, column, false, &rect)) return false;
  const int rowHeight = GetItemHeight();
  // A combo box's creation height includes its drop-down list: a row height of 20 gives 20 + 120 +
  // 100 = 240.
  rect.bottom = rect.top + rowHeight + 6 * rowHeight + 100;
  const fw::DWORD style = fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_VSCROLL | fw::WS_BORDER;
  fw::ComboBox* combo = nullptr;
  if (kind == kEditEditableList || kind == kEditSignedEditableList) {
    auto* c = new CTreeComboBoxEdit(this, fw::WM_LISTEDIT_COMMIT, item, column, editMode.choices, index,
                                    kind == kEditSignedEditableList);
    if (!c->Create(style | fw::CBS_DROPDOWN | fw::CBS_AUTOHSCROLL, rect, this, kListEditorId)) {
      delete c;
      return false;
    }
    combo = c;
  } else if (kind == kEditTwoLineList) {
    auto* c = new CTreeComboBoxMulti(this, fw::WM_LISTEDIT_COMMIT, item, column, editMode.choices, index);
    if (!c->Create(style | fw::CBS_DROPDOWNLIST | fw::CBS_OWNERDRAWVARIABLE | fw::CBS_HASSTRINGS, rect, this,
                   kListEditorId)) {
      delete c;
      return false;
    }
    combo = c;
  } else {
    auto* c = new CTreeComboBox(this, fw::WM_LISTEDIT_COMMIT, item, column, editMode.choices, index);
    if (!c->Create(style | fw::CBS_DROPDOWNLIST, rect, this, kListEditorId)) {
      delete c;
      return false;
    }
    combo = c;
  }
  // Index -1 addresses the closed selection field, not a list entry; the two-line kind gets 20
  // pixels more.
  combo->SetItemHeight(-1, kind == kEditTwoLineList ? rowHeight + 20 : rowHeight);
  editActive = true;
  return true;
}

// The cell text decides only whether the picker opens; the start value is editMode.dateTime from
// the host.
bool CTreeCtrlEx::OpenDateTimeEditor(fw::HTREEITEM item, int column, int kind) {
  if (GetSubItemText(item, column).isEmpty()) return false;
  fw::RECT rect;
  if (!GetEditorRect(item, column, true, &rect)) return false;
  auto* picker = new CDateTimeCtrlEx(this, item, column, fw::WM_DATEEDIT_END);
  const fw::DWORD format = kind == kEditDate ? fw::DTS_SHORTDATECENTURYFORMAT : fw::DTS_TIMEFORMAT;
  if (!picker->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::DTS_RIGHTALIGN | format, rect, this, kListEditorId)) {
    delete picker;
    return false;
  }
  fw::SYSTEMTIME range[2];
  range[0].wYear = 2001;
  range[0].wMonth = 1;
  range[0].wDay = 1;
  range[0].wSecond = 2;
  range[1].wYear = 2099;
  range[1].wMonth = 12;
  range[1].wDay = 31;
  range[1].wHour = 23;
  range[1].wMinute = 59;
  range[1].wSecond = 59;
  picker->SetRange(fw::GDTR_MIN | fw::GDTR_MAX, range);
  picker->SetTime(editMode.dateTime);
  // The picker commits when it loses the focus, so it has to hold the focus first.
  picker->SetFocus();
  editActive = true;
  return true;
}

bool CTreeCtrlEx::OpenTimeSpanEditor(fw::HTREEITEM item, int column) {
  const QString cell = GetSubItemText(item, column);
  if (cell.isEmpty()) return false;
  fw::RECT rect;
  if (!GetEditorRect(item, column, true, &rect)) return false;
  const QStringList parts = cell.split(QLatin1Char(':'));
  // Missing fields and fields that are not numbers count as 0.
  const auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
  // Pads to the five, two and two digits of CTreeEditTimer's mask: "12:5" becomes "00012:05:00".
  const QString text = QString::asprintf("%05d:%02d:%02d", part(0), part(1), part(2));
  if (timeEditor_) {
    SetFocus();
    // As in OpenTextEditor, this is reached with an editor only if the focus change did not
    // already end it.
    if (timeEditor_) retire(std::unique_ptr<fw::Wnd>(std::exchange(timeEditor_, nullptr)));
  }
  timeEditor_ = new CTreeEditTimer(item, column, text);
  if (!timeEditor_->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL, rect, this,
                           kTextEditorId)) {
    delete std::exchange(timeEditor_, nullptr);
    return false;
  }
  return true;
}

// ---- End of an edit ------------------------------------------------------------------------

int CTreeCtrlEx::applyEdit(fw::HTREEITEM item, int column, const QString& text) {
  // The view gets the whole row text as it stood before the edit, together with the new field. For
  // list and text edits, a result of 0 lets Tab or Enter move on; another value stops there.
  return CTreeViewEx::GetInstance()->ApplyEditedValue(item, column, GetItemText(item), text);
}

// Notes the column before the editor is retired, because both applyEdit here and EditNextColumn in
// WindowProc need it afterwards. The member is null by the time the value is applied, so a new
// editor may be opened from there. A null pszText applies nothing and gives 0.
void CTreeCtrlEx::OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result) {
  auto* info = reinterpret_cast<fw::NMTVDISPINFO*>(header);
  if (textEditor_) {
    lastEditedColumn_ = textEditor_->Column();
    retire(std::unique_ptr<fw::Wnd>(std::exchange(textEditor_, nullptr)));
  } else if (timeEditor_) {
    lastEditedColumn_ = timeEditor_->Column();
    retire(std::unique_ptr<fw::Wnd>(std::exchange(timeEditor_, nullptr)));
  }
  *result = info->item.pszText ? applyEdit(info->item.hItem, lastEditedColumn_, *info->item.pszText) : 0;
}

// Turns an editor's end message into a label edit notification, so that the handler mapped in the
// constructor can apply the text and its result comes back to WindowProc.
fw::LRESULT CTreeCtrlEx::deliverEnd(fw::NMTVDISPINFO* info) {
  info->hdr.code = fw::TVN_ENDLABELEDIT;
  return NotifyParent(&info->hdr);
}

void CTreeCtrlEx::OnItemExpanded(fw::NMHDR*, fw::LRESULT* result) {
  if (recordExpansion) recordAll();
  *result = 0;
}

// States have no key but their position, so one change rewrites the whole list. Only the first
// root item's subtree is recorded; a restore must start from that same item.
void CTreeCtrlEx::recordAll() {
  if (std::vector<bool>* states = TreeExpandStatesOfSettings()) {
    states->clear();
    if (GetRootItem()) RecordExpandState(GetRootItem(), *states);
  }
}

fw::LRESULT CTreeCtrlEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Cast before the message is known: info may be used only in the editor cases, since other
  // messages carry something else in lParam.
  auto* info = reinterpret_cast<fw::NMTVDISPINFO*>(lParam);
  switch (message) {
    case fw::WM_LISTEDIT_COMMIT:
    case fw::WM_LISTEDIT_COMMIT_NEXT: {
      // A cancelled editable list sends a record without an item; it counts as handled and changes
      // nothing.
      if (!info || !info->item.hItem) return 1;
      const int column = static_cast<int>(wParam);
      const int index = static_cast<int>(info->item.lParam);
      QString text;
      // A valid index wins over the text: with 3 choices, index 2 gives choices[2], while -1 falls
      // back to the typed text. It must be read before EditNextColumn, which empties the choices.
      if (index >= 0 && index < editMode.choices.size()) text = editMode.choices[index];
      else if (info->item.pszText) text = *info->item.pszText;
      const fw::HTREEITEM item = info->item.hItem;
      const int r = applyEdit(item, column, text);
      if (message == fw::WM_LISTEDIT_COMMIT_NEXT && r == 0) EditNextColumn(item, column);
      return 1;
    }
    case fw::WM_LISTEDIT_END:
    case fw::WM_LISTEDIT_END_NEXT:
    case fw::WM_TIMEEDIT_END:
    case fw::WM_TIMEEDIT_END_NEXT: {
      if (!info) return 1;
      const fw::HTREEITEM item = info->item.hItem;
      const fw::LRESULT r = deliverEnd(info);
      // WM_LISTEDIT_END_NEXT moves on only after a result of 0, WM_TIMEEDIT_END_NEXT after any
      // result. The column is the one OnEndLabelEdit noted.
      if ((message == fw::WM_LISTEDIT_END_NEXT && r == 0) || message == fw::WM_TIMEEDIT_END_NEXT)
        EditNextColumn(item, lastEditedColumn_);
      return 1;
    }
    case fw::WM_DATEEDIT_END:
    case fw::WM_DATEEDIT_END_NEXT: {
      if (!info || !info->item.hItem || !info->item.lParam) return 1;
      // Points to a local variable of CDateTimeCtrlEx::end, so it must not be kept beyond this
      // message.
      const auto* st = reinterpret_cast<const fw::SYSTEMTIME*>(info->item.lParam);
      const fw::HTREEITEM item = info->item.hItem;
      const int column = static_cast<int>(wParam);
      // A row that shows a date anywhere takes a date, else a time of day.
      const QString text = GetItemText(item).contains(QLatin1Char('/'))
                               ? QString::asprintf("%d/%02d/%02d", st->wYear, st->wMonth, st->wDay)
                               : QString::asprintf("%d:%02d:%02d", st->wHour, st->wMinute, st->wSecond);
      // The slash is looked for in the whole row, not just in this cell. The first number is not
      // padded: hour 9, minute 5, second 0 gives "9:05:00".
      applyEdit(item, column, text);
      if (message == fw::WM_DATEEDIT_END_NEXT) EditNextColumn(item, column);
      return 1;
    }
    case fw::WM_LIST_ITEMCLICK: return 1;
    default: return fw::TreeCtrl::WindowProc(message, wParam, lParam);
  }
}

// ---- Mouse and keys --------------------------------------------------------------------------

void CTreeCtrlEx::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  const fw::HWND self = GetSafeHwnd();
  fw::TreeCtrl::OnLButtonDown(flags, point);
  // The base class call can end an open edit and run other handlers, so the window is looked up
  // again by its saved handle before any member is touched.
  if (!FromHandle(self)) return;
  int column = 0;
  bool inZone = false;
  const fw::HTREEITEM item = HitTestCell(point, &column, &inZone);
  if (!item) return;
  // Selection and focus come before EditItem; done afterwards, the focus change would end the
  // editor just opened.
  if (GetSelectedItem() != item) {
    SelectItem(item);
    SetFocus();
  }
  if (column > 0) EditItem(item, column, inZone);
  else SetFocus();
}

void CTreeCtrlEx::OnLButtonDblClk(fw::UINT flags, fw::POINT point) {
  int column = 0;
  const fw::HTREEITEM item = HitTestCell(point, &column, nullptr);
  // A double click in a value column neither expands nor edits.
  if (!item || column > 0) return;
  const fw::UINT_PTR data = GetItemData(item);
  const int key = static_cast<int>((data >> 16) & 0xFFFF);
  const int id = static_cast<int>(data & 0xFFFF);
  // These items react only near the start of their label: with label.left 40, x from 40 to 89
  // passes and 90 is ignored.
  if (key == kDeltaSettingKey && (id == 2 || id == 5 || id == 8)) {
    fw::RECT label;
    GetItemRect(item, &label, true);
    if (point.x < label.left || point.x >= label.left + kDeltaLabelZone) return;
  }
  fw::TreeCtrl::OnLButtonDblClk(flags, point);
}

void CTreeCtrlEx::OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) {
  // Opens the first filled cell of the selected row that takes an edit, from column 1 because
  // column 0 is the label. The key still goes to the base class.
  if (vk == fw::VK_F2) {
    if (const fw::HTREEITEM item = GetSelectedItem()) {
      const int count = CTreeViewEx::GetInstance()->GetColumnCount();
      for (int c = 1; c < count; ++c)
        if (!GetSubItemText(item, c).isEmpty() && EditItem(item, c, false)) break;
    }
  }
  fw::TreeCtrl::OnKeyDown(vk, repeat, flags);
}

void CTreeCtrlEx::OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  // Taking the focus ends an open editor before the rows move away beneath it.
  if (GetFocus() != this) SetFocus();
  if (editActive) {
    Invalidate(true);
    editActive = false;
  }
  fw::TreeCtrl::OnVScroll(code, pos, bar);
}

// ---- Levels and the context menu -------------------------------------------------------------

void CTreeCtrlEx::ExpandToLevel(fw::HTREEITEM item, int level, int depth) {
  // depth is the item's own depth, 0 for the root: level 2 leaves depths 0 and 1 expanded and
  // collapses everything deeper.
  if (!item) return;
  const fw::UINT code = depth < level ? fw::TVE_EXPAND : fw::TVE_COLLAPSE;
  Expand(item, code);
  // The children first get their parent's code; the recursion below then sets each by its own
  // depth and decides the final state. At level 1 the root's children are expanded here and
  // collapsed again there.
  for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) Expand(c, code);
  for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) ExpandToLevel(c, level, depth + 1);
  currentLevel = level;
}

// Parent first, then each child's subtree, leaves included: an expanded root with a collapsed
// child A, its leaf A1 and an expanded child B gives 1, 0, 0, 1.
void CTreeCtrlEx::RecordExpandState(fw::HTREEITEM item, std::vector<bool>& states) const {
  states.push_back(GetItemState(item, fw::TVIS_EXPANDED) != 0);
  for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) RecordExpandState(c, states);
}

// Reads the states in the order RecordExpandState wrote them, so the tree must have the same
// shape. index is shared by the whole recursion and names the next unread state; when the list
// runs out, the remaining items stay as they are. With recordExpansion set, a notification during
// the walk could rewrite the settings' vector, so pass a copy or clear the flag.
void CTreeCtrlEx::RestoreExpandState(fw::HTREEITEM item, const std::vector<bool>& states, int& index) {
  if (!item || index >= static_cast<int>(states.size())) return;
  Expand(item, states[static_cast<size_t>(index)] ? fw::TVE_EXPAND : fw::TVE_COLLAPSE);
  ++index;
  for (fw::HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) RestoreExpandState(c, states, index);
}

void CTreeCtrlEx::ShowLevel(int level) {
  const fw::HTREEITEM root = GetRootItem();
  SetRedraw(false);
  // Keeps the walk from rewriting the whole list for each item; recordAll stores the final state
  // once. Recording is on afterwards, whatever it was before.
  recordExpansion = false;
  ExpandToLevel(root, level, 0);
  // ExpandToLevel returns early on an empty tree, so the level for the menu's check mark is also
  // set here.
  currentLevel = level;
  recordExpansion = true;
  recordAll();
  if (root) SelectSetFirstVisible(root);
  SetRedraw(true);
  if (root) SelectItem(root);
  SetFocus();
}

bool CTreeCtrlEx::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int level = levelOfCommand(fw::LOWORD(wParam));
  if (level >= 0) {
    ShowLevel(level);
    return true;
  }
  return fw::TreeCtrl::OnCommand(wParam, lParam);
}

void CTreeCtrlEx::OnRButtonDown(fw::UINT, fw::POINT point) {
  // Must come before LoadMenu, which finds the menu by its registered id.
  registerContextMenu();
  fw::Menu menu;
  if (!menu.LoadMenu(kContextMenuId)) return;
  fw::Menu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  EquipmentEntry entry;
  if (!editHost || !editHost->GetSettingEquipment(entry) || !entry.Equipment) {
    WriteAppLog(QString(), QStringLiteral("CTreeCtrlEx"), QStringLiteral("OnRButtonDown"), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  // Appended before the text loop below, so that Level 5 gets its translated text too.
  if (AbilitiesOf(entry.EqID).views.fifthTreeLevel || entry.Equipment->IsPFFunctionName())
    popup->AppendMenu(fw::MF_STRING, kCmdLevel5, QStringLiteral("Level 5"));
  popup->SetMenuItemBitmaps(kCmdExpandAll, fw::MF_BYCOMMAND, &uncheckedMarks_[0], &checkedMarks_[0]);
  popup->SetMenuItemBitmaps(kCmdCollapseAll, fw::MF_BYCOMMAND, &uncheckedMarks_[1], &checkedMarks_[1]);
  struct Text {
    fw::UINT command;
    int textId;
    const char* key;
  };
  static const Text texts[] = {
      {kCmdExpandAll, 486, "(&E)"}, {kCmdCollapseAll, 487, "(&C)"}, {kCmdLevel1, 488, "(&1)"},
      {kCmdLevel2, 489, "(&2)"},    {kCmdLevel3, 490, "(&3)"},      {kCmdLevel4, 491, "(&4)"},
      {kCmdLevel5, 492, "(&5)"},
  };
  // GetMenuState gives -1 for a command the menu lacks, which skips Level 5 where it was not
  // appended.
  for (const Text& t : texts)
    if (popup->GetMenuState(t.command, fw::MF_BYCOMMAND) != static_cast<fw::UINT>(-1))
      popup->ModifyMenuText(t.command, fw::MF_BYCOMMAND,
                            LangTextStore::Instance().GetLangText(3, t.textId) + QLatin1String(t.key));
  static const fw::UINT levelCommands[] = {kCmdLevel1, kCmdLevel2, kCmdLevel3, kCmdLevel4, kCmdLevel5};
  // Level 3 checks levelCommands[2]. Levels 0 and 6, collapse all and expand all, get no check
  // mark.
  if (currentLevel >= 1 && currentLevel <= 5)
    popup->CheckMenuItem(levelCommands[currentLevel - 1], fw::MF_BYCOMMAND | fw::MF_CHECKED);
  // The popup is placed in screen coordinates, while the mouse point is relative to the tree.
  fw::POINT screen = point;
  ClientToScreen(&screen);
  popup->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_LEFTBUTTON, screen.x, screen.y, this);
}
