// Model identification: "*IDN?" and "*OPT?" replies, the identification
// table, emulation modes and the command-set switch.
#include "base/AppState.h"
#include "base/CQxException.h"
#include "brimlink/brimlink.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelKindTable.h"

// Asks the instrument who it is and turns the reply into a name the model table knows. The reply
// may first have an emulation name swapped for the original one, then, for models listed without
// an element count, a name chosen by the installed modules. Initialize runs this before the option
// query and splits the final text into maker, model, serial and firmware; errors thrown on the way
// are logged and become result 1. GetEquipmentKind without arguments searches the stored reply, so
// it depends on that step having run.
int CEquipment::Initialize(int) {
  try {
    QueryEquipment(IdentReply, true);
    SplitIdentification(IdentReply, Maker, Model, Serial, Firmware);
    QueryOption(OptionText);
    return 0;
  } catch (const CQxException& e) {
    eqdetail::Log(QString(), "Initialize", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(QString(), "Initialize", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  return 1;
}

int CEquipment::IdentifyInstrument(QString& identification, QString& unchanged, QString& modules, bool throwOnError) {
  int result = Query(DeviceId, QStringLiteral("*IDN?"), identification, true);
  if (result != 0) {
    if (throwOnError) throw CQxException(QStringLiteral("*IDN? Error"));
    return result;
  }
  // The raw reply must be copied here, because the next call edits identification in place.
  unchanged = identification;
  // The result is not looked at: if the original name cannot be read, matching goes on with the
  // name as reported.
  ChangeRealEquipment(identification);
  const ModelIdentRow* matched = nullptr;
  for (const ModelIdentRow& row : ModelIdentRows()) {
    // The first row found anywhere in the text wins, so row order matters where one name contains
    // another.
    if (identification.contains(QLatin1String(row.Identification))) {
      matched = &row;
      break;
    }
  }
  // Elements 0 marks a name that still needs the module count. An unlisted model also leaves here
  // with result 0, so success does not mean the model is known.
  if (!matched || matched->Elements != 0) return result;
  result = Query(DeviceId, QStringLiteral(":INP:MODU?"), modules, true);
  if (result != 0) {
    if (throwOnError) throw CQxException(QStringLiteral("*IDN? - QueryModule::Error"));
    return result;
  }
  // The header switch is still as the operator left it: a header the reply
  // repeats must not hide the first module.
  int count = 0;
  // Each non-zero field counts as one module: "3,3,0,0" gives 2.
  for (const QString& field : eqdetail::StripReplyHeader(modules).split(QLatin1Char(',')))
    if (fw::atoi(field) != 0) ++count;
  for (const ModelIdentRow& row : ModelIdentRows()) {
    // Looks for the sibling row of the same kind with that many elements; if none exists, the name
    // stays as it was.
    if (row.ModelKind != matched->ModelKind || row.Elements != count) continue;
    identification.replace(QLatin1String(matched->Identification), QLatin1String(row.Identification));
    eqdetail::Log(QString(), "QueryEquipment", QStringLiteral("Change to equipment name with element number"), identification,
        LogDebug);
    break;
  }
  return result;
}

// throwOnError governs the identification only: QueryOption throws on failure even when it is
// false.
int CEquipment::QueryEquipment(QString& identification, QString& unchanged, QString& option, QString& modules,
                               bool throwOnError) {
  const int result = IdentifyInstrument(identification, unchanged, modules, throwOnError);
  if (result != 0) return result;
  QueryOption(option);
  return result;
}

int CEquipment::QueryEquipment(QString& identification, QString& unchanged, bool throwOnError) {
  QString modules;
  return IdentifyInstrument(identification, unchanged, modules, throwOnError);
}

int CEquipment::QueryEquipment(QString& identification, bool throwOnError) {
  QString scratch;
  return QueryEquipment(identification, scratch, throwOnError);
}

// Acts only if the firmware field contains "EM" and the model holds a token of the emulation
// table; otherwise it returns 0 without sending anything.
int CEquipment::ChangeRealEquipment(QString& identification, bool) {
  QString maker, model, serial, firmware;
  SplitIdentification(identification, maker, model, serial, firmware);
  if (!firmware.contains(QLatin1String("EM"))) return 0;
  const EmulationModelRow* row = nullptr;
  for (const EmulationModelRow& r : EmulationModelTable) {
    if (model.contains(QLatin1String(r.Token))) {
      row = &r;
      break;
    }
  }
  if (!row) return 0;
  const QLatin1String token(row->Token);
  // With exclusion on, the token becomes "EMULATE" and the instrument is not asked for its
  // original name.
  if (AppState::Get().EmulateModeExclusion.load() != 0) {
    eqdetail::Log(QString(), "ChangeRealEquipment", QStringLiteral("Exclusion"), model, LogDebug);
    identification.replace(token, QLatin1String("EMULATE"));
    return 0;
  }
  const int rc = BlkSetTimeout(DeviceId, 30);
  if (rc != 0) return rc;
  QString reply;
  int result = 0;
  {
    // The block ends this object's life right after the one query, before the reply is handled or
    // :SYST:ECL is sent.
    CommRetryPause once;
    result = Query(DeviceId, QStringLiteral(":SYST:MOD?"), reply, true);
  }
  if (result == 0) {
    const qsizetype open = reply.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : reply.indexOf(QLatin1Char('"'), open + 1);
    // Needs at least one character between the quotes. For "ABC" open is 0 and close is 4, so
    // three characters are taken; an empty pair gives 1 > 1, and a missing quote leaves close at
    // -1, so both keep the name.
    if (close > open + 1) {
      const QString original = reply.mid(open + 1, close - open - 1);
      identification.replace(token, original);
      eqdetail::Log(QString(), "ChangeRealEquipment", QStringLiteral("Change to original equipment name"),
          QStringLiteral("%1 -> %2").arg(token, original), LogDebug);
    }
    return 0;
  }
  eqdetail::Log(QString(), "ChangeRealEquipment", QStringLiteral("Not support [:SYST:MOD?]"), model, LogDebug);
  return Set(DeviceId, QStringLiteral(":SYST:ECL"));
}

// The result is the position in EmulationModelTable, so reordering the table changes what callers
// get. No match gives -1 and an empty series.
int CEquipment::ConvertEquipmentName(const QString& identification, QString& series) {
  series.clear();
  QString maker, model, serial, firmware;
  SplitIdentification(identification, maker, model, serial, firmware);
  for (std::size_t i = 0; i < std::size(EmulationModelTable); ++i) {
    if (model.contains(QLatin1String(EmulationModelTable[i].Token))) {
      series = QLatin1String(EmulationModelTable[i].Series);
      return static_cast<int>(i);
    }
  }
  return -1;
}

namespace {

// Whether an "*OPT?" reply is a list of options: nothing (an empty reply,
// an empty quoted text, "0" or "NONE": an instrument without options) or words of which at least one is
// an option of the model's own family or of a family a driver registered. Anything else ("NAN", a word of no option)
// is a garbled reply; taken, it would read as an instrument without its
// options, whose settings the program could then neither read nor keep.
bool IsOptionList(const QString& reply, OptionWordList own) {
  const QString text = reply.trimmed();
  if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("\"\"") ||
      text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
    return true;
  // Words are trimmed and upper-cased for this test only; the caller's option text keeps its
  // original form.
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QString word = part.trimmed().toUpper();
    if (IsOptionWord(word, own)) return true;
  }
  return false;
}

}  // namespace

// Failure is reported by exception alone; the returned value can only be 0.
int CEquipment::QueryOption(QString& option) {
  if (Query(DeviceId, QStringLiteral("*OPT?"), option, true) != 0) throw CQxException(QStringLiteral("*OPT? Error"));
  if (!IsOptionList(option, OptionWords())) {
    eqdetail::Log(QString(), "QueryOption", QStringLiteral("No option list"), option, LogWarning);
    // option belongs to the caller, for example OptionText in Initialize, so the garbled text is
    // removed before the throw.
    option.clear();
    throw CQxException(QStringLiteral("*OPT? Error"));
  }
  return 0;
}

int CEquipment::ResetCommandType(QString& identification) {
  QString maker, model, serial, firmware;
  SplitIdentification(identification, maker, model, serial, firmware);
  const bool olderModel = model.startsWith(QLatin1String("531401")) || model.startsWith(QLatin1String("531502")) ||
                          model.startsWith(QLatin1String("531503"));
  if (!olderModel || !firmware.contains(QLatin1String("EM"))) return 0;
  // Asks, switches if needed, then asks again to confirm. If the second answer still lacks QX400,
  // the command is sent once more and the result is 1.
  for (int round = 0; round < 2; ++round) {
    QString reply;
    if (Query(DeviceId, QStringLiteral(":SYST:COMM:COMM?"), reply, true) != 0)
      throw CQxException(QStringLiteral(":SYST:COMM:COMM? Error"));
    if (reply.contains(QLatin1String("QX400"))) {
      // The identification is read afresh once QX400 is confirmed, and a failure here throws, so 0
      // means the text is current.
      QueryEquipment(identification, true);
      return 0;
    }
    if (Set(DeviceId, QStringLiteral(":SYST:COMM:COMM QX400")) != 0)
      throw CQxException(QStringLiteral(":SYST:COMM:COMM Error"));
  }
  return 1;
}

// Missing fields come back empty and text after a fourth comma is dropped: "A,B" fills maker and
// model only. Fields are not trimmed. The outputs are cleared before reply is read, so reply must
// not be one of them.
void CEquipment::SplitIdentification(const QString& reply, QString& maker, QString& model, QString& serial,
                                     QString& firmware) {
  maker.clear();
  model.clear();
  serial.clear();
  firmware.clear();
  QString* outputs[4] = {&maker, &model, &serial, &firmware};
  qsizetype start = 0;
  for (int i = 0; i < 4; ++i) {
    const qsizetype comma = reply.indexOf(QLatin1Char(','), start);
    if (comma < 0) {
      *outputs[i] = reply.mid(start);
      return;
    }
    *outputs[i] = reply.mid(start, comma - start);
    start = comma + 1;
  }
}

// The later test overrides the earlier one: with both EX1 and EX2 present the extension is EX2,
// and DA12 wins over DA4.
void CEquipment::SplitOption(const QString& option, QString& extension, QString& g5, QString& da) {
  extension.clear();
  g5.clear();
  da.clear();
  if (option.contains(QLatin1String("EX1"))) extension = QStringLiteral("EX1");
  if (option.contains(QLatin1String("EX2"))) extension = QStringLiteral("EX2");
  if (option.contains(QLatin1String("G5"))) g5 = QStringLiteral("G5");
  if (option.contains(QLatin1String("DA4"))) da = QStringLiteral("DA4");
  if (option.contains(QLatin1String("DA12"))) da = QStringLiteral("DA12");
}

int CEquipment::GetEquipmentKind() const {
  for (const ModelIdentRow& row : ModelIdentRows())
    if (IdentReply.contains(QLatin1String(row.Identification))) return row.ModelKind;
  return -1;
}

// Expects the model field alone, since the name must stand at its start. display is left untouched
// when the result is -1.
int CEquipment::GetEquipmentKind(const QString& model, QString& display) {
  for (const ModelIdentRow& row : ModelIdentRows()) {
    if (model.startsWith(QLatin1String(row.Identification))) {
      display = QLatin1String(row.DisplayName);
      return row.ModelKind;
    }
  }
  return -1;
}

int CEquipment::GetModelFilterIndex(int kind) { return ModelFilterBitOf(kind); }
