#include "core/ConnectRegistry.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "framework/WorkFile.h"
#include "instrument/CCommBase.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EqVersionFields.h"
#include "instrument/InfoText.h"

namespace {

// Puts the file's bytes on the disk, so that a rename over an older file
// never leaves an empty one after a crash.
bool SyncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

const QString kClass = QStringLiteral("CEquipment");

// "Failed to save the configuration file."
constexpr int kTextSaveFailed = 504;

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), description, details, level);
}

CConfigData* Store(const char* method) {
  CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) Log(method, QStringLiteral("Error"), QStringLiteral("no configuration store"), LogError);
  return cfg;
}

// The text of whatever an operation let through.
QString ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const CQxException& e) {
    return e.message;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QString();
}

// Makes a registry key's progress bar the one the model drivers step, and
// removes it again when it goes.
class ProgressScope {
 public:
  ProgressScope(int key, fw::HWND parent) {
    bar_ = std::make_unique<ConnectProgressProxy>(AppServices::Get().ProgressSink(), key, parent,
                                                  AppServices::Get().ConnectProgressRect(key), 100 + key);
    bar_->SetRange32(1, 100);
    bar_->SetPos(1);
    bar_->SetStep(2);
    AppServices::Get().ConnectProgress = bar_.get();
  }
  ~ProgressScope() { Finish(false); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // Full bar (when asked), then gone.
  void Finish(bool full) {
    if (!bar_) return;
    if (full) bar_->SetPos(100);
    AppServices::Get().ConnectProgress = nullptr;
    bar_.reset();
  }

 private:
  std::unique_ptr<ConnectProgressProxy> bar_;
};

// The connect's watch on the replies it awaits: a late reply is told to the
// one watching the progress, who may cancel the connect. It is called inside
// the primitives (under the communication lock), so it only hands the text
// over; the window side fetches it.
class ConnectWatch : public ReplyWaitWatch {
 public:
  explicit ConnectWatch(std::shared_ptr<ConnectProgressSink> sink) : sink_(std::move(sink)) {}
  void ReplyLate(int attempt, int limit) override {
    const QString text = FillTextArguments(GetLangText(kLangGroupMessage, kConnectWaitReplyTextId),
                                           {QString::number(attempt), QString::number(limit)});
    Log("Connect", QStringLiteral("Waiting"), QString::asprintf("Reply late (%d/%d)", attempt, limit), LogWarning);
    sink_->ReplyWaiting(text);
  }
  void ReplyWaitEnded() override { sink_->ReplyWaiting(QString()); }
  bool Cancelled() const override { return sink_->CancelRequested(); }

 private:
  const std::shared_ptr<ConnectProgressSink> sink_;
};

bool WalkCancelled() {
  const ReplyWaitWatch* watch = CurrentReplyWaitWatch();
  return watch && watch->Cancelled();
}

// The entry of a key after CreateEquipment; false (logged, the loop ends)
// when the key vanished.
bool LookUp(CConfigData& cfg, int key, const char* method, CEquipment*& model) {
  EquipmentEntry entry;
  if (!cfg.GetEquipmentEntry(key, entry)) {
    Log(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  model = entry.Equipment;
  if (!model) Log(method, QStringLiteral("Error null"), QStringLiteral("GetEquipmentParam"), LogError);
  return true;
}

// What every form of connect does first for a key: the key's record with the
// interface given, a fresh model object and holder, then the device opened
// (Failed: it did not open, ConnectState 2).
enum class KeyStep { Next, Stop, Failed, Open };

KeyStep OpenKey(CConfigData& cfg, int key, int wireKind, bool checkSerial, const char* method,
                ConnectionSetting& record, CEquipment*& model) {
  if (!cfg.GetEquipmentInfo(key, record)) return KeyStep::Next;
  record.WireKind = wireKind;
  if (!cfg.CreateEquipment(key, record, true)) return KeyStep::Stop;
  if (!LookUp(cfg, key, method, model)) return KeyStep::Stop;
  if (!model) return KeyStep::Next;
  model->ConnectState = 0;
  if (!record.Enable) return KeyStep::Next;
  record.SettingsOnly = false;
  if (model->EqConnect(record, checkSerial) != 0) {
    // A cancel is the operator's choice, not a connect error. Where the
    // operator watches the connect, an instrument that did not open says
    // so in a box.
    const bool cancelled = WalkCancelled();
    model->ConnectState = cancelled ? 0 : 2;
    if (!cancelled && CurrentReplyWaitWatch() && std::strcmp(method, "Connect") == 0)
      ShowMessageBox(FillTextArguments(GetLangText(17, kConnectNoAnswerTextId),
                                       {(record.Model + QLatin1Char(' ') + record.Serial).trimmed()}),
                     fw::MB_ICONERROR);
    return KeyStep::Failed;
  }
  return KeyStep::Open;
}

// The failed transfers of one instrument's connect (its thread connects it
// alone): a reply lost anywhere in it (and given up after every attempt)
// fails the connect, also where the code that asked went on without it.
class ExchangeWatch {
 public:
  // True (and logged under `method`) when a transfer failed since.
  bool Failed(const char* method) const {
    const unsigned failed = transfers_.Failures();
    if (failed == 0) return false;
    Log(method, QStringLiteral("Exchange Failed"), QString::asprintf("%u", failed), LogError);
    return true;
  }

 private:
  const CEquipment::TransferWatch transfers_;
};

// Opens the keys in order (OpenKey; a Stop ends the walk) and hands each
// instrument that opened to `opened(key, model)`, which returns false when
// that instrument then failed. False when any instrument failed or an
// exception ended the walk (logged under `method`).
template <typename Opened>
bool OpenEach(CConfigData& cfg, int wireKind, bool checkSerial, const char* method, Opened&& opened) {
  bool ok = true;
  try {
    for (int i = 0; i < kMaxEquipments; ++i) {
      // A cancelled connect tries no further instrument.
      if (WalkCancelled()) {
        Log(method, QStringLiteral("Cancelled"), QString::asprintf("key %d", i), LogWarning);
        ok = false;
        break;
      }
      ConnectionSetting record;
      CEquipment* model = nullptr;
      const KeyStep step = OpenKey(cfg, i, wireKind, checkSerial, method, record, model);
      if (step == KeyStep::Stop) break;
      if (step == KeyStep::Failed) ok = false;
      if (step == KeyStep::Open && !opened(i, *model)) ok = false;
    }
    // A cancel that came while the last instrument finished still fails the walk.
    if (WalkCancelled()) ok = false;
  } catch (...) {
    ok = false;
    Log(method, QStringLiteral("Exception"), ExceptionText(std::current_exception()), LogError);
  }
  return ok;
}

}  // namespace

bool ConnectRegistry::Connect(int mode, int wireKind, fw::HWND parent) {
  CConfigData* cfg = Store("Connect");
  if (!cfg) return false;
  const ConnectWorkScope work;
  std::unique_ptr<ProgressScope> progress;
  // Whoever watches the progress also sees a late reply and may cancel; the
  // saves after a failed walk are not part of what is cancelled.
  const std::shared_ptr<ConnectProgressSink> sink = AppServices::Get().ProgressSink();
  std::unique_ptr<ConnectWatch> watch = sink ? std::make_unique<ConnectWatch>(sink) : nullptr;
  std::unique_ptr<ReplyWaitWatchScope> watching = std::make_unique<ReplyWaitWatchScope>(watch.get());
  const ConnectingScope connecting;
  // A connect that uses the instruments' own settings gives the numeric
  // view the first instrument's default items (its InitializeSetting). When
  // the connect fails no instrument is left to hold them: the view gets
  // back what the operator had before the attempt, and so does the
  // last-condition file written on the way out.
  const NumericViewSetting numericView = cfg->MeasureViews.Numeric;
  const std::map<int, int> numericItemMap = cfg->NumericItemMap;
  const bool ok = OpenEach(*cfg, wireKind, false, "Connect", [&](int i, CEquipment& model) {
    const ExchangeWatch exchanges;
    model.SetStatusClear();
    progress = std::make_unique<ProgressScope>(i, parent);
    model.ConnectState = 1;
    model.SetConnectMode(mode);
    bool loaded = model.Initialize(1) == 0;
    QString file;
    if (loaded && (mode == ModeConfigFile || mode == ModeLastCondition)) {
      if (mode == ModeConfigFile)
        file = AppServices::Get().LoadedConfigFile();
      else
        file = cfg->LastIniExists() ? cfg->LastConditionFilePath : cfg->SettingsFilePath;
      // The first check that fails (and warns) ends the connect of this instrument.
      loaded = CheckEquipmentInformation(model, i, file) && model.CheckModule(i, file);
    }
    // From InitializeSetting on, the instrument holds numeric items this
    // connect made for the program's views in place of its own.
    bool itemsMade = false;
    if (loaded) loaded = model.Load() == 0;
    if (loaded) {
      itemsMade = true;
      loaded = model.InitializeSetting(1) == 0;
    }
    const auto failed = [&] {
      // An instrument that fails after that gets its own items back, as it
      // does at every disconnect (the model's Save), before it is let go.
      if (itemsMade) {
        try {
          model.Save();
        } catch (...) {
          Log("Connect", QStringLiteral("Exception"), ExceptionText(std::current_exception()), LogError);
        }
      }
      model.EqDisconnect(false);
      // A cancel is the operator's choice, not a connect error.
      model.ConnectState = WalkCancelled() ? 0 : 2;
      progress->Finish(true);
      progress.reset();
      return false;
    };
    // A load cut short by a cancel, or one that lost a reply, may still
    // answer success (a group that passes over a failed query): the
    // instrument failed all the same.
    if (!loaded || WalkCancelled() || exchanges.Failed("Connect")) return failed();
    if (mode == ModeConfigFile || mode == ModeLastCondition) {
      if (!model.FileToEquipment(i, i, file, false, 0))
        Log("Connect", QStringLiteral("FileToEquipment Error"), file, LogError);
    }
    model.SetStatusClear();
    model.SystemEClear();
    if (WalkCancelled() || exchanges.Failed("Connect")) return failed();
    eqversion::Write(nullptr, i, eqversion::Of(model, 0), eqversion::kConnectFields, cfg->SettingsFilePath);
    progress->Finish(true);
    progress.reset();
    return true;
  });
  progress.reset();  // an exception left it standing
  watching.reset();
  if (!ok) {
    cfg->MeasureViews.Numeric = numericView;
    cfg->NumericItemMap = numericItemMap;
    if (mode == ModeLastCondition && cfg->LastIniExists()) {
      // The last-condition file named the instruments of this connect and
      // is what the operator will mend and use again: the instruments that
      // connected leave without writing their state into it, which would
      // drop the others from it.
      Log("Connect", QStringLiteral("Last Condition Kept"), cfg->LastConditionFilePath, LogWarning);
      DisconnectSaving();
    } else {
      SaveAndDisconnectAll(false);
    }
  }
  return ok;
}

void ConnectRegistry::DisconnectSaving() {
  CConfigData* cfg = Store("DisconnectSaving");
  if (!cfg) return;
  const ConnectWorkScope work;
  for (int i = 0; i < kMaxEquipments; ++i) {
    EquipmentEntry entry;
    if (!cfg->GetEquipmentEntry(i, entry)) break;
    CEquipment* model = entry.Equipment;
    if (!entry.Enable || !model || !model->Connected) continue;
    try {
      model->Save();
    } catch (...) {
      Log("DisconnectSaving", QStringLiteral("Exception"), ExceptionText(std::current_exception()), LogError);
    }
    model->EqDisconnect(false);
  }
}

bool ConnectRegistry::Connect(int wireKind) {
  CConfigData* cfg = Store("Connect");
  if (!cfg) return false;
  const ConnectWorkScope work;
  const bool ok = OpenEach(*cfg, wireKind, false, "Connect", [](int, CEquipment& model) {
    const ExchangeWatch exchanges;
    model.Initialize(1);  // its result is not looked at: Load decides
    AppServices::Get().ConnectProgress = nullptr;
    if (model.Load() != 0 || exchanges.Failed("Connect")) {
      model.ConnectState = 2;
      return false;
    }
    model.CreateWiringTable();
    model.ConnectState = 1;
    return true;
  });
  if (!ok) DisconnectAll();
  return ok;
}

bool ConnectRegistry::PreConnect() {
  CConfigData* cfg = Store("PreConnect");
  if (!cfg) return false;
  const ConnectWorkScope work;
  return OpenEach(*cfg, 1, true, "PreConnect", [](int, CEquipment& model) {
    model.ConnectState = 1;
    model.EqDisconnect(true);
    return true;
  });
}

bool ConnectRegistry::AccessCommSetting(ConnectionSetting* record, bool read) {
  if (!record) return false;
  EquipmentEntry scratch;
  if (!CConfigData::CreateUsbEquipment(*record, scratch)) {
    delete scratch.Comm;
    delete scratch.Equipment;
    return false;
  }
  std::unique_ptr<CCommBase> holder(scratch.Comm);
  std::unique_ptr<CEquipment> model(scratch.Equipment);
  // A kind without a model driver has no object to open the device with.
  if (!model) {
    Log("AccessCommSetting", QStringLiteral("Error null"), QString::asprintf("kind %d", record->ModelKind), LogError);
    return false;
  }
  bool opened = false;
  try {
    opened = model->EqConnect(*record, false) == 0;
    if (opened) {
      if (read)
        model->GetCommSetting(record);
      else
        model->SetCommSetting(record);
      model->EqDisconnect(true);
    }
  } catch (...) {
    Log("AccessCommSetting", QStringLiteral("Exception"), ExceptionText(std::current_exception()), LogError);
  }
  return opened;
}

bool ConnectRegistry::SaveAndDisconnectAll(bool keepCommSettings) {
  CConfigData* cfg = Store("SaveAndDisconnectAll");
  if (!cfg) return true;
  const ConnectWorkScope work;
  bool first = true;
  bool complete = true;  // every instrument's settings reached the file
  bool told = false;     // a model's own write failure has shown its message
  QString target;        // the file the instruments write
  QString replacement;   // a new last-condition file, renamed into place at the end
  // A model's write that fails shows its message (504) itself.
  const auto write = [&](CEquipment& model, int i) {
    if (target.isEmpty() || model.EquipmentToFile(i, target)) return;
    complete = false;
    told = true;
  };
  for (int i = 0; i < kMaxEquipments; ++i) {
    EquipmentEntry entry;
    if (!cfg->GetEquipmentEntry(i, entry)) break;
    CEquipment* model = entry.Equipment;
    if (!entry.Enable || !model || !model->Connected) continue;
    bool writing = false;  // an exception now leaves the file incomplete
    try {
      if (model->IsSettingFileEnable()) {
        writing = true;
        if (first) {
          first = false;
          // The last-condition file is rebuilt in a work file of this
          // program's own beside the old one (another instance may be
          // writing the same file) and replaces it only once it is
          // complete, so a failure on the way never leaves the operator
          // without the previous one.
          if (!cfg->LastConditionFilePath.isEmpty()) {
            replacement = fw::workfile::Create(cfg->LastConditionFilePath);
            if (replacement.isEmpty()) {
              complete = false;
              Log("SaveAndDisconnectAll", QStringLiteral("Error"),
                  QStringLiteral("no work file for ") + cfg->LastConditionFilePath, LogError);
            }
            target = replacement;
          } else {
            target = cfg->SettingsFilePath;
          }
          write(*model, i);
          if (!replacement.isEmpty() &&
              (!cfg->SaveMeasureViewSettings(replacement) || !cfg->SaveAnalyzeViewSettings(replacement) ||
               !AppServices::Get().SaveSettingInfo(replacement)))
            complete = false;
        } else {
          write(*model, i);
        }
        writing = false;
      } else {
        // The model keeps its settings in the instrument only.
        Log("SaveAndDisconnectAll", QStringLiteral("No Last Condition"), model->GetModel(), LogInformation);
      }
      model->Save();
    } catch (...) {
      if (writing) complete = false;
      Log("SaveAndDisconnectAll", QStringLiteral("Exception"), ExceptionText(std::current_exception()), LogError);
    }
    model->EqDisconnect(keepCommSettings);
  }
  // An incomplete new file never replaces the previous one.
  if (!replacement.isEmpty() && !complete) {
    QFile::remove(replacement);
    Log("SaveAndDisconnectAll", QStringLiteral("Error"), QStringLiteral("not written ") + replacement, LogError);
  } else if (!replacement.isEmpty() &&
             (!SyncFile(replacement) || std::rename(QFile::encodeName(replacement).constData(),
                                                    QFile::encodeName(cfg->LastConditionFilePath).constData()) != 0)) {
    complete = false;
    QFile::remove(replacement);
    Log("SaveAndDisconnectAll", QStringLiteral("Error"), QStringLiteral("rename ") + replacement, LogError);
  }
  // The operator learns that the settings of this session were not kept.
  if (!complete && !told) ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
  return complete;
}

bool ConnectRegistry::DisconnectAll() {
  CConfigData* cfg = Store("DisconnectAll");
  if (!cfg) return true;
  const ConnectWorkScope work;
  for (int i = 0; i < kMaxEquipments; ++i) {
    EquipmentEntry entry;
    if (!cfg->GetEquipmentEntry(i, entry)) break;
    CEquipment* model = entry.Equipment;
    if (entry.Enable && model && model->Connected) model->EqDisconnect(false);
  }
  return true;
}
