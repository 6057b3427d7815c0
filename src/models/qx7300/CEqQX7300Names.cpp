/*
 * Translates between function numbers, tokens and names, and builds the lists of functions,
 * quantities and elements to choose from. Parsing, formatting and lookup go to shared qx7300
 * functions, supplied with the options or capabilities of this object, so the same token can be
 * accepted or refused depending on them. The function list starts from fixed rows and overlays
 * names and units held in the calculation, motor and auxiliary records, so its content follows
 * those settings.
 */
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/Wiring.h"

namespace {

// Adds two marks to the option bits: 0x80000 if the low byte of flags is 0, 0x100000 if the next
// byte is exactly 1. Flags of 0x0100 set both, 0x0203 neither.
int Attributes(const qx7300::FunctionRow& row) {
  int attributes = row.options;
  if ((row.flags & 0xff) == 0) attributes |= 0x80000;
  if (((row.flags >> 8) & 0xff) == 1) attributes |= 0x100000;
  return attributes;
}

// The delta functions' names by item (DU1, DU2, DU3, DUS, DI) and the
// computation group's delta mode (rms, mn, dc, rmn, ac).
QString DeltaName(int item, int mode) {
  static const char* const items[5] = {"⊿U1", "⊿U2", "⊿U3", "⊿UΣ", "⊿I"};
  static const char* const modes[5] = {"rms", "mn", "dc", "rmn", "ac"};
  // Returns an empty name when either index is out of range, which lets the caller keep the name
  // from the list. Item 0 with mode 2 gives "⊿U1dc".
  if (item < 0 || item > 4 || mode < 0 || mode > 4) return QString();
  // The item names hold a character outside Latin-1 and need UTF-8 decoding; the mode names are
  // plain ASCII.
  return QString::fromUtf8(items[item]) + QLatin1String(modes[mode]);
}

// The number after a token's prefix ("F12" -> 12), 0 when the rest is not a
// plain number.
int TokenNumber(const QString& token, int prefixLength) {
  bool ok = false;
  const int n = token.mid(prefixLength).toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

models::ItemCode CEqQX7300::ParseItemToken(QString reply, int kind, bool harmonicOnly) const {
  return qx7300::ParseItemToken(reply, kind, harmonicOnly, ItemCapabilities());
}

QString CEqQX7300::FormatItemToken(int kind, int function, int element, int order) const {
  return qx7300::FormatItemToken(kind, function, element, order, ItemCapabilities());
}

int CEqQX7300::FindFunctionIndex(QString name, int kind, bool harmonicOnly) const {
  return qx7300::FindFunctionIndex(name, kind, harmonicOnly, FunctionOptions());
}

int CEqQX7300::GetSetupFunctionCode(int function, int kind) const {
  return qx7300::GetSetupFunctionCode(function, kind, FunctionOptions());
}

// Appends to out without clearing it, and an unknown selector adds nothing. flag has an effect
// only under selector 0x20.
void CEqQX7300::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const {
  const qx7300::Options options = FunctionOptions();
  const bool withRange = flag != 0;
  switch (selector) {
    case 0x20: {
      const auto& list = qx7300::FunctionList(0);
      for (std::size_t i = 0; i < list.size(); ++i) {
        const qx7300::FunctionRow& row = list[i];
        if (!qx7300::IsAvailable(row.options, options)) continue;
        // These are positions in function list 0, the numbers the numeric preset uses for Urange
        // and Irange. Reordering that list would hide other functions, while rows skipped as
        // unavailable do not shift i.
        if ((i == 119 || i == 120) && !withRange) continue;
        FunctionListItem item{row.name, row.token, row.unit, Attributes(row)};
        const QString& t = row.token;
        // The digit test keeps tokens such as FU and FI out of this branch.
        if (t.size() > 1 && t[0] == QLatin1Char('F') && t[1].isDigit()) {
          const int n = TokenNumber(t, 1);
          if (n >= 1 && n <= 20) {
            // Token numbers start at 1 and the array at 0: F12 takes its name and unit from
            // Functions[11].
            item.name = MeasureCalc.Functions[n - 1].FunctionName;
            item.unit = MeasureCalc.Functions[n - 1].FunctionUnit;
          }
        } else if (t == QLatin1String("SPE") || t == QLatin1String("SYNC")) {
          item.unit = Motor.SpeedUnit;
        } else if (t == QLatin1String("TORQ")) {
          item.unit = Motor.TorqueUnit;
        } else if (t == QLatin1String("PM")) {
          item.unit = Motor.PmUnit;
        } else if (t == QLatin1String("AUX1") || t == QLatin1String("AUX2")) {
          const CAux::Entry& aux = Aux.Entries[t == QLatin1String("AUX1") ? 0 : 1];
          item.name = aux.Name;
          item.unit = aux.Unit;
        } else if (t == QLatin1String("DU1") || t == QLatin1String("DU2") ||
                   t == QLatin1String("DU3") || t == QLatin1String("DUS") ||
                   t == QLatin1String("DI")) {
          static const char* const deltas[5] = {"DU1", "DU2", "DU3", "DUS", "DI"};
          for (int d = 0; d < 5; ++d) {
            // The position in deltas is also the item number DeltaName expects, so the two arrays
            // have to keep the same order.
            if (t == QLatin1String(deltas[d])) {
              const QString name = DeltaName(d, MeasureCalc.DeltaMode);
              if (!name.isEmpty()) item.name = name;
            }
          }
        } else if (t.startsWith(QLatin1String("EV"))) {
          const int n = TokenNumber(t, 2);
          // EV3 takes the name of Events[2]; the unit stays as listed.
          if (n >= 1 && n <= 8) item.name = MeasureCalc.Events[n - 1].Name;
        }
        out.push_back(item);
      }
      break;
    }
    // A fixed set of nine rows with attributes 0, given out without asking for options.
    case 0x10000: {
      static const char* const rows[9][3] = {{"U", "U", "V"},       {"I", "I", "A"},     {"P", "P", "W"},
                                             {"S", "S", "VA"},      {"Q", "Q", "var"},   {"PF", "LAMB", ""},
                                             {"Phi", "PHI", "deg"}, {"FreqU", "FU", "Hz"}, {"FreqI", "FI", "Hz"}};
      for (const auto& r : rows) {
        out.push_back({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), 0});
      }
      break;
    }
    case 0x8000040:
      for (const qx7300::FunctionRow& row : qx7300::FunctionList(3)) {
        // Passes on the bare option bits, without the marks Attributes adds and without leaving
        // out unavailable rows.
        out.push_back({row.name, row.token, row.unit, row.options});
      }
      break;
    case 0x8000041: {
      out.push_back({QStringLiteral("FreqPLL1"), QStringLiteral("FPLL"), QStringLiteral("Hz"), 0x80040});
      // The second PLL frequency is listed only with dual harmonics, directly after the first.
      if (IsDualHarmonicsEnable()) {
        out.push_back({QStringLiteral("FreqPLL2"), QStringLiteral("FPLL2"), QStringLiteral("Hz"), 0x8080000});
      }
      static const char* const rows[10][3] = {
          {"Uthd", "UTHD", "%"}, {"Ithd", "ITHD", "%"}, {"Pthd", "PTHD", "%"}, {"Uthf", "UTHF", "%"},
          {"Ithf", "ITHF", "%"}, {"Utif", "UTIF", ""},  {"Itif", "ITIF", ""},  {"hvf", "HVF", "%"},
          {"hcf", "HCF", "%"},   {"K-factor", "KFAC", ""}};
      for (const auto& r : rows) {
        out.push_back({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), 0x40});
      }
      break;
    }
    default:
      break;
  }
}

// Appends both lists in the same order, so a name and its unit share a position, provided the
// caller's lists were equally long before.
void CEqQX7300::GetFunctionName(QStringList& names, QStringList& units) const {
  names.append(qx7300::HarmonicListNames());
  units.append(qx7300::HarmonicListUnits());
}

void CEqQX7300::GetQuantityList(std::vector<QuantityRow>& out) const {
  struct Limits { double lower; double upper; };
  // Paired by position with the harmonic names and units: entry 1, for example, gives the second
  // name the range 0.0001 to 1. A change in the order of the names needs the same change here.
  static const Limits limits[14] = {{0.1, 1000},    {0.0001, 1},    {0.1, 1000},    {-1000, 100},
                                    {-1000, 100},   {-1, 1},        {-180, 180},    {-180, 180},
                                    {-180, 180},    {-1000, 100},   {-1000, 100},   {-1000, 100},
                                    {-1000, 100},   {-1000, 100}};
  const QStringList& names = qx7300::HarmonicListNames();
  const QStringList& units = qx7300::HarmonicListUnits();
  // Both lists need at least 14 entries, as names and units are read by index.
  for (int i = 0; i < 14; ++i) {
    QuantityRow row;
    row.lower = limits[i].lower;
    row.upper = limits[i].upper;
    row.name = names[i];
    row.unit = units[i];
    out.push_back(row);
  }
}

void CEqQX7300::GetElementSigmaNameList(QStringList& out, bool withSigma) const {
  qx7300::GetElementSigmaNameList(GetElementNum(false), out, withSigma);
}

// Takes the groups from the present wiring, whereas GetElementSigmaNameList goes by the number of
// elements alone, so the two can differ.
void CEqQX7300::GetWiringSigmaName(QStringList& out, bool withSigma) {
  qx7300::GetWiringSigmaName(PresentWiring(), out, withSigma);
}
