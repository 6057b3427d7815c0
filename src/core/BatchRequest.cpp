#include "core/BatchRequest.h"

#include <QDateTime>

#include <arpa/inet.h>

#include "framework/Numbers.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/Ipv4Text.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

namespace batch {
namespace {

// A name in no kind row drives the QX410E, as the batch mode always has.
constexpr int kUnknownModelKind = modelkind::QX410E;
constexpr int kMaxAddressText = 65;
constexpr int kMaxGpibAddress = 30;

}  // namespace

int ModelKind(const QString& name) {
  if (name.isEmpty()) return modelkind::None;
  // The kind rows, a family's added ones included, so that a request naming
  // any model the program knows drives that model.
  for (const ModelKindRow& row : ModelKindRows()) {
    const QString rowName = QLatin1String(row.Name);
    if (rowName.isEmpty()) continue;
    if (name == (row.BatchNameMarked ? QLatin1Char('#') + rowName : rowName)) return row.Kind;
  }
  return kUnknownModelKind;
}

bool BuildTarget(ConnectionSetting& target, const QString& modelName, const QString& lan, const QString& gpib,
                 const QString& usb) {
  target.Enable = true;
  target.Connected = false;
  target.SettingsOnly = false;
  target.ModelKind = ModelKind(modelName);
  if (!lan.isEmpty()) {
    target.WireKind = 1;
    target.IP = lan.size() <= kMaxAddressText ? ntohl(TextToAddressValue(lan.toLatin1())) : 0;
    return true;
  }
  if (!gpib.isEmpty()) {
    target.WireKind = 2;
    // GP-IB addresses run from 1 to 30; any other number (also one beyond
    // the int range, which atoi clamps) names no instrument and gets the
    // index -1, which the run refuses to open.
    const int address = fw::atoi(gpib);
    target.Gpib = address >= 1 && address <= kMaxGpibAddress ? address - 1 : -1;
    return true;
  }
  if (!usb.isEmpty()) {
    target.WireKind = 0;
    if (ModelKindOf(target.ModelKind).UsbByNumber) {
      target.USB = fw::atoi(usb);
      target.Wire = 3;
    } else {
      target.Serial = usb;
      target.Wire = 7;
    }
    return true;
  }
  return false;
}

QString ResultLine(int step, int code, const QString& time) {
  switch (step) {
    case StepInit: return QStringLiteral("INIT:") + time;
    case StepRun: return QStringLiteral("RUN:") + time;
    case StepEnd: return QStringLiteral("END:") + time;
    default: return QString::asprintf("ERROR:(%d)", code) + time;
  }
}

QString ResultTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                           t.second());
}

}  // namespace batch
