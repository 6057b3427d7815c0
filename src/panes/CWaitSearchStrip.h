#pragma once

#include <QImage>

#include "framework/ui/Static.h"

// The animated strip of the equipment-search wait dialog as the dialog
// drives it. The shell's CSearchScroll draws it and is registered as the
// control class "CSearchScroll"; without it the strip is a plain static.
class CWaitSearchStrip : public fw::Static {
 public:
  // The fixed picture in the middle.
  virtual void SetCentreIcon(const QImage& icon) = 0;
  // One more picture of the moving strip.
  virtual void AddFrame(const QImage& icon) = 0;
  // Starts the animation (its timer); Stop ends it. IsRunning: the timer runs.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};
