#pragma once

// The setting window as its pages, its panels and the panel kit reach it:
// the panel set of both pages, the synchronisation of a panel's two copies
// and the page moves a panel's title strip asks for. CDetailParameterMain
// answers it; the panel base and the kit stand below the host and know it by
// this interface only, so either builds and is understood without the host.

#include <QString>

#include <memory>
#include <vector>

class CSettingBase;
namespace fw {
class Wnd;
}

// The calculator of user-defined expressions as the host sees it (the
// user-defined function panel creates it and hands it over).
class SettingCalculator {
 public:
  virtual ~SettingCalculator() = default;
  virtual bool IsVisible() const = 0;
  virtual bool IsModified() const = 0;
  // Clears the modified flag and disables the apply button.
  virtual void DiscardEdits() = 0;
  virtual void SetExpression(int row, const QString& expression) = 0;
};

class PanelHost {
 public:
  virtual ~PanelHost() = default;

  // The target selector's all-instruments button is chosen.
  virtual bool IsAllTarget() const = 0;
  // The host's own window (its handle null while it has none): the parent
  // of the dialogs a panel opens for it.
  virtual fw::Wnd& HostWindow() = 0;

  // ---- The panel set ----
  // The panel of a setting key on a page (0 favourites, 1 setting), or null.
  virtual CSettingBase* FindSettingDialog(int settingKey, int place) = 0;
  // The page a panel sits on; a panel still being made, the page it is made
  // on; 1 for a panel on neither.
  virtual int GetSettingDialogPlace(CSettingBase* panel) = 0;
  // Adds the key's copy to the favourites page (on) or takes it away.
  virtual void FavoriteSettingDialog(CSettingBase* panel, bool on, int settingKey, bool relayout) = 0;
  // Unfolds (mode 1) or folds a panel and restacks its page.
  virtual int ShowSettingDialog(CSettingBase* panel, int mode, bool keepScroll, bool post) = 0;
  // Scrolls the panel's page (place) so that the panel after it (next) or
  // the one before it stands at the top; nothing at either end of the page.
  virtual void ScrollToNeighbour(CSettingBase* panel, int place, bool next) = 0;

  // ---- A page ----
  // Stacks the panels of a page at its scroll position (ignoreScroll: from
  // the top); the height of the stack.
  virtual int DisplayDialog(int place, bool ignoreScroll) = 0;
  // After a page scrolled by the wheel: the panels that draw their own
  // lists repaint.
  virtual void RepaintOwnDrawnPanels() = 0;
  // A panel whose height changed (newHeight) takes its new size on the
  // page, and the page restacks.
  virtual void RegenerateSettingDialog(CSettingBase* panel, int ignored, int newHeight) = 0;

  // ---- The calculator of user-defined expressions ----
  // The one the host holds, or null; the host takes a new one over.
  virtual SettingCalculator* Calculator() const = 0;
  virtual void SetCalculator(std::unique_ptr<SettingCalculator> calc) = 0;
  // Shows the calculator on an expression row; closes it.
  virtual void ShowCalc(int row, const QString& expression) = 0;
  virtual void CloseCalc() = 0;

  // ---- Synchronisation ----
  virtual int SyncSettingDialog(CSettingBase* sender, int settingKey, int a, int b, int c, int d, bool updateTree,
                                int itemId, const std::vector<int>* parents) = 0;
  virtual void SyncAllSettingDialogs(int equipment, int element) = 0;
  virtual void SyncReLoadSettingDialogs(CSettingBase* sender, int equipment, int element, const std::vector<int>& keys,
                                        bool updateTree, bool highlight) = 0;
  // How many panels of each setting key have applied the running tree edit.
  virtual int* TreeEditCounts() = 0;
};

// The host of the run as the host's library registers it (the registered
// host, else its window-less default on the user-interface thread); null
// before the host's source is set, or where the source has none.
PanelHost* CurrentPanelHost();
void SetPanelHostSource(PanelHost* (*source)());
