// The name lists the views and dialogs fill their controls from.
#include "instrument/FunctionListItem.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/CSetup.h"
#include "models/qx410/FunctionTable.h"
#include "models/qx410/ItemTokens.h"

// Fills name lists, unit lists and table rows for controls by appending to containers the caller
// passes in. None of these methods clears its output first, so a container used twice holds both
// fills. Some lists are fixed texts; others are picked from the qx410 tables or shortened by
// model, element count, edition, measuring mode or options. Where names and units go to two lists,
// both grow in step and the same index belongs to one quantity.
void CEqQX410::GetWiringName(QStringList& out) const {
  // The row is the element count less one, and blank cells are padding: a count of 2 takes the
  // second row and yields "1P3W" and "3P3W".
  static const char* const kNames[3][4] = {
      {"1P2W", "", "", ""}, {"1P3W", "3P3W", "", ""}, {"1P3W", "3P3W", "3P4W", "3V3A"}};
  // The count less one indexes the three rows, so 0 or 4 would read outside the table; such a
  // count leaves the list as it came.
  if (ElementCount < 1 || ElementCount > 3) return;
  for (const char* name : kNames[ElementCount - 1])
    if (*name != '\0') out.append(QLatin1String(name));
}

void CEqQX410::GetItemName189(QStringList& out) const {
  out << QStringLiteral("100 mSec") << QStringLiteral("250 mSec") << QStringLiteral("500 mSec")
      << QStringLiteral("1 Sec") << QStringLiteral("2 Sec") << QStringLiteral("5 Sec");
  // The extra rates go at the end so that the six common ones keep positions 0 to 5 in both
  // editions.
  if (IsEEdition()) out << QStringLiteral("10 Sec") << QStringLiteral("20 Sec") << QStringLiteral("Auto");
}

void CEqQX410::GetItemName190(QStringList& out) const {
  out << QStringLiteral("Voltage") << QStringLiteral("Current") << QStringLiteral("OFF");
}

void CEqQX410::GetItemName192(QStringList& out) const {
  out << QStringLiteral("Linear") << QStringLiteral("Exponetial");
}

void CEqQX410::GetItemName193(QStringList& out) const {
  out << QStringLiteral("8") << QStringLiteral("16") << QStringLiteral("32") << QStringLiteral("64");
}

void CEqQX410::GetItemName207(QStringList& out) const {
  out << QStringLiteral("1/Total") << QStringLiteral("1/Fundamental");
}

// The MATH functions the class can compute; the others keep their place as
// empty rows (element -1 in the position field).
void CEqQX410::GetRangeNameList(std::vector<RangeEntry>& out, int* current) const {
  const qx410::MathRow* rows = qx410::MathTable();
  for (int k = 0; k < qx410::kMathRows; ++k) {
    const qx410::MathRow& r = rows[k];
    bool kept = true;
    // The two QX410 bits drop row 0 and the rows of element 2 and above, the QX422 bit drops the
    // rows of element 2, and other models keep the whole table.
    if (ModelBit() == qx410::kBitQX410 || ModelBit() == qx410::kBitQX410HC)
      kept = k != 0 && r.element < 2;
    else if (ModelBit() == qx410::kBitQX422)
      kept = r.element != 2;
    RangeEntry e;
    e.row = k;
    if (kept) {
      e.label = QString::fromUtf8(r.name);
      e.command = QLatin1String(r.token);
      e.position = r.element;
    } else {
      // The blank row is still pushed, so an entry's index stays equal to its math table row, the
      // number Setup.MathType holds.
      e.position = -1;
    }
    out.push_back(e);
  }
  // The caller may pass null when it needs just the rows. The held row is handed over even if the
  // loop left it blank.
  if (current != nullptr) *current = Setup.MathType;
}

void CEqQX410::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int withRange) const {
  const auto add = [&out](const char* name, const char* token, const char* unit, std::uint32_t flags) {
    out.push_back({QString::fromUtf8(name), QLatin1String(token), QString::fromUtf8(unit), int(flags)});
  };
  // The two exact selectors must be tested before the mask below: both contain bit 0x40 and would
  // otherwise be taken as a filter on the harmonic items.
  if (selector == 0x8000040) {
    for (const qx410::ItemRow& r : qx410::HarmonicItems()) add(r.name, r.token, r.unit, r.flags);
    return;
  }
  if (selector == 0x8000041) {
    for (const qx410::ItemRow& r : qx410::PllItems()) add(r.name, r.token, r.unit, r.flags);
    return;
  }
  // From here on the selector is a mask, and a row passes when it shares at least one bit with it.
  if (selector & 0x40) {
    for (const qx410::ItemRow& r : qx410::HarmonicItems())
      if (r.flags & std::uint32_t(selector)) add(r.name, r.token, r.unit, r.flags);
    return;
  }
  const auto rows = qx410::FunctionTable();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const qx410::FunctionRow& r = rows[k];
    if ((r.flags & std::uint32_t(selector)) == 0) continue;
    if ((r.flags & (qx410::kFlagHarmonic1 | qx410::kFlagHarmonic2)) && !IsHarmonicsEnable()) continue;
    // These two rows are known by their place in the function table, so a row inserted before them
    // would move the test to other functions.
    if ((k == 6 || k == 13) && withRange == 0) continue;
    add(r.name, r.token, r.unit, r.flags);
  }
}

void CEqQX410::GetFunctionName(QStringList& names, QStringList& units) const {
  names << QStringLiteral("U") << QStringLiteral("I") << QStringLiteral("P") << QStringLiteral("PF")
        << QStringLiteral("Phi") << QStringLiteral("PhiU") << QStringLiteral("PhiI");
  // PF has no unit, but its empty entry must stay: without it "deg" would move up to PF.
  units << QStringLiteral("V") << QStringLiteral("A") << QStringLiteral("W") << QString() << QStringLiteral("deg")
        << QStringLiteral("deg") << QStringLiteral("deg");
}

void CEqQX410::GetQuantityList(std::vector<QuantityRow>& out) const {
  struct Row {
    double lower, upper;
    const char* name;
    const char* unit;
    int scaleKind;
  };
  static constexpr Row kRows[] = {{0.1, 1000, "U", "V", 0},     {0.0001, 1, "I", "A", 0},
                                  {0.1, 1000, "P", "W", 0},     {-1, 1, "PF", "", 1},
                                  {-180, 180, "Phi", "deg", 1}, {-180, 180, "PhiU", "deg", 1},
                                  {-180, 180, "PhiI", "deg", 1}};
  for (const Row& r : kRows) {
    QuantityRow row;
    row.lower = r.lower;
    row.upper = r.upper;
    row.name = QLatin1String(r.name);
    row.unit = QLatin1String(r.unit);
    row.scaleKind = r.scaleKind;
    out.push_back(row);
  }
}

void CEqQX410::GetItemNameList(QStringList& names, QStringList& units, int area, int mask) const {
  std::span<const qx410::ItemRow> rows = mask == qx410::kAreaSingle ? qx410::SingleDisplayItems()
                                         : Display.MeasureMode != 0  ? qx410::HarmonicDisplayItems()
                                                                      : qx410::NormalDisplayItems();
  // With no mask the area picks one bit: area 2 gives 4, while area 5 gives 0, which no row
  // matches, so both lists stay as they were. The single display sets all bits, which still drops
  // a row whose flags are 0.
  const std::uint32_t bits =
      mask == qx410::kAreaSingle ? 0xffffffffu : mask != 0 ? std::uint32_t(mask) : (area >= 0 && area < 4 ? 1u << area : 0u);
  for (const qx410::ItemRow& r : rows) {
    if ((r.flags & bits) == 0) continue;
    names << QString::fromUtf8(r.name);
    units << QString::fromUtf8(r.unit);
  }
}

void CEqQX410::GetFileName(QStringList& out) const {
  // The numbers start at 1, so a file count of 2 gives "File1" and "File2" and a count of 0 adds
  // nothing.
  for (int k = 1; k <= GetFileNum(); ++k) out << QStringLiteral("File%1").arg(k);
}
