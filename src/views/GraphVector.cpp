// Vector windows: the diagram frame, its circles and the vectors.
#include "views/CGraphWindow.h"

void CGraphWindow::drawVector(fw::DC*) {}
