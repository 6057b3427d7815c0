// Bar windows: one bar per harmonic order.
#include "views/CGraphWindow.h"

void CGraphWindow::drawBar(fw::DC*) {}
