#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/CGroupBoxEx.h"
#include "controls/CStaticBitmap.h"
#include "controls/CStaticMeasure.h"
#include "framework/ui/DialogBar.h"
#include "framework/ui/Static.h"
#include "framework/ui/TrackBar.h"
#include "instrument/SettingRecordsGroups.h"
#include "shell/ModeBarCalls.h"
#include "views/CDigitalWindow.h"

class CSettingBarChild;

// The mode bars: one dialog bar per operating mode across the top of the
// main window, naming the mode; the measure and analyze bars also show
// the instrument and element being looked at, the measure bar the
// measuring modes, ranges and filters of that element, the analyze bar the
// record slider.
//
// The main frame makes each bar with Create(frame) (docked at its top, id =
// template id), keeps one of them shown and sends WM_BAR_ACTIVATE to the
// one it shows, WM_BAR_DEACTIVATE to the ones it hides, and UpdateTitle to
// all six when the language changes.

// Puts the six bar templates (158, 159, 160, 1609, 162, 165) into the
// window layer's table (start-up, RegisterWindowClasses).
void RegisterModeBarTemplates();

// Where a measure-bar word that needs two lines is split (its index).
int MeasureBarLineBreak(const QString& word);

// The equipment-selection pop-up of the measure and analyze bars: a page
// that also answers ISettingTargetPage (its buttons' instrument and
// element numbers, and their rebuild for a selection). The factory is set
// once at start-up by the library that has the pop-up; while none is set
// the bars have no pop-up and their selection is instrument 1, element 1.
using ModeBarPopupFactory = std::function<std::unique_ptr<CSettingBarChild>()>;
void SetModeBarPopupFactory(ModeBarPopupFactory factory);

// What every bar has: the title strip (static 1014) with the mode's band
// bitmap, icon and language text.
class CModeBar : public fw::DialogBar, public ModeBarCalls {
 public:
  CModeBar(const fw::DlgTemplate& tpl, int titleGroup, const char* fallback, int band, int icon);
  QString GetClassName() const override { return QStringLiteral("CModeBar"); }

  using fw::DialogBar::Create;
  // Makes the bar from its template, docked at the top of the frame.
  bool Create(fw::FrameWnd* frame);

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  // The title: the language text (group, 13), or the English name when the
  // language has none, over the band bitmap and the icon.
  void UpdateTitle();
  const QString& TitleText() const { return titleText_; }
  // The main frame's calls: a language change relabels the title; the bars
  // without a pop-up have none to reset.
  void UpdateBarCaptions() override { UpdateTitle(); }
  void ResetBarPopup() override {}

  CStaticBitmap Title;

 protected:
  // WM_BAR_ACTIVATE and WM_BAR_DEACTIVATE of the bars that show nothing
  // else: answered with 1 (AnswerActivation maps both).
  fw::LRESULT OnBarActivate(fw::WPARAM wParam, fw::LPARAM lParam);
  void AnswerActivation();

 private:
  const fw::DlgTemplate& template_;
  int titleGroup_;
  const char* fallback_;
  int band_;
  int icon_;
  QString titleText_;
};

class CDialogBarConnect : public CModeBar {
 public:
  CDialogBarConnect();
  QString GetClassName() const override { return QStringLiteral("CDialogBarConnect"); }
};

class CDialogBarSetting : public CModeBar {
 public:
  CDialogBarSetting();
  QString GetClassName() const override { return QStringLiteral("CDialogBarSetting"); }
};

class CDialogBarFile : public CModeBar {
 public:
  CDialogBarFile();
  QString GetClassName() const override { return QStringLiteral("CDialogBarFile"); }
};

class CDialogBarExit : public CModeBar {
 public:
  CDialogBarExit();
  QString GetClassName() const override { return QStringLiteral("CDialogBarExit"); }
};

// The measure and analyze bars' common part: the rounded frame (1368), the
// instrument and element targets (1381, 1383), the layout slot (1470), the
// equipment-selection pop-up and the selection.
class CModeBarTargets : public CModeBar {
 public:
  using CModeBar::CModeBar;
  ~CModeBarTargets() override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  // The pop-up (null while no factory is set) and its state: -1 hidden, 0
  // shown.
  CSettingBarChild* Popup() const { return popup_.get(); }
  int PopupState() const { return popupState_; }
  // Where a click opens and closes the pop-up, in client coordinates, as
  // the current layout gives it.
  virtual fw::RECT TargetZone() const = 0;
  // Hides the pop-up, disables its buttons and sets the state to -1 (also
  // for the application when a mouse press goes to another window).
  void HidePopup();
  void ResetBarPopup() override { HidePopup(); }
  // A language change relabels the title and the labels' words.
  void UpdateBarCaptions() override;

  CGroupBoxEx Frame;
  CStaticMeasure EquipmentTarget;
  CStaticMeasure ElementTarget;
  // The selection: instrument and element index (from 0).
  int Equipment = 0;
  int Element = 0;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  // The pop-up's selection (the instrument and element numbers of its
  // selected button, less one; 0 and 0 when none matches).
  void ReadSelection();
  // Slides the frame and everything right of the slot into the slot when
  // at most one instrument is registered, and back out otherwise; the slot
  // itself is never left visible.
  void SlotLayout();
  // The targets show the selection; the pop-up's buttons are rebuilt for it.
  void ShowSelection();
  // The rectangle of a child window in client coordinates.
  fw::RECT ChildRect(const fw::Wnd* child) const;
  // A target zone widened to the instrument number while that is shown.
  fw::RECT EquipmentZone(fw::RECT zone) const;
  void MoveChild(fw::Wnd* child, int dx);
  // The bar's own controls, set up before the pop-up is made.
  virtual void SetUpControls() {}

  // The slot's and the frame's rectangles as first laid out.
  bool laidOut_ = false;
  fw::RECT slotRect_{};
  fw::RECT frameRect_{};

 private:
  std::unique_ptr<CSettingBarChild> popup_;
  int popupState_ = -1;
};

// Status images of the measure bar: per row the static it shows in and the
// bitmaps by value (0: none).
struct MeasureBarImageRow {
  int staticId;
  int bitmaps[6];
};
extern const MeasureBarImageRow MeasureBarImageTable[8];

class CEquipment;

class CDialogBarMeasure : public CModeBarTargets {
 public:
  CDialogBarMeasure();
  QString GetClassName() const override { return QStringLiteral("CDialogBarMeasure"); }

  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::RECT TargetZone() const override;

  // Refreshes the bar for instrument `equipment`, element index `element`:
  // the range readouts and AUTO boxes, and unless rangesOnly also the
  // status images, the layout and the targets.
  void updateControl(int equipment, int element, bool rangesOnly);
  // A language change also redraws the status lamps' words.
  void UpdateBarCaptions() override;

  // The bitmap id a status row shows now (0 none), from the cache.
  int CachedBitmap(int row) const { return cache_[static_cast<size_t>(row)].id; }
  // The width of the measuring-mode column, as first laid out.
  int ModeColumnWidth() const { return modeColumnWidth_; }

  // Readouts 0 and 1: voltage range (plain, AUTO); 2 and 3: current range.
  CDigitalWindow Readouts[4];
  // The status image statics in MeasureBarImageTable's order.
  fw::Static StatusImages[8];

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  // The range boxes and the four readouts over their placeholders.
  void SetUpControls() override;

 private:
  // The settings the bar shows of an element (n from 1).
  struct BarRecords {
    SetupGroup setup;
    RangeGroup range;
    AveragingGroup averaging;
    FilterGroup filter;
    ScalingGroup scaling;
    static BarRecords Preset(int n);
  };
  // The records to show of instrument `equipment`'s element n; nothing when
  // nothing new can be shown.
  std::optional<BarRecords> barRecords(CEquipment& model, int equipment, int n, bool rangesOnly);
  void modeColumn();
  void dropCache();
  // The records last read, of which model and element.
  std::optional<std::pair<std::pair<const void*, int>, BarRecords>> lastRecords_;
  struct CachedImage {
    int id = 0;
    QImage image;
  };
  std::array<CachedImage, 8> cache_{};
  int modeColumnWidth_ = 0;
};

class CDialogBarAnalyze : public CModeBarTargets {
 public:
  CDialogBarAnalyze();
  QString GetClassName() const override { return QStringLiteral("CDialogBarAnalyze"); }

  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::RECT TargetZone() const override;

  // The analyze views that the slider drives (the views of the seven
  // analyze slots, the numeric list's second view too); the main frame
  // sets it to ask the application, which knows the views. Empty: none.
  static std::function<std::vector<fw::HWND>()> AnalyzeViews;

  // The record slider: its position is the recorded record the analyze
  // views show.
  fw::TrackBar Slider;

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;

 private:
  void refresh();
};
