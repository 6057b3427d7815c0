#include "controls/CListCtrlDemo.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "base/LangText.h"
#include "controls/ControlContext.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/Images.h"
#include "framework/ui/ThemedDraw.h"

// ---- CDemoButton ------------------------------------------------------------------

void CDemoButton::SetCaption(const QString& text, int alignment, bool redraw) {
  caption_ = text;
  alignment_ = alignment;
  if (redraw) Invalidate(true);
}

QImage CDemoButton::ShownIcon(QSize* drawnSize) const {
  const QImage icon = icon_.isNull() ? fw::LoadIconImage(kFallbackIcon) : icon_;
  int w = icon.width(), h = icon.height();
  if (w < 1 || w > 48) w = 48;
  if (h < 1 || h > 48) h = 48;
  if (drawnSize) *drawnSize = QSize(w, h);
  return icon;
}

void CDemoButton::DrawItem(fw::DRAWITEMSTRUCT* item) {
  fw::DC* dc = item->pDC;
  fw::RECT r = item->rcItem;
  if (item->itemState & fw::ODS_FOCUS) {
    fw::Brush black(fw::RGB(0, 0, 0));
    dc->FrameRect(r, &black);
    fw::InflateRect(r, -1, -1);
  }
  dc->FillSolidRect(0, 0, fw::Width(r), fw::Height(r), fw::GetSysColor(fw::COLOR_BTNFACE));
  const bool disabled = item->itemState & fw::ODS_DISABLED;
  const bool pressed = item->itemState & fw::ODS_SELECTED;
  const bool focused = (item->itemState & fw::ODS_FOCUS) || (GetButtonStyle() & 0xF) == fw::BS_DEFPUSHBUTTON;
  fw::RECT client;
  GetClientRect(&client);
  if (fw::HTHEME theme = fw::OpenThemeData(this, QStringLiteral("BUTTON"))) {
    const int state = disabled ? fw::PBS_DISABLED : pressed ? fw::PBS_PRESSED : focused ? fw::PBS_DEFAULTED : fw::PBS_NORMAL;
    fw::DrawThemeBackground(theme, dc, fw::BP_PUSHBUTTON, state, client);
    fw::CloseThemeData(theme);
  } else {
    fw::UINT state = fw::DFCS_BUTTONPUSH;
    if (pressed) state |= fw::DFCS_PUSHED;
    if (disabled) state |= fw::DFCS_INACTIVE;
    if (focused) state |= fw::DFCS_HOT;
    fw::DrawFrameControl(dc, &client, fw::DFC_BUTTON, state);
  }
  QSize size;
  const QImage icon = ShownIcon(&size);
  const fw::RECT& ir = item->rcItem;
  if (!icon.isNull())
    dc->DrawImage(10, ir.top + (fw::Height(ir) - size.height()) / 2,
                  icon.size() == size ? icon : icon.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  fw::Font font;
  font.CreateFontIndirect(CaptionLogFont(16, fw::FW_NORMAL));
  fw::Font* old = dc->SelectObject(&font);
  dc->SetBkMode(fw::TRANSPARENT);
  fw::RECT text{ir.left + size.width() + 30, ir.top, ir.right - 30, ir.bottom};
  fw::UINT format = fw::DT_SINGLELINE | fw::DT_VCENTER;
  if (alignment_ == 2)
    format |= fw::DT_RIGHT;
  else if (alignment_ != 0)
    format |= fw::DT_CENTER;
  dc->DrawText(caption_, &text, format);
  dc->SelectObject(old);
}

// ---- CListCtrlDemo -----------------------------------------------------------------

CListCtrlDemo::CListCtrlDemo() { font_ = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont(); }

CListCtrlDemo::~CListCtrlDemo() { DeleteAllButtons(); }

int CListCtrlDemo::OnCreate() {
  const int result = fw::ListCtrl::OnCreate();
  // Scrolling moves the buttons with their rows.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(GetWidget()))
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, area, [this] {
      Invalidate(true);
      PlaceButtons();
    });
  return result;
}

int CListCtrlDemo::InsertButtonItem(int row, const QString& text, DemoEntry* entry) {
  const int index = InsertItem(fw::LVIF_TEXT | fw::LVIF_PARAM, row, QString(), 0, 0, 0,
                               reinterpret_cast<fw::LPARAM>(entry));
  if (buttons_.find(row) == buttons_.end()) {
    auto button = std::make_unique<CDemoButton>();
    button->Create(fw::WS_CHILD | fw::BS_OWNERDRAW, fw::RECT{}, this, kFirstButtonId + static_cast<fw::UINT>(row),
                   text);
    if (entry) {
      button->SetDemoIcon(entry->icon);
      button->SetCaption(text, entry->alignment, false);
    } else {
      button->SetCaption(text, 1, false);
    }
    buttons_[row] = std::move(button);
  }
  PlaceButtons();
  return index;
}

void CListCtrlDemo::DeleteAllButtons() {
  for (auto& [row, button] : buttons_)
    if (button) button->DestroyWindow();
  buttons_.clear();
}

void CListCtrlDemo::RelabelButtons() {
  for (auto& [row, button] : buttons_) {
    const auto* entry = reinterpret_cast<const DemoEntry*>(GetItemData(row));
    if (!button || !entry) continue;
    const QString caption = GetLangTextOr(21, 1042 + entry->number, entry->name);
    button->SetCaption(caption, entry->alignment, true);
    button->SetWindowText(caption);
  }
}

CDemoButton* CListCtrlDemo::Button(int row) const {
  const auto it = buttons_.find(row);
  return it == buttons_.end() ? nullptr : it->second.get();
}

bool CListCtrlDemo::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  if (wParam >= kFirstButtonId && wParam <= kFirstButtonId + static_cast<fw::WPARAM>(GetItemCount())) {
    lastRow_ = static_cast<int>(wParam - kFirstButtonId);
    if (owner_) owner_->PostMessage(fw::WM_APP, 0, static_cast<fw::LPARAM>(lastRow_));
    return true;
  }
  return fw::ListCtrl::OnCommand(wParam, lParam);
}

void CListCtrlDemo::OnSize(fw::UINT type, int cx, int cy) {
  fw::ListCtrl::OnSize(type, cx, cy);
  PlaceButtons();
}

void CListCtrlDemo::SetListFont(const fw::Font* font) {
  if (!font) return;
  font->GetLogFont(&font_);
  SetFont(font, true);
  PlaceButtons();
}

void CListCtrlDemo::MeasureItem(fw::MEASUREITEMSTRUCT* item) {
  item->itemHeight = static_cast<fw::UINT>(font_.lfHeight < 0 ? -font_.lfHeight : font_.lfHeight + 1);
}

void CListCtrlDemo::PlaceButtons() {
  const int top = GetTopIndex();
  const int last = std::min(GetItemCount(), top + GetCountPerPage());
  for (auto& [row, button] : buttons_) {
    if (!button || !button->GetSafeHwnd()) continue;
    fw::RECT bounds;
    if (row < top || row > last || !GetItemRect(row, &bounds, fw::LVIR_BOUNDS)) {
      button->ShowWindow(fw::SW_HIDE);
      continue;
    }
    button->MoveWindow(0, bounds.top, bounds.right, fw::Height(bounds), true);
    button->ShowWindow(fw::SW_SHOW);
  }
}
