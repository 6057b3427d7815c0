#pragma once

#include <QString>

#include <vector>

#include "framework/ui/HeaderCtrl.h"
#include "framework/ui/ThemedDraw.h"

namespace fw {
class DC;
}

// CDetailListHeaderCtrl: the column header over the check trees. Every title
// is drawn as a themed header section (a raised push-button face when no
// theme is active) with its text on one line, centred both ways, in the
// default GUI font. Dragging and double clicks stay the header's own. A
// derived header may draw its titles on several lines (MultiLineTitles).
class CDetailListHeaderCtrl : public fw::HeaderCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("CDetailListHeaderCtrl"); }

  // Longest title text drawn.
  static constexpr int kMaxTitle = 260;

  // The width of every column, in order; answers their sum.
  int ColumnWidths(std::vector<int>* widths) const;

  // Draws every title onto the DC (the header's client coordinates).
  void DrawItems(fw::DC* dc);

  // Takes over the drawing of a report list's own header, which then shows
  // its titles in this header's look; the list's header keeps its input.
  // A header takes over one list, once: false when it already has one.
  bool SubclassListHeader(fw::ListCtrl* list);
  fw::ListCtrl* SubclassedList() const { return list_; }

 protected:
  QWidget* CreateWidget(QWidget* parent, fw::DWORD style) override;
  // Whether a title breaks at its "\n" (the block of lines centred as one).
  virtual bool MultiLineTitles() const { return false; }

 private:
  // One title in its area of the DC.
  static void DrawTitle(fw::DC* dc, fw::HTHEME theme, const fw::RECT& rect, const QString& title, bool multiLine);

  fw::ListCtrl* list_ = nullptr;
};
