/*
 * Builds the rule for a typed filter value and judges the text by it. PanelRule and DetailRule
 * pick a Rule by field, using small builders for kHz, high-pass and percent fields. Check then
 * compares the text's leading number with the rule's limits and, on refusal, shows a message built
 * by MessageArguments. A Rule points at a limits item inside the FilterParam it was made from, so
 * it must not outlive that record. The last two functions format a choice for the lists.
 */
#include "panels/filter/CSettingFilterChecks.h"

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKinds.h"

namespace filtercheck {

namespace {

const QString kOff = QStringLiteral("OFF");
const QString kZero = QStringLiteral("0.0");
const QString kKHz = QStringLiteral("kHz");
const QString kPercent = QStringLiteral("%");

QString WithUnit(double value, const QString& unit) { return QString::asprintf("%.1f", value) + unit; }

// The three low cut-offs below the kHz range of a high-pass filter.
QString HighPassHertzChoices() {
  // Gives "0.1Hz", "1Hz" and "10Hz" joined by U+3001, the ideographic comma, for the last place of
  // the refusal message.
  return QString::asprintf("%.1f%s", 0.1, "Hz") + QChar(0x3001) + QString::asprintf("%.0f%s", 1.0, "Hz") +
         QChar(0x3001) + QString::asprintf("%.0f%s", 10.0, "Hz");
}

Rule KiloHertz(const ParamItem& limits) {
  Rule r;
  r.literal = kOff;
  r.limitItem = &limits;
  r.unit = kKHz;
  return r;
}

// Message 2024 has four places. The empty string fills the third, so the Hz choices land in the
// fourth, after "or".
Rule HighPass(const ParamItem& limits) {
  Rule r = KiloHertz(limits);
  r.messageId = kTextValueRangeOrList;
  r.moreArguments = {QString(), HighPassHertzChoices()};
  return r;
}

// A line filter that also takes 1 MHz.
Rule LineWithOneMegahertz(const ParamItem& limits) {
  // The limits are in kHz, so 1 MHz is accepted as 1000.0 while the message spells it "1MHz".
  Rule r = KiloHertz(limits);
  r.alsoAccepted = {1000.0};
  r.messageId = kTextValueRangeOrList;
  r.moreArguments = {QString(), QString::asprintf("%.0f%s", 1.0, "MHz")};
  return r;
}

// A percent level; with the rectifier on only 0 to 100 without a sign.
Rule Level(const ParamItem& limits, bool rectifierOn) {
  // With the rectifier on, '-' is not a kept character: "-5%" keeps nothing and is refused before
  // any limit is compared.
  Rule r;
  r.literal = kZero;
  r.unit = kPercent;
  if (rectifierOn) {
    r.fixedLimits = true;
    r.lower = 0.0;
    r.upper = 100.0;
  } else {
    r.allowMinus = true;
    r.limitItem = &limits;
  }
  return r;
}

Rule FreeLevel(const ParamItem& limits) { return Level(limits, false); }

bool Allowed(QChar c, bool minus) { return c.isDigit() || c == u'.' || (minus && c == u'-'); }

}  // namespace

// Fixed limits win over the item. The item's three values are tested first because GetRealLimits
// is called here without a way to report a missing one.
std::optional<std::pair<double, double>> Limits(const Rule& rule) {
  if (rule.fixedLimits) return std::pair{rule.lower, rule.upper};
  if (!rule.limitItem || !rule.limitItem->RealAt(0) || !rule.limitItem->RealAt(1) || !rule.limitItem->RealAt(2))
    return std::nullopt;
  double lower = 0, upper = 0;
  rule.limitItem->GetRealLimits(nullptr, &lower, &upper);
  return std::pair{lower, upper};
}

QStringList MessageArguments(const Rule& rule) {
  const auto limits = Limits(rule);
  // The 0.0 stand in for absent limits; Check returns before it gets here without limits.
  QStringList args{WithUnit(limits ? limits->first : 0.0, rule.unit), WithUnit(limits ? limits->second : 0.0, rule.unit)};
  return args + rule.moreArguments;
}

int Check(const Rule& rule, const QString& text, fw::Wnd* owner) {
  if (text == rule.literal) return 1;
  const auto limits = Limits(rule);
  // A limits item without its three values gives no range to check against.
  if (!limits) return 1;
  // The unit ends the run: "12.5kHz" keeps "12.5", and a text that starts with a letter keeps
  // nothing and is refused.
  int n = 0;
  while (n < text.size() && Allowed(text[n], rule.allowMinus)) ++n;
  const QString kept = text.left(n);
  bool accepted = !kept.isEmpty();
  // The search covers the whole text from its second character, so "5-3" is refused here, while
  // without the flag it would be read as 5.
  if (accepted && rule.minusOnlyFirst && text.indexOf(u'-', 1) >= 0) accepted = false;
  if (accepted) {
    const double value = fw::atof(kept.toLatin1());
    accepted = limits->first <= value && value <= limits->second;
    // The extra values are compared exactly: with 1000.0 listed and an upper limit of 100, "1000"
    // passes and "999.9" does not.
    for (double extra : rule.alsoAccepted) accepted = accepted || value == extra;
  }
  if (accepted) return 1;
  ShowMessageBox(FillTextArguments(CAppInterface::AppText(rule.messageId), MessageArguments(rule)), fw::MB_ICONERROR,
                 owner);
  return 2;
}

std::optional<Rule> PanelRule(int modelKind, const FilterParam& r, int field) {
  const FilterAbilities& can = AbilitiesOf(modelKind).filter;
  switch (field) {
    case panel::filter::LineFilter:
      // The model's form decides the line filter's rule; a listed form has no typed check and gets
      // no rule.
      switch (can.lineFilterForm) {
        case LineFilterForm::KiloHertzUpToOneMegahertz: return LineWithOneMegahertz(r.LineFilterLimits);
        case LineFilterForm::KiloHertzOr300And1000: {
          Rule rule = KiloHertz(r.LineFilterLimits);
          rule.alsoAccepted = {300.0, 1000.0};
          rule.messageId = kTextValueRangeOrList;
          rule.moreArguments = {WithUnit(300.0, kKHz), WithUnit(1000.0, kKHz)};
          return rule;
        }
        case LineFilterForm::Listed: break;
      }
      return std::nullopt;
    case panel::filter::FreqFilter:
      // Both the model and the record must permit typing here, or the field has no rule.
      if (can.typedFrequencyFilter && r.FreqFilterListOnly == 0) return KiloHertz(r.FreqFilterLimits);
      return std::nullopt;
    case panel::filter::LFDLFNormal: return KiloHertz(r.LFDLFNormalLimits);
    case panel::filter::LFDLFHarmonics: return KiloHertz(r.LFDLFHarmonicsLimits);
    case panel::filter::FFHPFilter: return HighPass(r.FFHPFilterLimits);
    case panel::filter::FFLevelVol: return Level(r.FFLevelVolLimits, r.FFRectifierVol.current == 1);
    case panel::filter::FFLevelCur: return Level(r.FFLevelCurLimits, r.FFRectifierCur.current == 1);
    case panel::filter::FF2HPFilter: return HighPass(r.FF2HPFilterLimits);
    case panel::filter::FF2LevelVol: return FreeLevel(r.FF2LevelVolLimits);
    case panel::filter::FF2LevelCur: return FreeLevel(r.FF2LevelCurLimits);
    default: return std::nullopt;
  }
}

std::optional<Rule> DetailRule(const FilterParam& r, int field) {
  switch (field) {
    case panel::filter::LineFilter: return LineWithOneMegahertz(r.LineFilterLimits);
    case panel::filter::FreqFilter: return KiloHertz(r.FreqFilterLimits);
    case panel::filter::LFDLFNormal: return KiloHertz(r.LFDLFNormalLimits);
    case panel::filter::LFDLFHarmonics: return KiloHertz(r.LFDLFHarmonicsLimits);
    case panel::filter::FFHPFilter: return HighPass(r.FFHPFilterLimits);
    case panel::filter::FF2HPFilter: return HighPass(r.FF2HPFilterLimits);
    case panel::filter::FFLevelVol:
    case panel::filter::FFLevelCur: {
      Rule rule = field == panel::filter::FFLevelVol ? Level(r.FFLevelVolLimits, r.FFRectifierVol.current == 1)
                                                     : Level(r.FFLevelCurLimits, r.FFRectifierCur.current == 1);
      // Set in either rectifier state, which makes the dialog stricter about '-' than PanelRule is
      // for the same two fields.
      rule.minusOnlyFirst = true;
      return rule;
    }
    case panel::filter::FF2LevelVol: return FreeLevel(r.FF2LevelVolLimits);
    case panel::filter::FF2LevelCur: return FreeLevel(r.FF2LevelCurLimits);
    default: return std::nullopt;
  }
}

// "OFF" carries no unit, so its label is dropped: "OFF" stays "OFF", while "0.5" with label "kHz"
// becomes "0.5kHz".
QString DisplayText(const ParamItem& item, int index) {
  const QString text = item.GetChoiceText(index);
  return text == kOff ? text : text + item.GetChoiceLabel(index);
}

QString TextWithLabel(const ParamItem& item, int index) { return item.GetChoiceText(index) + item.GetChoiceLabel(index); }

}  // namespace filtercheck
