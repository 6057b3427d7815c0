#include "controls/CProgressCtrlEx.h"

#include <QWidget>

#include "base/LangText.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

void CProgressCtrlEx::StepWithText(const QString& text) {
  text_ = text;
  StepIt();
  RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
}

// Before the first step the bar says what it is for, in the language in use.
QString CProgressCtrlEx::ShownText() const {
  return text_.isEmpty() ? GetLangText(kLangGroupMessage, kConnectLoadingTextId) : text_;
}

int CProgressCtrlEx::FilledWidth(int clientWidth) const {
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  if (upper == lower) return 0;
  // Single precision and truncation, as the bar has always been measured.
  const float w = static_cast<float>(GetPos() - lower) * static_cast<float>(clientWidth) /
                  static_cast<float>(upper - lower);
  return static_cast<int>(w);
}

void CProgressCtrlEx::SetText(const QString& text) {
  text_ = text;
  Invalidate(false);
}

QString CProgressCtrlEx::Text() const { return text_; }

namespace {

fw::LOGFONT BarFont(int height) {
  fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
  lf.lfHeight = height;
  lf.lfWidth = 0;
  return lf;
}

}  // namespace

int CProgressCtrlEx::TextFontHeight() const {
  fw::RECT client;
  GetClientRect(&client);
  fw::ClientDC dc(const_cast<CProgressCtrlEx*>(this));
  int height = 10;
  for (; height > 7; --height) {
    fw::Font font;
    font.CreateFontIndirect(BarFont(height));
    fw::Font* old = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(ShownText()).cx;
    dc.SelectObject(old);
    if (width <= fw::Width(client)) break;
  }
  return height;
}

void CProgressCtrlEx::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, fw::RGB(0xC0, 0xC0, 0xC0));
  const int filled = FilledWidth(fw::Width(client));
  if (filled > 0) dc.FillSolidRect(fw::RECT{client.left, client.top, filled, client.bottom}, fw::GetSysColor(fw::COLOR_HIGHLIGHT));
  // A text wider than the bar (a wait's long caption) is set smaller, and
  // what still does not fit is cut at its end, never on both sides.
  fw::Font font;
  font.CreateFontIndirect(BarFont(TextFontHeight()));
  fw::Font* old = dc.SelectObject(&font);
  dc.SetBkMode(fw::TRANSPARENT);
  dc.SetTextColor(fw::RGB(255, 255, 255));
  const bool fits = dc.GetTextExtent(ShownText()).cx <= fw::Width(client);
  dc.DrawText(ShownText(), &client,
              (fits ? fw::DT_CENTER : fw::DT_LEFT | fw::DT_END_ELLIPSIS) | fw::DT_VCENTER | fw::DT_SINGLELINE);
  dc.SelectObject(old);
}
