// The file pane's saving and loading: the checks on the user-interface
// thread, the workers behind the wait dialog, and what follows their end.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CIniFileMap.h"
#include "base/HandedConnectWork.h"
#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/WorkFile.h"
#include "framework/ui/Edit.h"
#include "instrument/CEquipment.h"
#include "panes/CAssistantFile.h"
#include "panes/CDlgWait.h"
#include "panes/PaneShared.h"

namespace {

int Ask(int id) { return ShowMessageBox(CAppInterface::AppText(id), fw::MB_YESNO | fw::MB_ICONQUESTION, nullptr); }
void Error(int id) { ShowMessageBox(CAppInterface::AppText(id), fw::MB_OK | fw::MB_ICONERROR, nullptr); }

void FileAccessError() { ShowMessageBox(QStringLiteral("File Access Error"), fw::MB_OK | fw::MB_ICONERROR, nullptr); }

// The automatic name of a save at this moment; a name already taken (two
// saves in one second) gets "_2", "_3"... before the extension.
QString AutoFilePath(const QString& folder) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
  const QDir dir(folder);
  QString path = dir.filePath(QStringLiteral("Auto_") + stamp + QStringLiteral(".cfg"));
  for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("Auto_%1_%2.cfg").arg(stamp).arg(n));
  return path;
}

// Creates the empty file the workers write into, beside the target, so that
// the target stays as it is until the writing has succeeded. 0 when made,
// else the message id (614 folder missing, 615 not writable) or -1 for any
// other failure.
int CreateWorkFile(const QString& target, QString& work) {
  const QFileInfo info(target);
  const QDir folder = info.absoluteDir();
  if (!folder.exists()) return 614;
  if (info.exists() && (info.isDir() || !info.isWritable())) return info.isDir() ? -1 : 615;
  // A hidden name of this writer: the list never shows a half-written file,
  // and another instance saving the same name meanwhile writes its own.
  work = fw::workfile::Create(target);
  if (!work.isEmpty()) return 0;
  switch (errno) {
    case ENOENT:
    case ENOTDIR: return 614;
    case EACCES:
    case EPERM:
    case EROFS: return 615;
    default: return -1;
  }
}

}  // namespace

void CAssistantFile::runBehindWaitDialog(const QString& text, void (CAssistantFile::*body)()) {
  CDlgWait dialog(text, fw::GetMainWnd());
  waitDialog_ = &dialog;
  workerFailed_ = false;
  if (worker_) worker_->Join(600000);
  worker_ = std::make_unique<fw::WorkerThread>(QStringLiteral("CAssistantFile"));
  const fw::HWND self = GetSafeHwnd();
  // A late reply is told in the dialog, whose Cancel gives the worker's
  // waits up; the dialog outlives the worker (joined below).
  ReplyWaitNotice* notice = &dialog.Notice();
  const std::function<void()> run = [this, body, notice] {
    const ReplyWaitWatchScope watching(notice);
    try {
      (this->*body)();
    } catch (const std::exception& e) {
      workerFailed_ = true;
      LogAssistantFile(QStringLiteral("Worker"), QString::fromLocal8Bit(e.what()), LogError);
    } catch (...) {
      workerFailed_ = true;
      LogAssistantFile(QStringLiteral("Worker"), QStringLiteral("Exception"), LogError);
    }
  };
  // The end goes to the pane, which ends the dialog on its own thread.
  const std::function<void()> then = [self, body] {
    fw::PostMessage(self, body == &CAssistantFile::saveFileThread ? fw::WM_FILE_SAVED : fw::WM_FILE_LOADED, 0, 0);
  };
  // A load of the instruments' settings writes the models while the
  // window's idle passes run behind the dialog: it owns them as a connect
  // does (docs/threads-and-ipc.md, "Data that several threads touch",
  // rule 3) until this thread has taken its end. A save and a load of the
  // views' settings only read them.
  HandedConnectWork work;
  bool started = false;
  if (body == &CAssistantFile::loadEquipmentSettingsThread) {
    work.Begin();
    started = worker_->Start(work.ForWorker(run, then));
  } else {
    started = worker_->Start([run, then] {
      run();
      then();
    });
  }
  if (!started) {
    workerFailed_ = true;
    dialog.EndDialog(fw::IDOK);
  }
  dialog.DoModal();
  waitDialog_ = nullptr;
  worker_->Join(600000);
  work.End();
  waitCancelled_ = dialog.Notice().Cancelled();
}

namespace {

// Says once that a load the operator cancelled did not finish.
void ReportCancelledLoad() {
  ShowMessageBox(GetLangText(kLangGroupMessage, kSettingsNotAppliedTextId) + u'\n' +
                     GetLangText(kLangGroupMessage, kSettingsLoadCancelledTextId),
                 fw::MB_ICONWARNING, nullptr);
}

}  // namespace

void CAssistantFile::endWaitDialog() {
  if (!waitDialog_) return;
  waitDialog_->EndDialog(fw::IDOK);
  waitDialog_ = nullptr;
}

// ---- Saving --------------------------------------------------------------------------------

void CAssistantFile::OnBnClickedButtonSave() {
  fw::WaitCursor wait;
  if (!saveFileSetup(false)) return;
  QString path;
  if (autoNaming_) {
    path = AutoFilePath(location_);
  } else {
    if (fileName_.isEmpty()) {
      Error(506);
      return;
    }
    if (IsInvalidFileName(fileName_)) {
      Error(505);
      return;
    }
    path = QDir(location_).filePath(fileName_ + QStringLiteral(".cfg"));
  }
  LogAssistantFile(QStringLiteral("OnBnClickedButtonSave"), QStringLiteral("File Name %1").arg(path));
  {
    QFile probe(path);
    if (QFileInfo(path).isFile() && probe.open(QIODevice::ReadOnly)) {
      probe.close();
      if (Ask(602) != fw::IDYES) return;
    }
  }
  QString work;
  switch (const int result = CreateWorkFile(path, work)) {
    case 0: break;
    case -1: FileAccessError(); return;
    default: Error(result); return;
  }
  if (fileMethod_ == 0 || fileMethod_ == 1) saveFileSetup(true);
  targetPath_ = work;
  runBehindWaitDialog(GetLangText(17, 987), &CAssistantFile::saveFileThread);
  // The written file takes the target's place in one step; a failed write
  // leaves the old file as it was.
  const QByteArray from = QFile::encodeName(work);
  const QByteArray to = QFile::encodeName(path);
  if (workerFailed_ || std::rename(from.constData(), to.constData()) != 0) {
    QFile::remove(work);
    LogAssistantFile(QStringLiteral("OnBnClickedButtonSave"), QStringLiteral("Save Error %1").arg(path), LogError);
    FileAccessError();
  }
  UpdateFileList(location_, fileMethod_, entries_, true, QFileInfo(path).completeBaseName());
}

void CAssistantFile::saveFileThread() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  const QString path = targetPath_;
  AppServices& services = AppServices::Get();
  if (fileMethod_ == 0 || fileMethod_ == 1) {
    if (!cfg->SaveMeasureViewSettings(path) || !cfg->SaveAnalyzeViewSettings(path))
      throw std::runtime_error("view settings not written");
    if (!services.SaveSettingInfo(path)) throw std::runtime_error("setting information not written");
    CIniFileMap versions;
    for (int key = 0; key < 4; ++key)
      if (CEquipment* model = cfg->GetEquipmentModel(key)) model->EquipmentToFile_EqVersion(&versions, key, path);
    if (!versions.Unload()) throw std::runtime_error("EQVERSION not written");
  }
  if (fileMethod_ == 0 || fileMethod_ == 2) {
    for (int key = 0; key < 4; ++key) {
      // A model that could not write its settings fails the save, so the
      // incomplete work file never takes the old file's place.
      CEquipment* model = cfg->GetEquipmentModel(key);
      if (model && !model->EquipmentToFile(key, path)) throw std::runtime_error("instrument settings not written");
    }
  }
}

// ---- Loading -------------------------------------------------------------------------------

void CAssistantFile::OnBnClickedButtonLoad() {
  fw::WaitCursor wait;
  if (!saveFileSetup(false)) return;
  QString name;
  const int row = getSelectedFileName(name);
  LogAssistantFile(QStringLiteral("OnBnClickedButtonLoad"), QStringLiteral("File Name %1").arg(name));
  const ConfigFileEntry* shown = RowEntry(row);
  if (!shown) return;
  if (DataStatus(list_.GetItemData(row)) == ConfigFileEntry::kMismatch) {
    Error(508);
    return;
  }
  const ConfigFileEntry entry = *shown;
  const QString path = QDir(entryFolder(entry)).filePath(entry.Name + QStringLiteral(".cfg"));
  {
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
      Error(613);
      return;
    }
  }
  if (CAppInterface* app = CAppInterface::Get()) app->CloseModeViews(AppModeSetting, 0);
  AppServices& services = AppServices::Get();
  services.ReleaseSettingViews();
  CConfigData* cfg = AppConfig();
  const bool connected = cfg && cfg->IsAnyEquipmentConnected();
  bool viewerLoaded = false;

  if (entry.HasViewerSetting && (fileMethod_ == 0 || fileMethod_ == 1)) {
    if (Ask(601) == fw::IDYES && connected) {
      targetPath_ = path;
      loadEntry_ = entry;
      runBehindWaitDialog(GetLangText(17, 983), &CAssistantFile::loadViewerSettingsThread);
      // A cancel ends the whole load: the instrument part is not sent.
      if (waitCancelled_) {
        LogAssistantFile(QStringLiteral("OnBnClickedButtonLoad"), QStringLiteral("Cancelled"), LogWarning);
        ReportCancelledLoad();
        return;
      }
      cfg->LoadMeasureLayoutFile(path);
      cfg->LoadAnalyzeLayoutFile(path);
      services.LoadSettingInfo(path);
      viewerLoaded = true;
    }
  }
  if (entry.EquipmentNum != 0 && (fileMethod_ == 0 || fileMethod_ == 2)) {
    if (Ask(600) == fw::IDYES) {
      if (connected) {
        targetPath_ = path;
        loadEquipmentCount_ = entry.EquipmentNum;
        runBehindWaitDialog(GetLangText(17, 984), &CAssistantFile::loadEquipmentSettingsThread);
        if (CAppInterface* app = CAppInterface::Get()) app->SyncMeasureFlag = cfg->IsSyncMeasure();
        const auto [number, element] = services.ActiveSettingTarget();
        if (number == 0)
          services.SyncAllSettingDialogs(0, 1);
        else
          services.SyncAllSettingDialogs(number - 1, element);
      } else {
        services.SetLoadedConfigFile(path);
      }
    }
  }
  if (viewerLoaded) {
    loadFileSetup();
    UpdateData(true);
    updateSaveControls();
    list_.Invalidate();
  }
}

void CAssistantFile::loadViewerSettingsThread() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  const QString path = targetPath_;
  // The views' message boxes get the main window as owner: the worker
  // leaves the wait dialog alone.
  if (checkEquipment(loadEntry_)) {
    cfg->LoadMeasureViewSettings(path, false, nullptr);
    cfg->LoadAnalyzeViewSettings(path, false, nullptr);
  } else {
    for (int v = 0; v < 7; ++v) cfg->LoadMeasureViewStyle(v, path, nullptr);
    for (int v = 0; v < 7; ++v) cfg->LoadAnalyzeViewStyle(v, path, nullptr);
  }
}

void CAssistantFile::loadEquipmentSettingsThread() {
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  const QString path = targetPath_;
  const int count = cfg->GetEquipmentCount();
  for (int i = 0; i < count; ++i) {
    CEquipment* model = cfg->GetEquipmentModel(i);
    if (!model) continue;
    CEquipment& eq = *model;
    // Each instrument reports its own failures; the next one still loads.
    try {
      eq.FileToEquipment(i, loadEquipmentCount_ == 1 ? 0 : i, path, true, 0);
      // A load the operator cancelled did not finish, wherever the cancel
      // came: it says so once. The instruments after it are not loaded.
      if (ReplyWaitsCancelled()) {
        LogAssistantFile(QStringLiteral("loadEquipmentSettingsThread"), QStringLiteral("Cancelled %1").arg(i),
                         LogWarning);
        ReportCancelledLoad();
        break;
      }
      eq.SetStatusClear();
      eq.SystemEClear();
    } catch (...) {
      LogAssistantFile(QStringLiteral("loadEquipmentSettingsThread"), QStringLiteral("Load Error %1").arg(i), LogError);
    }
  }
}
