#include "panes/CConnectGraph.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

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

namespace {

// The first and last row (across) or column (down) in which a piece has
// ink: where its line runs inside its picture.
std::pair<int, int> InkSpan(const QImage& piece, bool rows) {
  const int outer = rows ? piece.height() : piece.width();
  const int inner = rows ? piece.width() : piece.height();
  int first = -1, last = -1;
  for (int a = 0; a < outer; ++a)
    for (int b = 0; b < inner; ++b)
      if (qAlpha(rows ? piece.pixel(b, a) : piece.pixel(a, b)) != 0) {
        if (first < 0) first = a;
        last = a;
        break;
      }
  if (first < 0) return {0, outer - 1};
  return {first, last};
}

// Lays the pieces one after the other at their own size along a run of
// `length` pixels from `from` (down or across); the last piece repeats
// while the run is longer, and the piece at the run's end is cut there.
void Lay(fw::DC& dc, QPoint from, int length, bool down, std::initializer_list<const QImage*> pieces) {
  std::vector<const QImage*> laid;
  for (const QImage* p : pieces)
    if (p && !p->isNull() && (down ? p->height() : p->width()) > 0) laid.push_back(p);
  if (laid.empty()) return;
  for (size_t i = 0, done = 0; static_cast<int>(done) < length; ++i) {
    const QImage& piece = *laid[std::min(i, laid.size() - 1)];
    const int step = down ? piece.height() : piece.width();
    const int take = std::min(step, length - static_cast<int>(done));
    const QImage part =
        take == step ? piece : piece.copy(down ? QRect(0, 0, piece.width(), take) : QRect(0, 0, take, piece.height()));
    dc.DrawImage(from.x() + (down ? 0 : static_cast<int>(done)), from.y() + (down ? static_cast<int>(done) : 0), part);
    done += static_cast<size_t>(take);
  }
}

}  // namespace

void CConnectGraph::drawCable(fw::DC& dc, int k, const QRect& computer, const QPoint& end, const QImage piece[3]) {
  // Every instrument has a cable of its own, its pieces drawn at their own
  // size. The first runs out of the computer's side straight across into
  // its row. Each further one leaves the computer's bottom at a place of
  // its own, the second one's left of the first's (so that the cables lie
  // side by side and never cross), goes down (the first piece, then the
  // third) to the middle of its instrument's row and across (the second)
  // from its own line into the instrument.
  const QImage& across = piece[1];
  if (across.isNull()) return;
  const int acrossTop = end.y() - across.height() / 2;
  if (k == 0) {
    Lay(dc, QPoint(computer.right() + 1, acrossTop), end.x() - computer.right() - 1, false, {&across});
    return;
  }
  const QImage& first = piece[0].isNull() ? piece[2] : piece[0];
  if (first.isNull()) return;
  const int thick = first.width();
  const int trunk = std::max(0, computer.right() + 1 - k * (thick + 2));
  const int lineLeft = InkSpan(first, false).first;
  const int lineBottom = InkSpan(across, true).second;
  // Down to the across piece's lowest line row, so that the corner is
  // closed; across from the down line's left column, so that nothing
  // sticks out left of it.
  const int top = computer.bottom() + 1;
  Lay(dc, QPoint(trunk, top), acrossTop + lineBottom + 1 - top, true, {&piece[0], &piece[2]});
  Lay(dc, QPoint(trunk + lineLeft, acrossTop), end.x() - trunk - lineLeft, false, {&across});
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
