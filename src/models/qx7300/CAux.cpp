#include "models/qx7300/CAux.h"

#include <cmath>
#include <limits>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"

namespace qx7300 {

namespace {

using records::AuxRecord;

constexpr int kAuxRangeCount = AuxRecord::kRangeCount;
constexpr int kAuxLineFilterCount = AuxRecord::kLineFilterCount;

bool HasAux(const CEquipment& eq) { return eq.IsAuxEnable(); }

// Name and unit are stored with every double quote doubled; the reader
// takes at most 259 characters.
struct DoubledQuotes {
  static constexpr bool kAnyLength = true;
  static void Read(const QString& text, QString& value) {
    value = text.left(259);
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    QString text = value;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return KeepEnclosingQuotes(text);
  }
};

// AUX1's keys, then AUX2's, each key word followed by the entry (from 0).
template <class IO>
void AuxIniFields(IO& io, AuxRecord& r) {
  static const char* const kCalculateKeys[4] = {"Calculate0", "Calculate1", "Calculate2", "Calculate3"};
  for (int k = 0; k < AuxRecord::kInputCount; ++k) {
    AuxRecord::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    io.template Value<DoubledQuotes>({"Name", k}, e.Name, "");
    io.template Value<DoubledQuotes>({"Unit", k}, e.Unit, "");
    io.Real({"Scaling", k}, e.Scaling, "0.0", "%f");
    io.Int({"Auto", k}, e.Auto, 0);
    io.Int({"Range", k}, e.Range, 0);
    io.Real({"Avalue", k}, e.Avalue, "0.0", "%f");
    io.Real({"Bvalue", k}, e.Bvalue, "0.0", "%f");
    for (std::size_t p = 0; p < e.Calculate.size(); ++p) io.Real({kCalculateKeys[p], k}, e.Calculate[p], "0.0", "%f");
    io.Int({"FilterLine", k}, e.FilterLine, 0);
  }
}

// The block holds the scaling as a fixed-point word of four decimals,
// truncated toward zero.
int ScalingWord(double scaling) { return models::TruncInt(scaling * 10000.0); }

// A list position kept in a 16-bit word (`reversed`: the word is 9 minus
// the position). A position with no place in the list is neither written
// nor read: the other side keeps its value and a warning names it.
template <class IO>
void AuxPosition(IO& io, const char* method, std::size_t offset, int& field, int count, bool reversed, const char* key,
                 int k) {
  const auto convert = [reversed](int v) { return reversed ? kAuxRangeCount - v : v; };
  int value = field;
  if constexpr (IO::kReading) value = convert(io.Word16(offset));
  if (value < 0 || value >= count) {
    groups::LogSkipped(AuxRecord::kClassName, method,
                       groups::ValueError(QString::fromLatin1(method) + QStringLiteral("::Parameter Error"),
                                          QString::fromLatin1(key) + QString::number(k), QString::number(value)));
    return;
  }
  if constexpr (IO::kReading) {
    field = value;
  } else {
    io.I16(offset, convert(value));
  }
}

template <class IO>
void AuxBlockFields(IO& io, AuxRecord& r) {
  const char* method = IO::kReading ? "LoadSetup" : "SaveSetup";
  for (int k = 0; k < AuxRecord::kInputCount; ++k) {
    AuxRecord::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    const auto at = static_cast<std::size_t>(k);
    // Name and unit: 9 bytes of text and the zero.
    io.Text(0x0C80 + 10 * at, 10, e.Name);
    io.Text(0x0C94 + 10 * at, 10, e.Unit);
    if constexpr (IO::kReading) {
      int word = 0;
      io.I32(0x0C78 + 4 * at, word);
      e.Scaling = word / 10000.0;
    } else if (groups::BlockTakes(AuxRecord::kClassName, "Scaling", e.Scaling, models::limits::kRatioLow,
                                  models::limits::kRatioHigh)) {
      // A scaling the instrument does not take leaves the image's own.
      io.I32(0x0C78 + 4 * at, ScalingWord(e.Scaling));
    }
    const char* cls = AuxRecord::kClassName;
    blockfield::I16(io, cls, 0x0C70 + 2 * at, e.Auto, "Auto", blockfield::kSwitch);
    AuxPosition(io, method, 0x0C74 + 2 * at, e.Range, kAuxRangeCount, true, "Range", k);
    // The linear scaling, as its commands take it.
    const blockfield::Limits lscale{-AuxRecord::kLscaleLimit, AuxRecord::kLscaleLimit};
    blockfield::F64(io, cls, 0x0C10 + 48 * at, e.Avalue, "Avalue", {AuxRecord::kAvalueLow, AuxRecord::kLscaleLimit});
    blockfield::F64(io, cls, 0x0C18 + 48 * at, e.Bvalue, "Bvalue", lscale);
    for (std::size_t p = 0; p < e.Calculate.size(); ++p)
      blockfield::F64(io, cls, 0x0C20 + 48 * at + 8 * p, e.Calculate[p], "Calculate",
                      {-AuxRecord::kPointLimit, AuxRecord::kPointLimit});
    AuxPosition(io, method, 0x0CA8 + 2 * at, e.FilterLine, kAuxLineFilterCount, false, "FilterLine", k);
  }
}

}  // namespace

int CAux::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  AuxBlockFields(io, *this);
  return 0;
}

int CAux::LoadSetup(CEquipment&, int, std::span<const std::uint8_t> block) {
  groups::BlockReader io(block);
  AuxBlockFields(io, *this);
  return 0;
}

void CAux::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CAux", HasAux(eq), "Not -AUX", file, section, map,
                 [this](inifields::FieldWriter& io) { AuxIniFields(io, *this); });
}

void CAux::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CAux", HasAux(eq), "Not -AUX", file, section,
                   [this](inifields::FieldReader& io) { AuxIniFields(io, *this); });
}

}  // namespace qx7300
