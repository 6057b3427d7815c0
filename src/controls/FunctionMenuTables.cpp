#include "controls/FunctionMenuTables.h"

#include <QRegularExpression>

#include <map>

#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

namespace calcmenu {
namespace {

// One group of a family: its usual argument flags and its rows. A row is
// "TOKEN", "TOKEN:flags" (hex) and/or "TOKEN/option" (hex); "X{a-b}Y"
// stands for the rows XaY .. XbY.
struct GroupSpec {
  int group;
  std::uint8_t flags;
  const char* rows;
};

std::vector<FunctionRow> expand(const std::vector<GroupSpec>& specs) {
  std::vector<FunctionRow> rows;
  static const QRegularExpression range(QStringLiteral("^(.*)\\{(\\d+)-(\\d+)\\}(.*)$"));
  for (const GroupSpec& g : specs) {
    const QStringList words = QString::fromLatin1(g.rows).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
      std::uint8_t option = 0;
      std::uint8_t flags = g.flags;
      if (const qsizetype slash = word.indexOf(QLatin1Char('/')); slash >= 0) {
        option = static_cast<std::uint8_t>(word.mid(slash + 1).toUInt(nullptr, 16));
        word.truncate(slash);
      }
      if (const qsizetype colon = word.indexOf(QLatin1Char(':')); colon >= 0) {
        flags = static_cast<std::uint8_t>(word.mid(colon + 1).toUInt(nullptr, 16));
        word.truncate(colon);
      }
      const QRegularExpressionMatch m = range.match(word);
      if (m.hasMatch()) {
        for (int n = m.captured(2).toInt(); n <= m.captured(3).toInt(); ++n)
          rows.push_back({m.captured(1) + QString::number(n) + m.captured(4), flags, option, g.group});
      } else {
        rows.push_back({word, flags, option, g.group});
      }
    }
  }
  return rows;
}

const char* const kDeltaQX7300 =
    "DELTAU1 DELTAU2 DELTAU3 DELTAUSIG DELTAI DELTAP1 DELTAP2 DELTAP3 DELTAPSIG "
    "DELTAU1RMS DELTAU2RMS DELTAU3RMS DELTAUSIGRMS DELTAU1MN DELTAU2MN DELTAU3MN DELTAUSIGMN "
    "DELTAU1RMN DELTAU2RMN DELTAU3RMN DELTAUSIGRMN DELTAU1DC DELTAU2DC DELTAU3DC DELTAUSIGDC "
    "DELTAU1AC DELTAU2AC DELTAU3AC DELTAUSIGAC DELTAIRMS DELTAIMN DELTAIRMN DELTAIDC DELTAIAC";

const std::vector<GroupSpec> kQX410 = {
    {kVoltage, 0x1, "URMS UMN UDC URMN UAC UPPK UMPK CFU"},
    {kCurrent, 0x1, "IRMS IDC IMN IRMN IAC IPPK IMPK CFI"},
    {kPower, 0x1, "P S Q LAMBDA PHI PPPK PMPK"},
    {kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {kIntegrate, 0x1, "TI WH WHP WHM AH AHP AHM MATH"},
    {kHarmonicsK, 0x35, "UK IK PK LAMBDAK:11 PHIK:11 UHDF:31 IHDF:31 PHDF:31"},
    {kHarmonics, 0x5, "UTHD ITHD"},
};

const std::vector<GroupSpec> kQX422 = {
    {kVoltage, 0x1, "URMS:3 UMN:3 UDC:3 URMN UAC UPPK UMPK CFU"},
    {kCurrent, 0x1, "IRMS:3 IDC:3 IMN IRMN IAC IPPK IMPK CFI"},
    {kPower, 0x3, "P S Q LAMBDA PHI PPPK:1 PMPK:1"},
    {kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM MATH"},
    {kHarmonicsK, 0x37, "UK IK PK LAMBDAK:11 PHIK:11 UHDF:31 IHDF:31 PHDF:31"},
    {kHarmonics, 0x5, "UTHD ITHD"},
};

const std::vector<GroupSpec> kQX600 = {
    {kVoltage, 0x3, "URMS UMN UDC URMN UAC UPPK:1 UMPK:1 CFU:1"},
    {kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IPPK:1 IMPK:1 CFI:1"},
    {kPower, 0x3, "P S Q LAMBDA PHI"},
    {kFrequency, 0x1, "FU FI"},
    {kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {kEfficiency, 0x0, "ETA1 ETA2"},
    {kUserFunc, 0x0, "F{1-8}"},
    {kHarmonicsK, 0x3f, "UK IK PK SK QK LAMBDAK PHIK:3d UPHI:21 IPHI:21 UHDF:39 IHDF:39 PHDF:39"},
    {kHarmonics, 0x2, "UTHD:1 ITHD:1 PTHD:1 PHIU1U2 PHIU1U3 PHIU1I1 PHIU1I2 PHIU1I3"},
    {kDelta, 0x2, "DELTAF{1-4}RMS DELTAF{1-4}MN DELTAF{1-4}DC DELTAF{1-4}RMN DELTAF{1-4}AC"},
    {kMaxHold, 0x3,
     "URMSMAX UMEANMAX UDCMAX URMEANMAX UACMAX IRMSMAX IMEANMAX IDCMAX IRMEANMAX IACMAX PMAX SMAX QMAX "
     "UPPEAKMAX:1 UMPEAKMAX:1 IPPEAKMAX:1 IMPEAKMAX:1"},
};

const std::vector<GroupSpec> kQX7300 = {
    {kVoltage, 0x3, "URMS UMN UDC URMN UAC UPPK:1 UMPK:1 CFU:1"},
    {kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IPPK:1 IMPK:1 CFI:1"},
    {kPower, 0x3, "P S Q LAMBDA PHI PC PPPK:1 PMPK:1"},
    {kFrequency, 0x1, "FU FI PLLFRQ1:0 PLLFRQ2:0"},
    {kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {kEfficiency, 0x0, "ETA{1-4}"},
    {kUserFunc, 0x0, "F{1-20}"},
    {kUserEvent, 0x0, "EV{1-8}"},
    {kHarmonicsK, 0x31,
     "UK:3f IK:3f PK:3f SK:3f QK:3f LAMBDAK:3f PHIK:35 UPHI:21 IPHI:21 ZK RSK XSK RPK XPK UHDF IHDF PHDF"},
    {kHarmonics, 0x1,
     "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF KFACT PHIU1U2:2 PHIU1U3:2 PHIU1I1:3 PHIU1I2:3 PHIU2I2:2 PHIU3I3:2"},
    {kDelta, 0x2, kDeltaQX7300},
    {kMotor, 0x0, "SPEED TORQUE PM SLIP SYNC EAU:1 EAI:1"},
    {kAux, 0x0, "AUX1 AUX2"},
    {kMaxHold, 0x3,
     "URMSMAX UMEANMAX UDCMAX URMEANMAX UACMAX IRMSMAX IMEANMAX IDCMAX IRMEANMAX IACMAX PMAX SMAX QMAX "
     "UPPEAKMAX:1 UMPEAKMAX:1 IPPEAKMAX:1 IMPEAKMAX:1 PPPEAKMAX:1 PMPEAKMAX:1"},
};

const std::vector<GroupSpec> kQX8500 = {
    {kVoltage, 0x1, "U:3f UPPK UMPK CFU URMS:3 URMN:3 UMN UDC UAC"},
    {kCurrent, 0x1, "I:3f IPPK IMPK CFI IRMS:3 IRMN:3 IMN IDC IAC"},
    {kPower, 0x3f, "P S Q LAMBDA PHI PC:3 PPPK:1 PMPK:1"},
    {kFrequency, 0x1, "FU FI"},
    {kIntegrate, 0x3, "TI:1 WH WHP WHM AH AHP AHM SH QH"},
    {kEfficiency, 0x0, "ETA{1-4}"},
    {kUserFunc, 0x0, "F{1-20}"},
    {kHarmonicsK, 0x31, "Z RS XS RP XP UHDF IHDF PHDF UPHI:21 IPHI:21"},
    {kHarmonics, 0x1, "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF PHIU1U2:2 PHIU1U3:2 PHIU1I1:2 PHIU1I2:2 PHIU1I3:2"},
    {kDelta, 0x0, "DELTA{1-4} DELTAF{1-4}RMS DELTAF{1-4}MN DELTAF{1-4}RMN DELTAF{1-4}DC"},
    {kMotor, 0x0, "SPEED TORQUE PM SLIP SYNC"},
    {kMaxHold, 0x1,
     "UMAX:3 URMSMAX UMEANMAX IMAX:3 PMAX:3 SMAX:3 QMAX:3 UPPEAKMAX UMPEAKMAX IPPEAKMAX IMPEAKMAX PPPEAKMAX PMPEAKMAX"},
};

const std::vector<GroupSpec> kQX9600 = {
    {kVoltage, 0x3, "URMS UMN UDC URMN UAC UFND UPPK:1 UMPK:1 CFU:1 RNGU:1"},
    {kCurrent, 0x3, "IRMS IMN IDC IRMN IAC IFND IPPK:1 IMPK:1 CFI:1 RNGI:1"},
    {kPower, 0x3, "P S Q LAMBDA PHI PFND SFND QFND LAMBDAFND PHIFND:1 PC PPPK:1 PMPK:1"},
    {kFrequency, 0x1, "FU FI F2U F2I PLLFRQ1:0 PLLFRQ2:0"},
    {kIntegrate, 0x3, "ITIME:1 WH WHP WHM AH AHP AHM SH QH"},
    {kEfficiency, 0x0, "ETA{1-4}"},
    {kUserFunc, 0x0, "F{1-20}"},
    {kUserEvent, 0x0, "EV{1-8}"},
    {kHarmonicsK, 0x39,
     "UK:3f IK:3f PK:3f SK:3f QK:3f LAMBDAK:3f PHIK:35 UPHI:21 IPHI:21 ZK RSK XSK RPK XPK UHDF IHDF PHDF"},
    {kHarmonics, 0x1,
     "UTHD ITHD PTHD UTHF ITHF UTIF ITIF HVF HCF KFACT PHIU1U2:2 PHIU1U3:2 PHIU1I1:3 PHIU2I2:2 PHIU3I3:2 PHIFND"},
    {kDelta, 0x2, kDeltaQX7300},
    {kMotor, 0x0,
     "SPEED1/8 TORQUE1/8 SYNC1/8 SLIP1/8 PM1/8 SPEED2/8 TORQUE2/8 SYNC2/8 SLIP2/8 PM2/8 "
     "SPEED3/20 TORQUE3/20 SYNC3/20 SLIP3/20 PM3/20 SPEED4/20 TORQUE4/20 SYNC4/20 SLIP4/20 PM4/20 "
     "EAM1U:1/8 EAM1I:1/8 EAM3U:1/20 EAM3I:1/20 RNGSPD1/8 RNGTRQ1/8 RNGSPD2/8 RNGTRQ2/8 "
     "RNGSPD3/20 RNGTRQ3/20 RNGSPD4/20 RNGTRQ4/20"},
    {kAux, 0x0, "AUX{1-4}/10 AUX{5-8}/40 RNGAUX{1-4}/10 RNGAUX{5-8}/40"},
    {kMaxHold, 0x3,
     "MAXURMS MAXUMN MAXURMN MAXUDC MAXUAC MAXIRMS MAXIMN MAXIRMN MAXIDC MAXIAC MAXP MAXS MAXQ "
     "MAXUPPK:1 MINUMPK:1 MAXIPPK:1 MINIMPK:1 MAXPPPK:1 MINPMPK:1"},
};

const std::vector<GroupSpec>& specsOf(Family f) {
  static const std::vector<GroupSpec> none;
  switch (f) {
    case Family::QX410: return kQX410;
    case Family::QX422:
    case Family::QX423: return kQX422;
    case Family::QX600: return kQX600;
    case Family::QX7300: return kQX7300;
    case Family::QX8500: return kQX8500;
    case Family::QX9600: return kQX9600;
    default: return none;
  }
}

std::vector<ElementToken> tokens(std::initializer_list<const char*> names, std::initializer_list<const char*> toks) {
  std::vector<ElementToken> out;
  auto t = toks.begin();
  for (const char* n : names) out.push_back({QString::fromLatin1(n), QString::fromLatin1(*t++)});
  return out;
}

bool isPlain(Family f, const QString& token) {
  for (const ElementToken& e : PlainElements(f))
    if (e.token == token) return true;
  return false;
}

bool isSigma(Family f, const QString& token) {
  for (const ElementToken& e : SigmaElements(f))
    if (e.token == token) return true;
  return false;
}

}  // namespace

Family FamilyOf(int modelKind) {
  return ModelKindOf(modelKind).Menus;
}

bool HasFunctionMenus(int modelKind) { return AbilitiesOf(modelKind).views.measures; }

bool HasMotorChannelRows(Family family) { return family == Family::QX9600; }

bool ListsHarmonicsAlways(Family family) { return family == Family::QX9600; }

bool HasWaveMotor(Family family) {
  return family == Family::QX7300 || family == Family::QX8500 || family == Family::QX9600;
}

bool HasWaveAux(Family family) { return family == Family::QX7300 || family == Family::QX9600; }

const std::vector<FunctionRow>& Rows(Family family) {
  static std::map<Family, std::vector<FunctionRow>> cache;
  auto it = cache.find(family);
  if (it == cache.end()) it = cache.emplace(family, expand(specsOf(family))).first;
  return it->second;
}

const std::vector<int>& Groups(Family family) {
  static std::map<Family, std::vector<int>> cache;
  auto it = cache.find(family);
  if (it == cache.end()) {
    std::vector<int> groups;
    for (const GroupSpec& g : specsOf(family)) groups.push_back(g.group);
    it = cache.emplace(family, std::move(groups)).first;
  }
  return it->second;
}

QString GroupCaption(int group) {
  static const char16_t* const captions[] = {
      u"Voltage", u"Current", u"Power", u"Frequency", u"Integrate", u"Efficiency", u"User Func",
      u"User Event", u"Harmonics(k)", u"Harmonics", u"\u22BF Measure", u"Motor", u"Aux", u"MaxHold"};
  return group >= 0 && group < 14 ? QString::fromUtf16(captions[group]) : QString();
}

const std::vector<ElementToken>& PlainElements(Family family) {
  static const auto e1 = tokens({"E1"}, {"E1"});
  static const auto e2 = tokens({"E1", "E2"}, {"E1", "E2"});
  static const auto e3 = tokens({"E1", "E2", "E3"}, {"E1", "E2", "E3"});
  static const auto e4 = tokens({"E1", "E2", "E3", "E4"}, {"E1", "E2", "E3", "E4"});
  static const auto e6 = tokens({"E1", "E2", "E3", "E4", "E5", "E6"}, {"E1", "E2", "E3", "E4", "E5", "E6"});
  static const auto e7 =
      tokens({"E1", "E2", "E3", "E4", "E5", "E6", "E7"}, {"E1", "E2", "E3", "E4", "E5", "E6", "E7"});
  static const std::vector<ElementToken> none;
  switch (family) {
    case Family::QX410: return e1;
    case Family::QX422: return e2;
    case Family::QX423:
    case Family::QX600: return e3;
    case Family::QX7300: return e6;
    case Family::QX8500: return e4;
    case Family::QX9600: return e7;
    default: return none;
  }
}

const std::vector<ElementToken>& SigmaElements(Family family) {
  static const auto s422 = tokens({"SigmaA"}, {"E3"});
  static const auto s423 = tokens({"SigmaA"}, {"E4"});
  static const auto s7300 = tokens({"SigmaA", "SigmaB", "SigmaC"}, {"E7", "E8", "E9"});
  static const auto s8500 = tokens({"SigmaA", "SigmaB"}, {"E5", "E6"});
  static const auto s9600 = tokens({"SigmaA", "SigmaB", "SigmaC"}, {"SA", "SB", "SC"});
  static const std::vector<ElementToken> none;
  switch (family) {
    case Family::QX422: return s422;
    case Family::QX423:
    case Family::QX600: return s423;
    case Family::QX7300: return s7300;
    case Family::QX8500: return s8500;
    case Family::QX9600: return s9600;
    default: return none;
  }
}

const std::vector<ElementToken>& Orders(Family family) {
  static const auto o4 = tokens({"Total", "1", "10", "50"}, {"ORT", "OR1", "OR10", "OR50"});
  static const auto o5 = tokens({"Total", "DC", "1", "10", "50"}, {"ORT", "OR0", "OR1", "OR10", "OR50"});
  static const auto o6 =
      tokens({"Total", "DC", "1", "10", "50", "100"}, {"ORT", "OR0", "OR1", "OR10", "OR50", "OR100"});
  static const auto o7 = tokens({"Total", "DC", "1", "10", "50", "100", "500"},
                                {"ORT", "OR0", "OR1", "OR10", "OR50", "OR100", "OR500"});
  static const std::vector<ElementToken> none;
  switch (family) {
    case Family::QX410:
    case Family::QX422:
    case Family::QX423: return o4;
    case Family::QX600: return o5;
    case Family::QX8500: return o6;
    case Family::QX7300:
    case Family::QX9600: return o7;
    default: return none;
  }
}

QString ItemInsertText(Family family, const FunctionRow& row, bool several, Selection& sel) {
  const auto sigmaToE1 = [&] {
    if (isSigma(family, sel.element)) sel.element = QStringLiteral("E1");
  };
  const auto orderFrom = [&](std::initializer_list<const char*> from, const char* to) {
    for (const char* f : from)
      if (sel.order == QLatin1String(f)) {
        sel.order = QString::fromLatin1(to);
        return;
      }
  };
  const QString& t = row.token;
  switch (row.flags) {
    case 0x00: {
      if (family == Family::QX9600 && (row.option & (kOptionMotor | kOptionMotor2))) {
        qsizetype digit = 0;
        while (digit < t.size() && !t[digit].isDigit()) ++digit;
        const QString name = t.left(digit);
        const QString number = t.mid(digit);
        return several ? QStringLiteral("%1(%2,M%3)").arg(name, sel.qx, number)
                       : QStringLiteral("%1(M%2)").arg(name, number);
      }
      return several ? QStringLiteral("%1(%2)").arg(t, sel.qx) : QStringLiteral("%1()").arg(t);
    }
    case 0x01:
      if (family != Family::QX410) sigmaToE1();
      break;
    case 0x02:
      if (isPlain(family, sel.element) && !SigmaElements(family).empty())
        sel.element = SigmaElements(family).front().token;
      break;
    case 0x03: break;
    case 0x05:
      sigmaToE1();
      sel.order = QStringLiteral("ORT");
      break;
    case 0x11:
      sigmaToE1();
      sel.order = QStringLiteral("OR1");
      break;
    case 0x21:
      sigmaToE1();
      orderFrom({"ORT", "OR0", "OR1"}, "OR10");
      break;
    case 0x31:
      // The smallest family keeps its selections as they are.
      if (family != Family::QX410) {
        sigmaToE1();
        orderFrom({"ORT", "OR0"}, "OR1");
      }
      break;
    case 0x35:
      if (family != Family::QX410) {
        sigmaToE1();
        orderFrom({"OR0"}, "ORT");
      }
      break;
    case 0x39:
      sigmaToE1();
      orderFrom({"ORT"}, "OR0");
      break;
    case 0x3d: sigmaToE1(); break;
    default: break;  // 0x37, 0x3f: as selected
  }
  if ((row.flags & ~0x3) == 0)
    return several ? QStringLiteral("%1(%2,%3)").arg(t, sel.qx, sel.element)
                   : QStringLiteral("%1(%2)").arg(t, sel.element);
  return several ? QStringLiteral("%1(%2,%3,%4)").arg(t, sel.qx, sel.element, sel.order)
                 : QStringLiteral("%1(%2,%3)").arg(t, sel.element, sel.order);
}

}  // namespace calcmenu
