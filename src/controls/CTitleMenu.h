#pragma once

#include <QString>
#include <QStringList>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/Menu.h"

// CTitleMenu: a popup menu drawn by the program, whose first entry is a bold
// title line on a coloured band. The owner fills the menu with ordinary
// entries (emptying it, title line included, before each refill), then calls
// ConvertToOwnerDraw.
class CTitleMenu : public fw::Menu {
 public:
  CTitleMenu();

  // Inserts the title line and turns every entry into an owner-drawn one
  // that keeps its command id and check mark.
  void ConvertToOwnerDraw();

  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override;
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;

  QString title = QStringLiteral("Title");
  int baseCommandId = 0;  // first command id of the entries; not used in drawing
  fw::COLORREF textColor;
  fw::COLORREF titleBackColor = 0xA0B397;
  QStringList itemTexts;  // the entries' texts, without the title, in order
  fw::Font titleFont;
};
