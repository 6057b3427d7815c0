#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>

#include "framework/ui/Wnd.h"
#include "instrument/ConnectionSetting.h"

// The connection diagram at the right of the connect pane: the computer, up
// to four instruments below one another with the cable pieces that join
// them, and beside each instrument its model, interface and address (before
// the connection) or model, option, serial and firmware (once connected).
// Each drawn instrument's rectangle for the connect progress bar goes to
// AppServices::SetConnectProgressRect (entry k for the k-th drawn one).
//
// The picture is drawn into a cached image and only drawn again when the
// items, the labels or the window's size changed.
namespace fw {
class DC;
}

class CConnectGraph : public fw::Wnd {
 public:
  CConnectGraph();
  QString GetClassName() const override { return QStringLiteral("CConnectGraph"); }

  // A child window; all four items start as the empty record.
  bool Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id,
              const QString& text = QString()) override;
  // Sets one item (or every item with -1) to the empty record.
  void resetItems(int position);
  // Reloads the seven labels from the language texts (group 2, 43 to 49).
  void refreshLabels();
  // Item i (0 to 3) = a copy of the record; SetItem leaves the cached
  // picture; the owner calls Refresh once it has set the items.
  void SetItem(int position, const ConnectionSetting& item);
  const ConnectionSetting& Item(int position) const;
  // Discards the cached picture and invalidates the window.
  void Refresh();

  // The lines of an item's text block, "label\tvalue" each.
  QStringList TextLines(const ConnectionSetting& item) const;
  // The cached picture (null before the first paint), and how many times
  // the diagram was drawn afresh.
  const QImage& CachedPicture() const { return cache_; }
  int DrawCount() const { return drawCount_; }
  // The instrument picture id of a model kind and its fallback.
  static int InstrumentIcon(int modelKind, bool fallback);
  // The three cable pieces (0 = none) of drawing position k.
  static void CablePieces(int k, bool connected, int pieces[3]);

  // Labels in order: Serial, Model, Option, Version, Connect, Address, Port.
  enum { LabelSerial, LabelModel, LabelOption, LabelVersion, LabelConnect, LabelAddress, LabelPort, LabelCount };

 protected:
  void OnPaint() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void drawDiagram(QImage& image);
  // The cable of the k-th drawn instrument from the computer's picture to
  // `end` (the left edge of the instrument's picture, at its middle).
  static void drawCable(fw::DC& dc, int k, const QRect& computer, const QPoint& end, const QImage piece[3]);

  std::map<int, ConnectionSetting> items_;
  ConnectionSetting empty_;
  QString labels_[LabelCount];
  QImage cache_;
  fw::RECT cacheRect_{};
  bool cacheValid_ = false;
  int drawCount_ = 0;
};
