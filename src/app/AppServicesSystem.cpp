// Application services: the folder chooser, the help thread, serial ports,
// the host's address, the USB check, the program version of a file, the
// workers of the measurement engine and the shared parameter block.
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <tuple>

#include <dlfcn.h>

#include "app/AppClassLog.h"
#include "app/CPelmoraApp.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "brimlink/SerialPort.h"
#include "framework/Folders.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "framework/WorkerThread.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "measurement/CAutoRangeThread.h"
#include "measurement/CCPUCheckThread.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureFrame.h"
#include "shell/ViewManagerClasses.h"
#include "shell/ViewManagerFrame.h"

namespace {

// A path this long no longer names a folder the chooser can start from.
constexpr int kMaxPath = 260;

// The rows of the shared parameter block: section, key and width in bytes.
struct ShareParameterRow {
  const char* section;
  const char* key;
  int width;
};
const ShareParameterRow kShareParameterRows[] = {
    {"SYSTEM", "LogLevel", 4},     {"SYSTEM", "SearchOption", 4}, {"SYSTEM", "CreateBinary", 4},
    {"SYSTEM", "EquipmentNum", 4}, {"SYSTEM", "ConfigType", 4},
};

constexpr int kShareLock = 13;                      // LockTable element of the block copy
constexpr fw::DWORD kShareParameterWaitMs = 50;     // one poll's wait for the sender's signal
constexpr fw::DWORD kFailedAutoRangeJoinMs = 2000;  // a failed auto-range thread leaving its loop

QString AddressText(std::uint32_t a) {
  return QString::asprintf("%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

}  // namespace

bool CPelmoraApp::SelectFolder(fw::HWND owner, QString& path) {
  // Nobody can choose without a display (tests, the batch mode).
  if (fw::IsHeadless()) return false;
  QString start = path.size() > kMaxPath ? QString() : path;
  if (start.isEmpty()) start = fw::GetDocumentsFolder();
  try {
    fw::Wnd* ownerWnd = fw::Wnd::FromHandle(owner);
    QFileDialog dialog(ownerWnd ? ownerWnd->GetWidget() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(start);
    // A language without one of these texts keeps the dialog's own.
    dialog.setWindowTitle(GetLangTextOr(12, 857, dialog.windowTitle()));
    for (const auto& [label, group, id] :
         {std::tuple{QFileDialog::LookIn, 12, 858}, {QFileDialog::Accept, 16, 912}, {QFileDialog::Reject, 16, 913}})
      dialog.setLabelText(label, GetLangTextOr(group, id, dialog.labelText(label)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir()) return false;
    path = QDir::toNativeSeparators(chosen.first());
    return true;
  } catch (...) {
    return false;
  }
}

void CPelmoraApp::OpenManual(const QString& path, int page) {
  if (HelpThreadFlags.load() & 1u) return;
  stopHelpThread();
  auto show = GetViewManagerClasses().ShowManual;
  helpThread_ = std::make_unique<fw::WorkerThread>(QStringLiteral("CHelpThread"));
  helpThread_->Start([this, path, page, show](fw::WorkerControl& control) {
    HelpThreadFlags |= 1u;
    if (show) show(path, page, control);
    HelpThreadFlags &= ~1u;
  });
}

void CPelmoraApp::EnumSerialPorts(std::vector<int>& ports) {
  ports.clear();
  // The library's COM numbers: pinned ports and the serial devices present
  // (built-in UARTs, USB adapters). Only COM1 to COM9 are offered.
  for (const auto& [com, device] : brimlink::SerialPortTable()) {
    if (com < 1 || com > 9) continue;
    if (!QFileInfo::exists(QString::fromStdString(device))) continue;
    ports.push_back(com);
  }
}

bool CPelmoraApp::GetHostIpInfo(HostIpInfo& record) {
  auto log = [](const QString& text) {
    WriteAppLog(QString(), kAppClass, QStringLiteral("GetHostIpInfo"), text, QString(), LogDebug);
  };
  log(QStringLiteral("Start"));
  log(QStringLiteral("Get OwnIP Address Start"));
  HostIpInfo found = record;
  const bool ok = ::GetHostIpInfo(found);
  if (ok) {
    record.HostAddress = found.HostAddress;
    record.SubnetMask = found.SubnetMask;
    log(QStringLiteral("Host IP address: ") + AddressText(found.HostAddress));
    log(QStringLiteral("Host Sub Net Mask: ") + AddressText(found.SubnetMask));
  }
  log(QStringLiteral("End"));
  return ok;
}

bool CPelmoraApp::CheckUsbDevice() {
  if (UsbDeviceCheck) return UsbDeviceCheck();
  // Only the program's own library, from the program folder, is loaded.
  const QString library = ConfigData.ProgramFolder + QStringLiteral("libCheckQDVUSB.so");
  if (ConfigData.ProgramFolder.isEmpty() || !QFileInfo(library).isFile()) return false;
  void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  bool present = false;
  if (void* symbol = ::dlsym(handle, "CheckQDVUSBDevice")) {
    using CheckFunction = int (*)();
    CheckFunction check;
    std::memcpy(&check, &symbol, sizeof check);
    present = check() == 1;
  }
  ::dlclose(handle);
  return present;
}

double CPelmoraApp::GetAppVersion(const QString& path) {
  QString text;
  fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("AppVersion"), QString(), text, 256, path);
  if (text.isEmpty()) return 0;
  const qsizetype at = text.indexOf(QStringLiteral("Version"));
  return fw::atof(text.mid(at + 8));
}

// ---- Auto-range thread ------------------------------------------------------
// Started and stopped only here, under autoRangeMutex_: the panels, the main
// frame and a measurement start all reach the one thread through these.

void CPelmoraApp::reapAutoRange() {
  std::erase_if(lingeringAutoRange_, [](const std::unique_ptr<CAutoRangeThread>& t) { return t->WaitForEnd(0); });
  // A thread that a failure ended is on its way out: it is joined (waited
  // for briefly, as it may still be leaving its loop) and counts as absent,
  // so that the next start makes a fresh thread instead of joining it.
  if (AutoRangeThread && AutoRangeThread->EndedByFailure() && AutoRangeThread->WaitForEnd(kFailedAutoRangeJoinMs))
    AutoRangeThread.reset();
}

void CPelmoraApp::StartAutoRange(int user, fw::Wnd* window) {
  if (window) StartAutoRange(user, window->GetSafeHwnd());
}

void CPelmoraApp::StartAutoRange(int user, fw::HWND handle) {
  if (user < 0 || user >= CAutoRangeThread::kUsers || handle == 0) return;
  std::lock_guard lock(autoRangeMutex_);
  reapAutoRange();
  if (!AutoRangeThread) {
    AutoRangeThread = std::make_unique<CAutoRangeThread>();
    AutoRangeThread->SetPassInterval(AutoRangePassMs);
    AutoRangeThread->AddUser(user, handle);
    AutoRangeThread->RefreshChecks();
    AutoRangeThread->Resume();
  }
  AutoRangeThread->AddUser(user, handle);
}

void CPelmoraApp::RefreshAutoRange() {
  std::lock_guard lock(autoRangeMutex_);
  if (AutoRangeThread) AutoRangeThread->RefreshChecks();
}

void CPelmoraApp::StopAutoRange(int user) {
  std::lock_guard lock(autoRangeMutex_);
  if (!AutoRangeThread || !AutoRangeThread->RemoveUser(user)) return;
  endAutoRangeWhenUnused();
}

void CPelmoraApp::StopAutoRange(int user, fw::Wnd* window) {
  if (window) StopAutoRange(user, window->GetSafeHwnd());
}

void CPelmoraApp::StopAutoRange(int user, fw::HWND handle) {
  if (handle == 0) return;
  std::lock_guard lock(autoRangeMutex_);
  if (!AutoRangeThread || !AutoRangeThread->RemoveUser(user, handle)) return;
  endAutoRangeWhenUnused();
}

void CPelmoraApp::ClearAutoRangeUsers() {
  std::lock_guard lock(autoRangeMutex_);
  if (AutoRangeThread) AutoRangeThread->ClearUserWindows();
}

void CPelmoraApp::endAutoRangeWhenUnused() {
  if (AutoRangeThread->UserBits() != 0) return;
  stopAutoRangeLocked();
  reapAutoRange();
}

void CPelmoraApp::stopAutoRangeLocked() {
  AutoRangeThread->RequestStop();
  if (!AutoRangeThread->WaitForEnd(AutoRangeStopWaitMs)) {
    // Never deleted under the running thread: kept until it has ended.
    WriteAppLog(QString(), kAppClass, QStringLiteral("StopAutoRange"), QStringLiteral("Time Out"),
                QStringLiteral("CAutoRangeThread"), LogError);
    lingeringAutoRange_.push_back(std::move(AutoRangeThread));
  }
  AutoRangeThread.reset();
}

void CPelmoraApp::endAutoRangeThread() {
  std::lock_guard lock(autoRangeMutex_);
  if (AutoRangeThread) stopAutoRangeLocked();
}

bool CPelmoraApp::PauseAutoRange() {
  std::lock_guard lock(autoRangeMutex_);
  if (!AutoRangeThread) return true;
  if (AutoRangeThread->Pause(AutoRangePauseWaitMs)) return true;
  WriteAppLog(QString(), kAppClass, QStringLiteral("PauseAutoRange"), QStringLiteral("Time Out"),
              QStringLiteral("CAutoRangeThread"), LogError);
  return false;
}

void CPelmoraApp::ReleaseAutoRange() {
  std::lock_guard lock(autoRangeMutex_);
  if (AutoRangeThread) AutoRangeThread->Release();
}

void CPelmoraApp::installAutoRangeServices(bool on) {
  MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  services.PauseAutoRange = on ? std::function<void()>([this] { PauseAutoRange(); }) : nullptr;
  services.ReleaseAutoRange = on ? std::function<void()>([this] { ReleaseAutoRange(); }) : nullptr;
  MeasureFrame::Get().SetServices(std::move(services));
  if (on) return;
  std::lock_guard lock(autoRangeMutex_);
  if (AutoRangeThread) {
    AutoRangeThread->RequestStop();
    lingeringAutoRange_.push_back(std::move(AutoRangeThread));
  }
  // Threads that have not ended by now are let go rather than deleted
  // under them.
  for (auto& t : lingeringAutoRange_) fw::LetGoIfStillRunning(t, AutoRangeExitWaitMs);
  lingeringAutoRange_.clear();
}

void CPelmoraApp::StartMeasureDataThread() {
  if (MeasureDataThread) return;
  MeasureDataThread = std::make_unique<CMeasureDataThread>();
  MeasureDataThread->Start();
}

void CPelmoraApp::StopMeasureDataThread() {
  std::erase_if(lingeringDataThreads_, [](const std::unique_ptr<CMeasureDataThread>& t) { return t->WaitForEnd(0); });
  if (!MeasureDataThread) return;
  MeasureDataThread->RequestStop();
  if (MeasureDataThread->WaitForEnd(MeasureDataThreadStopWaitMs)) {
    MeasureDataThread.reset();
    return;
  }
  // Never deleted under the running thread: kept until it has ended.
  WriteAppLog(QString(), kAppClass, QStringLiteral("StopMeasureDataThread"), QStringLiteral("Time Out"),
              QStringLiteral("CMeasureDataThread"), LogError);
  lingeringDataThreads_.push_back(std::move(MeasureDataThread));
}
// ---- Processor-load thread ----

void CPelmoraApp::StartCpuCheckThread() {
  std::lock_guard lock(cpuCheckMutex_);
  std::erase_if(lingeringCpuThreads_, [](const std::unique_ptr<CCPUCheckThread>& t) { return t->WaitForEnd(0); });
  if (!CpuCheckEnabled.load() || CpuCheckThread) return;
  CpuCheckThread = std::make_unique<CCPUCheckThread>(CpuTickSourceFactory ? CpuTickSourceFactory() : nullptr);
  CpuCheckThread->Start();
}

void CPelmoraApp::StopCpuCheckThread() {
  std::lock_guard lock(cpuCheckMutex_);
  std::erase_if(lingeringCpuThreads_, [](const std::unique_ptr<CCPUCheckThread>& t) { return t->WaitForEnd(0); });
  if (!CpuCheckThread) return;
  CpuCheckThread->RequestStop();
  if (CpuCheckThread->WaitForEnd(CpuCheckThreadStopWaitMs)) {
    CpuCheckThread.reset();
    return;
  }
  // Never deleted under the running thread: kept until it has ended.
  WriteAppLog(QString(), kAppClass, QStringLiteral("StopCpuCheckThread"), QStringLiteral("Time Out"),
              QStringLiteral("CCPUCheckThread"), LogError);
  lingeringCpuThreads_.push_back(std::move(CpuCheckThread));
}

// ---- Reconnect of a measurement ----

void CPelmoraApp::StartAutoRangeForMainWindow() { StartAutoRange(0, GetMainFrame()); }

void CPelmoraApp::installCpuCheckServices(bool on) {
  MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  if (on) {
    services.StartCpuCheck = [this] {
      std::lock_guard lock(cpuCheckMutex_);
      if (CpuCheckThread) CpuCheckThread->StartSampling();
    };
    services.StopCpuCheck = [this] {
      std::lock_guard lock(cpuCheckMutex_);
      if (CpuCheckThread) CpuCheckThread->StopSampling();
    };
  } else {
    services.StartCpuCheck = nullptr;
    services.StopCpuCheck = nullptr;
  }
  MeasureFrame::Get().SetServices(std::move(services));
}

void CPelmoraApp::RefreshEquipmentUpdateRates() {
  const int count = ConfigData.GetEquipmentCount();
  for (int key = 0; key < count; ++key)
    if (CEquipment* model = ConfigData.GetEquipmentModel(key)) model->QueryUpdateRate();
}

bool CPelmoraApp::CreateShareParameter() {
  if (ShareBlock && ShareBlock->IsOpen()) {
    if (!ShareOwner) releaseShareParameter();
  }
  if (!ShareBlock) {
    ShareOwner = true;
    ShareProcessId = static_cast<long long>(QCoreApplication::applicationPid());
    ShareBlock = std::make_unique<fw::SharedBlock>();
    const QString name = QString::fromLatin1(kShareParameterName);
    switch (ShareBlock->Create(name, kShareParameterSize)) {
      case fw::SharedBlock::CreateResult::Created: break;
      case fw::SharedBlock::CreateResult::TakenOver:
        WriteAppLog(QString(), kAppClass, QStringLiteral("CreateShareParameter"), QStringLiteral("Taken over"),
                    ShareBlock->Path(), LogWarning);
        break;
      case fw::SharedBlock::CreateResult::OwnedElsewhere:
        // Another running program publishes it: this one neither publishes
        // nor polls.
        WriteAppLog(QString(), kAppClass, QStringLiteral("CreateShareParameter"), QStringLiteral("Already exists"),
                    QString::number(fw::SharedBlock::OwnerProcessId(name)), LogWarning);
        releaseShareParameter();
        return false;
      case fw::SharedBlock::CreateResult::Failed:
        WriteAppLog(QString(), kAppClass, QStringLiteral("CreateShareParameter"), QStringLiteral("Error"), name,
                    LogError);
        releaseShareParameter();
        return false;
    }
    ShareParamSend = std::make_unique<fw::NamedSemaphore>();
    ShareParamRecv = std::make_unique<fw::NamedSemaphore>();
    if (!ShareParamSend->Open(QString::fromLatin1(kShareParamSendName)) ||
        !ShareParamRecv->Open(QString::fromLatin1(kShareParamRecvName))) {
      WriteAppLog(QString(), kAppClass, QStringLiteral("CreateShareParameter"), QStringLiteral("Error"),
                  QStringLiteral("ShareParamSend/ShareParamRecv"), LogError);
      releaseShareParameter();
      return false;
    }
    ShareParamSend->SetUnlinkOnClose(true);
    ShareParamRecv->SetUnlinkOnClose(true);
    // Signals a publisher that died left behind mean nothing now.
    ShareParamSend->Reset();
    ShareParamRecv->Reset();
  }
  unsigned char* view = ShareBlock->Data();
  std::memset(view, 0, kShareParameterSize);
  const QString file = AppState::Get().SettingsFilePath();
  int offset = 0;
  for (const ShareParameterRow& row : kShareParameterRows) {
    const QString text =
        fw::GetPrivateProfileString(QString::fromLatin1(row.section), QString::fromLatin1(row.key), QString(), file);
    long long number = fw::atol(text);
    // The program takes the block's log level back on its first poll: a
    // settings file without one publishes the level the log runs at, not 0,
    // which would silence the log.
    if (text.trimmed().isEmpty() && QLatin1String(row.key) == QLatin1String("LogLevel")) number = GetAppLogLevel();
    const auto value =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX)));
    for (int i = 0; i < row.width && offset + i < kShareParameterSize; ++i)
      view[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    offset += row.width;
  }
  // A wake left by a poller stopped before it waited again belongs to no
  // wait now: the first poll takes this block.
  shareWaitWoken_ = false;
  ShareParamSend->Set();
  return true;
}

void CPelmoraApp::releaseShareParameter() {
  ShareParamSend.reset();
  ShareParamRecv.reset();
  ShareBlock.reset();
  ShareOwner = false;
}

void CPelmoraApp::ReadShareParameter() { WaitShareParameter(kShareParameterWaitMs); }

CAppInterface::ShareWait CPelmoraApp::WaitShareParameter(fw::DWORD ms) {
  if (!ShareBlock || !ShareBlock->IsOpen() || !ShareParamSend || !ShareParamRecv) return ShareWait::NothingToWaitOn;
  if (!ShareParamSend->Wait(ms)) return ShareWait::TimedOut;
  if (shareWaitWoken_.exchange(false)) return ShareWait::Taken;
  unsigned char block[kShareParameterSize];
  std::memcpy(block, ShareBlock->Data(), sizeof block);
  ShareParamRecv->Set();
  {
    std::lock_guard lock(AppState::Get().LockTable[kShareLock]);
    std::memcpy(ShareParameter, block, sizeof block);
  }
  int level = 0;
  if (GetShareParameter(QStringLiteral("SYSTEM"), QStringLiteral("LogLevel"), level)) SetAppLogLevel(level);
  return ShareWait::Taken;
}

void CPelmoraApp::WakeShareParameterWait() {
  if (!ShareParamSend) return;
  shareWaitWoken_ = true;
  ShareParamSend->Set();
}

bool CPelmoraApp::GetShareParameter(const QString& section, const QString& key, int& value) {
  std::lock_guard lock(AppState::Get().LockTable[kShareLock]);
  int offset = 0;
  for (const ShareParameterRow& row : kShareParameterRows) {
    if (section == QLatin1String(row.section) && key == QLatin1String(row.key)) {
      const unsigned char* p = ShareParameter + offset;
      switch (row.width) {
        case 1: value = p[0]; break;
        case 2: value = static_cast<std::int16_t>(p[0] | (p[1] << 8)); break;
        default:
          value = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                            (static_cast<std::uint32_t>(p[2]) << 16) |
                                            (static_cast<std::uint32_t>(p[3]) << 24));
          break;
      }
      return true;
    }
    offset += row.width;
  }
  return false;
}
