#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "measurement/CMeasureData.h"

class CEquipment;

// The waveform CSV file: a title line, a line of channel names and one line
// per waveform point, one column per trace that holds samples.
namespace wavecsv {

// The separator between cells and the decimal symbol inside values.
struct Format {
  QString separator = QStringLiteral(",");
  QString decimal = QStringLiteral(".");
};

// The user's locale: its decimal symbol, and ";" between cells where that
// symbol is a comma ("," otherwise).
Format LocaleFormat();

// The number of trace positions of the model: U and I of every element and
// every motor or auxiliary channel its options give (whatever the inputs'
// modes).
int TraceCount(CEquipment& model);

// A sample as the file writes it: six places, the exact binary value
// rounded as C's "%lf" rounds it ("-921.226562" for -921.2265625).
QString FixedSix(double value);

// The file's lines without their line ends. names[k] is the channel name of
// trace k; a trace is a column when waves[k] holds samples. A column whose
// trace has fewer samples than `points` has empty cells for the rest.
QStringList Lines(const QStringList& names, const std::vector<CMeasureData>& waves, int points, const Format& format);

// Writes the lines, each ended by CR LF, one byte per character, through a
// temporary file that replaces `path` only when complete. False (and
// `error` set, the old file untouched) on any failure.
bool Write(const QString& path, const QStringList& lines, QString* error);

}  // namespace wavecsv
