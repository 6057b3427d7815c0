/*
 * Turns a model's compact menu description into rows, groups and tokens, and writes the expression
 * text for a chosen row. The rows and groups are expanded on first use and kept per description,
 * while the element and order lists are built on each call. A null description gives empty lists
 * and false answers, so callers can pass on what MenusOf returns unchecked. ItemInsertText first
 * adjusts the caller's selections to the row's flags, then writes the text from the adjusted
 * values.
 */
#include "controls/FunctionMenuTables.h"

#include <QRegularExpression>

#include <map>

namespace calcmenu {
namespace {

// Each word is a token with an optional number range, flags and option bits, the last two in
// hexadecimal. "X{1-3}:1/2" gives the rows X1, X2 and X3, each with flags 1 and option 2. Rows
// keep the order of the words, which fixes their row numbers.
std::vector<FunctionRow> expand(std::span<const functionmenu::GroupRows> specs) {
  std::vector<FunctionRow> rows;
  static const QRegularExpression range(QStringLiteral("^(.*)\\{(\\d+)-(\\d+)\\}(.*)$"));
  for (const functionmenu::GroupRows& g : specs) {
    const QStringList words = QString::fromLatin1(g.rows).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
      std::uint8_t option = 0;
      std::uint8_t flags = g.flags;
      // The option is cut off before the flags are read. Otherwise the text behind the colon would
      // be "1/2", which toUInt cannot convert and answers with 0.
      if (const qsizetype slash = word.indexOf(QLatin1Char('/')); slash >= 0) {
        option = static_cast<std::uint8_t>(word.mid(slash + 1).toUInt(nullptr, 16));
        word.truncate(slash);
      }
      // Flags written on the word replace those of its group.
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

std::vector<ElementToken> tokens(std::span<const functionmenu::Token> list) {
  std::vector<ElementToken> out;
  for (const functionmenu::Token& t : list) out.push_back({QString::fromLatin1(t.name), QString::fromLatin1(t.token)});
  return out;
}

bool isPlain(const FunctionMenus* menus, const QString& token) {
  for (const ElementToken& e : PlainElements(menus))
    if (e.token == token) return true;
  return false;
}

bool isSigma(const FunctionMenus* menus, const QString& token) {
  for (const ElementToken& e : SigmaElements(menus))
    if (e.token == token) return true;
  return false;
}

}  // namespace

const FunctionMenus* MenusOf(int modelKind) { return AbilitiesOf(modelKind).views.functionMenus; }

bool HasFunctionMenus(int modelKind) { return AbilitiesOf(modelKind).views.measures; }

bool HasMotorChannelRows(const FunctionMenus* menus) { return menus && menus->motorChannelRows; }

bool ListsHarmonicsAlways(const FunctionMenus* menus) { return menus && menus->harmonicsAlways; }

bool HasWaveMotor(const FunctionMenus* menus) { return menus && menus->waveMotor; }

bool HasWaveAux(const FunctionMenus* menus) { return menus && menus->waveAux; }

const std::vector<FunctionRow>& Rows(const FunctionMenus* menus) {
  static const std::vector<FunctionRow> none;
  if (!menus) return none;
  // The key is the address, so a description must stay in place and unchanged once it has been
  // used. Map entries do not move when others are added, so the references returned earlier stay
  // valid.
  static std::map<const FunctionMenus*, std::vector<FunctionRow>> cache;
  auto it = cache.find(menus);
  if (it == cache.end()) it = cache.emplace(menus, expand(menus->groups)).first;
  return it->second;
}

const std::vector<int>& Groups(const FunctionMenus* menus) {
  static const std::vector<int> none;
  if (!menus) return none;
  static std::map<const FunctionMenus*, std::vector<int>> cache;
  auto it = cache.find(menus);
  if (it == cache.end()) {
    std::vector<int> groups;
    for (const functionmenu::GroupRows& g : menus->groups) groups.push_back(g.group);
    it = cache.emplace(menus, std::move(groups)).first;
  }
  return it->second;
}

QString GroupCaption(int group) {
  static const char16_t* const captions[] = {
      u"Voltage", u"Current", u"Power", u"Frequency", u"Integrate", u"Efficiency", u"User Func",
      u"User Event", u"Harmonics(k)", u"Harmonics", u"\u22BF Measure", u"Motor", u"Aux", u"MaxHold"};
  // The bound is the number of captions above and must change with them.
  return group >= 0 && group < 14 ? QString::fromUtf16(captions[group]) : QString();
}

std::vector<ElementToken> PlainElements(const FunctionMenus* menus) {
  return menus ? tokens(menus->plainElements) : std::vector<ElementToken>();
}

std::vector<ElementToken> SigmaElements(const FunctionMenus* menus) {
  return menus ? tokens(menus->sigmaElements) : std::vector<ElementToken>();
}

std::vector<ElementToken> Orders(const FunctionMenus* menus) {
  return menus ? tokens(menus->orders) : std::vector<ElementToken>();
}

QString ItemInsertText(const FunctionMenus* menus, const FunctionRow& row, bool several, Selection& sel) {
  // This holds back the changes for flags 0x01, 0x31 and 0x35 only; the other cases adjust the
  // selection regardless.
  const bool keep = menus && menus->keepsSelections;
  const auto sigmaToE1 = [&] {
    if (isSigma(menus, sel.element)) sel.element = QStringLiteral("E1");
  };
  // Replaces the order only if it is one of those listed: for flags 0x21 "OR1" becomes "OR10",
  // while "OR5" stays.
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
      // For a motor row the token's number becomes a channel argument: "X2" is written as "X(M2)",
      // or "X(QX1,M2)" with several instruments. Like the plain call below, it returns at once and
      // leaves the selections alone.
      if (menus && menus->motorChannelArguments && (row.option & (kOptionMotor | kOptionMotor2))) {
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
      if (!keep) sigmaToE1();
      break;
    case 0x02:
      // A row for sigma elements only: a plain element gives way to the model's first sigma token.
      // The empty test guards front() for a model without sigma elements, which keeps its element.
      if (const auto sigma = SigmaElements(menus); isPlain(menus, sel.element) && !sigma.empty())
        sel.element = sigma.front().token;
      break;
    case 0x03: break;
    case 0x05:
      // Here and for 0x11 the order is fixed, whatever was selected before.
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
      if (!keep) {
        sigmaToE1();
        orderFrom({"ORT", "OR0"}, "OR1");
      }
      break;
    case 0x35:
      if (!keep) {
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
  // Flags 0x01 to 0x03 leave nothing after the mask, so the call has no order argument; 0x05
  // leaves 0x04 and gets one.
  if ((row.flags & ~0x3) == 0)
    return several ? QStringLiteral("%1(%2,%3)").arg(t, sel.qx, sel.element)
                   : QStringLiteral("%1(%2)").arg(t, sel.element);
  // With QX2, E1 and ORT selected a token X gives "X(QX2,E1,ORT)", or "X(E1,ORT)" for one
  // instrument.
  return several ? QStringLiteral("%1(%2,%3,%4)").arg(t, sel.qx, sel.element, sel.order)
                 : QStringLiteral("%1(%2,%3)").arg(t, sel.element, sel.order);
}

}  // namespace calcmenu
