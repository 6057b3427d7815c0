// The QX600's function lists for the views and dialogs.

#include <QString>

#include <iterator>
#include <vector>

#include "instrument/FunctionListItem.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"

namespace {

// A row of the fixed short lists, copied to the caller as it stands. These lists skip the
// RowAllowed check that the full table goes through.
struct Short {
  const char* name;
  const char* token;
  const char* unit;
  int attributes;
};

constexpr Short kBasic[] = {{"U", "U", "V", 0},         {"I", "I", "A", 0},         {"P", "P", "W", 0},
                            {"S", "S", "VA", 0},        {"Q", "Q", "var", 0},       {"PF", "LAMB", "", 0},
                            {"Phi", "PHI", "deg", 0},   {"FreqU", "FU", "Hz", 0},   {"FreqI", "FI", "Hz", 0}};
constexpr Short kDistortion[] = {{"Uthd", "UTHD", "%", 0x20040},
                                 {"Ithd", "ITHD", "%", 0x20040},
                                 {"Pthd", "PTHD", "%", 0x20040},
                                 {"FreqPLL", "FPLL", "Hz", 0x800000}};
// Indexed by MeasureCalc.DeltaMode, so the order must match the mode labels of the delta panel:
// RMS, MEAN, DC, RMEAN, AC.
constexpr const char* kDeltaSuffix[] = {"rms", "mn", "dc", "rmn", "ac"};
// Units of ⊿F1 to ⊿F4 by delta type.
constexpr const char* kDeltaUnits[5][4] = {
    {"V", "", "", ""}, {"V", "A", "", ""}, {"V", "A", "", ""}, {"V", "V", "V", "A"}, {"V", "V", "V", "A"}};

constexpr int kSelectorAll = 32;
constexpr int kSelectorBasic = 0x10000;
constexpr int kSelectorList = (1 << 27) + 64;
constexpr int kSelectorDistortion = (1 << 27) + 65;

}  // namespace

// Appends to `out` without clearing it, so a caller can join several lists. The two short lists
// and the list table return at once; an unknown selector adds nothing.
void CEqQX600::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const {
  const auto shortList = [&out](const auto& rows) {
    for (const Short& r : rows)
      out.push_back({QString::fromUtf8(r.name), QLatin1String(r.token), QString::fromUtf8(r.unit), r.attributes});
  };
  switch (selector) {
    case kSelectorBasic: shortList(kBasic); return;
    case kSelectorDistortion: shortList(kDistortion); return;
    case kSelectorList:
      for (const qx600::ListFunctionRow& r : qx600::ListFunctionTable())
        out.push_back({QString::fromUtf8(r.name), QLatin1String(r.token), QString::fromUtf8(r.unit), 0x40});
      return;
    case kSelectorAll: break;
    default: return;
  }
  const qx600::ItemContext c = ItemContextNow();
  const auto table = qx600::FunctionTable();
  for (int row = 0; row < int(table.size()); ++row) {
    if (!qx600::RowAllowed(row, c)) continue;
    // The two range rows appear only for a caller that passes a non-zero flag.
    if ((row == qx600::kRowUrange || row == qx600::kRowIrange) && flag == 0) continue;
    const models::ModelFunctionRow& f = table[std::size_t(row)];
    QString name = QString::fromUtf8(f.name);
    QString unit = QString::fromUtf8(f.unit);
    // Rows 34 to 41 take their unit from the settings copy instead of the table: row 36 reads
    // Functions[2].
    if (row >= 34 && row <= 41) unit = MeasureCalc.Functions[std::size_t(row - 34)].Unit;
    // Rows 62 to 65 depend on the delta settings. With mode 0 and type 3, row 65 gets the suffix
    // "rms" and the unit "A". A mode outside the table leaves the name bare, and a type outside it
    // leaves the unit empty.
    if (row >= 62 && row <= 65) {
      const int mode = MeasureCalc.DeltaMode;
      const int type = MeasureCalc.DeltaTypeA;
      if (mode >= 0 && mode < int(std::size(kDeltaSuffix))) name += QLatin1String(kDeltaSuffix[mode]);
      unit = type >= 0 && type < 5 ? QLatin1String(kDeltaUnits[type][row - 62]) : QString();
    }
    int attributes = static_cast<int>(f.flags);
    // The row's form is added as flag bits on top of the table's own.
    if (f.form == models::kFormNoElement) attributes |= 0x80000;
    if (f.form == models::kFormElementOrder) attributes |= 0x100000;
    out.push_back({name, QLatin1String(f.token), unit, attributes});
  }
}

void CEqQX600::GetWiringSigmaName(QStringList& out, bool withSigma) {
  // The element numbers in order; after each sigma group its name.
  const QStringList units = PresentWiring().split(QLatin1Char(','), Qt::SkipEmptyParts);
  int element = 1;
  int group = 0;
  for (const QString& unit : units) {
    const QString token = unit.trimmed();
    // A token that is none of the three named here counts as three elements wide.
    const int width = token == QLatin1String("P1W2") ? 1 : token == QLatin1String("P1W3") || token == QLatin1String("P3W3") ? 2 : 3;
    // With three elements, "P1W3,P1W2" gives 1, 2, SIGMA, 3. The test against ElementCount keeps a
    // pattern wider than the instrument from adding numbers it lacks.
    for (int k = 0; k < width && element <= ElementCount; ++k) out.append(QString::number(element++));
    if (width > 1 && withSigma) out.append(QStringLiteral("SIGM") + QChar(QLatin1Char(static_cast<char>('A' + group++))));
  }
  while (element <= ElementCount) out.append(QString::number(element++));
}
