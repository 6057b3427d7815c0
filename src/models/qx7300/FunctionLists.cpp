/*
 * Translates between measurement functions as numbers, display names, command tokens and
 * setup-block codes. List 0 is the master: list 4 copies its rows in another order and with some
 * other names, and list 5 is list 4 without the events, numbered by setup code. Each list is built
 * on first use and then stays unchanged, so references and pointers into it remain valid. What a
 * function number means depends on the kind: a row position in lists 0, 1 and 3, a position among
 * the available rows in list 4, a setup code in list 5.
 */
#include "models/qx7300/FunctionLists.h"

#include <array>

namespace qx7300 {
namespace {

// The names hold characters such as λ, φ and ⊿, which QLatin1String or fromLatin1 would garble, so
// list text goes through UTF-8.
QString U8(const char* text) { return QString::fromUtf8(text); }

void Add(std::vector<FunctionRow>& list, const char* name, const char* token, const char* unit,
         int flags, int options) {
  // The last member, itemNumber, stays 0 here; MakeList5 is where it gets a real value.
  list.push_back({U8(name), U8(token), U8(unit), flags, options, 0});
}

// Row positions are part of the contract, because ToHarmonicFunction holds them as plain numbers:
// Urms is row 0, Irms row 5, P row 10 and U(k) row 67. A row inserted or moved before those shifts
// the targets. Names and tokens matter too, since lists 4 and 5 find their rows by token and the
// setup codes are found by name.
std::vector<FunctionRow> MakeList0() {
  std::vector<FunctionRow> l;
  const int e = kTakesElement;
  const int eo = kTakesElement | kTakesOrder;
  for (const char* n : {"rms", "mn", "dc", "rmn", "ac"}) {
    // "rms" gives the name "Urms" and the token "URMS". The QByteArray temporaries live until the
    // call ends, and Add copies the text into QStrings, so no pointer outlives them.
    Add(l, (QByteArray("U") + n).constData(), (QByteArray("U") + QByteArray(n).toUpper()).constData(),
        "V", e, kOptBasic);
  }
  for (const char* n : {"rms", "mn", "dc", "rmn", "ac"}) {
    Add(l, (QByteArray("I") + n).constData(), (QByteArray("I") + QByteArray(n).toUpper()).constData(),
        "A", e, kOptBasic);
  }
  Add(l, "P", "P", "W", e, kOptBasic);
  Add(l, "S", "S", "VA", e, kOptBasic);
  Add(l, "Q", "Q", "var", e, kOptBasic);
  Add(l, "λ", "LAMB", "", e, kOptBasic);
  Add(l, "φ", "PHI", "deg", e, kOptBasic);
  Add(l, "FreqU", "FU", "Hz", e, kOptBasic);
  Add(l, "FreqI", "FI", "Hz", e, kOptBasic);
  Add(l, "Uppeak", "UPP", "V", e, kOptBasic);
  Add(l, "Umpeak", "UMP", "V", e, kOptBasic);
  Add(l, "Ippeak", "IPP", "A", e, kOptBasic);
  Add(l, "Impeak", "IMP", "A", e, kOptBasic);
  Add(l, "CfU", "CFU", "", e, kOptBasic);
  Add(l, "CfI", "CFI", "", e, kOptBasic);
  Add(l, "Pc", "PC", "W", e, kOptBasic);
  Add(l, "Pppeak", "PPP", "W", e, kOptBasic);
  Add(l, "Pmpeak", "PMP", "W", e, kOptBasic);
  Add(l, "Time", "TIME", "", e, kOptBasic);
  Add(l, "WP", "WH", "Wh", e, kOptBasic);
  Add(l, "WP+", "WHP", "Wh", e, kOptBasic);
  Add(l, "WP-", "WHM", "Wh", e, kOptBasic);
  Add(l, "q", "AH", "Ah", e, kOptBasic);
  Add(l, "q+", "AHP", "Ah", e, kOptBasic);
  Add(l, "q-", "AHM", "Ah", e, kOptBasic);
  Add(l, "WS", "WS", "VAh", e, kOptBasic);
  Add(l, "WQ", "WQ", "varh", e, kOptBasic);
  for (int k = 1; k <= 4; ++k) {
    l.push_back({QString::fromUtf8("η%1").arg(k), QString::asprintf("ETA%d", k),
                 QStringLiteral("%"), 0, kOptBasic, 0});
  }
  // The name is padded to two digits and the token is not: "F01" goes with "F1". Units alternate,
  // V for odd numbers and A for even ones.
  for (int k = 1; k <= 20; ++k) {
    l.push_back({QString::asprintf("F%02d", k), QString::asprintf("F%d", k),
                 k % 2 ? QStringLiteral("V") : QStringLiteral("A"), 0, kOptBasic, 0});
  }
  for (int k = 1; k <= 8; ++k) {
    l.push_back({QString::asprintf("Event%d", k), QString::asprintf("EV%d", k), QString(), 0,
                 kOptBasic, 0});
  }
  Add(l, "U(k)", "UK", "V", eo, kOptHarmonics);
  Add(l, "I(k)", "IK", "A", eo, kOptHarmonics);
  Add(l, "P(k)", "PK", "W", eo, kOptHarmonics);
  Add(l, "S(k)", "SK", "VA", eo, kOptHarmonics);
  Add(l, "Q(k)", "QK", "var", eo, kOptHarmonics);
  Add(l, "PF(k)", "LAMBDAK", "", eo, kOptHarmonics);
  Add(l, "Phi(k)", "PHIK", "deg", eo, kOptHarmonics);
  Add(l, "PhiU(k)", "PHIU", "deg", eo, kOptHarmonics);
  Add(l, "PhiI(k)", "PHII", "deg", eo, kOptHarmonics);
  Add(l, "Z(k)", "Z", "ohm", eo, kOptHarmonics);
  Add(l, "Rs(k)", "RS", "ohm", eo, kOptHarmonics);
  Add(l, "Xs(k)", "XS", "ohm", eo, kOptHarmonics);
  Add(l, "Rp(k)", "RP", "ohm", eo, kOptHarmonics);
  Add(l, "Xp(k)", "XP", "ohm", eo, kOptHarmonics);
  Add(l, "Uhdf(k)", "UHDF", "%", eo, kOptHarmonics);
  Add(l, "Ihdf(k)", "IHDF", "%", eo, kOptHarmonics);
  Add(l, "Phdf(k)", "PHDF", "%", eo, kOptHarmonics);
  Add(l, "Uthd", "UTHD", "%", e, kOptHarmonics);
  Add(l, "Ithd", "ITHD", "%", e, kOptHarmonics);
  Add(l, "Pthd", "PTHD", "%", e, kOptHarmonics);
  Add(l, "Uthf", "UTHF", "%", e, kOptHarmonics);
  Add(l, "Ithf", "ITHF", "%", e, kOptHarmonics);
  Add(l, "Utif", "UTIF", "", e, kOptHarmonics);
  Add(l, "Itif", "ITIF", "", e, kOptHarmonics);
  Add(l, "hvf", "HVF", "%", e, kOptHarmonics);
  Add(l, "hcf", "HCF", "%", e, kOptHarmonics);
  Add(l, "K-factor", "KFAC", "", e, kOptHarmonics);
  Add(l, "φUi-Uj", "PHI_U1U2", "deg", e, kOptHarmonics);
  Add(l, "φUi-Uk", "PHI_U1U3", "deg", e, kOptHarmonics);
  Add(l, "φUi-Ii", "PHI_U1I1", "deg", e, kOptHarmonics);
  Add(l, "φUj-Ij", "PHI_U2I2", "deg", e, kOptHarmonics);
  Add(l, "φUk-Ik", "PHI_U3I3", "deg", e, kOptHarmonics);
  Add(l, "FreqPLL1", "FPLL", "Hz", 0, kOptHarmonics);
  Add(l, "FreqPLL2", "FPLL2", "Hz", 0, kOptDualHarmonics);
  Add(l, "⊿U1", "DU1", "V", e, kOptDelta);
  Add(l, "⊿U2", "DU2", "V", e, kOptDelta);
  Add(l, "⊿U3", "DU3", "V", e, kOptDelta);
  Add(l, "⊿UΣ", "DUS", "V", e, kOptDelta);
  Add(l, "⊿I", "DI", "A", e, kOptDelta);
  Add(l, "⊿P1", "DP1", "W", e, kOptDelta);
  Add(l, "⊿P2", "DP2", "W", e, kOptDelta);
  Add(l, "⊿P3", "DP3", "W", e, kOptDelta);
  Add(l, "⊿PΣ", "DPS", "W", e, kOptDelta);
  Add(l, "Speed", "SPE", "rpm", 0, kOptMotor);
  Add(l, "Torque", "TORQ", "Nm", 0, kOptMotor);
  Add(l, "SyncSp", "SYNC", "rpm", 0, kOptMotor);
  Add(l, "Slip", "SLIP", "%", 0, kOptMotor);
  Add(l, "Pm", "PM", "W", 0, kOptMotor);
  // Two option bits mean both options are needed: IsAvailable rejects the row as soon as one of
  // them is missing.
  Add(l, "EaU", "EAU", "deg", e, kOptMotor | kOptHarmonics);
  Add(l, "EaI", "EAI", "deg", e, kOptMotor | kOptHarmonics);
  Add(l, "Aux1", "AUX1", "kW/m2", 0, kOptAux);
  Add(l, "Aux2", "AUX2", "kW/m2", 0, kOptAux);
  // The two range rows share the token "NONE", so a token search for it stops at Urange. They are
  // absent from the list-4 tokens and from the setup names, so they have no row in lists 4 and 5
  // and no setup code.
  Add(l, "Urange", "NONE", "V", e, kOptBasic);
  Add(l, "Irange", "NONE", "A", e, kOptBasic);
  return l;
}

// Searches and lookups of kind 1 do not test the option bits, so a position here is the same on
// every instrument.
std::vector<FunctionRow> MakeList1() {
  std::vector<FunctionRow> l;
  Add(l, "U", "U", "V", 257, 0x1);
  Add(l, "I", "I", "A", 257, 0x1);
  Add(l, "P", "P", "W", 257, 0x1);
  Add(l, "Speed", "SPE", "rpm", 0, kOptMotor | 0x1);
  Add(l, "Torque", "TORQ", "Nm", 0, kOptMotor | 0x1);
  Add(l, "Pm", "PM", "W", 0, kOptMotor | 0x1);
  Add(l, "Aux1", "AUX1", "", 0, kOptAux | 0x1);
  Add(l, "Aux2", "AUX2", "", 0, kOptAux | 0x1);
  return l;
}

std::vector<FunctionRow> MakeList3() {
  std::vector<FunctionRow> l;
  // These fourteen rows have the names and units of HarmonicListNames and HarmonicListUnits in the
  // same order; a change to one belongs in the others as well.
  const char* rows[][3] = {{"U", "U", "V"},      {"I", "I", "A"},      {"P", "P", "W"},
                           {"S", "S", "VA"},     {"Q", "Q", "var"},    {"PF", "LAMB", ""},
                           {"Phi", "PHI", "deg"}, {"PhiU", "PHIU", "deg"}, {"PhiI", "PHII", "deg"},
                           {"Z", "Z", "ohm"},    {"Rs", "RS", "ohm"},  {"Xs", "XS", "ohm"},
                           {"Rp", "RP", "ohm"},  {"Xp", "XP", "ohm"}};
  for (const auto& r : rows) Add(l, r[0], r[1], r[2], 0, kOptHarmonics);
  Add(l, "Uhdf", "UHDF", "%", 0, 0x40000);
  Add(l, "Ihdf", "IHDF", "%", 0, 0x40000);
  Add(l, "Phdf", "PHDF", "%", 0, 0x40000);
  return l;
}

// The list-4 tokens in their order; every row takes its unit, flags and
// options from the list-0 row of the same token.
const char* const kList4Tokens[] = {
    "URMS", "UMN", "UDC", "URMN", "UAC", "UPP", "UMP", "CFU", "IRMS", "IMN", "IDC", "IRMN",
    "IAC", "IPP", "IMP", "CFI", "P", "S", "Q", "LAMB", "PHI", "PC", "PPP", "PMP", "FU", "FI",
    "FPLL", "FPLL2", "TIME", "WH", "WHP", "WHM", "AH", "AHP", "AHM", "WS", "WQ", "ETA1", "ETA2",
    "ETA3", "ETA4", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "EV1", "EV2", "EV3", "EV4", "EV5",
    "EV6", "EV7", "EV8", "UK", "IK", "PK", "SK", "QK", "LAMBDAK", "PHIK", "PHIU", "PHII", "Z",
    "RS", "XS", "RP", "XP", "UHDF", "IHDF", "PHDF", "UTHD", "ITHD", "PTHD", "UTHF", "ITHF", "UTIF",
    "ITIF", "HVF", "HCF", "KFAC", "PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U2I2", "PHI_U3I3",
    "DU1", "DU2", "DU3", "DUS", "DI", "DP1", "DP2", "DP3", "DPS", "SPE", "TORQ", "SYNC", "SLIP",
    "PM", "EAU", "EAI", "AUX1", "AUX2"};

// Picks the list-4 name by token, not by the list-0 name. The results must equal the names
// SetupNames(4) puts in, or GetSetupFunctionCode no longer finds a code for the function.
QString List4Name(const FunctionRow& row0) {
  static const std::array<std::pair<const char*, const char*>, 10> renames = {{
      {"UPP", "U+peak"}, {"UMP", "U-peak"}, {"IPP", "I+peak"}, {"IMP", "I-peak"},
      {"PPP", "P+peak"}, {"PMP", "P-peak"}, {"LAMBDAK", "λ(k)"}, {"PHIK", "φ(k)"},
      {"PHIU", "φU(k)"}, {"PHII", "φI(k)"}}};
  for (const auto& r : renames) {
    if (row0.token == QLatin1String(r.first)) return U8(r.second);
  }
  const QString& t = row0.token;
  // The digit test keeps out the other tokens that begin with F: "F1" is returned as it is, while
  // "FU" goes on and keeps its name "FreqU".
  if (t.size() > 1 && t[0] == QLatin1Char('F') && t[1].isDigit()) {
    return t;  // the user-defined functions are shown "F1" .. "F20" here
  }
  return row0.name;
}

// Gives the first list-0 row with this exact token, or null. The pointer leads into the static
// list, so it stays valid after the call.
const FunctionRow* List0ByToken(const QString& token) {
  for (const FunctionRow& r : FunctionList(0)) {
    if (r.token == token) return &r;
  }
  return nullptr;
}

std::vector<FunctionRow> MakeList4(bool withEvents) {
  std::vector<FunctionRow> l;
  for (const char* t : kList4Tokens) {
    const FunctionRow* r0 = List0ByToken(QString::fromLatin1(t));
    // A token without a list-0 row is left out, which moves all later rows up by one.
    if (!r0) continue;
    if (!withEvents && r0->token.startsWith(QLatin1String("EV"))) continue;
    FunctionRow r = *r0;
    r.name = List4Name(*r0);
    // Only the phase differences between two signals, such as PHI_U1U2, lose their unit here. PHI,
    // PHIK, PHIU and PHII have no underscore and keep "deg".
    if (r.token.startsWith(QLatin1String("PHI_"))) r.unit.clear();
    l.push_back(r);
  }
  return l;
}

// The position in this array is the setup-block code: U is 1, Uppeak 25, F01 47, U(k) 75. Entries
// must not be closed up or reordered, since SetupNames also replaces some of them by number.
const char* const kSetupNames[kSetupFunctionCodes] = {
    "", "U", "Urms", "Umn", "Udc", "Urmn", "Uac", "I", "Irms", "Imn", "Idc", "Irmn", "Iac", "P",
    "S", "Q", "λ", "φ", "FreqU", "FreqI", "Z", "Rs", "Xs", "Rp", "Xp", "Uppeak", "Umpeak",
    "Ippeak", "Impeak", "CfU", "CfI", "Pc", "Pppeak", "Pmpeak", "Time", "WP", "WP+", "WP-", "q",
    "q+", "q-", "WS", "WQ", "η1", "η2", "η3", "η4", "F01", "F02", "F03", "F04", "F05", "F06",
    "F07", "F08", "F09", "F10", "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19",
    "F20", "Event1", "Event2", "Event3", "Event4", "Event5", "Event6", "Event7", "Event8", "U(k)",
    "I(k)", "P(k)", "S(k)", "Q(k)", "PF(k)", "Phi(k)", "PhiU(k)", "PhiI(k)", "Z(k)", "Rs(k)",
    "Xs(k)", "Rp(k)", "Xp(k)", "Uhdf(k)", "Ihdf(k)", "Phdf(k)", "Uthd", "Ithd", "Pthd", "Uthf",
    "Ithf", "Utif", "Itif", "hvf", "hcf", "K-factor", "φUi-Uj", "φUi-Uk", "φUi-Ii", "φUi-Ij",
    "φUi-Ik", "φUj-Ij", "φUk-Ik", "⊿U1", "⊿U2", "⊿U3", "⊿UΣ", "⊿I", "⊿P1", "⊿P2", "⊿P3",
    "⊿PΣ", "Speed", "Torque", "SyncSp", "Slip", "Pm", "EaU", "EaI", "Aux1", "Aux2", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "FreqPLL1", "FreqPLL2", "", "", "", "",
    "", ""};

const QStringList& SetupNames(int kind) {
  static const QStringList list0 = [] {
    QStringList l;
    for (const char* n : kSetupNames) l.append(U8(n));
    return l;
  }();
  static const QStringList list4 = [] {
    // Starts from the list-0 names and replaces just those that List4Name changes, so one code
    // serves both spellings: 25 is "Uppeak" in one list and "U+peak" in the other.
    QStringList l = list0;
    const char* peaks[] = {"U+peak", "U-peak", "I+peak", "I-peak"};
    for (int k = 0; k < 4; ++k) l[25 + k] = U8(peaks[k]);
    l[32] = QStringLiteral("P+peak");
    l[33] = QStringLiteral("P-peak");
    // Codes 47 to 55 turn from F01..F09 into F1..F9. From F10 on, the padded and plain names are
    // equal and need no change.
    for (int k = 1; k <= 9; ++k) l[46 + k] = QString::asprintf("F%d", k);
    const char* harm[] = {"λ(k)", "φ(k)", "φU(k)", "φI(k)"};
    for (int k = 0; k < 4; ++k) l[80 + k] = U8(harm[k]);
    return l;
  }();
  return kind == 4 ? list4 : list0;
}

std::vector<FunctionRow> MakeList5() {
  std::vector<FunctionRow> l = MakeList4(false);
  const QStringList& codes = SetupNames(0);
  for (FunctionRow& r : l) {
    const FunctionRow* r0 = List0ByToken(r.token);
    // The code is looked up with the list-0 name because the row already carries its list-4 name:
    // UPP is now "U+peak", which the kind-0 names lack, while "Uppeak" gives 25. A name without a
    // code would leave -1.
    r.itemNumber = r0 ? static_cast<int>(codes.indexOf(r0->name)) : -1;
  }
  return l;
}

bool IsHarmonicRow(const FunctionRow& r) {
  return (r.options & (kOptHarmonics | kOptDualHarmonics)) != 0;
}

// Only the low byte of the flags counts. U in list 1 has 257, whose low byte is 1, so it takes an
// element; Speed has 0 and does not.
bool TakesNoElement(const FunctionRow& r) { return (r.flags & 0xff) == 0; }

// Counts only rows the options allow, so the same number can mean different functions on two
// instruments. In list 4, Time is number 28 with both PLL rows present and 26 when neither
// harmonics option is fitted. A number past the last available row gives null.
const FunctionRow* AvailableRowAt(int kind, int function, const Options& options) {
  const auto& list = FunctionList(kind);
  int count = 0;
  for (const FunctionRow& r : list) {
    if (!IsAvailable(r.options, options)) continue;
    if (count++ == function) return &r;
  }
  return nullptr;
}

// The shared search of FindFunctionIndex and FindFunctionByToken.
int FindRow(const QString& text, bool byToken, int kind, bool harmonicOnly,
            const Options& options) {
  // The comparison is exact, including case, unlike the lookups by name further down.
  auto matches = [&](const FunctionRow& r) { return (byToken ? r.token : r.name) == text; };
  const auto& list = FunctionList(kind);
  switch (kind) {
    case 0:
    case 5:
      // Unavailable rows are skipped but still take up a position in kind 0, so the answer indexes
      // the full list. Kind 5 answers with the row's setup code instead.
      for (std::size_t i = 0; i < list.size(); ++i) {
        const FunctionRow& r = list[i];
        if (!IsAvailable(r.options, options)) continue;
        if (harmonicOnly && !IsHarmonicRow(r)) continue;
        if (matches(r)) return kind == 5 ? r.itemNumber : static_cast<int>(i);
      }
      return -1;
    case 1:
    case 3:
      // Neither the options nor harmonicOnly has an effect for these two kinds.
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (matches(list[i])) return static_cast<int>(i);
      }
      return -1;
    case 4: {
      int count = 0;
      for (const FunctionRow& r : list) {
        if (!IsAvailable(r.options, options)) continue;
        // An available row that harmonicOnly rules out is still counted below. That keeps the
        // answer equal to the number AvailableRowAt expects; counting harmonic rows alone would
        // make the two disagree.
        if ((!harmonicOnly || IsHarmonicRow(r)) && matches(r)) return count;
        ++count;
      }
      return -1;
    }
    default:
      return -1;
  }
}

// The position is the index that GetHarmFunctionIndex and GetHarmFunctionName exchange, and both
// use the literal 12 as the bound. A new name needs those bounds changed too.
const char* const kHarmNames[12] = {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf", "Utif",
                                    "Itif", "hvf",  "hcf",  "K-factor", "FreqPLL1", "FreqPLL2"};
const char* const kBasicNames[17] = {"U",    "I",  "P",  "S",  "Q",  "PF",   "Phi",  "PhiU", "PhiI",
                                     "Z",    "Rs", "Xs", "Rp", "Xp", "Uhdf", "Ihdf", "Phdf"};

}  // namespace

// Each option bit in a row is a separate demand, and all of them must be met. A row with none of
// the five bits is always available.
bool IsAvailable(int optionBits, const Options& options) {
  if ((optionBits & kOptHarmonics) && !options.harmonics) return false;
  if ((optionBits & kOptDualHarmonics) && !options.dualHarmonics) return false;
  if ((optionBits & kOptDelta) && !options.delta) return false;
  if ((optionBits & kOptMotor) && !options.motor) return false;
  if ((optionBits & kOptAux) && !options.aux) return false;
  return true;
}

// Every kind has its own static, which matters while building: lists 4 and 5 call back for list 0,
// and a builder asking for its own kind would re-enter an initialization still in progress. Kind 2
// gets the empty list, as its names come from HarmonicListNames.
const std::vector<FunctionRow>& FunctionList(int kind) {
  static const std::vector<FunctionRow> empty;
  switch (kind) {
    case 0: {
      static const std::vector<FunctionRow> l = MakeList0();
      return l;
    }
    case 1: {
      static const std::vector<FunctionRow> l = MakeList1();
      return l;
    }
    case 3: {
      static const std::vector<FunctionRow> l = MakeList3();
      return l;
    }
    case 4: {
      static const std::vector<FunctionRow> l = MakeList4(true);
      return l;
    }
    case 5: {
      static const std::vector<FunctionRow> l = MakeList5();
      return l;
    }
    default:
      return empty;
  }
}

const QStringList& HarmonicListNames() {
  static const QStringList names = {"U", "I", "P", "S", "Q", "PF", "Phi",
                                    "PhiU", "PhiI", "Z", "Rs", "Xs", "Rp", "Xp"};
  return names;
}

const QStringList& HarmonicListUnits() {
  static const QStringList units = {"V", "A", "W", "VA", "var", "", "deg",
                                    "deg", "deg", "ohm", "ohm", "ohm", "ohm", "ohm"};
  return units;
}

int FindFunctionIndex(QString name, int kind, bool harmonicOnly, const Options& options) {
  // List 5 is searched by token only, through FindFunctionByToken.
  if (kind == 5) return -1;
  return FindRow(name, false, kind, harmonicOnly, options);
}

// Reverses the Find functions for the same kind and options, and gives a null string when there is
// no such function. tokenFlag chooses token or name for kinds 0, 4 and 5; kinds 1 and 3 always
// give the token and kind 2 the name. noElement may be null, and it is left untouched on failure
// and for kind 2, so the caller should set it beforehand.
QString GetFunctionToken(int function, int kind, bool* noElement, bool tokenFlag,
                         const Options& options) {
  auto text = [&](const FunctionRow& r) { return tokenFlag ? r.token : r.name; };
  switch (kind) {
    case 0: {
      const auto& list = FunctionList(0);
      if (function < 0 || function >= static_cast<int>(list.size())) return QString();
      const FunctionRow& r = list[function];
      if (!IsAvailable(r.options, options)) return QString();
      if (noElement) *noElement = TakesNoElement(r);
      return text(r);
    }
    case 1: {
      const auto& list = FunctionList(1);
      if (function < 0 || function >= static_cast<int>(list.size())) return QString();
      if (noElement) *noElement = TakesNoElement(list[function]);
      return list[function].token;
    }
    case 2:
      if (function < 0 || function >= HarmonicListNames().size()) return QString();
      return HarmonicListNames()[function];
    case 3: {
      const auto& list = FunctionList(3);
      if (function < 0 || function >= static_cast<int>(list.size())) return QString();
      // All list-3 rows have flags 0, so TakesNoElement would be true for each of them; an option
      // bit decides instead. Uhdf, Ihdf and Phdf carry 0x40000 and give false.
      if (noElement) *noElement = (list[function].options & 0x80000) != 0;
      return list[function].token;
    }
    case 4: {
      if (function < 0) return QString();
      const FunctionRow* r = AvailableRowAt(4, function, options);
      if (!r) return QString();
      if (noElement) *noElement = TakesNoElement(*r);
      return text(*r);
    }
    case 5:
      // Here the function is a setup code, not a position, so the rows are searched: 25 finds the
      // row with the token UPP.
      for (const FunctionRow& r : FunctionList(5)) {
        if (r.itemNumber != function || !IsAvailable(r.options, options)) continue;
        if (noElement) *noElement = TakesNoElement(r);
        return text(r);
      }
      return QString();
    default:
      return QString();
  }
}

int FindFunctionByToken(QString token, int kind, bool harmonicOnly, const Options& options) {
  return FindRow(token, true, kind, harmonicOnly, options);
}

// Maps a list-0 row to its harmonic counterpart: Urms (0) to U(k) (67), Irms (5) to I(k) (68),
// then P, S, Q, λ and φ to rows 69 to 73. Other functions and other kinds come back unchanged, so
// a row that is already harmonic can be passed in again.
int ToHarmonicFunction(int function, int kind) {
  if (kind != 0) return function;
  switch (function) {
    case 0: return 67;
    case 5: return 68;
    case 10: return 69;
    case 11: return 70;
    case 12: return 71;
    case 13: return 72;
    case 14: return 73;
    default: return function;
  }
}

int GetSetupFunctionCode(int function, int kind, const Options& options) {
  // Only these two kinds have a name list that SetupNames can match.
  if (kind != 0 && kind != 4) return -1;
  // No function (or one this model lacks) has the empty name, which is
  // code 0: the instrument's own code for no item.
  const QString name = GetFunctionToken(function, kind, nullptr, false, options);
  // Both kinds reach one code through their own names: row 17 of kind 0 is "Uppeak" and number 5
  // of kind 4 is "U+peak", and each gives 25. Urange and Irange have no entry and give -1.
  return static_cast<int>(SetupNames(kind).indexOf(name));
}

// The way back from a setup code to a name. Any kind but 4 gets the list-0 spelling, and a code
// out of range gives a null string.
QString SetupFunctionName(int code, int kind) {
  if (code < 0 || code >= kSetupFunctionCodes) return QString();
  return SetupNames(kind == 4 ? 4 : 0)[code];
}

// Ignores options and takes the first match in list order. An unknown name gives 0, which is also
// the row of Urms.
int GetFunctionIndexByName(const QString& name) {
  const auto& list = FunctionList(0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return 0;
}

// A row outside list 0 gives 0, which IsAvailable accepts under any options, so check the row
// first where that matters.
int GetFunctionOptionBits(int row) {
  const auto& list = FunctionList(0);
  return row >= 0 && row < static_cast<int>(list.size()) ? list[row].options : 0;
}

// True for just the two motor rows that take an element and also need harmonics; Speed, Torque and
// the other motor functions give false.
bool IsMotorFunctionName(const QString& name) {
  return name.compare(QLatin1String("EaU"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("EaI"), Qt::CaseInsensitive) == 0;
}

int GetHarmFunctionIndex(const QString& name) {
  for (int i = 0; i < 12; ++i) {
    if (name.compare(QLatin1String(kHarmNames[i]), Qt::CaseInsensitive) == 0) return i;
  }
  // An unknown name shares its answer with "Uthd", index 0.
  return 0;
}

QString GetHarmFunctionName(int index) {
  return index >= 0 && index < 12 ? QString::fromLatin1(kHarmNames[index]) : QString();
}

// The first fourteen names follow HarmonicListNames; indexes 14 to 16 add Uhdf, Ihdf and Phdf, as
// in list 3.
QString GetBasicFunctionName(int index) {
  return index >= 0 && index < 17 ? QString::fromLatin1(kBasicNames[index]) : QString();
}

}  // namespace qx7300
