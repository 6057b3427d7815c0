// Trend windows: up to sixteen traces over the last 101 values, with their
// scale texts and the time per division.
#include "views/CGraphWindow.h"

void CGraphWindow::drawTrend(fw::DC* dc) {
  if (scaleTextOn == 1) drawTrendText(dc);
}

void CGraphWindow::drawTrendText(fw::DC*) {}
