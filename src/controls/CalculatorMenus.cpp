/*
 * Builds nine menu templates and registers them with the framework. Small builders turn a list of
 * captions or a prefix and a count into entries with consecutive command ids, so an entry's
 * position decides its id. The templates are function-local statics and hold captions by pointer:
 * literals are used directly, while generated captions go through a store that is never emptied.
 */
#include "controls/CalculatorMenus.h"

#include <QByteArray>

#include <deque>
#include <string>

#include "framework/ui/Menu.h"

namespace {

using fw::MenuItemTemplate;
using fw::MenuTemplate;

// The texts of generated entries must outlive the templates.
const char* keep(const std::string& text) {
  // A deque does not move its existing elements on push_back, so the pointers returned earlier
  // stay valid. A vector would move its strings when it grows, and short texts stored inside the
  // string objects would move with them.
  static std::deque<std::string> texts;
  texts.push_back(text);
  return texts.back().c_str();
}

MenuItemTemplate popup(const char* caption, std::vector<MenuItemTemplate> items) {
  return MenuItemTemplate{fw::MF_POPUP, 0, caption, std::move(items)};
}

// Entries "<prefix>1" .. "<prefix>n" with consecutive ids.
std::vector<MenuItemTemplate> numbered(const char* prefix, int n, fw::UINT firstId) {
  // numbered("QX", 4, 33207) gives QX1 with id 33207 up to QX4 with id 33210. The captions count
  // from 1 and the ids from firstId, hence i - 1.
  std::vector<MenuItemTemplate> items;
  for (int i = 1; i <= n; ++i)
    items.push_back({fw::MF_STRING, firstId + static_cast<fw::UINT>(i - 1), keep(prefix + std::to_string(i)), {}});
  return items;
}

std::vector<MenuItemTemplate> listed(std::initializer_list<const char*> texts, fw::UINT firstId) {
  std::vector<MenuItemTemplate> items;
  fw::UINT id = firstId;
  // The id follows the position: SIN is 32940 and PH, four places on, is 32944. A caption inserted
  // in the middle shifts the ids of those behind it.
  for (const char* t : texts) items.push_back({fw::MF_STRING, id++, t, {}});
  return items;
}

const MenuTemplate& functionMenu() {
  // The id blocks adjoin: the eleven Basic entries take 32929 to 32939 and Trigonometric starts at
  // 32940, so a longer group would run into the next one's ids. Trend lies apart at 33173 to
  // 33176, directly below the Order menu's first id.
  static const MenuTemplate tpl{
      577,
      {popup("Function",
             {popup("Basic", listed({"SHIFT", "ABS", "SQRT", "LOG", "LOG10", "EXP", "NEG", "P2", "P3", "F1", "F2"},
                                    32929)),
              popup("Trigonometric", listed({"SIN", "COS", "TAN", "ATAN", "PH"}, 32940)),
              popup("Pulse Width",
                    listed({"PWHH", "PWHL", "PWLH", "PWLL", "PWXX", "FV", "DUTYH", "DUTYL"}, 32945)),
              popup("Differentiation and Integration", listed({"DIF", "DDIF", "INTG", "IINTG"}, 32953)),
              popup("Filter", listed({"FILT1", "FILT2", "HLBT", "MEAN", "BIN"}, 32957)),
              popup("Trend", listed({"TREND", "TRENDM", "TRENDD", "TRENDF"}, 33173)),
              popup("FFT", listed({"FFT", "LS-REAL", "LS-IMAG", "LS-LOGMAG", "LS-PHASE", "RS-RS-MAG", "RS-LOGMAG",
                                   "PS-MAG"},
                                  32962))})}};
  return tpl;
}

}  // namespace

void RegisterCalculatorMenus() {
  static const MenuTemplate qx{604, {popup("QXID", numbered("QX", 4, 33207))}};
  static const MenuTemplate element{
      605, {popup("Element", listed({"E1", "E2", "E3", "E4", "E5", "E6", "SigmaA", "SigmaB", "SigmaC"}, 33092))}};
  // These ids are written out because they do not run on: "1" is 33179, "10" is 33188 and "50" is
  // 33253.
  static const MenuTemplate order{
      606,
      {popup("Order", {{fw::MF_STRING, 33177, "Total", {}},
                       {fw::MF_STRING, 33178, "DC", {}},
                       {fw::MF_STRING, 33179, "1", {}},
                       {fw::MF_STRING, 33188, "10", {}},
                       {fw::MF_STRING, 33253, "50", {}},
                       {fw::MF_STRING, 33254, "100", {}},
                       {fw::MF_STRING, 33255, "500", {}}})}};
  // From K to WF the blocks again follow without a gap: MATH16 is 33121, T is 33122 and U1 is
  // 33123.
  static const MenuTemplate constant{579, {popup("K", numbered("K", 5, 33101))}};
  static const MenuTemplate math{580, {popup("MATH", numbered("MATH", 16, 33106))}};
  static const MenuTemplate time{581, {popup("Time", listed({"T"}, 33122))}};
  static const MenuTemplate wave{
      582,
      {popup("Wave", {popup("Voltage", numbered("U", 7, 33123)), popup("Current", numbered("I", 7, 33130)),
                      popup("Motor", listed({"Speed1", "Torque1", "Speed2", "Torque2", "Speed3", "Torque3", "Speed4",
                                             "Torque4"},
                                            33137)),
                      popup("AUX", numbered("AUX", 8, 33145))})}};
  static const MenuTemplate wf{583, {popup("WF", numbered("WF", 20, 33153))}};
  for (const MenuTemplate* tpl : {&functionMenu(), &qx, &element, &order, &constant, &math, &time, &wave, &wf})
    fw::RegisterMenuTemplate(*tpl);
}
