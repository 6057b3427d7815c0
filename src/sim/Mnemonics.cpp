/*
 * Turns a received header word, in whatever letter case, into its short and long form. The list of
 * long spellings is expanded once into a hash with both upper-case spellings as keys, and
 * LookupMnemonic reads that hash. It is built on the first lookup and does not change afterwards.
 */
#include "sim/Mnemonics.h"

#include <QHash>

namespace sim {
namespace {

// Long forms, short form in upper case.
constexpr const char* kMnemonics[] = {
    "ACQuisition", "AOUTput",   "AUX",        "AVERaging",  "BLOCk",     "CBC",
    "CLEar",       "COMMunicate", "CONDition", "COUNt",     "CURRent",   "DISPlay",
    "ECLear",      "EESE",      "EESR",       "ELEMent",    "ERRor",     "ETHernet",
    "FAULt",       "FILTer",    "FLICker",    "FREQuency",  "HARMonics", "HEADer",
    "HOLD",        "HSPeed",    "INPut",      "INTEGrate",  "MEASure",   "MODE",
    "MODel",       "MODUle",    "MOTor",      "NORMal",     "NUMeric",   "OVERlap",
    "QMESsage",    "RANGe",     "RATE",       "REMote",     "REPLy",      "RESet",      "SERial",    "SESSions",  "SIGNal",    "SIMulator",
    "STARt",       "STATus",    "STATe",      "STOP",       "STReam",     "STRict",    "SYSTem",
    "UNKNown",     "UPDate",    "VALue",      "VERBose",    "VOLTage",   "WAIT",
    "WIRing",      "WAVeform",
    // Setting groups of the QX7300.
    "ANAMing",     "AUTO",      "AVALue",     "BAR",        "BVALue",    "CALCulate",
    "CAPTured",    "CFACtor",   "CHANnel",    "COLumn",     "CONFig",    "CONVert",
    "CT",          "CURSor",    "CUSTom",     "DM",         "EXTSensor", "FAUTo",
    "FILE",        "FORMat",    "FREE",       "FUNCtion",   "GRATicule", "IMAG",
    "INDependent", "INTerpolate", "IRTime",   "ITEM",       "LEVel",     "LINE",
    "LINKage",     "LIST",      "LSCale",     "MAPPing",    "MAXCount",  "NAME",
    "NULL",        "OBJect",    "ORDer",      "PAGE",       "PATH",      "PERPage",
    "PLLSource",   "PM",        "POINt",      "POJump",     "POSition",  "POVer",
    "PT",          "RECord",    "RECTifier",  "SAMPling",   "SCALing",   "SFACtor",
    "SLOPe",       "SOURce",    "SPEed",      "SRATio",     "SVALue",    "SYNChronize",
    "TARGet",      "TDIV",      "TERMinal",   "THD",        "TLABel",    "TORQue",
    "TOTal",       "TRACe",     "TRENd",      "TRIGger",    "UMAG",      "UNIT",
    "VECTor",      "VZoom",
    // Integration, output items, computation, motor, rate and clock.
    "ACALibrate",  "ADVance",   "AENTer",     "CLOCk",      "CORRection", "DATE",
    "EANGle",      "EFFiciency", "END",       "ETA",        "EVENt",      "EXPRession",
    "FLABel",      "IEC",       "INVerse",    "LENGth",     "LIMit",      "LOWer",
    "MHOLd",       "PHASe",     "POLE",       "PRANge",     "PULSe",      "QMODe",
    "RTIMe",       "SFORmula",  "SQFormula",  "SRATe",      "SSPeed",     "STRing",
    "TIME",        "TIMer",     "TYPE",       "UDEF",       "UPPer",      "WPTYpe",
    // Injected update faults.
    "SKIP",        "WITHhold",
};

struct Table {
  // Keyed by the upper-case short form and by the upper-case long form; both keys of a word lead
  // to the same forms.
  QHash<QByteArray, MnemonicForms> byWord;
  Table() {
    for (const char* m : kMnemonics) {
      const QByteArray text(m);
      MnemonicForms forms;
      forms.longForm = text.toUpper();
      // The short form is the run of characters before the first lower-case letter: "COMMunicate"
      // stops at 'u' and gives COMM. An entry without lower-case letters, such as "HOLD", has
      // equal short and long forms.
      for (char c : text) {
        if (c >= 'a' && c <= 'z') break;
        forms.shortForm.append(c);
      }
      forms.known = true;
      // Two long forms may share a short form (STATus, STATe): the first wins
      // for the long form; both spellings are still recognised.
      if (!byWord.contains(forms.shortForm)) byWord.insert(forms.shortForm, forms);
      // The forms are read back through the short form, so spellings that share one resolve alike:
      // STATUS and STATE both give short STAT and long STATUS. The order of the list therefore
      // decides which long form is reported; STREAM wins over STRICT and STRING in the same way.
      byWord.insert(forms.longForm, byWord.value(forms.shortForm));
    }
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

MnemonicForms LookupMnemonic(const QByteArray& word) {
  const QByteArray upper = word.toUpper();
  auto it = table().byWord.constFind(upper);
  if (it != table().byWord.constEnd()) return *it;
  // An unlisted word comes back in upper case as both forms, with known left false. That includes
  // partial abbreviations: COMMUN is neither COMM nor COMMUNICATE, so it is not found.
  MnemonicForms forms;
  forms.shortForm = upper;
  forms.longForm = upper;
  return forms;
}

}  // namespace sim
