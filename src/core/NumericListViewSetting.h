#pragma once

#include <cstdint>
#include <set>

// Settings of a numeric-list (harmonics list) view: one record per equipment
// index and side. Keys in quotes are those of the settings files.
struct NumericListViewSetting {
  int Changed = 0;         // 1 after a setup dialog stored a change; cleared by the view
  int FontChanged[2] = {};  // both 1 when the font size changed
  int Font = 0;            // "Font": size << 16 | old size index
  int TextColor = 0;       // "TextColor"
  int BackColor = 0;       // "BackColor"
  int Fuction = 0;         // "Fuction"
  int Element = 0;         // "Element": element mask (bit n = element n)
  int QXID = 0;            // "QXID"
  int ColWidth[8] = {};    // "ColWidth1".."ColWidth8"
  int FuncTrace[5] = {};   // "FuncTrace1".."FuncTrace5"
  int FuncFunction[5] = {};
  int FuncElement[5] = {};
  int OrderTrace[2] = {};  // "OrderTrace1", "OrderTrace2"
  int OrderFunction[2] = {};
  int OrderElement[2] = {};
  int OrderDataIndex[2] = {-1, -1};  // order-line selections; -1 after a load
  int OrderCondition = 0;
  // Harmonic items the instrument measures (keys function << 16 | element),
  // fed by the two order lines and the bar view's traces, and the
  // measurement thread's copy of it.
  std::set<std::uint32_t> HarmonicItemSet;
  std::set<std::uint32_t> HarmonicItemLayout;
};
