#pragma once

// The checks of a filter value typed into the filter panel's combos, its
// tree cells or the filter detail dialog's lists, and the texts of the
// filter choices. A check keeps the leading run of the characters its field
// allows, reads the number that run starts with and compares it with the
// field's limits; a refusal shows application text 2019 or 2024 with the
// limits in the field's unit.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "instrument/ParamItem.h"
#include "instrument/SettingRecords.h"

namespace fw {
class Wnd;
}

namespace filtercheck {

// Application texts of a refused value.
constexpr int kTextValueRange = 2019;        // "Please input a value from %s to %s."
constexpr int kTextValueRangeOrList = 2024;  // "Please input range of %s-%s, %s or %s."

// How one field's typed text is checked.
struct Rule {
  QString literal;              // accepted as typed (case-sensitive), without a check
  bool allowMinus = false;      // '-' belongs to the kept characters
  bool minusOnlyFirst = false;  // a '-' after the first character refuses the text
  // The limits: fixed ones, or the second and third values of a real item.
  bool fixedLimits = false;
  double lower = 0.0;
  double upper = 0.0;
  const ParamItem* limitItem = nullptr;
  std::vector<double> alsoAccepted;  // values accepted outside the limits
  QString unit;                      // of the limits in the message
  int messageId = kTextValueRange;
  QStringList moreArguments;  // the message's arguments after the two limits
};

// The limits a rule compares with; nullopt when its real item lacks one of
// its three values (such an item gets no range check, as every panel's).
std::optional<std::pair<double, double>> Limits(const Rule& rule);
// The message's arguments: the two limits as "%.1f" with the unit, then the
// rule's further arguments.
QStringList MessageArguments(const Rule& rule);
// 1 accepted, 2 refused after the error box (owned by `owner`).
int Check(const Rule& rule, const QString& text, fw::Wnd* owner);

// The filter panel's rule for a field, by the deciding instrument's model
// kind and the record whose limits apply; nullopt: the field takes any text.
std::optional<Rule> PanelRule(int modelKind, const FilterParam& record, int field);
// The filter detail dialog's rule (the same for every model).
std::optional<Rule> DetailRule(const FilterParam& record, int field);

// A choice as the lists show it: its text and its label, "OFF" alone.
QString DisplayText(const ParamItem& item, int index);
// The display text of the current choice.
inline QString CurrentDisplayText(const ParamItem& item) { return DisplayText(item, item.current); }
// The text and label of a choice, also for "OFF".
QString TextWithLabel(const ParamItem& item, int index);

}  // namespace filtercheck
