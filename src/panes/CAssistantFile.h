#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/CColorStatic.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CListCtrlEx.h"
#include "controls/CStaticIcon.h"
#include "core/FileNames.h"
#include "framework/WorkerThread.h"
#include "framework/ui/Frames.h"

class CDlgWait;

// One settings file of the file pane's list: what the file holds and for
// which instruments (four instrument slots of seven elements).
struct ConfigFileEntry {
  static constexpr std::int32_t kFits = std::int32_t(0xFFFFFF00u);
  static constexpr std::int32_t kMismatch = -1;

  QString DateTime;
  QString Comment;
  int EquipmentNum = 0;
  bool HasViewerSetting = false;
  bool IsSample = false;
  QString EqModel[4];
  int EqType[4] = {19, 19, 19, 19};
  QString EqSerial[4];
  QString Option[4];
  int ElementCount[4] = {};
  int Module[4][7];
  QString ModuleSerial[4][7];
  QString Name;
  std::int32_t CheckStatus = kFits;

  ConfigFileEntry();
  // The module text of the list's last column.
  QString ModuleText() const;
  // The tooltip lines of the row.
  QStringList ToolTipLines() const;
};

// A file's last-write time as local time, "YYYY/MM/DD hh:mm:ss".
QString FormatFileTime(const QString& path);
// The bytes the text takes in the Japanese double-byte code page (Shift-JIS),
// counted without touching the process locale.
int ShiftJisByteCount(const QString& text);

// The file pane (form 151), the view of the file mode: the settings files of
// a folder and the program's samples, with what each holds and whether it
// fits the registered instruments; the operator saves the current settings
// into a file and loads a file of the list. Saving and loading run on a
// worker behind the modal wait dialog, which the worker's message ends.
class CAssistantFile : public fw::FormView {
 public:
  CAssistantFile();
  ~CAssistantFile() override;
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CAssistantFile"); }

  // The sort state outlives the pane: column 0 to 7 and the direction.
  static int SortColumn;
  static bool SortDescending;

  void OnInitialUpdate() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;

  // ---- The list ----
  void UpdateFileList(const QString& folder, int method, std::vector<ConfigFileEntry>& list, bool refill,
                      QString select);
  void scanSampleFolder(int method, std::vector<ConfigFileEntry>& list);
  void fillFileList(const QString& select);
  bool checkEquipment(const ConfigFileEntry& entry) const;
  bool compareEntries(const ConfigFileEntry& a, const ConfigFileEntry& b) const;
  void sortEntries();
  void loadFileSetup();
  // A file is picked by its comment and its name: their columns grow to
  // show them, and their titles, whole (never shrink).
  void growPickColumns();
  bool saveFileSetup(bool withWidths);
  int getSelectedFileName(QString& name) const;
  void UpdateCaptions();
  int getEquipmentIconId(bool on) const;
  void buildEquipmentInformation(QString& text) const;

  // ---- Handlers ----
  void OnBnClickedButtonFolderLeft();
  void OnBnClickedButtonFolderRight();
  void OnBnClickedCheckAutoNaming();
  void OnBnClickedButtonSave();
  void OnBnClickedButtonLoad();
  void OnBnClickedRadioMethod(fw::UINT id);
  void OnEnChangeLocation(fw::UINT id);
  void OnEnKillfocusLocation(fw::UINT id);
  void OnEnUpdateComment();
  void OnLvnColumnclick(fw::NMHDR* header, fw::LRESULT* result);
  void OnLvnItemchanged(fw::NMHDR* header, fw::LRESULT* result);
  void OnNmDblclk(fw::NMHDR* header, fw::LRESULT* result);
  void OnNmRclick(fw::NMHDR* header, fw::LRESULT* result);
  void OnTimer(fw::UINT_PTR id) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnDestroy() override;

  // ---- State (read by the tests) ----
  CListCtrlEx& List() { return list_; }
  const std::vector<ConfigFileEntry>& Entries() const { return entries_; }
  // The entry shown in a row, or null.
  const ConfigFileEntry* RowEntry(int row) const;
  int FileMethod() const { return fileMethod_; }
  QString Location() const { return location_; }
  QString Comment() const { return comment_; }
  // How often the list was filled (the set-up fills it twice, by timers).
  int FillCount() const { return fillCount_; }
  // The wait dialog of the running save or load (null otherwise).
  CDlgWait* WaitDialog() const { return waitDialog_; }

  // The workers' bodies (no widget; they post their end to the pane).
  void saveFileThread();
  void loadViewerSettingsThread();
  void loadEquipmentSettingsThread();

 private:
  void selectFolder(bool left);
  void refreshAfterLocationChange();
  void updateSaveControls();
  void applyMethodPictures();
  QString entryFolder(const ConfigFileEntry& entry) const;
  // Runs fn on the pane's worker behind a wait dialog with text; returns
  // after the worker's end message has ended the dialog.
  void runBehindWaitDialog(const QString& text, void (CAssistantFile::*body)());
  void endWaitDialog();

  std::vector<ConfigFileEntry> entries_;
  std::vector<int> rowEntries_;  // entry index of each row
  QString heads_[8];
  int fileMethod_ = 0;
  QString location_;
  QString rightLocation_;
  int autoNaming_ = 1;
  QString fileName_;
  QString comment_;
  bool leftChanged_ = false;
  bool rightChanged_ = false;
  bool inCommentRule_ = false;
  int fillCount_ = 0;
  fw::RECT methodRects_[2] = {};

  // Save and load: set before the worker starts, read by it.
  CDlgWait* waitDialog_ = nullptr;
  QString targetPath_;
  ConfigFileEntry loadEntry_;
  int loadEquipmentCount_ = 0;
  std::atomic<bool> workerFailed_{false};
  bool waitCancelled_ = false;  // the operator cancelled the last wait
  std::unique_ptr<fw::WorkerThread> worker_;

  CStaticIcon titles_[2];
  CGroupBoxEx groups_[3];
  CColorStatic background_;
  CListCtrlEx list_;
};
