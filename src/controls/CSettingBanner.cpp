#include "controls/CSettingBanner.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

bool CSettingBanner::Create(const QString& text, fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id) {
  return fw::Static::Create(style, rect, parent, id, text);
}

QString CSettingBanner::ShownCaption() const {
  if (!caption.isEmpty()) return caption;
  QString text;
  GetWindowText(text);
  return text;
}

void CSettingBanner::SetText(const QString& text, bool repaint) {
  if (caption == text) return;
  caption = text;
  if (repaint) Invalidate(true);
}

void CSettingBanner::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  if (QPainter* painter = dc.GetPainter()) {
    QLinearGradient gradient(client.left, 0, client.right, 0);
    gradient.setColorAt(0, fw::ToQColor(startColor));
    gradient.setColorAt(1, fw::ToQColor(endColor));
    painter->fillRect(QRect(client.left, client.top, fw::Width(client), fw::Height(client)), gradient);
  }
  if (font) dc.SelectObject(font);
  dc.SetTextColor(textColor);
  dc.SetBkMode(fw::TRANSPARENT);
  fw::RECT text = client;
  // A caption keeps 5 pixels clear at each side; a centred one that needs
  // more room (the short label under a button) takes what it needs, so
  // that none of its strokes is cut away.
  const QString caption = ShownCaption();
  const int room = fw::Width(client) - 10;
  const int need = dc.GetTextExtent(caption).cx;
  const int margin = (textFormat & fw::DT_CENTER) && need > room ? std::max(0, (fw::Width(client) - need) / 2) : 5;
  text.left += margin;
  text.right -= margin;
  dc.DrawText(caption, &text, textFormat | fw::DT_VCENTER | fw::DT_SINGLELINE);
}
