// The windowless batch mode of the application object: the request checks,
// the run and the result file and message.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <exception>

#include "app/AppClassLog.h"
#include "app/CPelmoraApp.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "core/BatchRequest.h"
#include "core/CCommandLineInfoEx.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "framework/WindowHandles.h"
#include "framework/ui/MessageBox.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"

namespace {

const QString kRun = QStringLiteral("UpdateEquipmentParameter");

// Values of the parameter file are read into a buffer of this many
// characters (at most one less arrive).
constexpr fw::DWORD kValueBuffer = 260;

void LogRun(const QString& text, LogLevel level) { WriteAppLog(QString(), kAppClass, kRun, text, QString(), level); }

QString ReadValue(const char* section, const char* key, const QString& file) {
  QString value;
  fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), value, kValueBuffer,
                              file);
  return value;
}

// A path of the parameter file: read whole, so that a path too long for the
// buffer is refused instead of cut to one that names another file.
bool ReadPath(const char* section, const char* key, const QString& file, QString& out) {
  out = fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), file);
  return out.size() < static_cast<qsizetype>(kValueBuffer);
}

// The settings file opens for reading, as the file pane opens it before a
// load (a permission bit alone says nothing to a privileged user).
bool IsReadableFile(const QString& path) {
  QFile probe(path);
  return QFileInfo(path).isFile() && probe.open(QIODevice::ReadOnly);
}

// The text the file pane shows for a settings file it cannot read.
constexpr int kTextFileMissing = 613;

// The request error that ends the run before anything is connected; the
// box shows `text`, or language text `textId` when one is given.
struct BadRequest {
  QString text;
  int textId = 0;
};

}  // namespace

QString CPelmoraApp::getBatchFilePath(const QString& path, bool driveRequired) const {
  if (QDir::isAbsolutePath(path)) return path;
  if (driveRequired) return QString();
  return ConfigData.ProgramFolder + path;
}

bool CPelmoraApp::parseBatchTarget(ConnectionSetting& target, const QString& paramPath) const {
  QString model, lan, gpib, usb;
  if (!paramPath.isEmpty()) {
    model = ReadValue("EQUIPMENT", "QX", paramPath);
    lan = ReadValue("INTERFACE", "LAN", paramPath);
    gpib = ReadValue("INTERFACE", "GPIB", paramPath);
    usb = ReadValue("INTERFACE", "USB", paramPath);
  } else {
    model = EquipmentName;
    if (InterfaceKind.compare(QLatin1String("LAN"), Qt::CaseInsensitive) == 0) lan = InterfaceValue;
    if (InterfaceKind.compare(QLatin1String("GPIB"), Qt::CaseInsensitive) == 0) gpib = InterfaceValue;
    if (InterfaceKind.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0) usb = InterfaceValue;
  }
  return batch::BuildTarget(target, model, lan, gpib, usb);
}

QString CPelmoraApp::checkBatchRequest() {
  if (!ParamPath.isEmpty()) {
    ParamPath = getBatchFilePath(ParamPath, true);
    if (ParamPath.isEmpty()) return QStringLiteral("[/PARAM] Error");
    const bool configFits = ReadPath("CONFIG", "FILE", ParamPath, ConfigPath);
    const bool resultFits = ReadPath("RESULT", "FILE", ParamPath, ResultPath);
    if (!resultFits) ResultPath.clear();
    const QString hwnd = ReadValue("HWND", "HWND", ParamPath);
    if (!hwnd.isEmpty()) {
      ResultWindow = CCommandLineInfoEx::ParseHexHandle(hwnd);
      if (!fw::IsWindow(ResultWindow)) ResultWindow = 0;
    }
    if (ConfigPath.isEmpty() || !configFits) return QStringLiteral("[CONFIG] Error");
    ConfigPath = getBatchFilePath(ConfigPath, false);
    // A settings file that is not there would send every default.
    if (ConfigPath.isEmpty()) return QStringLiteral("[CONFIG] Error");
    configUnreadable_ = !IsReadableFile(ConfigPath);
    if (configUnreadable_) return QStringLiteral("[CONFIG] Error");
    // A result file is always named absolutely, also beside a result window.
    if (!resultFits || ((ResultWindow == 0 || !ResultPath.isEmpty()) && getBatchFilePath(ResultPath, true).isEmpty()))
      return QStringLiteral("[RESULT] Error");
    return QString();
  }
  if (ConfigPath.isEmpty()) return QStringLiteral("[/CONFIG] Error");
  ConfigPath = getBatchFilePath(ConfigPath, false);
  if (ConfigPath.isEmpty()) return QStringLiteral("[/CONFIG] Error");
  configUnreadable_ = !IsReadableFile(ConfigPath);
  if (configUnreadable_) return QStringLiteral("[/CONFIG] Error");
  if (EquipmentName.isEmpty()) return QStringLiteral("[/EQUIPMENT] Error");
  if (InterfaceKind.isEmpty() || InterfaceValue.isEmpty()) return QStringLiteral("[/INTERFACE] Error");
  if ((ResultWindow == 0 || !ResultPath.isEmpty()) && getBatchFilePath(ResultPath, true).isEmpty())
    return QStringLiteral("[/RESULT] Error");
  return QString();
}

void CPelmoraApp::reportBadRequest(const QString& text, int textId) {
  LogRun(text, LogError);
  // The caller learns the outcome before any box is shown, so a box that
  // waits for a person never holds the result back.
  BatchResultCode = batch::CodeBadRequest;
  WriteResult(batch::StepError);
  // The one box of the batch mode: shown when there is a display to show it
  // on (otherwise logged and answered at once).
  const bool windowless = fw::IsWindowlessMode();
  fw::SetWindowlessMode(false);
  ShowMessageBox(textId != 0 ? CAppInterface::AppText(textId) : text, fw::MB_ICONERROR, nullptr);
  fw::SetWindowlessMode(windowless);
}

void CPelmoraApp::RunBatch() {
  BatchResultCode = batch::CodeOk;
  try {
    initializeAppl();
    LogRun(QStringLiteral("## ProductID : ") + ProductId, LogInformation);
    LogRun(QStringLiteral("## /PARAM : ") + ParamPath, LogInformation);
    LogRun(QStringLiteral("## /CONFIG : ") + ConfigPath, LogInformation);
    LogRun(QStringLiteral("## /EQUIPMENT : ") + EquipmentName, LogInformation);
    LogRun(QStringLiteral("## /INTERFACE : ") + InterfaceKind + QLatin1Char('=') + InterfaceValue, LogInformation);
    LogRun(QString::asprintf("## /HWND : %08X", ResultWindow), LogInformation);
    LogRun(QStringLiteral("## /RESULT : ") + ResultPath, LogInformation);

    if (!fw::IsWindow(ResultWindow))
      ResultWindow = 0;
    else
      ResultPath.clear();  // a result window replaces the result file

    const QString error = checkBatchRequest();
    if (!error.isEmpty()) {
      // A settings file that is named but cannot be read is the file pane's
      // message, with the path in the log.
      if (configUnreadable_) LogRun(QStringLiteral("File Not Readable: ") + ConfigPath, LogError);
      throw BadRequest{error, configUnreadable_ ? kTextFileMissing : 0};
    }
    UpdateEquipmentParameter();
  } catch (const BadRequest& e) {
    reportBadRequest(e.text, e.textId);
  } catch (...) {
    QString text;
    try {
      throw;
    } catch (const CQxException& e) {
      text = e.message;
    } catch (const std::exception& e) {
      text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    WriteAppLog(QString(), kAppClass, kRun, QStringLiteral("Exception"), text, LogError);
    BatchResultCode = batch::CodeBadRequest;
    WriteResult(batch::StepError);
  }
}

bool CPelmoraApp::UpdateEquipmentParameter() {
  WriteResult(batch::StepInit);
  if (BatchStartDelayMs > 0) QThread::msleep(static_cast<unsigned long>(BatchStartDelayMs));

  ConnectionSetting target;
  // ParamPath is set only in the parameter-file form.
  if (!parseBatchTarget(target, ParamPath)) {
    BatchResultCode = batch::CodeNoTarget;
    WriteResult(batch::StepError);
    return false;
  }
  // The connect, the settings sent and the disconnect are one connect work.
  const ConnectWorkScope work;
  ConfigData.ClearEquipments();
  ConfigData.CreateEquipment(0, target, false);

  // A LAN text that is no address names no instrument; opening "0.0.0.0"
  // would reach this computer instead. A GP-IB number outside the addresses
  // names none either.
  const bool noIp = target.WireKind == 1 && target.IP == 0;
  const bool noGpib = target.WireKind == 2 && target.Gpib < 0;
  if (noIp || noGpib || !ConnectRegistry::Connect(target.WireKind)) {
    WriteAppLog(QString(), kAppClass, kRun, QStringLiteral("Connect Error"),
                noIp     ? QStringLiteral("no IPv4 address")
                : noGpib ? QStringLiteral("no GP-IB address")
                         : QString(),
                LogError);
    BatchResultCode = batch::CodeConnect;
    WriteResult(batch::StepError);
    return false;
  }

  EquipmentEntry entry;
  if (!ConfigData.GetEquipmentEntry(0, entry) || !entry.Equipment) {
    LogRun(QStringLiteral("Equipment Information Error"), LogError);
    BatchResultCode = batch::CodeConnect;
    WriteResult(batch::StepError);
    return false;
  }

  WriteResult(batch::StepRun);
  ConfigData.LoadMeasureViewSettings(ConfigPath, false);
  const bool sent = entry.Equipment->FileToEquipment(0, 0, ConfigPath, false, 0);
  if (!sent) {
    LogRun(QStringLiteral("Equipment Setting Error"), LogError);
    BatchResultCode = batch::CodeSetting;
  }
  ConnectRegistry::DisconnectAll();
  LogRun(QStringLiteral("Normal End"), LogInformation);
  WriteResult(sent ? batch::StepEnd : batch::StepError);
  return true;
}

void CPelmoraApp::WriteResult(int step) {
  WriteAppLog(QString(), kAppClass, QStringLiteral("WriteResult"),
              QString::asprintf("Write Status(%d)(LastError=%d)", step, BatchResultCode), QString(), LogInformation);
  if (!ResultPath.isEmpty()) {
    bool written = false;
    // Only a path named absolutely is written: a relative one would land
    // wherever the program happened to be started.
    if (QDir::isAbsolutePath(ResultPath)) {
      // The line replaces the previous one in one step, so a caller that
      // reads the file meanwhile sees the old line or the new one, never an
      // empty file.
      QSaveFile file(ResultPath);
      file.setDirectWriteFallback(true);
      if (file.open(QIODevice::WriteOnly)) {
        file.write(batch::ResultLine(step, BatchResultCode, batch::ResultTime()).toUtf8());
        written = file.commit();
      }
    }
    if (!written) WriteAppLog(QString(), kAppClass, QStringLiteral("WriteResult"), QString(), QString(), LogError);
  }
  if (ResultWindow != 0)
    fw::PostMessage(ResultWindow, fw::WM_BATCH_RESULT, static_cast<fw::WPARAM>(BatchResultCode),
                    static_cast<fw::LPARAM>(step));
}
