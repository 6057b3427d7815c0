// The wiring pair: the sum groups' patterns and first elements, composed
// into one of the wiring table's texts.
#include <QStringList>

#include <array>
#include <mutex>
#include <tuple>

#include "instrument/SettingRecords.h"
#include "models/common/ParamChoice.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

namespace f = panel::wiring;

namespace qx9600::params {
namespace {

// One sum pattern in its two spellings: `name` is the text shown in the selection lists, `token`
// the word that stands for it in a wiring text. `elements` is how many consecutive elements the
// token covers, and the readers of a wiring text add it up to find where the next token begins.
struct Pattern {
  const char* name;
  int elements;
  const char* token;
};
// Pattern 0 forms no sum group: it is shown as "---".
constexpr Pattern kPatterns[] = {
    {"1P2W", 1, "P1W2"}, {"1P3W", 2, "P1W3"}, {"3P3W", 2, "P3W3"}, {"3P4W", 3, "P3W4"}, {"3V3A", 3, "V3A3"}};
// Must equal the number of rows in kPatterns: the lookups and the list builder stop at this count,
// so a row added without raising it would not be found.
constexpr int kPatternCount = 5;
const QString kNone = QStringLiteral("---");

// The three results SetWiringParam gives, besides 0, when the composed wiring is not applied. They
// are returned before anything is stored or saved.
constexpr int kNoTable = 863;     // no wiring of the table fits
constexpr int kTooFew = 864;      // fewer elements left than the pattern needs
constexpr int kUnchanged = 8640;  // the wiring in force

int PatternOfToken(const QString& token) {
  for (int k = 0; k < kPatternCount; ++k)
    if (token == QLatin1String(kPatterns[k].token)) return k;
  return -1;
}

// The pattern names the element count allows, "---" in place of "1P2W".
QStringList PatternTexts(int elements) {
  QStringList out = {kNone};
  for (int k = 1; k < kPatternCount; ++k) {
    // The rows stand in ascending order of element count, so this leaves out rows at the end alone
    // and an entry's position in the list equals its pattern index. With two elements the list is
    // "---", "1P3W", "3P3W", and entry 2 is still pattern 2. GetWiringParam relies on this when it
    // sets `current`.
    if (kPatterns[k].elements > elements) continue;
    out << QString::fromLatin1(kPatterns[k].name);
  }
  return out;
}

// The pattern index of a list entry's text ("---" or an unknown text: 0).
int PatternOfText(const QString& text) {
  for (int k = 1; k < kPatternCount; ++k)
    if (text == QLatin1String(kPatterns[k].name)) return k;
  return 0;
}

// The sum groups of a wiring text, left to right: pattern and first element.
struct Group {
  // The defaults stand for a group that the wiring does not form; `start` counts elements from 0.
  int pattern = 0;
  int start = -1;
};
std::array<Group, 3> GroupsOf(const QString& wiring) {
  std::array<Group, 3> groups{};
  // `p` is the first element of the token being read, `g` the next sum group to fill.
  // "P1W2,P3W4,P1W3,P1W2" gives group 0 = pattern 3 from element 1 and group 1 = pattern 1 from
  // element 4; group 2 keeps its defaults.
  int p = 0, g = 0;
  const QStringList tokens = wiring.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (qsizetype t = 0; t < tokens.size() && t < 7; ++t) {
    const int pattern = PatternOfToken(tokens[t].trimmed());
    // The width of an unknown token is not known, so no later position could be trusted: reading
    // stops and the groups found so far stand.
    if (pattern < 0) break;
    if (pattern > 0) {
      if (g < 3) groups[static_cast<std::size_t>(g)] = {pattern, p};
      ++g;
    }
    p += kPatterns[pattern].elements;
  }
  return groups;
}

// What the record selects for one sum group.
struct GroupChoice {
  int pattern;  // P: 0 off
  int element;  // E: the first element (a record of another instrument names it by text)
  int start;    // S: E, or -1 for "---"
  bool off;
};
// Turns one group's two list entries into numbers that SetWiringParam can compare. An unknown
// pattern text becomes pattern 0 and so counts as off.
GroupChoice ChoiceOf(const ParamItem& pattern, const ParamItem& element, int n) {
  GroupChoice c{};
  const QString patternText = pattern.CurrentText();
  c.pattern = PatternOfText(patternText);
  // An element beyond the instrument (of a group the mask leaves alone)
  // counts as the end: no wiring of the table starts a group there.
  const int first = models::FirstElementOfChoice(element, n);
  c.start = first == models::kNoSuchElement ? n : first;
  c.element = c.start;
  c.off = c.pattern == 0 || patternText == kNone;
  return c;
}

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetWiringParam(WiringParam* r, int, int, int) {
  const int n = GetElementNum(false);
  int available = ~(FieldBit(f::ElementIndependent) | FieldBit(f::WiringCompensation));
  // The narrowest sum pattern takes two elements, so the first group needs two, the second four
  // and the third six before its fields are offered.
  if (n < 2) available &= ~(FieldBit(f::SigmaAPattern) | FieldBit(f::SigmaAElement));
  if (n < 4) available &= ~(FieldBit(f::SigmaBPattern) | FieldBit(f::SigmaBElement));
  if (n < 6) available &= ~(FieldBit(f::SigmaCPattern) | FieldBit(f::SigmaCElement));
  r->AvailableFields = available;
  r->ElementCount = n;
  // The table is filled on first use; the present wiring is read after that.
  if (WiringTable().isEmpty()) CreateWiringTable();
  r->PatternText = PresentWiring();

  const std::array<qx9600::params::Group, 3> groups = qx9600::params::GroupsOf(r->PatternText);
  ParamItem* patterns[] = {&r->SigmaAPattern, &r->SigmaBPattern, &r->SigmaCPattern};
  ParamItem* elements[] = {&r->SigmaAElement, &r->SigmaBElement, &r->SigmaCElement};
  QStringList elementTexts;
  // The texts count elements from 1 while `start` counts from 0, so a group's `start` is also its
  // row in this list: start 1 selects "Element2".
  for (int k = 1; k <= n && k <= kMaxElements; ++k) elementTexts << QStringLiteral("Element%1").arg(k);
  std::array<QString, 3> labels;
  for (std::size_t g = 0; g < 3; ++g) {
    // The field numbers of the groups lie three apart, with a group's element field directly after
    // its pattern field. Renumbering the fields must keep that spacing.
    const int bit = f::SigmaAPattern + 3 * static_cast<int>(g);
    const qx9600::params::Group& group = groups[g];
    if (qx9600::params::Has(r->Mask, bit)) qx9600::params::FillTexts(*patterns[g], qx9600::params::PatternTexts(n), 0);
    if (qx9600::params::Has(r->Mask, bit + 1)) {
      if (group.pattern > 0)
        qx9600::params::FillTexts(*elements[g], elementTexts, group.start);
      else
        qx9600::params::FillTexts(*elements[g], {qx9600::params::kNone}, 0);
    }
    // The current entries follow the wiring whatever the mask selects.
    patterns[g]->current = group.pattern;
    // Without a group the list holds the single entry "---", hence row 0 rather than the start of
    // -1.
    elements[g]->current = group.pattern > 0 ? group.start : 0;
    if (group.pattern > 0) labels[g] = QString::fromLatin1(qx9600::params::kPatterns[group.pattern].name);
  }
  {
    // The labels are finished before the lock is taken, so it covers just the assignment and a
    // reader gets the three labels of one wiring together.
    std::lock_guard<std::mutex> lock(wiringMutex_);
    sigmaWiringLabel_ = labels;
  }
  r->WiringCompensation.kind = 0;
  r->WiringCompensation.Clear();
  return 0;
}

// Returns a copy made under the lock, so the caller may keep it while GetWiringParam stores new
// labels.
std::array<QString, 3> CEqQX9600::SigmaWiringLabels() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return sigmaWiringLabel_;
}

// Works the names out from the present wiring at each call; the labels stored by GetWiringParam
// are neither read nor changed. A group that is not formed has an empty name.
std::array<QString, 3> CEqQX9600::SigmaPatternsNow() {
  if (WiringTable().isEmpty()) CreateWiringTable();
  std::array<QString, 3> names;
  const std::array<qx9600::params::Group, 3> groups = qx9600::params::GroupsOf(PresentWiring());
  for (std::size_t g = 0; g < 3; ++g)
    if (groups[g].pattern > 0) names[g] = QString::fromLatin1(qx9600::params::kPatterns[groups[g].pattern].name);
  return names;
}

// Composes a token for each stretch of elements from the three groups' choices, looks the joined
// text up in the wiring table and saves the row found. A wiring is thus set as a whole, even when
// the mask names a single field.
int CEqQX9600::SetWiringParam(WiringParam* r, int, int, int) {
  constexpr int kWiringBits[] = {f::SigmaAPattern, f::SigmaAElement, f::SigmaBPattern,
                                 f::SigmaBElement, f::SigmaCPattern, f::SigmaCElement};
  const int mask = r->Mask;
  bool any = false;
  for (const int bit : kWiringBits) any = any || qx9600::params::Has(mask, bit);
  if (!any) return 0;

  const int n = GetElementNum(false);
  // The groups outside the mask are read too, since they keep their place in the new text: the
  // record must carry their present choices as well.
  const qx9600::params::GroupChoice a = qx9600::params::ChoiceOf(r->SigmaAPattern, r->SigmaAElement, n);
  const qx9600::params::GroupChoice b = qx9600::params::ChoiceOf(r->SigmaBPattern, r->SigmaBElement, n);
  const qx9600::params::GroupChoice c = qx9600::params::ChoiceOf(r->SigmaCPattern, r->SigmaCElement, n);
  const bool aBits = qx9600::params::Has(mask, f::SigmaAPattern) || qx9600::params::Has(mask, f::SigmaAElement),
             bBits = qx9600::params::Has(mask, f::SigmaBPattern) || qx9600::params::Has(mask, f::SigmaBElement),
             cBits = qx9600::params::Has(mask, f::SigmaCPattern) || qx9600::params::Has(mask, f::SigmaCElement);
  // A first element this instrument lacks has no place in any wiring: the
  // wiring is left as it is.
  const std::tuple<const ParamItem*, const char*, bool> firsts[] = {{&r->SigmaAElement, "SigmaAElement", aBits},
                                                                    {&r->SigmaBElement, "SigmaBElement", bBits},
                                                                    {&r->SigmaCElement, "SigmaCElement", cBits}};
  // Checks selected groups alone; for the others ChoiceOf has already put a missing element at the
  // end.
  for (const auto& [item, name, selected] : firsts)
    if (selected && models::FirstElementOfChoice(*item, n) == models::kNoSuchElement)
      return models::RefuseParameter(kClassName, "SetWiringParam", name, models::ShownChoice(*item));
  QStringList tokens;
  // The next free element. Each "P1W2" added moves it by one and a sum group by its width, so the
  // tokens so far cover exactly the elements before it.
  int p = 0;
  auto module = [&](int element) { return Input.Element[static_cast<std::size_t>(element)].Module; };
  const qx9600::params::GroupChoice* order[] = {&a, &b, &c};
  for (int g = 0; g < 3 && p < n; ++g) {
    const qx9600::params::GroupChoice& x = *order[g];
    // An off group that is not skipped takes one element as "P1W2". With the first group off and
    // the second chosen from element 0, that would move `p` to 1 and the second group with it.
    if (g == 0 && x.off && !aBits && (bBits || cBits)) continue;
    if (g == 1 && x.off && !bBits && cBits) continue;
    while (p < x.start) tokens << QStringLiteral("P1W2"), ++p;
    // A group that the change of its neighbour made overlap is dropped.
    bool drop = false;
    // The first group gives way when the second group's element was changed and its own was not.
    // With 3P4W from element 0 and the second group moved to element 2, 0 + 3 > 2 drops the first.
    if (g == 0)
      drop = qx9600::params::Has(mask, f::SigmaBElement) && !qx9600::params::Has(mask, f::SigmaAElement) &&
             a.pattern != 0 && b.pattern != 0 && a.start + qx9600::params::kPatterns[a.pattern].elements > b.element;
    // The second group gives way in two cases: the third was moved onto its elements, or a changed
    // first group has already used its first element. With 3P4W from element 0, `p` is 3, so an
    // unchanged second group from element 2 is dropped.
    if (g == 1)
      drop =
          (qx9600::params::Has(mask, f::SigmaCElement) && !qx9600::params::Has(mask, f::SigmaBElement) &&
           b.pattern != 0 && c.pattern != 0 && c.element < b.start + qx9600::params::kPatterns[b.pattern].elements) ||
          (aBits && !bBits && a.pattern != 0 && b.pattern != 0 && b.start != -1 && b.start < p);
    if (g == 2) drop = bBits && !cBits && b.pattern != 0 && c.pattern != 0 && c.start != -1 && c.start < p;
    if (drop) continue;
    const int count = qx9600::params::kPatterns[x.pattern].elements;
    // Pattern 0 is the one row with a single element, so an off group ends here as one "P1W2".
    if (count == 1) {
      ++p;
    } else {
      if (n - p < count) return qx9600::params::kTooFew;
      // The group's elements must carry one kind of module.
      int first = -1;
      // Without a chosen first element the group slides right to the first run of like modules,
      // leaving "P1W2" behind. With modules X, Y, Y and 1P3W, element 0 fails, `p` becomes 1, and
      // the text is "P1W2,P1W3". A group with a chosen element may not slide and ends in kNoTable.
      for (int s = p; s + count <= n; ++s) {
        bool alike = true;
        for (int k = 1; k < count; ++k) alike = alike && module(s + k) == module(s);
        if (alike) {
          first = s;
          break;
        }
        if (x.start != -1) return qx9600::params::kNoTable;
        tokens << QStringLiteral("P1W2");
        ++p;
      }
      if (first < 0) return qx9600::params::kNoTable;
      p = first + count;
    }
    tokens << QString::fromLatin1(qx9600::params::kPatterns[x.pattern].token);
  }
  while (p < n) tokens << QStringLiteral("P1W2"), ++p;

  if (WiringTable().isEmpty()) CreateWiringTable();
  // The text must equal a table entry exactly, so the tokens are joined by bare commas. The row
  // found is the value kept in Input.Wiring.
  const int index = static_cast<int>(WiringTable().indexOf(tokens.join(QLatin1Char(','))));
  if (index < 0) return qx9600::params::kNoTable;
  if (index == Input.Wiring) return qx9600::params::kUnchanged;
  for (const int bit : kWiringBits) {
    // Storing the index makes this test true for the remaining bits, so several selected fields
    // lead to one save, under the first selected bit.
    if (!qx9600::params::Has(mask, bit) || index == Input.Wiring) continue;
    Input.Wiring = index;
    if (const int failed = Input.Save(*this, DeviceId, 2, FieldBit(bit))) return failed;
  }
  return 0;
}

// `index` counts from 0, as does the group returned; -1 means the element is in no sum group or
// beyond the wiring. For "P1W3,P1W2,P3W3", elements 0 and 1 give 0, element 2 gives -1, elements 3
// and 4 give 1.
int CEqQX9600::GetSumGroupOfElement(int index) {
  if (WiringTable().isEmpty()) CreateWiringTable();
  int p = 0, g = 0;
  for (const QString& token : PresentWiring().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int pattern = qx9600::params::PatternOfToken(token.trimmed());
    // An unknown token is passed over and covers no elements here, whereas GroupsOf ends at it.
    if (pattern < 0) continue;
    const int count = qx9600::params::kPatterns[pattern].elements;
    if (pattern == 0) {
      if (index == p) return -1;
    } else {
      if (index >= p && index < p + count) return g;
      ++g;
    }
    p += count;
  }
  return -1;
}
