/*
 * Turns a click on a list cell into an in-place editor and writes the edited value back.
 * openEditorAt picks a drop-down, text box, time box or date picker from the column's kind and the
 * row's enable bits. Results return as window messages or as a label-edit notification, and the
 * handlers update the cell and those that depend on it. Drop-down and text edits are then reported
 * to the owner's callback; date edits are not. Column kinds and choice lists must be set before a
 * click can open anything. The owner-data variant leaves storing drop-down choices to its owner.
 */
#include "controls/CSetupListCtrl.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "controls/CListComboBox.h"
#include "controls/CListCtrlEx.h"
#include "controls/CListEdit.h"
#include "controls/CListEditTimer.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/ui/DC.h"

namespace {

// Control ids of the editors.
constexpr int kSetupTextEditorId = 1;
// Shared by the drop-down and the date picker; the text and time editors share the other id.
constexpr int kDropDownId = 100;

// The timer that the virtual list's own window would start.
constexpr fw::UINT_PTR kListTimer = 43;

const fw::COLORREF kKind24Disabled = fw::RGB(0, 255, 0);

// Compared with the text of column 1, so the choice list must hold exactly this spelling for a
// commit to fill the whole row.
const QString kAll = QStringLiteral("All");

// Three ints of at most 11 characters each plus separators fit the 64 bytes; snprintf would cut
// anything longer.
QString printf1(const char* pattern, int a, int b, int c) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return QString::fromLatin1(text);
}

}  // namespace

// The first four names here are absent from list B, so U(k) on a row counts as element-only while
// the row's number is enabled and not otherwise.
const QStringList& ElementOnlyFunctionsA() {
  static const QStringList names{"U(k)",    "I(k)",    "P(k)",    "PF(k)",   "Phi(k)",
                                 "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)"};
  return names;
}

// Names are matched whole and with case, so an entry must equal the cell text exactly.
const QStringList& ElementOnlyFunctionsB() {
  static const QStringList names{
      "FreqPLL", "FreqPLL1", "FreqPLL2", "Phi(k)",   "PhiU(k)", "PhiI(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)", "Z(k)",
      "Rs(k)",   "Xs(k)",    "Rp(k)",    "Xp(k)",    "Uthd",    "Ithd",    "Pthd",    "Uthf",    "Ithf",    "Utif",
      "Itif",    "hvf",      "hcf",      "K-factor", "EaU",     "EaI",     "EaM1U",   "EaM1I",   "EaM3U",   "EaM3I",
      "CfU",     "CfI",      "Uppeak",   "Umpeak",   "Ippeak",  "Impeak",  "Pppeak",  "Pmpeak",  "FreqU",   "FreqI",
      "Freq2U",  "Freq2I",   "Time",     "ITime",    "Urange",  "Irange",  "RngU",    "RngI"};
  return names;
}

// ---- Construction and configuration -----------------------------------------------------------

CSetupListCtrl::CSetupListCtrl() : CSetupListCtrl(false) {}

// Handlers are bound to the notifications the control sends about itself. The plain list alone
// binds LVN_ITEMCHANGING, so only there can a check-box change be refused.
CSetupListCtrl::CSetupListCtrl(bool ownerData)
    : textColor(fw::GetSysColor(fw::COLOR_WINDOWTEXT)),
      backColor(fw::GetSysColor(fw::COLOR_WINDOW)),
      virtual_(ownerData) {
  MapReflectNotify(fw::NM_CLICK, &CSetupListCtrl::OnClick);
  MapReflectNotify(fw::LVN_ENDLABELEDIT, &CSetupListCtrl::OnEndLabelEdit);
  MapReflectNotify(fw::NM_CUSTOMDRAW, &CSetupListCtrl::OnCustomDraw);
  MapReflectNotify(fw::LVN_COLUMNCLICK, &CSetupListCtrl::OnColumnClick);
  MapReflectNotify(fw::NM_DBLCLK, &CSetupListCtrl::OnSwallowClick);
  MapReflectNotify(fw::NM_RCLICK, &CSetupListCtrl::OnSwallowClick);
  MapReflectNotify(fw::NM_RDBLCLK, &CSetupListCtrl::OnSwallowClick);
  if (!virtual_) MapReflectNotify(fw::LVN_ITEMCHANGING, &CSetupListCtrl::OnItemChanging);
}

// After OnDestroy both pointers are null and nothing is deleted here; this covers a list object
// that goes without that call.
CSetupListCtrl::~CSetupListCtrl() {
  delete textEditor_;
  delete timeEditor_;
}

// The editors are detached and released before the base class handles the destruction of their
// parent window.
void CSetupListCtrl::OnDestroy() {
  deleteTextEditors();
  fw::ListCtrl::OnDestroy();
}

namespace {
// Lists 12 and 14 serve other columns: 12 holds the choices for element-only functions, 14 the
// texts written beside a function. Kinds 22 to 24 have no list of their own and borrow 11, 12 and
// 19.
bool hasChoiceList(int kind) { return kind == 3 || (kind >= 7 && kind <= 14) || kind == 19; }
}  // namespace

void CSetupListCtrl::ClearChoices(int kind) {
  if (hasChoiceList(kind)) choices_[kind].clear();
}

void CSetupListCtrl::AddChoice(int kind, const QString& text) {
  if (hasChoiceList(kind)) choices_[kind].append(text);
}

// A kind without a list yields a shared empty one, so callers need no null test. The reference
// shows later AddChoice calls, because it refers to the stored list itself.
const QStringList& CSetupListCtrl::Choices(int kind) const {
  static const QStringList none;
  auto it = choices_.find(kind);
  return it == choices_.end() ? none : it->second;
}

// An index outside the list gives an empty text, so committing index -1 blanks the cell.
QString CSetupListCtrl::choice(int kind, int index) const {
  const QStringList& list = Choices(kind);
  return index >= 0 && index < list.size() ? list[index] : QString();
}

// Columns past the end of columnKinds count as kind 0, which opens no editor and commits nothing.
int CSetupListCtrl::kindOf(int column) const {
  return column >= 0 && column < static_cast<int>(columnKinds.size()) ? columnKinds[static_cast<size_t>(column)] : 0;
}

fw::DWORD CSetupListCtrl::RowBits(int item) const { return static_cast<fw::DWORD>(GetItemData(item)); }

// Numbers count from 1 and flags from 0: a cell reading "3" tests flag 2. Text that is not a
// number converts to 0 and is therefore refused, as is a number beyond the flags. An empty flag
// list gives false in both branches.
bool CSetupListCtrl::IsNumberEnabled(int item) const {
  const auto it = std::find(columnKinds.begin(), columnKinds.end(), 3);
  if (it == columnKinds.end()) return !enableFlags_.empty() && enableFlags_.front();
  const int n = GetItemText(item, static_cast<int>(it - columnKinds.begin())).trimmed().toInt();
  return n >= 1 && n <= static_cast<int>(enableFlags_.size()) && enableFlags_[static_cast<size_t>(n - 1)];
}

// The mode value that switches remembering on differs between the two list forms. Indexes are
// stored per row, so two kind-10 columns would share one entry.
bool CSetupListCtrl::IsRememberedColumn(int column) const {
  return rememberingMode == (virtual_ ? 0 : 3) && kindOf(column) == 10;
}

// Keeping the index lets a reopened drop-down select the exact entry even if the same text occurs
// twice in the list.
void CSetupListCtrl::SetCell(int item, int column, const QString& text, int choiceIndex) {
  if (IsRememberedColumn(column)) remembered_[item] = choiceIndex;
  SetItemText(item, column, text);
}

// -1 stands for no known index and makes ShowComboEditor search by text.
int CSetupListCtrl::RememberedChoice(int item) const {
  auto it = remembered_.find(item);
  return it == remembered_.end() ? -1 : it->second;
}

// The window is looked up from its handle at every call, since this class does not reset the
// stored handle when the editor closes.
fw::Wnd* CSetupListCtrl::GetDropDown() const { return fw::Wnd::FromHandle(dropDown_); }
fw::Wnd* CSetupListCtrl::GetDateEditor() const { return fw::Wnd::FromHandle(dateEditor_); }

// Calling an empty std::function would throw, so a list without an owner callback stays silent.
void CSetupListCtrl::notify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (callback) callback(this, message, wParam, lParam);
}

double CSetupListCtrl::number(int item, int column) const { return fw::atof(GetItemText(item, column)); }

// ---- Column sizes -----------------------------------------------------------------------------

void CSetupListCtrl::AdjustColumnWidth(int column) {
  // Redrawing is off while columns are added, measured and removed, which would otherwise flicker.
  SetRedraw(false);
  // A temporary last column keeps the real last column at its own width.
  InsertColumn(GetColumnCount(), QStringLiteral("dummy"), fw::LVCFMT_LEFT, 10);
  const bool all = column < 0;
  const int first = all ? 0 : column;
  const int last = all ? GetColumnCount() - 1 : column;
  const int numericWidth = GetStringWidth(QStringLiteral("999999.9999"));
  // The second bound makes a column number past the end a no-op.
  for (int c = first; c <= last && c < GetColumnCount(); ++c) {
    // The widths for the contents and for the title are measured in turn and the larger is used,
    // with 30 as the floor: contents 52 and title 74 give 74.
    SetColumnWidth(c, fw::LVSCW_AUTOSIZE);
    const int w1 = GetColumnWidth(c);
    SetColumnWidth(c, fw::LVSCW_AUTOSIZE_USEHEADER);
    const int w2 = GetColumnWidth(c);
    int w = std::max({w1, w2, 30});
    if ((numericColumns >> (c % 32)) & 1u) {
      // Fitting a single column of the virtual list may go below the numeric width; fitting all
      // columns, or any column of the plain list, may not.
      if (!virtual_ || all) w = std::max({w, numericWidth, 30});
    }
    SetColumnWidth(c, static_cast<int>(static_cast<std::uint16_t>(w)));
  }
  // The temporary column must go before redrawing resumes, and the real columns keep the widths
  // just set.
  DeleteColumn(GetColumnCount() - 1);
  SetRedraw(true);
}

// ---- Opening editors ---------------------------------------------------------------------------

void CSetupListCtrl::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // The base call may run code that destroys this list. The handle is saved first and looked up
  // afterwards, before any member is read.
  const fw::HWND self = GetSafeHwnd();
  fw::ListCtrl::OnLButtonDown(flags, point);
  if (!fw::Wnd::FromHandle(self) || readOnly) return;
  int column = 0;
  const int item = ListSubItemHitTest(*this, point, &column);
  if (item < 0 || column >= static_cast<int>(columnKinds.size())) return;
  openEditorAt(item, column);
}

// The row's enabled number decides which of the two name lists applies.
bool CSetupListCtrl::elementOnly(int item, const QString& function) const {
  return (IsNumberEnabled(item) ? ElementOnlyFunctionsA() : ElementOnlyFunctionsB()).contains(function);
}

// Which list a cell opens is decided here, and applyCommit turns the chosen index back into text
// with its own tests on kind, row and column. A change to kinds 22 to 24 has to be made in both.
void CSetupListCtrl::openEditorAt(int item, int column) {
  const int kind = kindOf(column);
  if ((virtual_ || kind != 24) && !cellEnabled(item, column)) return;
  switch (kind) {
    case 3:
    case 7:
    case 8:
    case 13: ShowComboEditor(item, column, Choices(kind), false); break;
    case 4:
    case 5:
    case 6:
    case 20:
    case 21:
      // Label editing is switched on for the duration of the edit; OnEndLabelEdit switches it off.
      ModifyStyle(0, fw::LVS_EDITLABELS);
      ShowTextEditor(item, column);
      break;
    case 9: {
      // With linked columns the function is read from column 1, so the owner must place it there.
      // The virtual list takes the first three entries of list 10 as the power functions; the
      // plain list asks IsPowerSymbol and also wants the name to be listed.
      if (linkedColumns) {
        const QString function = GetItemText(item, 1);
        const QStringList& functions = Choices(10);
        const bool power =
            virtual_ ? functions.mid(0, 3).contains(function) : functions.contains(function) && IsPowerSymbol(function);
        if (!power) return;
      }
      ShowComboEditor(item, column, Choices(9), false);
      break;
    }
    case 10: ShowComboEditor(item, column, Choices(10), true); break;
    case 11:
      ShowComboEditor(item, column, elementOnly(item, GetItemText(item, 1)) ? Choices(12) : Choices(11), false);
      break;
    case 19:
      if (kind19Editable) ShowComboEditor(item, column, Choices(19), false);
      break;
    case 22:
      if (virtual_) return;
      if (column == 1)
        ShowComboEditor(item, column, Choices(19), false);
      else if (item == 0)
        ShowComboEditor(item, column, Choices(11), false);
      else if (item == 1)
        ShowComboEditor(item, column, Choices(12), false);
      break;
    // Column 1 holds the row's selector from list 19. In the other columns row 0 is a time span,
    // rows 2 to 5 are two date and time pairs, rows 6 and 7 are drop-downs, and row 1 opens
    // nothing.
    case 23: {
      if (virtual_) return;
      if (column == 1) {
        ShowComboEditor(item, column, Choices(19), false);
      } else if (item == 0) {
        ShowTimeEditor(item, column);
        // When no editor came up, for example on an empty cell, the focus returns to the list.
        if (!timeEditor_) SetFocus();
      } else if (item >= 2 && item <= 5) {
        // A date row and the time row below it make one moment.
        const bool dateRow = item == 2 || item == 4;
        // Row 5 is a time row, so its date comes from row 4 and its time from row 5. The picker
        // thus gets both halves although it shows one.
        const int dateItem = dateRow ? item : item - 1;
        fw::SYSTEMTIME time;
        ParseDateText(time, GetItemText(dateItem, column));
        ParseTimeText(time, GetItemText(dateItem + 1, column));
        ShowDateEditor(item, column, time, dateRow);
        if (!GetDateEditor()) SetFocus();
      } else if (item == 6) {
        ShowComboEditor(item, column, Choices(11), false);
      } else if (item == 7) {
        ShowComboEditor(item, column, Choices(12), false);
      }
      break;
    }
    case 24:
      if (virtual_) return;
      if (column == 1)
        ShowComboEditor(item, column, Choices(19), true);
      else
        ShowComboEditor(item, column, Choices(11), false);
      break;
    default: break;
  }
}

// Opens a drop-down over the cell. Once created, the box is known here by its window handle alone;
// the pointer is not kept.
void CSetupListCtrl::ShowComboEditor(int item, int column, const QStringList& choices, bool allowUnlistedHere) {
  if (!EnsureVisible(item, false)) return;
  int selection = -1;
  const int remembered = RememberedChoice(item);
  // A remembered index wins over a text search, but it is checked against the list passed in,
  // which may have become shorter.
  if (IsRememberedColumn(column) && remembered >= 0 && remembered < choices.size())
    selection = remembered;
  else
    selection = FindChoice(choices, GetItemText(item, column));
  // A text missing from the list opens nothing unless both the column's kind and the owner's
  // setting allow it; the box then starts with no selection.
  if (selection < 0 && !(allowUnlistedHere && allowUnlisted)) return;
  if (column >= GetColumnCount()) return;
  fw::RECT row, client;
  if (!ScrollCellIntoView(*this, item, column, &row, &client)) return;
  fw::RECT r;
  r.left = row.left + ColumnOffset(*this, column) + 4;
  r.right = r.left + GetColumnWidth(column) + 7;
  r.top = row.top;
  // The height of a combo box includes its opened list. A row 20 high gives 6 * 20 + 100 = 220.
  r.bottom = row.top + 6 * fw::Height(row) + 100;
  const bool colour = kindOf(column) == 7;
  CListComboBox* combo = colour ? new CListColorComboBox(this, item, column, choices, selection)
                                : new CListComboBox(this, item, column, choices, selection);
  const fw::DWORD style = fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL |
                          (colour ? fw::CBS_OWNERDRAWFIXED : 0u);
  if (!combo->Create(style, r, this, kDropDownId)) {
    // A box whose window was not created has no other owner, so it is deleted at once.
    delete combo;
    return;
  }
  // Index -1 addresses the closed field rather than the list entries, so the colour box stays as
  // high as the row.
  if (colour) combo->SetItemHeight(-1, fw::Height(row));
  combo->SetDroppedWidth(GetColumnWidth(column));
  combo->SetFocus();
  dropDown_ = combo->GetSafeHwnd();
  // OnTimer reads this flag and stops the list's timers.
  comboShown_ = true;
}

void CSetupListCtrl::ShowTextEditor(int item, int column) {
  if (!EnsureVisible(item, false) || column >= GetColumnCount()) return;
  fw::RECT row, client;
  if (!ScrollCellIntoView(*this, item, column, &row, &client)) return;
  fw::RECT r;
  r.top = row.top;
  r.bottom = row.bottom;
  r.left = row.left + ColumnOffset(*this, column) + 4;
  // The editor ends at the visible edge: from 180 with a column width of 80 it would reach 257,
  // but a client width of 250 cuts it to 250.
  r.right = std::min<int>(client.right, r.left + GetColumnWidth(column) - 3);
  // The member is cleared before the old editor is released, so code running meanwhile finds no
  // open editor.
  CListEdit* old = textEditor_;
  textEditor_ = nullptr;
  DeleteEditorLater(old);
  // The editor takes over the column's alignment, so the text does not jump when editing starts.
  const int fmt = GetColumnFormat(column) & fw::LVCFMT_JUSTIFYMASK;
  const fw::DWORD align = fmt == fw::LVCFMT_RIGHT    ? fw::ES_RIGHT
                          : fmt == fw::LVCFMT_CENTER ? fw::ES_CENTER
                                                     : fw::ES_LEFT;
  auto* editor = new CListEdit(item, column, GetItemText(item, column));
  const int kind = kindOf(column);
  if (kind == 20 || kind == 21) {
    editor->kind = 5;
    editor->lower = 0.1;
    editor->upper = 100;
  }
  // Stored before Create, so handlers that run during creation already see the editor.
  textEditor_ = editor;
  if (!editor->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_AUTOHSCROLL | align, r, this,
                      kSetupTextEditorId)) {
    textEditor_ = nullptr;
    DeleteEditorLater(editor);
    return;
  }
  // Creation can run handlers that close the edit again, hence the second test of the member.
  if (textEditor_) {
    textEditor_->SetFocus();
    // Selecting the whole text lets the first key typed replace it.
    textEditor_->SetSel(0, -1);
  }
}

namespace {
// The editor rectangle of a time or date cell: the column's place without
// scrolling; a cell outside the visible width puts the editor at the left.
fw::RECT fixedCellRect(fw::ListCtrl& list, int item, int column, int rightInset) {
  fw::RECT row;
  list.GetItemRect(item, &row, fw::LVIR_BOUNDS);
  int client = 0;
  if (QWidget* w = list.GetWidget()) client = w->width();
  int left = row.left + ColumnOffset(list, column) + 4;
  // With a visible width of 300, a cell starting at 340 puts the editor at 4. Without a widget the
  // width counts as 0, so a positive position also becomes 4.
  if (left < 0 || left > client) left = 4;
  return fw::RECT{left, row.top, left + list.GetColumnWidth(column) - rightInset, row.bottom};
}
}  // namespace

void CSetupListCtrl::ShowTimeEditor(int item, int column) {
  const QString text = GetItemText(item, column);
  if (text.isEmpty()) return;
  int h = 0, m = 0, s = 0;
  // Parts that cannot be read stay 0. "12:5:9" is shown as "00012:05:09", the fixed five-digit
  // hour form the editor is given.
  std::sscanf(text.toLatin1().constData(), "%d:%d:%d", &h, &m, &s);
  const QString shown = printf1("%05d:%02d:%02d", h, m, s);
  const fw::RECT r = fixedCellRect(*this, item, column, 3);
  if (timeEditor_) {
    CListEditTimer* old = timeEditor_;
    timeEditor_ = nullptr;
    // The old editor is told it lost the focus, so it can finish in its usual way before it is
    // released.
    old->SendMessage(fw::WM_KILLFOCUS);
    DeleteEditorLater(old);
  }
  auto* editor = new CListEditTimer(item, column, shown);
  timeEditor_ = editor;
  if (!editor->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::ES_LEFT, r, this, kSetupTextEditorId)) {
    timeEditor_ = nullptr;
    DeleteEditorLater(editor);
  }
}

void CSetupListCtrl::ShowDateEditor(int item, int column, const fw::SYSTEMTIME& time, bool dateFormat) {
  if (GetItemText(item, column).isEmpty()) return;
  const fw::RECT r = fixedCellRect(*this, item, column, 3);
  // The picker is given the message to send when it ends; WindowProc routes that message to
  // OnDateEditEnd.
  auto* picker = new CListDateTimeCtrl(this, item, column, fw::WM_DATEEDIT_END);
  const fw::DWORD style = fw::WS_CHILD | fw::WS_VISIBLE | fw::DTS_RIGHTALIGN |
                          (dateFormat ? fw::DTS_SHORTDATECENTURYFORMAT : fw::DTS_TIMEFORMAT);
  if (!picker->Create(style, r, this, kDropDownId)) {
    delete picker;
    return;
  }
  // The full moment is set in either format, so the half that is not displayed is kept in the
  // picker too.
  picker->SetTime(time);
  picker->SetFocus();
  dateEditor_ = picker->GetSafeHwnd();
}

void CSetupListCtrl::deleteTextEditors() {
  CListEdit* text = textEditor_;
  textEditor_ = nullptr;
  DeleteEditorLater(text);
  CListEditTimer* time = timeEditor_;
  timeEditor_ = nullptr;
  DeleteEditorLater(time);
}

// ---- Commits ------------------------------------------------------------------------------------

fw::LRESULT CSetupListCtrl::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // WM_LISTEDIT_END is answered without work because ending an edit is handled in OnEndLabelEdit.
  // The virtual list passes WM_DATEEDIT_END on to the base class.
  switch (message) {
    case fw::WM_LISTEDIT_COMMIT: return OnListEditCommit(lParam);
    case fw::WM_LISTEDIT_END: return 1;
    case fw::WM_DATEEDIT_END:
      if (!virtual_) return OnDateEditEnd(lParam);
      break;
    default: break;
  }
  return fw::ListCtrl::WindowProc(message, wParam, lParam);
}

// Both ends are included, and a last column below the first writes nothing.
void CSetupListCtrl::setCells(int row, int first, int last, const QString& text) {
  for (int c = first; c <= last; ++c) SetCell(row, c, text, -1);
}

// A null text means there is no choice to commit. The plain list updates its cells before the
// callback runs, so the owner reads the new values there; the virtual list changes nothing itself.
fw::LRESULT CSetupListCtrl::OnListEditCommit(fw::LPARAM lParam) {
  auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
  if (!info || !info->item.pszText) return 1;
  if (!virtual_) applyCommit(info->item.iItem, info->item.iSubItem, static_cast<int>(info->item.lParam));
  notify(fw::WM_LISTEDIT_COMMIT, 0, reinterpret_cast<fw::LPARAM>(&info->item));
  return 1;
}

// Here s is the chosen index, looked up again in the list for the column's kind. SetCell is
// virtual and does the writing.
void CSetupListCtrl::applyCommit(int r, int c, int s) {
  const int kind = kindOf(c);
  switch (kind) {
    case 3:
    case 7:
    case 8:
    case 9:
    case 13: SetCell(r, c, choice(kind, s), -1); break;
    case 11: SetCell(r, c, choice(11, s), -1); break;
    case 19:
      if (kind19Editable) SetCell(r, c, choice(19, s), -1);
      break;
    case 10: {
      const QString function = choice(10, s);
      SetCell(r, c, function, IsRememberedColumn(c) ? s : -1);
      // The dependent cells sit at fixed distances: for a function in column 1 they are columns 3
      // and 4. A power function sets column 4 to the second entry of list 14. Any other function
      // sets column 3 to the second entry of list 9 and column 4 to the first of list 14.
      if (linkedColumns) {
        if (IsPowerSymbol(function)) {
          SetCell(r, c + 3, choice(14, 1), -1);
        } else {
          SetCell(r, c + 2, choice(9, 1), -1);
          SetCell(r, c + 3, choice(14, 0), -1);
        }
        // A function of single elements cannot stay on the sum of elements.
        if (elementOnly(r, function)) {
          const auto k = std::find(columnKinds.begin(), columnKinds.end(), 11);
          if (k != columnKinds.end()) {
            const int column = static_cast<int>(k - columnKinds.begin());
            // Any text containing "SIGM" counts as a sum and is replaced by the first entry of
            // list 11.
            if (GetItemText(r, column).contains(QStringLiteral("SIGM"))) SetCell(r, column, choice(11, 0), -1);
          }
        }
      }
      break;
    }
    case 22:
      if (c == 1)
        SetCell(r, c, choice(19, s), -1);
      else if (r == 0)
        SetCell(r, c, choice(11, s), -1);
      else if (r == 1)
        SetCell(r, c, choice(12, s), -1);
      break;
    case 23:
      if (c == 1) {
        // The four date and time rows share one selector, so a choice made in row 3 is written to
        // rows 2, 3, 4 and 5.
        if (r >= 2 && r <= 5) {
          for (int row = 2; row <= 5; ++row) SetCell(row, 1, choice(19, s), -1);
        } else {
          SetCell(r, c, choice(19, s), -1);
        }
      } else if (r == 6 || r == 7) {
        const QString text = choice(r == 6 ? 11 : 12, s);
        // With "All" selected the value goes to every value column: an allColumnsCount of 6 fills
        // columns 2 to 7, whichever of them was edited.
        if (GetItemText(r, 1) == kAll)
          setCells(r, 2, allColumnsCount + 1, text);
        else
          SetCell(r, c, text, -1);
      }
      break;
    case 24:
      if (c == 1) {
        SetCell(r, 1, choice(19, s), -1);
        // The same index is used in lists 19 and 11, so their entries must correspond in order.
        // Where list 11 is shorter, the cells become empty.
        setCells(r, 2, allColumnsCount + 1, choice(11, s));
      } else {
        SetCell(r, c, choice(11, s), -1);
      }
      break;
    default: break;
  }
}

// In this message the item's lParam points to a SYSTEMTIME, unlike the drop-down commit, where it
// is an index.
fw::LRESULT CSetupListCtrl::OnDateEditEnd(fw::LPARAM lParam) {
  auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
  if (!info || !info->item.lParam) return 1;
  const auto* time = reinterpret_cast<const fw::SYSTEMTIME*>(info->item.lParam);
  const int r = info->item.iItem;
  const int c = info->item.iSubItem;
  if (kindOf(c) != 23 || c <= 1 || r < 2 || r > 5) return 1;
  // The cell's present text decides the format: a slash marks a date, anything else a time. Hour
  // 9, minute 5, second 3 become "9:05:03".
  const QString text = GetItemText(r, c).contains(QLatin1Char('/'))
                           ? printf1("%d/%02d/%02d", time->wYear, time->wMonth, time->wDay)
                           : printf1("%d:%02d:%02d", time->wHour, time->wMinute, time->wSecond);
  if (GetItemText(r, 1) == kAll)
    setCells(r, 2, allColumnsCount + 1, text);
  else
    SetCell(r, c, text, -1);
  return 1;
}

// A null text leaves the cells as they were, but the style, the editors and the owner's notice are
// still dealt with.
void CSetupListCtrl::OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result) {
  auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(header);
  const int r = info->item.iItem;
  const int c = info->item.iSubItem;
  const int kind = kindOf(c);
  if (info->item.pszText) {
    const QString typed = *info->item.pszText;
    QString text = FormatValueByWidth(typed, true, fw::atof(typed), 11);
    // A time span is not a single number, so it is stored as typed instead of being formatted as a
    // value.
    if (!virtual_ && kind == 23 && timeEditor_) text = typed;
    if (kind == 10 && IsRememberedColumn(c)) remembered_[r] = -1;
    SetItemText(r, c, text);
    // The pair of columns 4 and 5 keeps the larger value in column 4.
    if (kind == 4 && number(r, c + 1) > number(r, c)) {
      // Typing 10 beside a 20 stores 20 and 10. Both texts are read before either is written, and
      // the partner must be the next column.
      const QString a = GetItemText(r, c), b = GetItemText(r, c + 1);
      SetItemText(r, c, b);
      SetItemText(r, c + 1, a);
    } else if (kind == 5 && c > 0 && number(r, c) > number(r, c - 1)) {
      const QString a = GetItemText(r, c), b = GetItemText(r, c - 1);
      SetItemText(r, c, b);
      SetItemText(r, c - 1, a);
    }
  }
  // The owner is told last, when the values are final and the editor members are already null.
  ModifyStyle(fw::LVS_EDITLABELS, 0);
  deleteTextEditors();
  notify(fw::WM_LISTEDIT_END, 0, 0);
  *result = 0;
}

// ---- Clicks, checks, drawing -------------------------------------------------------------------

void CSetupListCtrl::OnClick(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* nm = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  *result = 0;
  // A click beside the rows carries a negative item and has nothing to report.
  if (nm->iItem < 0) return;
  *result = (RowBits(nm->iItem) & 1u) == 0 ? 1 : 0;
  if (kindOf(nm->iSubItem) == 1 && callback) {
    Invalidate(false);
    // The virtual list passes 0 in place of the row, so its owner cannot take the row from this
    // message.
    notify(fw::WM_LIST_ITEMCLICK, virtual_ ? 0 : static_cast<fw::WPARAM>(nm->iItem), 0);
  }
}

// Result 1 marks double and right clicks as handled.
void CSetupListCtrl::OnSwallowClick(fw::NMHDR*, fw::LRESULT* result) { *result = 1; }

void CSetupListCtrl::OnItemChanging(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  *result = 0;
  // Checked and unchecked are different state images, so a difference in those bits means the box
  // is changing. Selection and focus changes are let through, and result 1 refuses the change.
  const bool checkChange = ((nm->uNewState ^ nm->uOldState) & fw::LVIS_STATEIMAGEMASK) != 0;
  if (checkChange && kindOf(nm->iSubItem) == 1 && !cellEnabled(nm->iItem, nm->iSubItem)) *result = 1;
}

void CSetupListCtrl::OnColumnClick(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  *result = 0;
  if (nm->iSubItem != 0 || kindOf(0) != 1) return;
  if (virtual_) {
    // Only the check-box part at the left edge of the title.
    QWidget* w = GetWidget();
    // The pointer position is asked for here because the notification carries the column but no
    // point.
    if (!w || w->mapFromGlobal(QCursor::pos()).x() > 20) return;
  }
  if (callback) {
    Invalidate(false);
    notify(fw::WM_LIST_HEADERCLICK, 0, 0);
  }
}

void CSetupListCtrl::OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result) {
  auto* cd = reinterpret_cast<fw::NMLVCUSTOMDRAW*>(header);
  const fw::DWORD stage = cd->nmcd.dwDrawStage;
  // The item and subitem requests have the same value in the Windows API, so one answer serves
  // both stages and leads to a call per cell.
  if (stage == fw::CDDS_PREPAINT || stage == fw::CDDS_ITEMPREPAINT) {
    *result = fw::CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  *result = fw::CDRF_DODEFAULT;
  if (stage != (fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM)) return;
  const int item = static_cast<int>(cd->nmcd.dwItemSpec);
  const int column = cd->iSubItem;
  const int kind = kindOf(column);
  // The cell text is the colour as a decimal COLORREF, whose low byte is red: "255" paints pure
  // red. The swatch is inset by 2, and default drawing is skipped so that the digits do not
  // appear.
  if (kind == 7) {
    const fw::RECT& cell = cd->nmcd.rc;
    const fw::RECT r{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
    const auto colour = static_cast<fw::COLORREF>(GetItemText(item, column).toLongLong());
    cd->nmcd.dc->FillSolidRect(cell, backColor);
    cd->nmcd.dc->FillSolidRect(r, colour);
    fw::Brush black(fw::RGB(0, 0, 0));
    cd->nmcd.dc->FrameRect(r, &black);
    *result = fw::CDRF_SKIPDEFAULT;
    return;
  }
  if (virtual_) {
    cd->clrText = textColor;
    cd->clrTextBk = backColor;
  } else if (kind == 24) {
    cd->clrText = textColor;
    cd->clrTextBk = cellEnabled(item, column) ? backColor : kKind24Disabled;
  } else {
    // A clear enable bit greys the text and leaves the background alone, unlike kind 24 above.
    cd->clrText = cellEnabled(item, column) ? textColor : fw::GetSysColor(fw::COLOR_GRAYTEXT);
    cd->clrTextBk = backColor;
  }
}

bool CSetupListCtrl::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  // A double click on a title divider fits that one column by this class's rules; returning true
  // keeps the base class from handling it as well.
  if (header && header->code == fw::HDN_DIVIDERDBLCLICK && header->hwndFrom == GetSafeHwnd()) {
    AdjustColumnWidth(reinterpret_cast<fw::NMHEADER*>(lParam)->iItem);
    if (result) *result = 0;
    return true;
  }
  return fw::ListCtrl::OnNotify(wParam, lParam, result);
}

// ---- Scrolling and timers ----------------------------------------------------------------------

void CSetupListCtrl::OnTimer(fw::UINT_PTR id) {
  // The virtual list stops its own timer and passes none to the base class.
  if (virtual_) {
    if (id == kListTimer) KillTimer(id);
    return;
  }
  // Once a drop-down has been shown, a timer that fires is stopped instead of reaching the base
  // class.
  if (comboShown_) {
    KillTimer(id);
    return;
  }
  fw::ListCtrl::OnTimer(id);
}

// ---- CVirtualListCtrl ---------------------------------------------------------------------------

CVirtualListCtrl::CVirtualListCtrl() : CSetupListCtrl(true) { rememberingMode = -1; }

// Masks come from the owner's vector instead of item data. A row outside it reads as 0, so none of
// its cells can be edited.
fw::DWORD CVirtualListCtrl::RowBits(int item) const {
  if (itemEnable.empty() || item < 0 || item >= static_cast<int>(itemEnable.size())) return 0;
  return itemEnable[static_cast<size_t>(item)];
}

// The given index is dropped, so a reopened drop-down finds its selection by the cell's text.
void CVirtualListCtrl::SetCell(int item, int column, const QString& text, int) {
  if (IsRememberedColumn(column)) remembered_[item] = -1;
  SetItemText(item, column, text);
}

void CVirtualListCtrl::SetFontSize(int height) {
  fw::LOGFONT lf;
  // Starting from the current font, or the stock one at first, keeps the typeface and style while
  // the size changes.
  if (font_)
    font_->GetLogFont(&lf);
  else if (fw::Font* stock = fw::GetStockFont(fw::DEFAULT_GUI_FONT))
    stock->GetLogFont(&lf);
  // A negative height asks for the character height without internal leading: 14 is stored as -14.
  lf.lfHeight = -height;
  auto font = std::make_unique<fw::Font>();
  font->CreateFontIndirect(lf);
  SetFont(font.get(), true);
  // The old font is released only after the window uses the new one, so the list does not hold a
  // deleted font.
  font_ = std::move(font);
}
