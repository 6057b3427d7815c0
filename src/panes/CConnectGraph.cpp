#include "panes/CConnectGraph.h"

#include <algorithm>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "panes/PaneShared.h"

namespace {

constexpr fw::COLORREF kGraphBackground = fw::RGB(255, 255, 255);
constexpr fw::COLORREF kTransparent = fw::RGB(255, 0, 255);
constexpr int kComputerIcon = 168;

const char* const kDefaultLabels[CConnectGraph::LabelCount] = {"Serial",  "Model",   "Option", "Version",
                                                               "Connect", "Address", "Port"};

// The picture of an id with the transparent colour left out; null when the
// id has no art.
QImage Picture(int id) {
  const QImage image = fw::LoadIconImage(id);
  if (image.isNull()) return image;
  return fw::MaskColor(image, kTransparent);
}

bool RussianSelected() {
  const CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) return false;
  const auto it = cfg->Languages.find(unsigned(cfg->Settings.SelectedLanguage));
  return it != cfg->Languages.end() && it->second.Language == QLatin1String("Russian");
}

}  // namespace

CConnectGraph::CConnectGraph() { refreshLabels(); }

bool CConnectGraph::Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id, const QString& text) {
  for (int i = 0; i < 4; ++i) items_[i] = empty_;
  return fw::Wnd::Create(style | fw::WS_CHILD, rect, parent, id, text);
}

void CConnectGraph::resetItems(int position) {
  if (position < 0) {
    for (int i = 0; i < 4; ++i) items_[i] = empty_;
  } else {
    items_[position] = empty_;
  }
  Refresh();
}

void CConnectGraph::refreshLabels() {
  for (int i = 0; i < LabelCount; ++i) {
    const QString text = GetLangText(2, 43 + i);
    labels_[i] = text.isEmpty() ? QString::fromLatin1(kDefaultLabels[i]) : text;
  }
  cacheValid_ = false;
}

void CConnectGraph::SetItem(int position, const ConnectionSetting& item) { items_[position] = item; }

const ConnectionSetting& CConnectGraph::Item(int position) const {
  const auto it = items_.find(position);
  return it == items_.end() ? empty_ : it->second;
}

void CConnectGraph::Refresh() {
  cacheValid_ = false;
  if (GetSafeHwnd()) Invalidate(false);
}

int CConnectGraph::InstrumentIcon(int modelKind, bool fallback) {
  const ModelPictures& pictures = ModelPicturesOf(modelKind);
  return fallback ? pictures.ConnectFallback : pictures.Connect;
}

void CConnectGraph::CablePieces(int k, bool connected, int pieces[3]) {
  static const int kLoose[4][3] = {{0, 321, 0}, {325, 321, 322}, {326, 321, 323}, {327, 321, 324}};
  static const int kJoined[4][3] = {{0, 328, 0}, {332, 328, 329}, {333, 328, 330}, {334, 328, 331}};
  for (int i = 0; i < 3; ++i) pieces[i] = connected ? kJoined[k][i] : kLoose[k][i];
}

QStringList CConnectGraph::TextLines(const ConnectionSetting& item) const {
  auto line = [this](int label, const QString& value) { return labels_[label] + QLatin1Char('\t') + value; };
  QStringList lines;
  if (item.Connected) {
    QString maker, model, serial, firmware;
    CEquipment splitter;
    splitter.SplitIdentification(item.Identification, maker, model, serial, firmware);
    lines << line(LabelModel, item.Model) << line(LabelOption, item.Option) << line(LabelSerial, item.Serial)
          << line(LabelVersion, firmware);
    return lines;
  }
  if (item.Serial == QLatin1String("Simulator")) {
    lines << line(LabelModel, item.Model) << line(LabelConnect, QStringLiteral("Ether"))
          << line(LabelAddress, QStringLiteral("Simulator"));
    return lines;
  }
  lines << line(LabelModel, item.Model);
  static const char* const kWires[] = {"USB-TMC", "Ether", "GPIB", "RS-232", "-----"};
  QString wire = item.WireKind >= 0 && item.WireKind <= 4 ? QString::fromLatin1(kWires[item.WireKind]) : QString();
  if (item.WireKind == 0 && item.Wire == 10) wire = QStringLiteral("USB-VISA");
  lines << line(LabelConnect, wire);
  switch (item.WireKind) {
    case 0:
      if (item.Wire == 3) lines << line(LabelAddress, QString::number(item.USB));
      break;
    case 1:
      lines << line(LabelAddress, item.SimPort == 0 ? DottedAddress(item.IP) : QStringLiteral("Simulator"));
      break;
    case 2: lines << line(LabelAddress, QString::number(item.Gpib + 1)); break;
    case 3: lines << line(LabelPort, QStringLiteral("COM%1").arg(item.Port + 1)); break;
    default: break;
  }
  return lines;
}

void CConnectGraph::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  if (cacheValid_ && !cache_.isNull() && client.left == cacheRect_.left && client.top == cacheRect_.top &&
      client.right == cacheRect_.right && client.bottom == cacheRect_.bottom) {
    dc.DrawImage(0, 0, cache_);
    return;
  }
  QImage image(qMax(1, fw::Width(client)), qMax(1, fw::Height(client)), QImage::Format_RGB32);
  drawDiagram(image);
  ++drawCount_;
  cache_ = image;
  cacheRect_ = client;
  cacheValid_ = true;
  dc.DrawImage(0, 0, cache_);
}

void CConnectGraph::drawCable(fw::DC& dc, int k, const QRect& computer, const QPoint& end, const QImage piece[3]) {
  // Every instrument has a cable of its own from the computer: the first
  // runs out of the computer's side straight into its row; each further
  // one leaves the computer's bottom at a place of its own (so the cables
  // lie side by side), goes down (the first piece, then the third) to the
  // middle of its instrument's row and across (the second) into the
  // instrument. Each piece is stretched to the length its row needs.
  const auto stretched = [&dc](const QImage& p, const QRect& to) {
    if (p.isNull() || to.width() <= 0 || to.height() <= 0) return;
    dc.DrawImage(to.left(), to.top(), p.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  };
  const int across = piece[1].isNull() ? 0 : piece[1].height();
  if (k == 0) {
    stretched(piece[1], QRect(computer.right() + 1, end.y() - across / 2, end.x() - computer.right() - 1, across));
    return;
  }
  const int thick = piece[0].isNull() ? (piece[2].isNull() ? 0 : piece[2].width()) : piece[0].width();
  const int trunk = computer.left() + computer.width() * (4 - k) / 4;
  const int top = computer.bottom() + 1;
  const int bend = end.y() + across / 2;
  const int drop = piece[0].isNull() ? 0 : std::min(piece[0].height(), std::max(0, bend - top) / 2);
  stretched(piece[0], QRect(trunk - thick / 2, top, thick, drop));
  stretched(piece[2], QRect(trunk - thick / 2, top + drop, thick, bend - top - drop));
  stretched(piece[1], QRect(trunk - thick / 2, end.y() - across / 2, end.x() - trunk + thick / 2, across));
}

void CConnectGraph::drawDiagram(QImage& image) {
  fw::DC mem;
  fw::Bitmap bitmap;
  bitmap.Attach(image);
  mem.CreateCompatibleDC(nullptr);
  fw::Bitmap* old = mem.SelectObject(&bitmap);
  mem.SetBkMode(fw::OPAQUE);
  mem.SetBkColor(kGraphBackground);
  mem.FillSolidRect(0, 0, image.width(), image.height(), kGraphBackground);

  const QImage computer = Picture(kComputerIcon);
  if (!computer.isNull()) {
    mem.DrawImage(10, 10, computer);
    const int W = computer.width();
    const int H = computer.height();

    fw::LOGFONT lf;
    lf.lfHeight = 12;
    lf.lfWeight = fw::FW_NORMAL;
    lf.lfFaceName = RussianSelected() ? QStringLiteral("MS Shell Dlg 2") : QStringLiteral("MS Shell Dlg");
    fw::Font font;
    font.CreateFontIndirect(lf);
    fw::Font* oldFont = mem.SelectObject(&font);
    const fw::SIZE zero = mem.GetTextExtent(QStringLiteral("0"));
    const int cw = zero.cx;
    const int ch = zero.cy;

    int y = 10;
    int k = 0;
    bool stop = false;
    for (const auto& [position, item] : items_) {
      if (stop || k >= 4) break;
      if (!item.Enable) continue;
      int pieces[3];
      CablePieces(k, item.Connected, pieces);
      QImage piece[3];
      for (int i = 0; i < 3 && !stop; ++i) {
        if (pieces[i] == 0) continue;
        piece[i] = Picture(pieces[i]);
        if (piece[i].isNull()) stop = true;
      }
      if (stop) break;
      QImage picture = Picture(InstrumentIcon(item.ModelKind, false));
      if (picture.isNull()) picture = Picture(InstrumentIcon(item.ModelKind, true));
      if (picture.isNull()) break;
      const int x = W + 20 + (piece[1].isNull() ? 0 : piece[1].width());
      drawCable(mem, k, QRect(10, 10, W, H), QPoint(x, y + picture.height() / 2), piece);
      mem.DrawImage(x, y, picture);
      const int bottom = y + picture.height();
      int ty = bottom;
      for (const QString& text : TextLines(item)) {
        const int tab = text.indexOf(QLatin1Char('\t'));
        mem.TextOut(x, ty, text.left(tab));
        mem.TextOut(x + 10 * cw, ty, QStringLiteral(":"));
        mem.TextOut(x + 11 * cw, ty, text.mid(tab + 1));
        ty += ch;
      }
      const int textBottom = bottom + 4 * ch;
      // The loading bar takes the width beside the cables up to the
      // diagram's right margin, so that its caption keeps the bar's own
      // font and shows whole; never narrower than the picture.
      const int barRight = std::max(x + picture.width(), image.width() - 10);
      AppServices::Get().SetConnectProgressRect(k, fw::RECT{x, textBottom - 5, barRight, textBottom + 10});
      y += picture.height() + 70;
      ++k;
    }
    mem.SelectObject(oldFont);
  }
  mem.SelectObject(old);
  image = bitmap.image();
}

fw::LRESULT CConnectGraph::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_ERASEBKGND) return 1;
  return fw::Wnd::WindowProc(message, wParam, lParam);
}
