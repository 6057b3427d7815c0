/*
 * Turns one field of a motor record, named by its panel number, into text and back. Item resolves
 * a number to its ParamItem, directly for the record's own items and through PulseField and the
 * kPulse table for those of the two pulse inputs. Text and SetFromText then branch on the Is...
 * predicates, so a field number has to mean the same thing in Item, PulseField and the predicates.
 * The functions keep no state of their own; what they change is the record passed in.
 */
#include "panels/motor/MotorParamText.h"

#include <cstdlib>

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "measurement/NumberText.h"
#include "panels/kit/PanelKit.h"

namespace motorfield {

namespace {

using panelkit::LeadingInteger;

// The position in this table is j. The field numbers 23 + j and 36 + j, MaskField and the
// predicates count on this order, so moving an entry makes field numbers point at other items.
constexpr ParamItem MotorPulseItems::*kPulse[15] = {
    &MotorPulseItems::Pole,           &MotorPulseItems::SyncSpeedSource, &MotorPulseItems::LinearScaleA,
    &MotorPulseItems::LinearScaleB,   &MotorPulseItems::LinearScaleP1X,  &MotorPulseItems::LinearScaleP1Y,
    &MotorPulseItems::LinearScaleP2X, &MotorPulseItems::LinearScaleP2Y,  &MotorPulseItems::PulseNumber,
    &MotorPulseItems::RatedUpper,     &MotorPulseItems::RatedFreqUpper,  &MotorPulseItems::RatedLower,
    &MotorPulseItems::RatedFreqLower, &MotorPulseItems::RangeUpper,      &MotorPulseItems::RangeLower};

// A current index without an entry reads as 0.
double RealEntry(const ParamItem& item) {
  const RealChoice* c = item.RealAt(item.current);
  return c ? c->value : 0.0;
}
int IntEntry(const ParamItem& item) {
  const IntChoice* c = item.IntAt(item.current);
  return c ? c->value : 0;
}

}  // namespace

ParamItem& PulseItem(MotorParam& r, int input, int j) { return r.PulseItems[static_cast<size_t>(input)].*kPulse[j]; }
const ParamItem& PulseItem(const MotorParam& r, int input, int j) {
  return r.PulseItems[static_cast<size_t>(input)].*kPulse[j];
}

// For example, field 36 is speed item 13 (RangeUpper), 38 is torque item 2 (LinearScaleA) and 49
// is torque item 13. 32 to 35 and 44 name no item. Either output may be null, and both stay
// untouched when the result is false.
bool PulseField(int field, int* input, int* j) {
  int in = -1, k = -1;
  if ((field >= 23 && field <= 31) || field == 36 || field == 37) {
    in = 0;
    k = field - 23;
  } else if ((field >= 38 && field <= 43) || (field >= 45 && field <= 50)) {
    in = 1;
    k = field - 36;
  } else {
    return false;
  }
  if (input) *input = in;
  if (j) *j = k;
  return true;
}

// Torque field 38 has j 2 and gives 25, the number of its speed counterpart, so the input can't be
// told from the result.
int MaskField(int field) {
  int j = 0;
  return PulseField(field, nullptr, &j) ? 23 + j : field;
}

ParamItem* Item(MotorParam& r, int field) {
  switch (field) {
    case 1: return &r.SpeedScaling;
    case 3: return &r.TorqueScaling;
    case 5: return &r.PMScaling;
    case 7: return &r.SenseTypeSpeed;
    case 8: return &r.SenseTypeTorque;
    case 9: return &r.AnalogAutoRangeSpeed;
    case 10: return &r.AnalogAutoRangeTorque;
    case 11: return &r.AnalogRangeSpeed;
    case 12: return &r.AnalogRangeTorque;
    case 13: return &r.LineFilter;
    case 14: return &r.SyncSource;
    case 18: return &r.EAngleState;
    case 19: return &r.EAngleCorrectionValue;
    case 22: return &r.EAngleAutoEnterTarget;
    default: break;
  }
  int input = 0, j = 0;
  return PulseField(field, &input, &j) ? &PulseItem(r, input, j) : nullptr;
}
// The cast lets both overloads share one switch. The lookup only forms an address, and the result
// is const again.
const ParamItem* Item(const MotorParam& r, int field) { return Item(const_cast<MotorParam&>(r), field); }

QString* Unit(MotorParam& r, int field) {
  return field == 2 ? &r.SpeedUnit : field == 4 ? &r.TorqueUnit : field == 6 ? &r.PMUnit : nullptr;
}

bool IsUnit(int field) { return field == 2 || field == 4 || field == 6; }
bool IsList(int field) { return (field >= 7 && field <= 14) || field == 22 || field == 23 || field == 24; }
bool IsInteger(int field) { return field == 31 || field == 46 || field == 48; }
bool IsLinear(int field) { return (field >= 25 && field <= 30) || (field >= 38 && field <= 43); }
bool IsPulseRange(int field) { return field == 36 || field == 37 || field == 49 || field == 50; }
bool IsReal(int field) {
  return field == 1 || field == 3 || field == 5 || field == 19 || IsLinear(field) || IsPulseRange(field) ||
         field == 45 || field == 47;
}

QString NumberText(const ParamItem& item, int field, double value) {
  if (field == 19) return QString::asprintf("%.2f", value);
  // The cast drops the fraction: 12.9 is shown as 12.
  if (IsInteger(field)) return QString::number(static_cast<int>(value));
  return panelkit::RealDisplayText(item, value);
}

// An empty result means the number does not apply: its item has kind 0, LinearScaleEnable is not 1
// for a linear scaling, or MotorEnable is not 1 for fields 31, 36, 37 and 45 to 50.
QString ValueText(const MotorParam& r, int field) {
  const ParamItem* item = Item(r, field);
  if (!item || item->kind == 0) return QString();
  if (IsLinear(field) && r.LinearScaleEnable != 1) return QString();
  if (field >= 31 && !IsLinear(field) && r.MotorEnable != 1) return QString();
  if (IsInteger(field)) return QString::number(IntEntry(*item));
  if (field == 19) return QString::asprintf("%.2f", RealEntry(*item));
  if (field == 1) return panelkit::GetCurrentValueText(*item);
  return panelkit::RealDisplayText(*item, RealEntry(*item));
}

bool Text(const MotorParam& r, int field, QString& out) {
  out.clear();
  if (field < 1 || field > 50) return false;
  if (IsUnit(field)) {
    out = *Unit(const_cast<MotorParam&>(r), field);
    return true;
  }
  if (field == 18) {
    out = panelkit::OnOffText(r.EAngleState);
    return true;
  }
  if (IsList(field)) {
    const ParamItem& item = *Item(r, field);
    // A list without a current choice still answers true, with an empty text.
    if (item.kind != 0 && item.current >= 0) out = item.CurrentText();
    return true;
  }
  if (!IsReal(field) && !IsInteger(field)) return false;
  out = ValueText(r, field);
  // ValueText is empty for a frequency that does not apply, and then no lone "Hz" may appear.
  if ((field == 46 || field == 48) && !out.isEmpty()) out += QStringLiteral("Hz");
  return true;
}

// Typed numbers go into entry 0, while RealEntry and IntEntry read the entry at `current`, so a
// numeric item shows what was typed only while its current index is 0.
void SetFromText(MotorParam& r, int field, const QString& text) {
  if (QString* unit = Unit(r, field)) {
    *unit = text;
    return;
  }
  ParamItem* item = Item(r, field);
  if (!item) return;
  if (field == 18) {
    panelkit::SetOnOffValue(*item, panelkit::TreeTextIsOn(text) ? 1 : 0);
  } else if (IsList(field)) {
    item->current = panelkit::TreeTextChoice(*item, text);
  } else if (IsInteger(field)) {
    if (IntChoice* c = item->IntAt(0)) c->value = LeadingInteger(text);
  } else if (RealChoice* c = item->RealAt(0)) {
    c->value = fw::atof(text);
  }
}

}  // namespace motorfield

void ShowMotorRangeError(int show, double lower, double upper) {
  if (show != 1) return;
  const QString text =
      FillTextArguments(CAppInterface::AppText(2019), {FormatSignificant(10, lower), FormatSignificant(10, upper)});
  ShowMessageBox(text, fw::MB_ICONERROR);
}
