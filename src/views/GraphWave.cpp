// Wave windows: the sampled channels, their scale texts, the time per
// division and the message of the special update rates.
#include "views/CGraphWindow.h"

void CGraphWindow::drawWave(fw::DC* dc) {
  if (scaleTextOn == 1) drawWaveText(dc);
}

void CGraphWindow::drawWaveText(fw::DC*) {}
