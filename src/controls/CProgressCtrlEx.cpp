#include "controls/CProgressCtrlEx.h"

#include <QWidget>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

namespace {

// Shown while no step has given a text.
const QString kDefaultText = QStringLiteral("QX Information Loading...");

}  // namespace

void CProgressCtrlEx::StepWithText(const QString& text) {
  text_ = text;
  StepIt();
  RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
}

QString CProgressCtrlEx::ShownText() const { return text_.isEmpty() ? kDefaultText : text_; }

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

void CProgressCtrlEx::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, fw::RGB(0xC0, 0xC0, 0xC0));
  const int filled = FilledWidth(fw::Width(client));
  if (filled > 0) dc.FillSolidRect(fw::RECT{client.left, client.top, filled, client.bottom}, fw::GetSysColor(fw::COLOR_HIGHLIGHT));
  fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
  lf.lfHeight = 10;
  lf.lfWidth = 0;
  fw::Font font;
  font.CreateFontIndirect(lf);
  fw::Font* old = dc.SelectObject(&font);
  dc.SetBkMode(fw::TRANSPARENT);
  dc.SetTextColor(fw::RGB(255, 255, 255));
  dc.DrawText(ShownText(), &client, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
  dc.SelectObject(old);
}
