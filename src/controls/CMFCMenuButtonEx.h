#pragma once

#include <array>
#include <memory>
#include <vector>

#include "controls/FunctionMenuTables.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MenuButton.h"

class CalculatorMenuHost;

// CMFCMenuButtonEx: one of the calculator's drop-down buttons. Its kind is
// the id of the menu resource the calculator gave it. A press first brings
// the button's picture of the registered instruments up to date and adapts
// the menu to them (functions, waveform channels, instruments, elements,
// orders, measurement items); a chosen command types the matching text into
// the calculator's expression, or changes the instrument, element or order
// selection.
class CMFCMenuButtonEx : public fw::MenuButton {
 public:
  // Menu kinds (the menu resource ids).
  enum Kind : int {
    kFunction = 577, kItem = 578, kConstant = 579, kMath = 580, kTime = 581, kWave = 582, kWf = 583,
    kInstrument = 604, kElement = 605, kOrder = 606,
  };
  // First command ids of the menus the button builds.
  static constexpr fw::UINT kItemBase = 2000;
  static constexpr fw::UINT kInstrumentBase = 2500;
  static constexpr fw::UINT kElementBase = 2510;
  static constexpr fw::UINT kOrderBase = 2530;
  static constexpr fw::UINT kBuiltBase = 1024;  // functions and waveform channels

  explicit CMFCMenuButtonEx(CalculatorMenuHost* host = nullptr);
  ~CMFCMenuButtonEx() override;
  QString GetClassName() const override { return QStringLiteral("CMFCMenuButtonEx"); }
  void SetHost(CalculatorMenuHost* host) { host_ = host; }

  // Builds, per registered instrument, the group popups of its model
  // family's measurement functions (the Item button).
  void CreateFunctionMenus();
  // Places and shows or hides the button by the calculator's mode.
  void UpdateLayout();

  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;

  int menuKind = 0;
  fw::RECT layoutRect{};
  int instrumentCount = 0;
  int modelKind = 0;
  int elementCount = 0;
  int sigmaCount = 0;
  int refreshed = 0;
  bool harmonicsEnabled = false;
  bool deltaEnabled = false;
  bool motorEnabled = false;
  bool auxEnabled = false;
  bool motor2Enabled = false;
  bool aux2Enabled = false;
  int waveMenuBuilt = 0;
  // Per instrument index: the group popups of the Item menu, the menus
  // they were built from, and (rows by motor channel) command index ->
  // table row.
  std::array<std::vector<std::unique_ptr<fw::Menu>>, 4> itemMenus;
  std::array<const FunctionMenus*, 4> itemMenusOf{};
  std::array<std::vector<int>, 4> itemRowMap;

 private:
  void refresh();
  void buildFunctionMenu();
  void buildWaveMenu();
  void buildChoiceMenu(int kind);
  void buildItemMenu();
  void onClicked();
  QString itemText(fw::UINT command);
  void choose(int kind, fw::UINT command);
  std::vector<calcmenu::ElementToken> elementChoices() const;

  CalculatorMenuHost* host_ = nullptr;
  // The instrument whose groups the Item menu shows now (-1: none).
  int shownItemInstrument_ = -1;
};
