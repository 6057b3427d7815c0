// The wiring panel's pair: the sigma units of the present wiring as choice
// lists, and the wiring a record describes found in the wiring table.
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/ParamChoice.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/Wiring.h"

namespace {

constexpr const char* kNone = "---";
constexpr int kMaxUnits = 6;

// The wiring results a Set answers (a Get-side search gives them negated).
constexpr int kNotInTable = 863;
constexpr int kTooFewElements = 864;
constexpr int kAlreadySet = 8640;

// The display names of the five patterns; the commands write them as the
// tokens of Wiring.h.
const char* const kPatternNames[qx7300::kWiringKinds] = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// The record's three sigma groups with their field numbers.
struct SigmaFields {
  ParamItem WiringParam::*pattern;
  ParamItem WiringParam::*element;
  int patternField;
  int elementField;
};
const SigmaFields kSigma[3] = {
    {&WiringParam::SigmaAPattern, &WiringParam::SigmaAElement, 2, 3},
    {&WiringParam::SigmaBPattern, &WiringParam::SigmaBElement, 5, 6},
    {&WiringParam::SigmaCPattern, &WiringParam::SigmaCElement, 8, 9},
};

const char* const kSigmaNames[3][2] = {
    {"SigmaAPattern", "SigmaAElement"}, {"SigmaBPattern", "SigmaBElement"}, {"SigmaCPattern", "SigmaCElement"}};

constexpr int kWiringFields = FieldBit(2) | FieldBit(3) | FieldBit(5) | FieldBit(6) | FieldBit(8) | FieldBit(9);

// The fields this instrument offers for `n` elements: a sigma unit needs
// two elements per unit letter.
int AvailableWiringFields(int n) {
  int bits = -1 & ~FieldBit(11);
  if (n < 2) bits &= ~(FieldBit(2) | FieldBit(3) | FieldBit(10));
  if (n / 2 < 2) bits &= ~(FieldBit(5) | FieldBit(6));
  if (n / 2 < 3) bits &= ~(FieldBit(8) | FieldBit(9));
  return bits;
}

using records::params::Has;

}  // namespace

std::array<QString, 3> CEqQX7300::SigmaNames() const {
  std::lock_guard<std::mutex> guard(wiringLock_);
  return DeltaTexts;
}

void CEqQX7300::updateSigmaNames(WiringParam& r, const QString& wiringText) {
  std::array<QString, 3> names;
  const QStringList units = wiringText.split(QLatin1Char(','));
  int p = 0;
  int group = 0;
  for (int u = 0; u < units.size() && u < kMaxUnits; ++u) {
    const int code = qx7300::WiringCode(units[u]);
    if (code == 0) {
      ++p;
      continue;
    }
    if (code < 0 || group >= 3) continue;
    (r.*kSigma[group].pattern).current = code;
    (r.*kSigma[group].element).current = p;
    names[static_cast<std::size_t>(group)] = QString::fromLatin1(kPatternNames[code]);
    p += qx7300::WiringElements(code);
    ++group;
  }
  std::lock_guard<std::mutex> guard(wiringLock_);
  DeltaTexts = names;
}

int CEqQX7300::GetWiringParam(WiringParam* r, int, int, int) {
  const int n = GetElementNum(false);
  r->AvailableFields = AvailableWiringFields(n);
  r->ElementCount = n;
  const QString text = PresentWiring();
  r->PatternText = text;
  const std::array<int, 3> first = qx7300::GetSigmaFirstElements(text);
  for (int g = 0; g < 3; ++g) {
    const SigmaFields& f = kSigma[g];
    const int start = first[static_cast<std::size_t>(g)];
    if (Has(r->Mask, f.patternField)) {
      ParamItem& item = r->*f.pattern;
      item.kind = 2;
      item.Clear();
      item.AddText(QString::fromLatin1(kNone));
      if (n >= 2) {
        item.AddText(QString::fromLatin1(kPatternNames[1]));
        item.AddText(QString::fromLatin1(kPatternNames[2]));
      }
      if (n >= 3) {
        item.AddText(QString::fromLatin1(kPatternNames[3]));
        item.AddText(QString::fromLatin1(kPatternNames[4]));
      }
      item.current = start >= 0 && start < 6 ? Input.WiringElement[static_cast<std::size_t>(start)] : 0;
    }
    if (Has(r->Mask, f.elementField)) {
      ParamItem& item = r->*f.element;
      item.kind = 2;
      item.Clear();
      if (start < 0) {
        item.AddText(QString::fromLatin1(kNone));
        item.current = 0;
      } else {
        for (int e = 1; e <= n && e <= 6; ++e) item.AddText(QStringLiteral("Element%1").arg(e));
        item.current = start;
      }
    }
  }
  updateSigmaNames(*r, text);
  if (Has(r->Mask, 10)) {
    r->ElementIndependent.kind = 2;
    r->ElementIndependent.Clear();
    r->ElementIndependent.AddText(QStringLiteral("OFF"));
    r->ElementIndependent.AddText(QStringLiteral("ON"));
    r->ElementIndependent.current = Input.Independent;
  }
  r->WiringCompensation.kind = 0;
  r->WiringCompensation.Clear();
  return 0;
}

int CEqQX7300::makeWiringIndex(const WiringParam& r) {
  const int n = GetElementNum(false);
  // A field this instrument does not offer (a record of a larger one) is
  // not part of the request.
  const int mask = r.Mask & AvailableWiringFields(n);
  auto module = [&](int e) { return e >= 0 && e < 6 ? Input.Elements[static_cast<std::size_t>(e)].Module : -1; };
  int P[3];
  int E[3];
  bool none[3];
  for (int g = 0; g < 3; ++g) {
    const ParamItem& pattern = r.*kSigma[g].pattern;
    const ParamItem& element = r.*kSigma[g].element;
    P[g] = pattern.current;
    // An element beyond the instrument (of a group the mask leaves alone)
    // counts as the end: no wiring of the table starts a unit there.
    const int first = models::FirstElementOfChoice(element, n);
    E[g] = first == models::kNoSuchElement ? n : first;
    none[g] = P[g] == 0 || (g < 2 && pattern.CurrentText() == QLatin1String(kNone));
  }
  auto selected = [&](int g) { return Has(mask, kSigma[g].patternField) || Has(mask, kSigma[g].elementField); };

  QStringList units;
  int p = 0;
  auto single = [&] {
    units << qx7300::WiringToken(0);
    ++p;
  };
  for (int g = 0; g < 3 && p < n; ++g) {
    if (g == 0 && none[0] && !selected(0) && (selected(1) || selected(2))) continue;
    if (g == 1 && none[1] && !selected(1) && selected(2)) continue;
    while (p < E[g]) single();
    // The next unit's first element was moved into this unit's span: the
    // next unit wins and this one is left out.
    if (g < 2 && Has(mask, kSigma[g + 1].elementField) && !Has(mask, kSigma[g].elementField) && P[g] != 0 &&
        P[g + 1] != 0 && E[g + 1] < E[g] + qx7300::WiringElements(P[g]))
      continue;
    // This unit would start inside the unit just changed.
    if (g > 0 && selected(g - 1) && !selected(g) && P[g - 1] != 0 && P[g] != 0 && E[g] != -1 && E[g] < p) continue;
    const int size = P[g] == 0 ? 1 : qx7300::WiringElements(P[g]);
    if (size > 1) {
      if (n - p < size) return -kTooFewElements;
      auto matches = [&] {
        for (int k = 1; k < size; ++k)
          if (module(p + k) != module(p)) return false;
        return true;
      };
      // A unit takes elements of one input module kind: without a chosen
      // first element it slides right to the next run that matches.
      while (p + size <= n && !matches()) {
        if (E[g] >= 0) return -kNotInTable;
        single();
      }
      p += size;
    } else if (P[g] == 0) {
      ++p;
    }
    const QString token = qx7300::WiringToken(P[g]);
    if (!token.isEmpty()) units << token;
  }
  while (p < n) single();
  const QString text = units.join(QLatin1Char(','));

  PresentWiring();  // builds the table on first need
  int found = -1;
  {
    std::lock_guard<std::mutex> guard(wiringLock_);
    found = static_cast<int>(WiringTable.indexOf(text));
  }
  if (found < 0) return -kNotInTable;
  return found == Input.Wiring ? -kAlreadySet : found;
}

int CEqQX7300::SetWiringParam(WiringParam* r, int, int, int) {
  const int n = GetElementNum(false);
  const int mask = r->Mask & AvailableWiringFields(n);
  const int id = DeviceId;
  int wiringResult = 0;
  // A pattern or first element this instrument lacks has no place in any
  // wiring: the wiring is left as it is, the independent setting still goes.
  const char* refusedName = nullptr;
  const ParamItem* refusedItem = nullptr;
  for (int g = 0; g < 3 && refusedName == nullptr; ++g) {
    if (!Has(mask, kSigma[g].patternField) && !Has(mask, kSigma[g].elementField)) continue;
    const ParamItem& pattern = r->*kSigma[g].pattern;
    const ParamItem& element = r->*kSigma[g].element;
    if (pattern.current < 0 || pattern.current >= qx7300::kWiringKinds)
      refusedName = kSigmaNames[g][0], refusedItem = &pattern;
    else if (models::FirstElementOfChoice(element, n) == models::kNoSuchElement)
      refusedName = kSigmaNames[g][1], refusedItem = &element;
  }
  if (refusedName != nullptr) {
    wiringResult = models::RefuseParameter(CEqQX7300::kClassName, "SetWiringParam", refusedName,
                                           models::ShownChoice(*refusedItem));
  } else if ((mask & kWiringFields) != 0) {
    const int code = makeWiringIndex(*r);
    if (code == -kAlreadySet) {
      wiringResult = kAlreadySet;
    } else if (code < 0) {
      return -code;
    } else {
      for (const int field : {2, 3, 5, 6, 8, 9}) {
        if (!Has(mask, field) || Input.Wiring == code) continue;
        Input.Wiring = code;
        if (const int result = Input.Save(*this, id, FieldBit(field))) return result;
      }
    }
  }
  if (Has(mask, 10) && r->ElementIndependent.current != Input.Independent) {
    const int value = r->ElementIndependent.current;
    if (value != 0 && value != 1)
      return models::RefuseParameter(CEqQX7300::kClassName, "SetWiringParam", "ElementIndependent",
                                     QString::number(value));
    Input.PreviousIndependent = Input.Independent;
    Input.Independent = value;
    if (const int result = Input.Save(*this, id, FieldBit(10))) return result;
  }
  return wiringResult;
}
