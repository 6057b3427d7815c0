#pragma once

#include <QString>

struct ConnectionSetting;

// The pieces of a batch request that do not depend on the application: the
// model table, the target record and the lines of the result file.
namespace batch {

// Result steps and codes.
enum Step : int { StepInit = 1, StepRun = 2, StepEnd = 3, StepError = 4 };
enum Code : int {
  CodeOk = 0,
  CodeNoTarget = 100,     // no interface value
  CodeConnect = 101,      // connection failed, or no model object
  CodeSetting = 102,      // the instrument did not accept the settings file
  CodeBadRequest = 103,   // a switch or parameter-file value is missing, or an exception
};

// The ModelKind of a model name: the kind whose row has that name (compared
// exactly, case included; a row marked BatchNameMarked answers only its
// name with "#" before it); "" is no model (modelkind::None); the QX410E
// for a name in no row.
int ModelKind(const QString& name);

// Fills the target for a model name and the interface values, tried in the
// order LAN, GPIB, USB (the first non-empty one wins); false when all are
// empty. A LAN text of more than 65 characters, or one that is no dotted
// IPv4 address, gives IP 0; a GP-IB number outside 1 to 30 gives Gpib -1.
bool BuildTarget(ConnectionSetting& target, const QString& modelName, const QString& lan, const QString& gpib,
                 const QString& usb);

// The line of a step: "INIT:", "RUN:", "END:" or "ERROR:(<code>)" and the
// time as "%Y/%m/%d %H:%M:%S".
QString ResultLine(int step, int code, const QString& time);
// The current local time in that form.
QString ResultTime();

}  // namespace batch
