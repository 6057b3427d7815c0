/*
 * Composes three lines of text that picture a wiring as bracketed groups, and shows them in three
 * static controls. Compose appends one bracket per pattern token to the wiring and summing lines,
 * while the header line follows from the element count. The lines match up only because the
 * brackets have equal character widths and the font is fixed-pitch. CreatePatternFont therefore
 * has to run before UpdatePatternText, which sets the font only once it exists.
 */
#include "controls/CWiringPattern.h"

#include <QStringList>

namespace {

const char* const kSigma[3] = {"SigmaA", "SigmaB", "SigmaC"};

const char* const kHeaders[7] = {
    "[  1 ]",
    "[  1 ][  2 ]",
    "[  1 ][  2 ][  3 ]",
    "[  1 ][  2 ][  3 ][  4 ]",
    "[  1 ][  2 ][  3 ][  4 ][  5 ]",
    "[  1 ][  2 ][  3 ][  4 ][  5 ][  6 ]",
    "[ 1 ][ 2 ][ 3 ][ 4 ][ 5 ][ 6 ][ 7 ]",
};

}  // namespace

CWiringPattern::Lines CWiringPattern::Compose() const { return Compose(elementCount, pattern, split); }

CWiringPattern::Lines CWiringPattern::Compose(int count, const QString& pattern, bool split) {
  Lines out;
  const QStringList tokens = pattern.split(QLatin1Char(','));
  // Each element takes 6 characters, or 5 when there are seven. A P3W4 group covers three elements
  // and is 18 wide, or 15 with seven, so "P3W4,P1W2" gives 18 + 6 = 24, the width of the header
  // for four. A changed piece must keep these widths.
  const bool seven = count == 7;
  // Only summing groups advance this: in "P1W2,P1W3" the second group gets SigmaA.
  int nextSigma = 0;
  // A summing group takes the next label; three are all seven elements allow.
  auto sumPiece = [&](const char* format) {
    const QString label = nextSigma < 3 ? QLatin1String(kSigma[nextSigma]) : QString();
    ++nextSigma;
    return QString::fromLatin1(format).replace(QLatin1String("%s"), label);
  };
  // A token that matches none of the cases adds nothing to either line.
  for (const QString& token : tokens) {
    if (token == QLatin1String("P1W2")) {
      out.wiring += seven ? QStringLiteral("[   ]") : QStringLiteral("[1P2W]");
      out.sum += seven ? QStringLiteral("[   ]") : QStringLiteral("[    ]");
    } else if (token == QLatin1String("P1W3") || token == QLatin1String("P3W3")) {
      const QString name = token == QLatin1String("P1W3") ? QStringLiteral("1P3W") : QStringLiteral("3P3W");
      // A split pair that is the whole pattern spans 18 characters instead of 12, to reach across
      // the gap in its header.
      if (pattern == token && split) {
        out.wiring += QStringLiteral("[      %1      ]").arg(name);
        out.sum += sumPiece("[     %s     ]");
      } else if (seven) {
        out.wiring += QStringLiteral("[  %1  ]").arg(name);
        out.sum += sumPiece("[ %s ]");
      } else {
        out.wiring += QStringLiteral("[   %1   ]").arg(name);
        out.sum += sumPiece("[  %s  ]");
      }
    } else if (token == QLatin1String("P3W4") || token == QLatin1String("V3A3")) {
      const QString name = token == QLatin1String("P3W4") ? QStringLiteral("3P4W") : QStringLiteral("3V3A");
      if (seven) {
        out.wiring += QStringLiteral("[     %1    ]").arg(name);
        out.sum += sumPiece("[    %s   ]");
      } else {
        out.wiring += QStringLiteral("[      %1      ]").arg(name);
        out.sum += sumPiece("[     %s     ]");
      }
    }
  }
  // The six blanks hold the place of element 2 between 1 and 3. A count outside 1 to 7 leaves the
  // header empty.
  if (split && count == 2 && (pattern == QLatin1String("P1W3") || pattern == QLatin1String("P3W3")))
    out.header = QStringLiteral("[  1 ]      [  3 ]");
  else if (count >= 1 && count <= 7)
    out.header = QLatin1String(kHeaders[count - 1]);
  return out;
}

void CWiringPattern::CreatePatternFont() {
  // Releases the previous font first, so the function can be called again.
  font_.DeleteObject();
  fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
  lf.lfWeight = fw::FW_NORMAL;
  lf.lfHeight = 12;
  lf.lfWidth = 8;
  lf.lfCharSet = fw::DEFAULT_CHARSET;
  lf.lfPitchAndFamily = fw::FIXED_PITCH;
  lf.lfFaceName = QStringLiteral("Courier New");
  font_.CreateFontIndirect(lf);
}

void CWiringPattern::UpdatePatternText() {
  const Lines lines = Compose();
  fw::Static* statics[3] = {&headerStatic, &wiringStatic, &sumStatic};
  const QString* texts[3] = {&lines.header, &lines.wiring, &lines.sum};
  // Controls without a window yet are skipped here and below, so the update has to be repeated
  // once they exist.
  for (fw::Static* s : statics)
    if (s->GetSafeHwnd() && font_.IsCreated()) s->SetFont(&font_, true);
  for (int i = 0; i < 3; ++i)
    if (statics[i]->GetSafeHwnd()) statics[i]->SetWindowText(*texts[i]);
}
