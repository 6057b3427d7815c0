#pragma once

#include <QImage>

#include <vector>

#include "panes/CWaitSearchStrip.h"

// The animated strip of the search wait dialog: a row of pictures that
// moves to the left, 30 pixels every half second, behind a fixed picture in
// the middle.
class CSearchScroll : public CWaitSearchStrip {
 public:
  QString GetClassName() const override { return QStringLiteral("CSearchScroll"); }

  void SetCentreIcon(const QImage& icon) override { centre_ = icon; }
  // A picture the program has no art for moves as a small dot.
  void AddFrame(const QImage& icon) override;
  // Repeats the pictures until the strip is at least as wide as the
  // control, then starts timer 1 (500 ms).
  void Start() override;
  void Stop() override;
  bool IsRunning() const override { return running_; }

  // The strip's width: the pictures with 30 pixels between neighbours.
  int StripWidth() const;
  int Offset() const { return offset_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }

 protected:
  void OnPaint() override;
  void OnTimer(fw::UINT_PTR id) override;

 private:
  std::vector<QImage> frames_;
  QImage centre_;
  int offset_ = 0;
  bool running_ = false;
};
