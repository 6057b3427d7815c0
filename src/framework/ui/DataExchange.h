#pragma once

#include <QString>

#include <vector>

#include "framework/ui/UiTypes.h"

// Dialog data exchange: the per-dialog table that UpdateData walks.
//
// A dialog declares its table in DoDataExchange, in the familiar form:
//
//   void CSettingScaling::DoDataExchange(fw::DataExchange* pDX) {
//     fw::DDX_Control(pDX, 1535, m_titleStrip);   // custom control class for 1535
//     fw::DDX_Radio(pDX, 1066, ScalingIndex);     // radio group starting at 1066
//     fw::DDX_Text(pDX, 1061, VTText);
//     fw::DDX_CBIndex(pDX, 1532, PresetIndex);
//   }
//
// The framework runs DoDataExchange once, before the controls are created:
// DDX_Control entries choose the C++ object of a control (the factory map),
// the others form the table of (id, member, kind). UpdateData(true) then
// copies controls into members, UpdateData(false) members into controls,
// in table order. Neither notifies any handler.
namespace fw {

class Wnd;
class TemplateWnd;

enum class ExchangeKind {
  Check,     // int: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  Radio,     // int: index of the checked button of the group, -1 for none
  CBIndex,   // int: combo list index, -1 for none
  CBString,  // QString: combo text (editable combos; a list selects the first item with that prefix)
  Text,      // QString: window text
  TextInt,   // int: window text as a decimal number
  TextDouble // double: window text as a number
};

struct ExchangeEntry {
  int id = 0;
  ExchangeKind kind = ExchangeKind::Text;
  void* member = nullptr;
};

class DataExchange {
 public:
  explicit DataExchange(TemplateWnd* dialog) : m_pDlgWnd(dialog) {}
  TemplateWnd* m_pDlgWnd;
  // false while the table is declared; kept for code that tests it.
  bool m_bSaveAndValidate = false;

  void AddControl(int id, Wnd* control);
  void AddEntry(int id, ExchangeKind kind, void* member);
};

void DDX_Control(DataExchange* pDX, int id, Wnd& control);
void DDX_Check(DataExchange* pDX, int id, int& value);
void DDX_Radio(DataExchange* pDX, int id, int& value);
void DDX_CBIndex(DataExchange* pDX, int id, int& value);
void DDX_CBString(DataExchange* pDX, int id, QString& value);
void DDX_Text(DataExchange* pDX, int id, QString& value);
void DDX_Text(DataExchange* pDX, int id, int& value);
void DDX_Text(DataExchange* pDX, int id, double& value);

}  // namespace fw
