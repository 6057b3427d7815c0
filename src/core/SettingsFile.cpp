/*
 * Looks up single facts in a settings file through the profile functions, leaving the loaded
 * configuration alone. The EQUIPMENT model name is matched against the identification rows, and
 * the row found gives the element count and decides whether input module keys are read at all. The
 * EQVERSION readers go through the eqversion field table instead, so they work without a known
 * model name. The comment helpers are plain text replacements on a copy.
 */
#include "core/SettingsFile.h"

#include "core/CConfigData.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "instrument/EqVersionFields.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"

namespace {

QString section(const char* word, int n) { return QString::fromLatin1(word) + QString::number(n + 1); }

// The identification row of the model EQUIPMENT<n+1> names, or null.
const ModelIdentRow* equipmentModelRow(int n, const QString& file) {
  const QString model = fw::GetPrivateProfileString(section("EQUIPMENT", n), QStringLiteral("Model"), QString(), file);
  for (const ModelIdentRow& row : ModelIdentRows())
    if (model.compare(QString::fromLatin1(row.DisplayName), Qt::CaseInsensitive) == 0) return &row;
  // An absent Model key gives an empty name, which normally ends here too; callers must handle
  // null.
  return nullptr;
}

// Whether the file names the input module of element e of instrument n.
bool namesInputModule(int n, int e, const QString& file) {
  const ModelIdentRow* row = equipmentModelRow(n, file);
  // The element test runs last because it needs the row: with 4 elements, e may be 0 to 3.
  return row && AbilitiesOf(row->ModelKind).equipment.inputModulesInFile && e >= 0 && e < row->Elements;
}

}  // namespace

QString ReadEqModel(int n, const QString& file) { return eqversion::ReadText(n, eqversion::Field::EqModel, file, 260); }
QString ReadEqOption(int n, const QString& file) { return eqversion::ReadText(n, eqversion::Field::Option, file, 260); }
QString ReadEqSerial(int n, const QString& file) {
  return eqversion::ReadText(n, eqversion::Field::EqSerial, file, 260);
}

int ReadEqType(int n, const QString& file) {
  return eqversion::ReadInt(n, eqversion::Field::EqType, modelkind::None, file);
}

int ReadEquipmentModel(int n, const QString& file) {
  const ModelIdentRow* row = equipmentModelRow(n, file);
  return row ? row->Elements : 0;
}

int ReadInputModule(int n, int e, const QString& file) {
  if (!namesInputModule(n, e, file)) return -1;
  return fw::GetPrivateProfileInt(section("EQINPUT", n), QStringLiteral("Module%1").arg(e + 1), -1, file);
}

QString ReadInputModuleSerial(int n, int e, const QString& file) {
  if (!namesInputModule(n, e, file)) return QString();
  QString v;
  fw::GetPrivateProfileString(section("EQINPUT", n), QStringLiteral("ModuleSerial%1").arg(e + 1), QString(), v, 256, file);
  return v;
}

QString ReadFileComment(const QString& file) {
  QString comment;
  fw::GetPrivateProfileString(QStringLiteral("FILESETUP"), QStringLiteral("Comment"), QString(), comment, 1026, file);
  // An empty FILESETUP comment counts as a missing one, so the SYSTEM comment is taken in both
  // cases.
  if (comment.isEmpty())
    fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Comment"), QString(), comment, 1026, file);
  comment.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return comment;
}

QString CommentToLine(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
  return s;
}

QString ReplaceTabs(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return s;
}

void CConfigData::HasOldViewColumns(const QString& file, bool& out) {
  out = false;
  const double since = AbilitiesOf(ReadEqType(0, file)).equipment.viewColumnsChangedIn;
  // Zero or less means the view columns never changed for this type, so no file counts as old.
  if (since <= 0.0) return;
  const QString appVersion = fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("AppVersion"), QString(), file);
  const qsizetype at = appVersion.indexOf(QStringLiteral("Version"));
  // The 7 skips the word "Version": from "... Version 1.71" the number is 1.71. A file without the
  // word gets 0.0 and is older than any positive limit.
  const double version = at < 0 ? 0.0 : fw::atof(appVersion.mid(at + 7));
  out = version < since;
}
