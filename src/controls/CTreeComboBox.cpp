/*
 * In-place editors for a tree cell: a drop-down list, a variant with entries several lines high,
 * and a combo box with a typed number. The list editor ends when it loses the focus, so its keys
 * and the closing of its list just hand the focus to the tree. The typed editor brings keys,
 * choices and focus loss together in end(). Both send their result at most once, guarded by a
 * flag, then post WM_CLOSE to themselves and are deleted when their window is gone.
 */
#include "controls/CTreeComboBox.h"

#include <QFontMetrics>
#include <QLocale>

#include "controls/TreeEditorEnd.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

// ---- CTreeComboBox ------------------------------------------------------------------

CTreeComboBox::CTreeComboBox(fw::Wnd* tree, fw::UINT messageBase, fw::HTREEITEM item, int column,
                             const QStringList& choices, int index)
    : tree_(tree ? tree->GetSafeHwnd() : 0),
      messageBase_(messageBase),
      item_(item),
      column_(column),
      choices_(choices),
      index_(index) {
  MapReflectCommand(fw::CBN_CLOSEUP, &CTreeComboBox::OnCloseUp);
}

// The tree is kept as a handle and looked up again here; a null result skips the repaint.
CTreeComboBox::~CTreeComboBox() {
  // The cell under the editor is drawn again.
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->Invalidate(true);
}

int CTreeComboBox::OnCreate() {
  // The entries must be in the list before an index can be selected. The focus comes last, because
  // losing it is what ends the editor.
  for (const QString& c : choices_) AddString(c);
  SetCurSel(index_);
  SetFocus();
  return 0;
}

void CTreeComboBox::focusTree() {
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->SetFocus();
}

bool CTreeComboBox::PreTranslateMessage(fw::MSG* msg) {
  if (msg->message == fw::WM_KEYDOWN && (msg->wParam == fw::VK_RETURN || msg->wParam == fw::VK_ESCAPE)) {
    if (GetDroppedState()) ShowDropDown(false);
    // The keys are passed on as characters 13 and 27, so that OnChar alone sets the two outcome
    // flags.
    OnChar(msg->wParam == fw::VK_RETURN ? 13 : 27, 1, 0);
    return true;
  }
  return fw::ComboBox::PreTranslateMessage(msg);
}

void CTreeComboBox::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 9 || ch == 13 || ch == 27) {
    // The flag is set before the focus moves, because OnKillFocus runs during that move and reads
    // it. Tab counts as Enter here.
    if (ch == 27) cancelled_ = true;
    else continue_ = true;
    focusTree();
    return;
  }
  fw::ComboBox::OnChar(ch, repeat, flags);
}

// Closing the list ends the edit even when the selection did not change; OnKillFocus then sends
// the current index.
void CTreeComboBox::OnCloseUp() { focusTree(); }

void CTreeComboBox::OnKillFocus(fw::Wnd* newWnd) {
  fw::ComboBox::OnKillFocus(newWnd);
  if (sent_) return;
  // Set before sending, so that a further focus change during the send finds the work done.
  sent_ = true;
  fw::Wnd* tree = fw::Wnd::FromHandle(tree_);
  if (!cancelled_) {
    fw::NMTVDISPINFO info = TreeEndRecord(tree, GetDlgCtrlID(), item_);
    info.item.lParam = GetCurSel();
    SendTreeEnd(tree, messageBase_, continue_, static_cast<fw::WPARAM>(column_), info);
  }
  // Posted rather than closed directly, so the window outlives this handler.
  PostMessage(fw::WM_CLOSE);
}

// The editor owns itself: it must be created with new, and no pointer to it may be used after its
// window is destroyed.
void CTreeComboBox::PostNcDestroy() { delete this; }

// ---- CTreeComboBoxMulti -------------------------------------------------------------

int CTreeComboBoxMulti::OnCreate() {
  const QFontMetrics fm(GetWidget() ? GetWidget()->font() : fw::GetStockFont(fw::DEFAULT_GUI_FONT)->qfont());
  const QString sample = QString::fromUtf16(kSampleText);
  sampleWidth_ = fm.horizontalAdvance(sample);
  sampleHeight_ = fm.height();
  // Index -1 means the selection field, which stays one line high while the list entries take
  // several.
  SetItemHeight(-1, sampleHeight_);
  return CTreeComboBox::OnCreate();
}

void CTreeComboBoxMulti::MeasureItem(fw::MEASUREITEMSTRUCT* item) {
  // A request that comes before OnCreate has measured finds 0 here and uses the stock font
  // instead.
  if (sampleHeight_ == 0) {
    const QFontMetrics fm(fw::GetStockFont(fw::DEFAULT_GUI_FONT)->qfont());
    sampleHeight_ = fm.height();
  }
  // A line height of 16 with 3 lines per entry gives 48.
  item->itemHeight = static_cast<fw::UINT>(sampleHeight_ * linesPerEntry_);
}

void CTreeComboBoxMulti::DrawItem(fw::DRAWITEMSTRUCT* item) {
  // An item number of -1 means there is no entry to draw, as in an empty list.
  if (static_cast<int>(item->itemID) == -1 || !item->pDC) return;
  fw::DC& dc = *item->pDC;
  // A Japanese user interface sets its lines further apart.
  const int k = QLocale::system().language() == QLocale::Japanese ? 2 : 1;
  fw::RECT text = item->rcItem;
  text.left += 3;
  text.top += k * 2;
  const bool selected = (item->itemState & fw::ODS_SELECTED) != 0;
  dc.FillSolidRect(item->rcItem, fw::GetSysColor(selected ? fw::COLOR_HIGHLIGHT : fw::COLOR_WINDOW));
  dc.SetTextColor(fw::GetSysColor(selected ? fw::COLOR_HIGHLIGHTTEXT : fw::COLOR_WINDOWTEXT));
  dc.SetBkMode(fw::TRANSPARENT);
  const int index = static_cast<int>(item->itemID);
  // An entry beyond the given choices takes its text from the list itself.
  const QString entry = index < choices_.size() ? choices_[index] : GetLBText(index);
  dc.DrawText(entry, &text, fw::DT_LEFT | fw::DT_WORDBREAK | fw::DT_VCENTER | fw::DT_NOPREFIX);
  if (item->itemState & fw::ODS_FOCUS) {
    fw::Brush frame(fw::RGB(0, 0, 0));
    dc.FrameRect(item->rcItem, &frame);
  }
}

// ---- CEditComboBox ------------------------------------------------------------------

void CEditComboBox::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 9 || ch == 13) {
    combo_->continue_ = true;
    combo_->end(true);
    return;
  }
  if (ch == 27) {
    combo_->cancelled_ = true;
    combo_->end(false);
    return;
  }
  // A refused character never reaches the edit and does not count as a change.
  if (!combo_->acceptsChar(ch)) return;
  combo_->userChanged_ = true;
  fw::Edit::OnChar(ch, repeat, flags);
}

void CEditComboBox::OnKillFocus(fw::Wnd* newWnd) {
  fw::Edit::OnKillFocus(newWnd);
  // The focus may pass between the edit and its combo box without ending the editor; going
  // anywhere else commits, unless it was cancelled.
  if (newWnd != combo_ && newWnd != this) combo_->end(!combo_->cancelled_);
}

// ---- CTreeComboBoxEdit ----------------------------------------------------------------

CTreeComboBoxEdit::CTreeComboBoxEdit(fw::Wnd* tree, fw::UINT messageBase, fw::HTREEITEM item, int column,
                                     const QStringList& choices, int index, bool minusAllowed)
    : tree_(tree ? tree->GetSafeHwnd() : 0),
      messageBase_(messageBase),
      item_(item),
      column_(column),
      choices_(choices),
      index_(index),
      edit_(this),
      minusAllowed_(minusAllowed) {
  MapReflectCommand(fw::CBN_SELCHANGE, &CTreeComboBoxEdit::OnSelChange);
}

CTreeComboBoxEdit::~CTreeComboBoxEdit() {
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->Invalidate(true);
}

int CTreeComboBoxEdit::OnCreate() {
  // The edit must be attached first, as the focus and selection calls below go through it.
  SubclassEdit(&edit_);
  for (const QString& c : choices_) AddString(c);
  SetCurSel(index_);
  edit_.SetFocus();
  // With the whole text selected, the first typed character replaces it.
  edit_.SetSel(0, -1);
  return 0;
}

bool CTreeComboBoxEdit::PreTranslateMessage(fw::MSG* msg) {
  const std::optional<bool> used = HandleTreeEditorKey(
      msg,
      [this] {
        continue_ = true;
        end(true);
      },
      [this] {
        cancelled_ = true;
        end(false);
      });
  // An empty result means the key was not handled, and the base class gets it.
  return used ? *used : fw::ComboBox::PreTranslateMessage(msg);
}

bool CTreeComboBoxEdit::acceptsChar(fw::UINT ch) const {
  if (ch == 8) return true;
  if (ch >= '0' && ch <= '9') return true;
  if (ch != '.' && ch != '-') return false;
  if (ch == '-' && !minusAllowed_) return false;
  int start = 0, endSel = 0;
  edit_.GetSel(start, endSel);
  const QString text = edit_.GetWindowText();
  // When the whole text is selected, typing replaces it, so its old point or minus does not count:
  // in "-1.5" a second point is refused, but with the full text selected it is accepted.
  const bool wholeSelected = start == 0 && endSel >= text.size() && !text.isEmpty();
  // One point and one minus, the minus only at the start.
  if (text.contains(QChar(ch)) && !wholeSelected) return false;
  if (ch == '-' && start != 0) return false;
  return true;
}

void CTreeComboBoxEdit::OnSelChange() {
  userChanged_ = true;
  // Choosing from the drop-down commits at once.
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->SetFocus();
  // The focus change above has usually ended the editor through OnKillFocus; this call covers the
  // case where no focus was lost, such as a missing tree.
  if (!ended_) end(true);
}

void CTreeComboBoxEdit::OnKillFocus(fw::Wnd* newWnd) {
  fw::ComboBox::OnKillFocus(newWnd);
  if (newWnd != this && newWnd != &edit_) end(!cancelled_);
}

void CTreeComboBoxEdit::end(bool commit) {
  if (ended_) return;
  // Set first, because giving the focus to the tree below runs OnKillFocus, which calls this
  // method again.
  ended_ = true;
  fw::Wnd* tree = fw::Wnd::FromHandle(tree_);
  const QString text = edit_.GetWidget() ? edit_.GetWindowText() : GetWindowText();
  // A cancelled edit is still reported, but with neither item nor text.
  fw::NMTVDISPINFO info = TreeEndRecord(tree, GetDlgCtrlID(), commit ? item_ : nullptr, commit ? &text : nullptr);
  // The index is -1 unless the user typed or chose something.
  if (commit) info.item.lParam = userChanged_ ? GetCurSel() : -1;
  // The focus goes back to the tree only if the edit still has it; a window the user has moved to
  // keeps it.
  if (tree && fw::Wnd::GetFocus() == &edit_) tree->SetFocus();
  SendTreeEnd(tree, messageBase_, continue_ && !cancelled_, static_cast<fw::WPARAM>(column_), info);
  if (GetWidget()) {
    // Hidden at once, since the posted close is handled later.
    ShowWindow(fw::SW_HIDE);
    PostMessage(fw::WM_CLOSE);
  }
}

void CTreeComboBoxEdit::OnDestroy() {
  // Closing before an end sends nothing.
  ended_ = true;
  // The flag is set before this call, so a focus loss while the window goes down cannot send a
  // result.
  fw::ComboBox::OnDestroy();
}

void CTreeComboBoxEdit::PostNcDestroy() { delete this; }
