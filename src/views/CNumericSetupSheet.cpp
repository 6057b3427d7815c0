/*
 * Joins two pages in one property sheet and adds a start position field that belongs to the sheet
 * itself, placed left of OK. At opening the pages are activated in turn, then the extra controls
 * are created and any size reduction requested earlier is carried out. Later, tab changes show or
 * hide those controls, and edits in the field are passed on to the item page. The pages share the
 * sheet's link_, whose analyze flag also selects the record and so must be set before the sheet
 * opens.
 */
#include "views/CNumericSetupSheet.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/TabCtrl.h"

namespace {

// An empty language text leaves the existing caption in place, and a control that does not exist
// is skipped.
void setTextIfAny(fw::Wnd* wnd, const QString& text) {
  if (wnd && !text.isEmpty()) wnd->SetWindowText(text);
}

}  // namespace

// The detail page gets a pointer to link_, so a later SetAnalyze reaches it too. The view is kept
// as a handle and looked up again at Apply. The order of the AddPage calls fixes the indexes 0 and
// 1 that the tab texts and activePage_ rely on.
CNumericSetupSheet::CNumericSetupSheet(fw::Wnd* view, int startPage)
    : fw::PropertySheet(CAppInterface::AppText(kCaptionTextId), view, startPage),
      view_(view ? view->GetSafeHwnd() : 0),
      detail_(&link_),
      activePage_(startPage) {
  AddPage(&detail_);
  AddPage(&items_);
}

NumericViewSetting* CNumericSetupSheet::Record() const {
  CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) return nullptr;
  return link_.analyze ? &cfg->AnalyzeViews.Numeric : &cfg->MeasureViews.Numeric;
}

// The counts ascend, so the last one that fits is the largest: a limit of 100 gives 48, and 11
// gives 0.
int CNumericSetupSheet::LargestItemCount(int limit) {
  int largest = 0;
  for (int count : {12, 24, 48, 200, 900})
    if (count <= limit) largest = count;
  return largest;
}

QString CNumericSetupSheet::StartPositionText() const {
  return startEdit_.GetWidget() ? startEdit_.GetWindowText() : startText_;
}

void CNumericSetupSheet::SetStartPositionText(const QString& text) {
  startText_ = text;
  if (startEdit_.GetWidget()) startEdit_.SetWindowText(text);
}

bool CNumericSetupSheet::BuildPropPageArray() { return GetPage(0) && fw::PropertySheet::BuildPropPageArray(); }

void CNumericSetupSheet::setLanguageTexts() {
  setTextIfAny(GetDlgItem(fw::IDOK), GetLangText(16, 912));
  setTextIfAny(GetDlgItem(fw::IDCANCEL), GetLangText(16, 913));
  setTextIfAny(GetDlgItem(fw::ID_APPLY_NOW), GetLangText(16, 914));
  const QString caption = GetLangText(4, 573);
  if (!caption.isEmpty()) SetTitle(caption);
  if (fw::TabCtrl* tab = GetTabControl()) {
    const QString detail = GetLangText(4, 574), items = GetLangText(4, 595);
    if (!detail.isEmpty()) tab->SetItemText(0, detail);
    if (!items.isEmpty() && tab->GetItemCount() > 1) tab->SetItemText(1, items);
  }
}

// Gives a window and its children the sheet font, scaling each child's
// rectangle by the change of the average character width and line height.
void CNumericSetupSheet::applySheetFont(fw::Wnd* wnd) {
  QWidget* self = wnd ? wnd->GetWidget() : nullptr;
  if (!self) return;
  // The old metrics must be taken before setFont below, or both sets would describe the new font
  // and nothing would be scaled. The lower bound of 1 keeps the later divisions from dividing by
  // zero.
  const QFontMetrics before(self->font());
  const QFontMetrics after(GetSheetFont());
  const int oldW = std::max(1, before.averageCharWidth()), newW = std::max(1, after.averageCharWidth());
  const int oldH = std::max(1, before.height() + before.leading()),
            newH = std::max(1, after.height() + after.leading());
  self->setFont(GetSheetFont());
  if (oldW == newW && oldH == newH) return;
  for (QWidget* child : self->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    fw::Wnd* c = fw::Wnd::FromWidget(child);
    if (!c) continue;
    child->setFont(GetSheetFont());
    const QRect r = child->geometry();
    // Multiplying before dividing keeps the precision: with widths 6 and 7, x = 63 becomes 73,
    // while 7 / 6 taken first would leave it at 63.
    c->MoveWindow(r.x() * newW / oldW, r.y() * newH / oldH, r.width() * newW / oldW, r.height() * newH / oldH);
  }
}

bool CNumericSetupSheet::OnInitDialog() {
  fw::PropertySheet::OnInitDialog();
  applySheetFont(this);
  // The loop below changes the active page, so the index is saved here and restored afterwards.
  const int remembered = GetActiveIndex();
  setLanguageTexts();

  // Every page is built (and loaded from the record) before it is seen.
  for (int i = 0; i < GetPageCount(); ++i) {
    SetActivePage(i);
    applySheetFont(GetPage(i));
  }
  SetActivePage(remembered);
  activePage_ = GetActiveIndex();
  setLanguageTexts();

  // Cleared after the pages have been activated, so a flag raised while they load does not count
  // as a user's change.
  if (NumericViewSetting* s = Record()) s->ChangeFlags = 0;
  detail_.RefreshFontText();

  fw::RECT ok{};
  if (fw::Wnd* button = GetDlgItem(fw::IDOK)) {
    const QRect g = button->GetWidget()->geometry();
    // QRect's right() and bottom() are the last pixels inside, while the RECT edges lie one past
    // them: x 100 with width 75 gives right() 174 and an edge of 175.
    ok = fw::RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
  }
  const int L = ok.left, T = ok.top;
  const CConfigData* cfg = AppServices::Get().Config();
  const int largest = LargestItemCount(cfg ? cfg->GetMaxNumericItems() : 0);
  // The three controls are laid out leftwards from OK with gaps of 3 pixels. With OK at x = 300
  // the range covers 246-297, the edit 173-243 and the label 93-170.
  rangeLabel_.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{L - 54, T + 4, L - 3, T + 17}, this, kRangeLabelId,
                     QStringLiteral("(1 - %1)").arg(largest));
  startEdit_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::WS_TABSTOP | fw::ES_NUMBER,
                    fw::RECT{L - 127, T, L - 57, T + 21}, this, kStartEditId, startText_);
  QString label = GetLangText(4, 605);
  if (label.isEmpty()) label = QStringLiteral("Start Position");
  startLabel_.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{L - 207, T + 4, L - 130, T + 17}, this, kStartLabelId,
                     label);
  // These controls were created after applySheetFont ran, so they need the font set separately.
  for (fw::Wnd* w :
       {static_cast<fw::Wnd*>(&rangeLabel_), static_cast<fw::Wnd*>(&startEdit_), static_cast<fw::Wnd*>(&startLabel_)})
    if (QWidget* widget = w->GetWidget()) widget->setFont(GetSheetFont());

  // Must follow the creation of the edit, because ShrinkToContent merely keeps the requested
  // amounts until that exists.
  UpdateStartPositionControls();
  // Set last, so that a change notification from creating the edit does not mark the item page as
  // modified.
  initialized_ = true;
  return true;
}

void CNumericSetupSheet::UpdateStartPositionControls() {
  const int show = activePage_ != 0 ? fw::SW_SHOW : fw::SW_HIDE;
  for (fw::Wnd* w :
       {static_cast<fw::Wnd*>(&rangeLabel_), static_cast<fw::Wnd*>(&startEdit_), static_cast<fw::Wnd*>(&startLabel_)})
    if (w->GetWidget()) w->ShowWindow(show);
  // Copied first and cleared after the call, because ShrinkToContent writes its arguments into
  // these same two members.
  const int dx = pendingDx_, dy = pendingDy_;
  ShrinkToContent(dx, dy);
  pendingDx_ = pendingDy_ = 0;
}

// Takes the same amounts off the sheet, the tab control and the pages, then moves the bottom row
// by them so that it keeps its place relative to the sheet's lower right corner. A negative amount
// counts as 0.
void CNumericSetupSheet::ShrinkToContent(int dx, int dy) {
  // The page area keeps room for the detail page and 30 pixels more.
  fw::Wnd* reference = detail_.GetWidget() ? static_cast<fw::Wnd*>(&detail_) : &items_;
  if (QWidget* page = reference->GetWidget()) {
    const int bottom = page->geometry().bottom() + 1;
    // Limits the reduction: with a bottom of 400, a limit of 330 and dy = 100, the page would end
    // at 300, so dy becomes 70. For a page already above the limit dy turns negative and the
    // height stays.
    if (bottom - dy < link_.detailLimit.bottom) dy = bottom - link_.detailLimit.bottom;
  }
  pendingDx_ = dx;
  pendingDy_ = dy;
  QWidget* self = GetWidget();
  if (!startEdit_.GetWidget() || !self) return;
  if (dx <= 0 && dy <= 0) return;
  const int sx = std::max(dx, 0), sy = std::max(dy, 0);

  int width = self->width() - sx;
  int height = self->height() - sy;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    height = std::min(height, screen->availableGeometry().height());
  self->setFixedSize(width, height);

  // Changes the size and keeps the position, for the tab control and pages; the row below is moved
  // and keeps its size. With sx = 20 and sy = 30, a button at (300, 400) goes to (280, 370).
  const auto shrink = [sx, sy](fw::Wnd* w) {
    if (QWidget* widget = w ? w->GetWidget() : nullptr) {
      const QRect g = widget->geometry();
      w->MoveWindow(g.x(), g.y(), g.width() - sx, g.height() - sy);
    }
  };
  shrink(GetTabControl());
  shrink(&detail_);
  shrink(&items_);
  for (int id : {fw::IDOK, fw::IDCANCEL, fw::ID_APPLY_NOW, kRangeLabelId, kStartEditId, kStartLabelId}) {
    fw::Wnd* w = GetDlgItem(id);
    if (id == kRangeLabelId) w = &rangeLabel_;
    if (id == kStartEditId) w = &startEdit_;
    if (id == kStartLabelId) w = &startLabel_;
    if (QWidget* widget = w ? w->GetWidget() : nullptr) {
      const QRect g = widget->geometry();
      w->MoveWindow(g.x() - sx, g.y() - sy, g.width(), g.height());
    }
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    self->move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
  // Comes last because the item page has to arrange its controls within the size it was given
  // above.
  items_.Relayout();
}

bool CNumericSetupSheet::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam), code = fw::HIWORD(wParam);
  // The edit is a child of the sheet, not of the item page, so the sheet itself has to mark that
  // page as modified.
  if (id == kStartEditId && code == fw::EN_CHANGE) {
    if (initialized_) {
      items_.SetItemsModified();
      items_.SetModified(true);
    }
    return true;
  }
  // Returning true keeps the click from the base class, so ApplyNow is not followed by the base
  // handling of the same command.
  if (id == fw::ID_APPLY_NOW && code == fw::BN_CLICKED) {
    ApplyNow();
    // The view takes the record only when both pages stored their part.
    if (detail_.IsApplied() && items_.IsApplied())
      if (fw::Wnd* view = FromHandle(view_)) view->PostMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
    return true;
  }
  return fw::PropertySheet::OnCommand(wParam, lParam);
}

// The new index is taken from the tab control before the start position controls are updated, as
// their visibility depends on activePage_. The notification still goes on to the base class.
bool CNumericSetupSheet::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(fw::IDC_SHEET_TAB) && header->code == fw::TCN_SELCHANGE) {
    if (fw::TabCtrl* tab = GetTabControl()) activePage_ = tab->GetCurSel();
    UpdateStartPositionControls();
  }
  return fw::PropertySheet::OnNotify(wParam, lParam, result);
}
