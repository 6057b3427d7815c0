/*
 * Wraps the shared group helpers so that the family's setting groups send, ask, check, log and
 * write their files in one way. Send and Ask derive the error text from the command itself, and
 * the checks throw exceptions that a Load or Save body run under Guard turns into a result code.
 * StoreRecallPanel is the one routine with a sequence of its own: it clears old errors, sends,
 * waits and then reads the outcome.
 */
#include "models/qx410/GroupFrame.h"

#include <QThread>

#include <cmath>
#include <limits>
#include <vector>

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "base/CQxException.h"
#include "models/common/CommandIO.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/IniValues.h"

namespace qx410 {

QString Keyword(const QString& command) {
  const qsizetype blank = command.indexOf(QLatin1Char(' '));
  return blank < 0 ? command : command.left(blank);
}

void Send(CEquipment& eq, int id, const QString& command) {
  // The argument is left out of the error text: a failed ":WAV:OBS 50" reports ":WAV:OBS Error".
  groups::Send(eq, id, command, Keyword(command) + QStringLiteral(" Error"));
}

QString Ask(CEquipment& eq, int id, const QString& command) {
  return groups::Ask(eq, id, command, Keyword(command) + QStringLiteral(" Error"));
}

QString Ask(CEquipment& eq, int id, const QString& command, const QString& failure) {
  return groups::Ask(eq, id, command, failure);
}

void CheckReadBack(int sent, int readBack) {
  if (sent != readBack) throw CQxException(QStringLiteral("Setting Error"));
}

void ThrowIndex(const QString& operation, const char* field, const QString& value) {
  // The operation names the setter, so a bad value in SetObserve would read "SetObserve Index
  // Error", with the field and value carried alongside.
  throw groups::ValueError(operation + QStringLiteral(" Index Error"), QString::fromLatin1(field), value);
}

void SaveStep(const char* className, const std::function<void()>& step) { groups::SkipRefusedInSave(className, step); }

int Guard(const char* className, const char* method, const std::function<void()>& body) {
  return groups::Guard(className, method, groups::Post::No, body);
}

bool StoreRecallPanel(CEquipment& eq, int id, int panel, bool recall) {
  QString error;
  // Errors left from earlier commands are read and cleared first; otherwise the check at the end
  // could blame this panel for them.
  eq.QueryStatusError(error);
  eq.SetStatusClear();
  groups::Send(eq, id, QString::asprintf(recall ? ":REC:PAN %d" : ":STOR:PAN %d", panel),
               QLatin1String(recall ? ":REC:PAN Error" : ":STOR:PAN Error"));
  // The instrument needs a moment for the panel before its error queue
  // tells the outcome.
  QThread::msleep(500);
  // Emptied so that the text of the first read cannot be taken for the outcome.
  error.clear();
  eq.QueryStatusError(error);
  // Success is an answer whose first character is 0, the code for no error. An empty text counts
  // as a failure too.
  return error.startsWith(QLatin1Char('0'));
}

int TokenRow(const QString& reply, std::initializer_list<const char*> tokens) {
  std::vector<groups::Token> list;
  list.reserve(tokens.size());
  for (const char* token : tokens) list.push_back({token});
  // The position in the caller's list becomes the stored value, so the order of the tokens
  // matters: "LIN" against {"EXP", "LIN"} gives 1.
  return groups::ReplyExactToken(reply, list);
}

void WriteInt(CIniFileMap* map, const QString& section, const char* key, int value, const QString& file) {
  WriteIniString(map, section, QString::fromLatin1(key), IntToText(value), file);
}

void WriteText(CIniFileMap* map, const QString& section, const char* key, const QString& value,
               const QString& file) {
  WriteIniString(map, section, QString::fromLatin1(key), value, file);
}

void LogStep(const char* shortClass, const char* method, const char* step) {
  WriteAppLog(QString(), QString::fromLatin1(shortClass), QString::fromLatin1(method), QString::fromLatin1(step),
              QString(), LogDebug);
}

}  // namespace qx410
