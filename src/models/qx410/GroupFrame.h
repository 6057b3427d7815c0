#pragma once

#include <QString>

#include <functional>

class CEquipment;
class CIniFileMap;

// What every QX410-family setting group shares: the error texts are the
// command's keyword (the command without its arguments) followed by
// " Error", and a value read back that differs from the value sent is
// "Setting Error". Load and Save catch and log their failures and answer 1;
// nothing is posted to the main window (the caller decides from the result).
namespace qx410 {

// The command up to its first blank (":INP:MODE? 1" -> ":INP:MODE?").
QString Keyword(const QString& command);

// Sends / asks; a failure throws the keyword followed by " Error", or the
// text given.
void Send(CEquipment& eq, int id, const QString& command);
QString Ask(CEquipment& eq, int id, const QString& command);
QString Ask(CEquipment& eq, int id, const QString& command, const QString& failure);

// Throws "Setting Error" when the value read back differs from the value sent.
void CheckReadBack(int sent, int readBack);
// A stored value that names no token (a row from a settings file, another
// instrument or a caller): the operation's "<name> Index Error", thrown as
// a groups::ValueError before anything is sent.
[[noreturn]] void ThrowIndex(const QString& operation, const char* field, const QString& value);

// One step of a Save (a value with no place here skipped with a Warning).
void SaveStep(const char* className, const std::function<void()>& step);

// Runs a Load or Save body: 0, or 1 after logging the failure under the
// class ("CEqQX410::CSetup") and method.
int Guard(const char* className, const char* method, const std::function<void()>& body);

// Stores the settings into setup panel `panel` (":STOR:PAN") or recalls
// them from it (":REC:PAN"), with the error queue read before and after:
// false when the instrument reported an error (an empty panel, say). A
// failed send throws ":STOR:PAN Error" or ":REC:PAN Error".
bool StoreRecallPanel(CEquipment& eq, int id, int panel, bool recall);

// The two-state words of the family.
inline const char* OnOff(int value) { return value == 1 ? "ON" : "OFF"; }

// A two-state value beyond 1 has no word to send: the operation's
// "<key> Index Error" (see ThrowIndex).
inline void CheckOnOff(int value, const char* operation, const char* key) {
  if (value != 0 && value != 1) ThrowIndex(QLatin1String(operation), key, QString::number(value));
}

// The position of a reply in a keyword list (exact comparison); a reply
// that names no entry fails the query (groups::ReplyRangeError).
int TokenRow(const QString& reply, std::initializer_list<const char*> tokens);

// Settings-file keys: an integer as decimal text, a text (through the map
// when one is given). The groups read their keys back through the shared
// reader (groups::FromFile): a key a cut file lacks, or one whose text is
// no number, keeps what the instrument reported while a file is applied.
void WriteInt(CIniFileMap* map, const QString& section, const char* key, int value, const QString& file);
void WriteText(CIniFileMap* map, const QString& section, const char* key, const QString& value, const QString& file);
// The Debug entry of a file operation ("Start", "End").
void LogStep(const char* shortClass, const char* method, const char* step);

}  // namespace qx410
