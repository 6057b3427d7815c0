/*
 * Turns trace samples into CSV text and saves it. Lines builds the whole file in memory, passing
 * each sample through FixedSix and then swapping in the decimal symbol of the given Format; Write
 * puts the finished lines on disk. No state is shared between the functions.
 */
#include "views/WaveCsv.h"

#include <QLocale>

#include <charconv>

#include "framework/TextFile.h"
#include "instrument/CEquipment.h"

namespace wavecsv {

QString FixedSix(double value) {
  // As C's "%lf" in the "C" locale: the exact binary value rounded to six
  // places, a tie to even. (QString::asprintf rounds a tie away from zero.)
  char buf[400];
  // The largest double has 309 digits before the point, so with a sign, the point and six places
  // it needs 317 characters and fits the buffer.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) return QString::asprintf("%lf", value);
  return QString::fromLatin1(buf, end - buf);
}

Format LocaleFormat() {
  Format f;
  const QString decimal = QLocale().decimalPoint();
  f.decimal = decimal.isEmpty() ? QStringLiteral(".") : decimal;
  f.separator = f.decimal == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
  return f;
}

int TraceCount(CEquipment& model) {
  // Two traces per element: six elements on a single-motor model with motor and auxiliary inputs
  // give 12 + 2 + 2 = 16.
  int count = 2 * model.GetElementNum(false);
  if (model.IsMultiMotor()) {
    if (model.IsMotorEnable()) count += 4;
    if (model.IsMotorEnable2()) count += 4;
  } else {
    if (model.IsMotorEnable()) count += 2;
    if (model.IsAuxEnable()) count += 2;
  }
  return count;
}

QStringList Lines(const QStringList& names, const std::vector<CMeasureData>& waves, int points, const Format& format) {
  // Holds trace numbers, not samples, so that the header and every row skip the same empty traces
  // and stay aligned.
  std::vector<int> columns;
  for (int k = 0; k < names.size() && k < static_cast<int>(waves.size()); ++k)
    if (!waves[static_cast<std::size_t>(k)].values.empty()) columns.push_back(k);

  QStringList lines;
  lines.reserve(points + 2);
  lines.append(QStringLiteral("Waveform Data"));
  QString header = QStringLiteral("Item");
  for (int k : columns) header += format.separator + names[k];
  lines.append(header);
  const bool replaceDot = format.decimal != QStringLiteral(".");
  for (int p = 1; p <= points; ++p) {
    QString line = QString::number(p);
    for (int k : columns) {
      line += format.separator;
      const auto& values = waves[static_cast<std::size_t>(k)].values;
      // The separator is already written, so a short trace leaves an empty cell and later columns
      // keep their place.
      if (p - 1 >= static_cast<int>(values.size())) continue;
      QString value = FixedSix(static_cast<double>(values[static_cast<std::size_t>(p - 1)]));
      if (replaceDot) value.replace(QLatin1Char('.'), format.decimal);
      line += value;
    }
    lines.append(line);
  }
  return lines;
}

bool Write(const QString& path, const QStringList& lines, QString* error) {
  fw::TextWriter writer(fw::TextEncoding::Latin1);
  if (!writer.Open(path, fw::TextWriter::Mode::Replace)) {
    if (error) *error = writer.ErrorString();
    return false;
  }
  for (const QString& line : lines) writer.WriteLine(line);
  if (!writer.Commit()) {
    if (error) *error = writer.ErrorString();
    return false;
  }
  return true;
}

}  // namespace wavecsv
