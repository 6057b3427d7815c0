#include "controls/CListCtrlEx.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "controls/CListComboEx.h"
#include "controls/CListEdit.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"

namespace {

// Control ids of the in-place editors.
constexpr int kTextEditorId = 1;
constexpr int kComboEditorId = 2024;

const fw::COLORREF kDarkRed = fw::RGB(150, 0, 0);
const fw::COLORREF kGrey = fw::RGB(128, 128, 128);
const fw::COLORREF kRed = fw::RGB(255, 0, 0);

// The kind of a model column's name (a kind row's name); -1: none.
int KindNamed(const QString& name) {
  for (const ModelKindRow& row : ModelKindRows())
    if (name == QLatin1String(row.Name)) return row.Kind;
  return -1;
}

constexpr int kGroupIcons[4] = {608, 609, 611, 612};
constexpr int kModuleWithoutIcon = 607;

bool isSpecialRow(fw::UINT_PTR data) {
  const auto v = static_cast<std::intptr_t>(data);
  return v >= -256 && v <= -1;
}

QString firstSemicolonPart(const QString& text) { return text.section(QLatin1Char(';'), 0, 0); }

}  // namespace

CListCtrlEx::CListCtrlEx() {
  // Image 0 the empty box, image 1 the ticked one.
  checkImages.Create(16, 16, fw::ILC_COLOR24 | fw::ILC_MASK, 2, 1);
  checkImages.Add(fw::LoadImageResource(270), fw::RGB(255, 0, 255));
  checkImages.Add(fw::LoadImageResource(271), fw::RGB(255, 0, 255));
  MapReflectNotify(fw::LVN_ENDLABELEDIT, &CListCtrlEx::OnEndLabelEdit);
}

CListCtrlEx::~CListCtrlEx() {
  delete textEditor_;
  textEditor_ = nullptr;
  if (toolTip_) toolTip_->DestroyWindow();
  delete toolTip_;
}

void CListCtrlEx::post(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (notifyWnd) notifyWnd->PostMessage(message, wParam, lParam);
}

CListComboEx* CListCtrlEx::GetComboEditor() const {
  return dynamic_cast<CListComboEx*>(fw::Wnd::FromHandle(comboHwnd_));
}

void CListCtrlEx::SetTicked(int item, bool ticked) {
  if (ticked) ticked_.insert(item);
  else ticked_.erase(item);
  Invalidate(false);
}

// ---- Shared by the lists -------------------------------------------------------------------

int ColumnOffset(const fw::ListCtrl& list, int column) {
  int x = 0;
  for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
  return x;
}

int ListSubItemHitTest(const fw::ListCtrl& list, fw::POINT point, int* column) {
  if (column) *column = 0;
  if (!(list.GetStyle() & fw::LVS_REPORT)) return list.HitTest(point);
  const int top = list.GetTopIndex();
  const int last = std::min(top + list.GetCountPerPage(), list.GetItemCount());
  for (int item = top; item < last; ++item) {
    fw::RECT row;
    list.GetItemRect(item, &row, fw::LVIR_BOUNDS);
    if (!fw::PtInRect(row, point)) continue;
    int left = row.left;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
      const int w = list.GetColumnWidth(c);
      if (point.x >= left && point.x <= left + w) {
        if (column) *column = c;
        return item;
      }
      left += w;
    }
  }
  return -1;
}

bool ScrollCellIntoView(fw::ListCtrl& list, int item, int column, fw::RECT* row, fw::RECT* client) {
  if (!list.GetItemRect(item, row, fw::LVIR_BOUNDS)) return false;
  *client = fw::RECT{0, 0, 0, 0};
  if (auto* area = qobject_cast<QAbstractScrollArea*>(list.GetWidget()))
    *client = fw::RECT{0, 0, area->viewport()->width(), area->viewport()->height()};
  const int x = ColumnOffset(list, column) + row->left;
  if (x < 0 || x > client->right) {
    list.Scroll(fw::SIZE{x, 0});
    row->left -= x;
  }
  return true;
}

namespace {
ListInputHold& InputHold() {
  static ListInputHold hold;
  return hold;
}
}  // namespace

void SetListInputHold(ListInputHold hold) { InputHold() = std::move(hold); }

bool ListInputHeld(const fw::Wnd& list) {
  const ListInputHold& hold = InputHold();
  return hold && hold(list);
}

void DeleteEditorLater(fw::Wnd* editor) {
  if (!editor) return;
  std::shared_ptr<fw::Wnd> owned(editor);
  if (owned->GetWidget()) owned->ShowWindow(fw::SW_HIDE);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [owned] { (void)owned; }, Qt::QueuedConnection);
}

// ---- Column sizes ---------------------------------------------------------------------------

void CListCtrlEx::AdjustColumnWidth(int column) {
  const int dots = GetStringWidth(QStringLiteral("..."));
  const bool measuring = listKind == kDefault || listKind == kMotor || listKind == kAuxInput || listKind == kHarmonicGroup;
  // A last column takes the rest of the list when sized with its title; a
  // temporary last column keeps the real ones at their own widths.
  if (measuring) InsertColumn(GetColumnCount(), QStringLiteral("dummy"), fw::LVCFMT_LEFT, 10);
  SetRedraw(false);
  const int first = column < 0 ? 0 : column;
  const int last = column < 0 ? GetColumnCount() - 1 : column;
  const int hyphens = GetStringWidth(QStringLiteral("-----------"));
  for (int c = first; c <= last && c < GetColumnCount(); ++c) {
    SetColumnWidth(c, fw::LVSCW_AUTOSIZE);
    const int w1 = GetColumnWidth(c);
    SetColumnWidth(c, fw::LVSCW_AUTOSIZE_USEHEADER);
    const int w2 = GetColumnWidth(c);
    int w = std::max({w1, w2, 30});
    if (c > 0) w = std::max({w, checkColumns != 0 ? 16 : hyphens, 30});
    if (listKind == kFilePane) {
      if (c == 0) w += 10;
      if (c == 4) {
        const int icons = static_cast<int>(static_cast<double>(w) / 47.0 + 0.5);
        w = std::max(dots + 47, dots + 47 * icons);
      }
    } else if (listKind == kMotor || listKind == kAuxInput || listKind == kHarmonicGroup) {
      if (c == 0) w += 8;
    }
    SetColumnWidth(c, static_cast<int>(static_cast<std::uint16_t>(w)));
  }
  if (measuring) DeleteColumn(GetColumnCount() - 1);
  SetRedraw(true);
}

// ---- Editing --------------------------------------------------------------------------------

void CListCtrlEx::SetComboList(int column, const QStringList& choices) {
  // An empty list takes the column's drop-down away: the column gets the
  // text editor again where it is editable.
  if (choices.isEmpty())
    comboChoices_.erase(column);
  else
    comboChoices_[column] = choices;
}

int CListCtrlEx::columnOffset(int column) const { return ColumnOffset(*this, column); }

bool CListCtrlEx::EditCell(int item, int column) {
  if (twoClickEdit && item != lastClickedItem_) {
    lastClickedItem_ = item;
    return false;
  }
  const QString text = GetItemText(item, column);
  const auto data = static_cast<std::intptr_t>(GetItemData(item));
  const fw::DWORD bit = 1u << (column % 32);
  bool editable = false;
  if (editKind == 2) editable = data == -1 || data == -256 || (static_cast<fw::DWORD>(data) & bit) == 0;
  else editable = (editColumns & bit) != 0;
  if (!editable) return false;
  if (auto it = comboChoices_.find(column); it != comboChoices_.end()) {
    const int found = static_cast<int>(it->second.indexOf(text));
    ShowComboEditor(item, column, it->second, found < 0 ? 0 : found);
    editing_ = true;
    return true;
  }
  if (editColumns & bit) {
    ModifyStyle(0, fw::LVS_EDITLABELS);
    ShowTextEditor(item, column);
    editing_ = true;
    return true;
  }
  editing_ = false;
  return false;
}

bool CListCtrlEx::cellInView(int item, int column, fw::RECT* row, fw::RECT* client) {
  return ScrollCellIntoView(*this, item, column, row, client);
}

CListEdit* CListCtrlEx::ShowTextEditor(int item, int column) {
  if (column >= GetColumnCount()) return nullptr;
  fw::RECT row, client;
  if (!cellInView(item, column, &row, &client)) return nullptr;
  const int offset = columnOffset(column);
  fw::RECT r;
  r.top = row.top;
  r.bottom = row.bottom;
  r.left = row.left + offset + 4;
  r.right = std::min<int>(client.right, r.left + GetColumnWidth(column) - 3);
  deleteTextEditor();
  QString text = GetItemText(item, column);
  if (editKind == 2 || editKind == 4) {
    int n = 0;
    while (n < text.size() && (text[n].isDigit() || text[n] == QLatin1Char('-') || text[n] == QLatin1Char('.'))) ++n;
    text = text.left(n);
  }
  const int fmt = GetColumnFormat(column) & fw::LVCFMT_JUSTIFYMASK;
  const fw::DWORD align = fmt == fw::LVCFMT_RIGHT ? fw::ES_RIGHT : fmt == fw::LVCFMT_CENTER ? fw::ES_CENTER : fw::ES_LEFT;
  auto* editor = new CListEdit(item, column, text);
  editor->kind = editKind;
  textEditor_ = editor;
  if (!editor->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL | align, r, this,
                      kTextEditorId)) {
    deleteTextEditor();
    return nullptr;
  }
  if (textEditor_ && (editKind == 0 || editKind == 1)) textEditor_->LimitText(textLimit == 0 ? 1024 : textLimit);
  if (textEditor_) {
    // Focus and selection once the editor is shown: typing replaces the text.
    textEditor_->SetFocus();
    textEditor_->SetSel(0, -1);
  }
  return textEditor_;
}

CListComboEx* CListCtrlEx::ShowComboEditor(int item, int column, const QStringList& choices, int selection) {
  if (!EnsureVisible(item, false) || column >= GetColumnCount() || GetColumnWidth(column) <= 9) return nullptr;
  fw::RECT row, client;
  if (!cellInView(item, column, &row, &client)) return nullptr;
  const int offset = columnOffset(column);
  const int rowHeight = fw::Height(row);
  fw::RECT r;
  r.left = row.left + offset + 4;
  r.right = r.left + GetColumnWidth(column) + 7;
  r.top = row.top;
  r.bottom = row.top + 6 * rowHeight + 100;
  auto* combo = new CListComboEx(this, fw::WM_LISTEDIT_COMMIT, item, column, choices, selection);
  if (!combo->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL, r, this,
                     kComboEditorId)) {
    delete combo;
    return nullptr;
  }
  combo->SetDroppedWidth(GetColumnWidth(column));
  combo->SetFocus();
  comboHwnd_ = combo->GetSafeHwnd();
  comboShown_ = true;
  return combo;
}

void CListCtrlEx::deleteTextEditor() {
  CListEdit* editor = textEditor_;
  textEditor_ = nullptr;
  DeleteEditorLater(editor);
}

void CListCtrlEx::OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result) {
  auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(header);
  if (info->item.pszText) SetItemText(info->item.iItem, info->item.iSubItem, *info->item.pszText);
  post(fw::WM_LISTEDIT_END, static_cast<fw::WPARAM>(info->item.iItem), static_cast<fw::LPARAM>(info->item.iSubItem));
  ModifyStyle(fw::LVS_EDITLABELS, 0);
  deleteTextEditor();
  editing_ = false;
  *result = 0;
}

// ---- Mouse and keys -------------------------------------------------------------------------

int CListCtrlEx::CellHitTest(fw::POINT point, int* column) const {
  int c = 0;
  const int item = ListSubItemHitTest(*this, point, &c);
  // The column is only reported for a hit.
  if (item >= 0 && column) *column = c;
  return item;
}

void CListCtrlEx::toggleTick(int item) {
  if (item < 0) return;
  SetTicked(item, !IsTicked(item));
  post(fw::WM_LIST_ITEMCLICK, static_cast<fw::WPARAM>(item), reinterpret_cast<fw::LPARAM>(this));
}

void CListCtrlEx::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // Whether the row was selected before this click: the list's own handling
  // selects it, and a first click on a row only selects.
  int column = -1;
  const int item = CellHitTest(point, &column);
  const bool wasSelected = item >= 0 && (GetItemState(item, fw::LVIS_SELECTED) & fw::LVIS_SELECTED) != 0;
  const fw::HWND self = GetSafeHwnd();
  fw::ListCtrl::OnLButtonDown(flags, point);
  if (!fw::Wnd::FromHandle(self) || item == -1 || column <= 0 || item >= GetItemCount()) return;
  if (!wasSelected) {
    SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    return;
  }
  if (EditCell(item, column)) return;
  if (checkColumns != 0) {
    toggleTick(item);
  } else {
    SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  }
}

void CListCtrlEx::OnLButtonUp(fw::UINT flags, fw::POINT point) {
  fw::ListCtrl::OnLButtonUp(flags, point);
  if (listKind != kUserFunction && listKind != kRedDisabled) return;
  int column = -1;
  const int item = CellHitTest(point, &column);
  if (item == -1 || column != 0) return;
  fw::LVHITTESTINFO info;
  info.pt = point;
  SubItemHitTest(&info);
  if ((info.flags & 0x0E) == fw::LVHT_ONITEMSTATEICON) post(fw::WM_LIST_ITEMCLICK, static_cast<fw::WPARAM>(item), 0);
}

void CListCtrlEx::OnScrolled() {
  CEditingListCtrl::OnScrolled();
  if (listKind == kFilePane) ResetToolTips();
}

bool CListCtrlEx::PreTranslateMessage(fw::MSG* msg) {
  const fw::UINT m = msg->message;
  const bool own = msg->hwnd == GetSafeHwnd();
  if (listKind == kFilePane && own) {
    const fw::UINT vk = static_cast<fw::UINT>(msg->wParam);
    if (((m == fw::WM_KEYDOWN || m == fw::WM_KEYUP) &&
         (vk == fw::VK_UP || vk == fw::VK_DOWN || vk == fw::VK_PRIOR || vk == fw::VK_NEXT || vk == fw::VK_HOME ||
          vk == fw::VK_END)) ||
        m == fw::WM_MOUSEWHEEL)
      ResetToolTips();
  }
  const bool mouse = m == fw::WM_MOUSEMOVE || m == fw::WM_LBUTTONDOWN || m == fw::WM_LBUTTONUP ||
                     m == fw::WM_RBUTTONDOWN || m == fw::WM_RBUTTONUP || m == fw::WM_MBUTTONDOWN ||
                     m == fw::WM_MBUTTONUP;
  if (mouse && own) {
    if (listKind == kFilePane && toolTipsDirty_) {
      ensureToolTip();
      const int top = GetTopIndex();
      for (int i = top; i < std::min(GetItemCount(), top + GetCountPerPage()); ++i) UpdateItemToolTip(i);
      toolTipsDirty_ = false;
    }
    if (toolTip_) toolTip_->RelayEvent(msg);
  }
  if (m == fw::WM_KEYUP && own && msg->wParam == fw::VK_SPACE && !ListInputHeld(*this)) {
    const int first = GetNextItem(-1, fw::LVNI_SELECTED);
    if (listKind != kUserFunction && listKind != kRedDisabled) {
      if (checkColumns != 0 && first >= 0) {
        toggleTick(first);
        return true;
      }
    } else if (!textEditor_ && !GetComboEditor() && notifyWnd) {
      post(fw::WM_LIST_ITEMCLICK, static_cast<fw::WPARAM>(first), 0);
      return true;
    }
  }
  return fw::ListCtrl::PreTranslateMessage(msg);
}

fw::LRESULT CListCtrlEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LISTEDIT_COMMIT: {
      auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
      if (info && info->item.pszText) {
        SetItemText(info->item.iItem, info->item.iSubItem, *info->item.pszText);
        post(fw::WM_LISTEDIT_COMMIT, static_cast<fw::WPARAM>(info->item.iItem), static_cast<fw::LPARAM>(info->item.iSubItem));
      }
      editing_ = false;
      return 1;
    }
    case fw::WM_LISTEDIT_END: return 1;
    case fw::WM_RELAYOUT:
      ResetToolTips();
      if (toolTip_) Invalidate(true);
      break;
    default: break;
  }
  return fw::ListCtrl::WindowProc(message, wParam, lParam);
}

bool CListCtrlEx::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->hwndFrom == GetSafeHwnd()) {
    if (header->code == fw::HDN_DIVIDERDBLCLICK) {
      AdjustColumnWidth(reinterpret_cast<fw::NMHEADER*>(lParam)->iItem);
      PostMessage(fw::WM_RELAYOUT);
      return true;
    }
    if (header->code == fw::HDN_ENDTRACK) {
      PostMessage(fw::WM_RELAYOUT);
      return true;
    }
  }
  return fw::ListCtrl::OnNotify(wParam, lParam, result);
}

void CListCtrlEx::OnDestroy() {
  deleteTextEditor();
  if (toolTip_) {
    toolTip_->DestroyWindow();
    delete toolTip_;
    toolTip_ = nullptr;
  }
  fw::ListCtrl::OnDestroy();
}

// ---- Tooltips -------------------------------------------------------------------------------

void CListCtrlEx::ensureToolTip() {
  if (toolTip_) return;
  toolTip_ = new fw::ToolTipCtrl;
  toolTip_->Create(this);
  toolTip_->Activate(true);
}

void CListCtrlEx::ResetToolTips() {
  if (toolTip_)
    for (int i = 1; i <= GetItemCount(); ++i) toolTip_->DelTool(this, static_cast<fw::UINT>(i));
  toolTipsDirty_ = true;
}

void CListCtrlEx::ClearToolTipData() {
  for (auto& lines : itemToolTips) lines.clear();
  for (auto& rects : itemIconRects) rects.clear();
  itemToolTips.clear();
  itemIconRects.clear();
  ResetToolTips();
}

void CListCtrlEx::UpdateItemToolTip(int item) {
  if (listKind != kFilePane) return;
  ensureToolTip();
  const int top = GetTopIndex();
  const int last = top + GetCountPerPage();
  for (int i = 0; i < GetItemCount(); ++i)
    if (i < top || i > last) toolTip_->DelTool(this, static_cast<fw::UINT>(i + 1));
  QString tip;
  const QString first = firstSemicolonPart(GetItemText(item, moduleColumn));
  if (!first.isEmpty() && first != QLatin1String("-1") && item >= 0 &&
      static_cast<size_t>(item) < itemToolTips.size()) {
    QStringList lines;
    for (const QString& line : itemToolTips[static_cast<size_t>(item)])
      if (!line.contains(QLatin1String(": -1"))) lines << line;
    tip = lines.join(QStringLiteral("\r\n"));
  }
  fw::RECT cell;
  if (!GetSubItemRect(item, moduleColumn, fw::LVIR_LABEL, &cell)) return;
  // Tools are placed in the window's own coordinates, which the mouse
  // messages carry; the rows sit below the header.
  if (QWidget* area = ContainerWidget()) {
    const QPoint offset = area->mapTo(GetWidget(), QPoint(0, 0));
    fw::OffsetRect(cell, offset.x(), offset.y());
  }
  const fw::UINT id = static_cast<fw::UINT>(item + 1);
  toolTip_->DelTool(this, id);
  if (!tip.isEmpty()) toolTip_->AddTool(this, tip, &cell, id);
}

// ---- Pictures of kind 2 -----------------------------------------------------------------------

int CListCtrlEx::ModelIconId(const QString& modelName) {
  const int kind = KindNamed(modelName);
  if (kind < 0 || !HasModelAbilities(kind)) return -1;
  const int icon = AbilitiesOf(kind).equipment.filePanePicture;
  return icon > 0 ? icon : -1;
}

int CListCtrlEx::GroupedModuleModels(const QStringList& modelNames) {
  int count = 0;
  for (const QString& name : modelNames) {
    const int kind = KindNamed(name);
    if (kind >= 0 && AbilitiesOf(kind).equipment.moduleGroupsInFilePane) ++count;
  }
  return count;
}

int CListCtrlEx::ModuleIconId(const QString& code) {
  bool ok = false;
  const int value = code.trimmed().toInt(&ok);
  if (!ok) return -1;
  if (value >= 531901 && value <= 531906) return 596 + (value - 531901);
  return -1;
}

namespace {

// The picture size (w, h) scaled down, never up, to fit the row and cell.
QSize fittedIconSize(int w, int h, int rowHeight, int cellWidth) {
  double scale = 1.0;
  if (rowHeight < h) scale = std::min(scale, static_cast<double>(rowHeight) / h);
  if (cellWidth < w) scale = std::min(scale, static_cast<double>(std::max(cellWidth, 1)) / w);
  return QSize(std::max(1, static_cast<int>(w * scale)), std::max(1, static_cast<int>(h * scale)));
}

}  // namespace

void CListCtrlEx::drawIconColumn(fw::DC& dc, const fw::RECT& cell, const QString& text, int* groupedModels) {
  fw::RECT r = cell;
  r.left += 1;
  const QStringList parts = text.split(QLatin1Char(';'));
  *groupedModels = GroupedModuleModels(parts);
  const int dots = dc.GetTextExtent(QStringLiteral("...")).cx;
  const int cellWidth = fw::Width(cell);
  int used = 0;
  bool textBefore = false;
  for (const QString& part : parts) {
    const int icon = ModelIconId(part);
    if (icon > 0) {
      const QSize size = fittedIconSize(47, 18, fw::Height(cell), cellWidth);
      used += size.width();
      if (cellWidth < used + dots && cellWidth < 4 * size.width()) {
        fw::RECT d{r.left + 1, r.top + 1, cell.right, cell.bottom};
        dc.DrawText(QStringLiteral("..."), &d, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX);
        return;
      }
      const QImage image = fw::LoadIconImage(icon, size.width(), size.height());
      dc.DrawImage(r.left + 1, r.top + (fw::Height(cell) - image.height()) / 2, image);
      r.left += image.width();
    } else {
      const QString shown = textBefore ? QStringLiteral(";") + part : part;
      fw::RECT t = r;
      dc.DrawText(shown, &t, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX);
      r.left += dc.GetTextExtent(shown).cx;
      textBefore = true;
    }
  }
}

void CListCtrlEx::drawModuleColumn(fw::DC& dc, int item, const fw::RECT& cell, const QString& text, int groupedModels) {
  const QStringList raw = text.split(QRegularExpression(QStringLiteral("[;:]")));
  if (std::none_of(raw.begin(), raw.end(), [](const QString& p) { return ModuleIconId(p) > 0; })) return;
  QString t = text;
  t.replace(QStringLiteral(";-1"), QString());
  t.replace(QStringLiteral("-1"), QString());
  if (t.startsWith(QLatin1Char(';'))) t.remove(0, 1);
  const bool grouped = t.contains(QLatin1Char(':'));
  const int dots = dc.GetTextExtent(QStringLiteral("...")).cx;
  const int cellWidth = fw::Width(cell);
  const QSize size = fittedIconSize(26, 18, fw::Height(cell), cellWidth);
  fw::RECT r = cell;
  int used = 0;
  int group = 0;
  bool firstOfGroup = true;
  bool iconInGroup = false;
  size_t slot = 0;
  auto* rects = item >= 0 && static_cast<size_t>(item) < itemIconRects.size() ? &itemIconRects[static_cast<size_t>(item)]
                                                                                : nullptr;
  const auto drawIcon = [&](int id) -> bool {
    used += size.width();
    if (cellWidth < used + dots && cellWidth < 28 * size.width()) {
      fw::RECT d{r.left + 1, r.top + 1, cell.right, cell.bottom};
      dc.DrawText(QStringLiteral("..."), &d, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX);
      return false;
    }
    const QImage image = fw::LoadIconImage(id, size.width(), size.height());
    const int y = r.top + (fw::Height(cell) - image.height()) / 2;
    dc.DrawImage(r.left + 1, y, image);
    if (rects && slot < rects->size()) (*rects)[slot] = fw::RECT{r.left + 1, y, r.left + 1 + image.width(), y + image.height()};
    ++slot;
    r.left += image.width();
    return true;
  };
  // Split into parts and ":" separators, in order.
  QStringList tokens;
  QString current;
  for (QChar c : t) {
    if (c == QLatin1Char(';') || c == QLatin1Char(':')) {
      tokens << current;
      current.clear();
      if (c == QLatin1Char(':')) tokens << QStringLiteral(":");
    } else {
      current += c;
    }
  }
  tokens << current;
  for (const QString& part : tokens) {
    if (part == QLatin1String(":")) {
      // At most four groups of instruments; a fifth keeps the fourth's picture.
      group = std::min(group + 1, 3);
      firstOfGroup = true;
      iconInGroup = false;
      continue;
    }
    if (part.isEmpty()) continue;
    if (grouped && firstOfGroup && groupedModels > 1) {
      if (!drawIcon(kGroupIcons[group])) return;
    }
    firstOfGroup = false;
    const int icon = ModuleIconId(part);
    if (icon > 0) {
      if (!drawIcon(icon)) return;
      iconInGroup = true;
    } else if (!iconInGroup) {
      if (!drawIcon(kModuleWithoutIcon)) return;
      iconInGroup = true;
    }
  }
}

// ---- Row drawing ------------------------------------------------------------------------------

void CListCtrlEx::DrawItem(fw::DRAWITEMSTRUCT* di) {
  fw::DC& dc = *di->pDC;
  const int saved = dc.SaveDC();
  const int item = static_cast<int>(di->itemID);
  const fw::UINT state = GetItemState(item, fw::LVIS_SELECTED | fw::LVIS_DROPHILITED | fw::LVIS_FOCUSED);
  const auto data = static_cast<std::intptr_t>(GetItemData(item));
  const bool hasFocus = GetWidget() && GetWidget()->hasFocus();
  const bool highlighted = (state & fw::LVIS_DROPHILITED) ||
                           ((state & fw::LVIS_SELECTED) && (hasFocus || (GetStyle() & fw::LVS_SHOWSELALWAYS)));
  fw::RECT bounds, label;
  GetItemRect(item, &bounds, fw::LVIR_BOUNDS);
  GetItemRect(item, &label, fw::LVIR_LABEL);
  fw::RECT highlight = bounds;
  fw::RECT column = label;
  column.left = 0;
  const bool enabled = IsWindowEnabled();
  if (enabled) {
    fw::InflateRect(highlight, -1, -1);
    if (highlighted) {
      dc.SetTextColor(fw::GetSysColor(fw::COLOR_HIGHLIGHTTEXT));
      dc.SetBkColor(fw::GetSysColor(fw::COLOR_HIGHLIGHT));
    }
    dc.FillSolidRect(highlight, highlighted ? fw::GetSysColor(fw::COLOR_HIGHLIGHT) : fw::GetSysColor(fw::COLOR_WINDOW));
  } else {
    dc.FillSolidRect(highlight, fw::GetSysColor(fw::COLOR_BTNFACE));
  }
  const auto colourFor = [&](fw::DWORD bit) {
    if (highlighted) return fw::GetSysColor(fw::COLOR_HIGHLIGHTTEXT);
    if (data == -1) return kDarkRed;
    const bool disabled = bit == 1 ? (static_cast<fw::DWORD>(data) & 1u) == 0 : (static_cast<fw::DWORD>(data) & bit) != 0;
    if ((listKind == kMotor || listKind == kAuxInput || listKind == kHarmonicGroup) && disabled) return kGrey;
    if (listKind == kRedDisabled && disabled) return kRed;
    return fw::GetSysColor(fw::COLOR_WINDOWTEXT);
  };
  dc.SetBkMode(fw::TRANSPARENT);
  dc.SetTextColor(colourFor(1));
  const int space = dc.GetTextExtent(QStringLiteral(" ")).cx;
  const int margin = 2 * space;
  const bool special = isSpecialRow(static_cast<fw::UINT_PTR>(data));
  const QString label0 = GetItemText(item, 0);
  if (!special) {
    fw::RECT r = column;
    r.right -= 16;
    dc.DrawText(label0, &r,
                fw::DT_RIGHT | fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS | fw::DT_NOCLIP);
  } else {
    fw::RECT r = label;
    r.left += space;
    r.right -= 2 * space;
    dc.DrawText(label0, &r, fw::DT_LEFT | fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS);
  }
  int groupedModels = 0;
  int left = bounds.left + GetColumnWidth(0);
  for (int c = 1; c < GetColumnCount(); ++c) {
    const int width = GetColumnWidth(c);
    const fw::RECT cell{left, bounds.top, left + width, bounds.bottom};
    left += width;
    const QString text = GetItemText(item, c);
    const fw::DWORD bit = 1u << (c % 32);
    fw::ImageList* states = GetImageList(fw::LVSIL_STATE);
    if (!special && (checkColumns & bit) && states) {
      states->Draw(&dc, IsTicked(item) ? 1 : 0, fw::POINT{cell.left, cell.top}, fw::ILD_TRANSPARENT);
      continue;
    }
    dc.SetTextColor(colourFor(bit));
    fw::RECT t{cell.left + margin, cell.top, cell.right - margin, cell.bottom};
    const int fmt = GetColumnFormat(c) & fw::LVCFMT_JUSTIFYMASK;
    const fw::UINT align = fmt == fw::LVCFMT_RIGHT ? fw::DT_RIGHT : fmt == fw::LVCFMT_CENTER ? fw::DT_CENTER : fw::DT_LEFT;
    if (listKind == kFilePane && c == iconColumn) {
      drawIconColumn(dc, t, text, &groupedModels);
    } else if (listKind == kFilePane && c == moduleColumn) {
      drawModuleColumn(dc, item, t, text, groupedModels);
    } else {
      dc.DrawText(text, &t, align | fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS);
    }
  }
  if ((state & fw::LVIS_FOCUSED) && hasFocus) {
    fw::Brush focus(fw::RGB(0, 0, 0));
    dc.FrameRect(highlight, &focus);
  }
  dc.RestoreDC(saved);
}
