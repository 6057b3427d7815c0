#pragma once

#include <QString>

#include <functional>

#include "controls/CColorButton.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CIconButton.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/PropertySheet.h"
#include "framework/ui/SpinButton.h"

struct NumericViewSetting;

// What the numeric setup sheet shares with its detail page: which record the
// sheet edits, and the lowest the sheet may shrink to (the detail page's
// client rectangle with 30 pixels more at the bottom, written when the page
// is initialised).
struct NumericSheetLink {
  int analyze = 0;  // 0: the measure record, otherwise the analyze record
  fw::RECT detailLimit{};
};

// Page "Numeric Detail" (221) of the numeric setup sheet: item count, font
// size, colours, automatic saving with its interval and stop timer, comment,
// and the CSV file settings of the numeric view. It edits the numeric record
// of the configuration store; nothing is written there before every check of
// the page has passed.
class CNumericDetailPage : public fw::PropertyPage {
 public:
  // link null: the measure record, and no limit is written.
  explicit CNumericDetailPage(NumericSheetLink* link = nullptr);
  QString GetClassName() const override { return QStringLiteral("CNumericDetailPage"); }
  static const fw::DlgTemplate& Template();

  // Opens a folder on the desktop; true when it was handed over. The
  // desktop's folder opener unless a test puts its own in place (null
  // restores it).
  using FolderOpener = std::function<bool(const QString& folder)>;
  static void SetFolderOpener(FolderOpener opener);

  // Control ids.
  static constexpr int kItems = 1166;
  static constexpr int kFont = 1292;
  static constexpr int kTextColor = 1294;
  static constexpr int kBackColor = 1297;
  static constexpr int kSaveMode = 1156;
  static constexpr int kIntervalMode = 1400;
  static constexpr int kIntervalH = 1339;
  static constexpr int kIntervalM = 1340;
  static constexpr int kIntervalS = 1341;
  static constexpr int kStopH = 1345;
  static constexpr int kStopM = 1346;
  static constexpr int kStopS = 1347;
  static constexpr int kComment = 1174;
  static constexpr int kSavePath = 1932;
  static constexpr int kChangeFolder = 1159;
  static constexpr int kOpenFolder = 1007;
  static constexpr int kAutoNaming = 1170;
  static constexpr int kFileName = 1355;
  static constexpr int kLineCount = 1169;

  bool IsApplied() const { return applied_; }
  // Formats the font text from the font size at load, shows every member
  // and puts the font text into the Font combo.
  void RefreshFontText();
  // Checks the page and writes it into the record; false (with a message,
  // the offending control focused) when a check fails.
  bool StoreSettings();
  // Reads the record into the members and shows them.
  void LoadSettings();
  // Enables the saving and file controls by the saving mode, the interval
  // mode and Auto Naming shown.
  void EnableControls();
  void SetLanguageTexts();

  bool OnInitDialog() override;
  bool OnApply() override;
  void OnOK() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  // An arrow step of an up-down control changes its edit's number.
  void OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;

  // The page's state, as the data exchange fills it.
  fw::COLORREF TextColor = 0;
  fw::COLORREF BackColor = 0;
  int Modified = 0;
  int FontSizeAtLoad = 0;
  QString SavePath;
  int LineCount = 1;
  int AutoNaming = 0;
  QString Comment;
  int ItemsIndex = 0;
  QString FontText = QStringLiteral("6");
  int IntervalH = 0, IntervalM = 0, IntervalS = 1;
  int StopH = 0, StopM = 0, StopS = 0;
  int SaveMode = 0;
  QString FileName;
  int IntervalMode = 0;

 private:
  NumericViewSetting* record() const;
  void markModified();
  void failRange(int control, int low, int high);
  void failMessage(int control, int textId);
  void onItemsChanged();
  void onFontChanged();
  void onEditChanged();
  void onModeChanged();
  void onAutoNaming();
  void onChangeFolder();
  void onTextColor();
  void onBackColor();
  void chooseColor(CColorButton& button, fw::COLORREF& color);
  void onOpenFolder();
  void refill(fw::UINT id);

  NumericSheetLink* link_ = nullptr;
  bool applied_ = false;
  fw::ComboBox itemsCombo_;
  fw::ComboBox fontCombo_;
  fw::SpinButton intervalSpins_[3];
  fw::SpinButton stopSpins_[3];
  fw::ComboBox saveModeCombo_;
  CColorButton textColorButton_;
  CColorButton backColorButton_;
  fw::ComboBox intervalCombo_;
  CGroupBoxEx frames_[3];
  CIconButton openButton_;
};
