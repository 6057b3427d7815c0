#pragma once

#include <QString>

#include <array>
#include <utility>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"
#include "measurement/NumberText.h"

// What the two selector pages of the setting window share: icon buttons
// under header bands, the face of the chosen button, and the bands' width.
namespace selector {

constexpr int kBandHeight = 18;
constexpr int kMargin = 14;
constexpr fw::COLORREF kChosenFace = fw::RGB(255, 200, 140);

// The size of every button: icon `iconId` at its natural size (24 x 24
// where it has no art).
fw::SIZE IconSize(int iconId);
// A header band over a row: left-aligned text, white on the bar colour.
void MakeBand(CSettingBanner& band, fw::Wnd* page, const QString& text, const fw::RECT& rect, int id);
// A push-like radio button of the grid with its icon as both pictures.
void MakeButton(CSettingButton& b, fw::Wnd* page, const fw::RECT& rect, int id, int iconId, const QString& tip);
// Enables (shown page) or disables every button that exists, clears its
// pushed and checked state and face; when shown, the button of `selected`
// gets the focus, its check and the chosen face.
void Activate(CSettingButton* buttons, size_t count, bool active, int selected);
// The band's left, top and height are kept; it gets that width.
void StretchBand(CSettingBanner& band, fw::Wnd* page, int width);
// Every band that exists goes to the page's left edge, keeps its top and
// becomes as wide as the page (its height the band height); then the page
// takes its own width and height.
void FinishPage(CSettingBanner* bands, size_t count, CSettingBarChild* page);
// The window's rectangle in the page's client coordinates.
fw::RECT RectIn(const fw::Wnd& w, const fw::Wnd* page);

}  // namespace selector

// CSettingTarget: the target page of the setting window's tab strip. One
// icon button per target a setting change can have: every instrument
// ("ALL" of the top row while several are connected), one instrument with
// all its elements, or one element of one instrument. The chosen button is
// the target of every setting panel.
//
// Ids: button n (creation order) 2001 + n, its caption band 2041 + n,
// header band r 2081 + r. A click on a caption band acts as a click on its
// button 50 ms later.
class CSettingTarget : public CSettingBarChild, public ISettingTargetPage {
 public:
  static constexpr int kTemplateId = 453;
  static constexpr int kButtons = 40;
  static constexpr int kBands = 5;
  static constexpr int kFirstButton = 2001;
  static constexpr int kFirstCaption = 2041;
  static constexpr int kFirstBand = 2081;
  static constexpr int kCaptionTimer = 1;
  static constexpr int kCaptionDelayMs = 50;
  static constexpr fw::COLORREF kCaptionColor = fw::RGB(180, 212, 172);

  CSettingTarget();
  ~CSettingTarget() override;
  QString GetClassName() const override { return QStringLiteral("CSettingTarget"); }

  // The target page of the setting window: the newest one made (null when
  // none lives). User-interface thread.
  static CSettingTarget* Current();

  // Made as a hidden pop-up owned by `owner`, then built (the dialog's
  // first update).
  bool CreatePage(fw::Wnd* owner) override;
  void ActivatePage(bool active) override;
  void StretchHeaders(int width) override;

  // Destroys and rebuilds the grid for the host's counts and model; a
  // chosen button is chosen again (its flags and every panel reloaded), a
  // choice the rebuild dropped falls back to the default button.
  void CreateButtons(int, int) override;
  bool FindTarget(int commandId, int* instrument, int* element) const override;

  // A click on a target button (2001 to 2040).
  void OnTargetCommand(int id);
  // A click on a caption band (2041 to 2080).
  void OnCaptionCommand(int id);

  // The buttons as the target lookup reads them.
  SettingTargetSelection Selection() const;
  // The chosen button's instrument number (from 1; 0 all) and element
  // number (0 all); {0, 0} when none is chosen.
  std::pair<int, int> ActiveTarget() const;

  const CSettingButton* FindButton(int commandId) const;
  CSettingButton& Button(int index) { return buttons_[static_cast<size_t>(index)]; }
  CSettingBanner& Caption(int index) { return captions_[static_cast<size_t>(index)]; }
  CSettingBanner& Band(int index) { return bands_[static_cast<size_t>(index)]; }
  int ButtonCount() const;
  int PendingCommand() const { return pendingCommand_; }

  // The model icon of a model kind, and the icon of element button k
  // (from 1) of that kind.
  static int ModelIcon(int modelKind);
  static int ElementIcon(int modelKind, int element);

  // Set by the host before each rebuild.
  int iconModel = 8;
  int equipmentCount = 1;
  int elementCount = 2;
  // The chosen button's reach: every instrument, every element.
  bool allTarget = false;
  bool allElement = false;

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnTimer(fw::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void destroyControls();
  int makeButton(int index, int equipment, int element, const QString& caption, const QString& tip, int left,
                 int top, fw::SIZE size);
  int makeBand(int row, const QString& text, int top, int width);
  void finishLayout();
  int defaultCommand() const;
  int tooltipId(const CSettingButton& b) const;

  std::array<CSettingButton, kButtons> buttons_;
  std::array<CSettingBanner, kBands> bands_;
  std::array<CSettingBanner, kButtons> captions_;
  int pendingCommand_ = 0;
};

// The one target lookup: the equipment index and element number the
// setting window's target page chooses (the first instrument and element 1
// when none is chosen, no page lives, or the chosen button is "ALL"), as
// the panels, the trigger settings dialog and the file pane ask for it.
// User-interface thread.
int SelectedTargetEquipment();
int SelectedTargetElement();

// Installs the lookup into the trigger settings dialog and the application
// services' active target (off: takes it out again).
void InstallSettingTargetLookup(bool on);
