#pragma once

#include <QString>

#include <map>

#include "framework/ui/ToolBars.h"

class CModeToolBar;

// The rebar of a toolbar pair: the image-only toolbar as band 0 and the
// captioned one as band 1. Its chevron opens a menu of the buttons that do
// not fit, with the drop-down buttons' menus as sub-menus.
class CReBarEx : public fw::ReBarCtrl {
 public:
  CReBarEx();
  QString GetClassName() const override { return QStringLiteral("CReBarEx"); }

  // The toolbars in band order.
  void SetToolBars(CModeToolBar* first, CModeToolBar* second);
  CModeToolBar* ToolBar(int band) const;
  void BuildMenuTexts();
  QString GetMenuText(fw::UINT command) const;

  // The command id the chevron texts give the "Load Layout" sub-menu.
  static constexpr fw::UINT kLoadLayoutItem = 0xFFFFFFFFu;

 protected:
  void OnChevronPushed(fw::NMHDR* header, fw::LRESULT* result);

 private:
  CModeToolBar* bars_[2] = {nullptr, nullptr};
  std::map<fw::UINT, QString> texts_;
};

// The NULL state of the instrument at registry index `index`: on when its
// Setup record (NULL field, element 1) reads 1; off without an instrument.
// With `requireNullEnable` only a model object that allows NULL is read;
// `available` tells whether one was read.
bool ReadNullState(int index, bool* available = nullptr, bool requireNullEnable = true);
