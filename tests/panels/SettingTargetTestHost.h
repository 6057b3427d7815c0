#pragma once

// The setting window's tab strip with the real target and view pages, made
// through the strip's host as the setting window makes them, over a
// registry of fake instruments; the host records what the pages ask of it.

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "controls/CMFCTabCtrlEx.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/selectors/CSettingTarget.h"
#include "panels/selectors/CSettingView.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"

namespace selectortest {

// A fake instrument with a number of elements and, optionally, displayed
// element numbers of its own (a QX422 shows elements 1 and 3).
class Instrument : public FakeEquipment {
 public:
  explicit Instrument(std::vector<int> shown = {}) : FakeEquipment(QStringLiteral("eq")), shown_(std::move(shown)) {}
  int ElementToDisplay(int element) const override {
    return element >= 1 && element <= static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(element - 1)]
                                                                       : element;
  }

 private:
  std::vector<int> shown_;
};

// A page window that counts WM_PANEL_RELAYOUT.
class PageWindow : public fw::Wnd {
 public:
  PageWindow() { Create(0, fw::RECT{0, 0, 10, 10}, nullptr, 0, QStringLiteral("page")); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_PANEL_RELAYOUT) ++relayouts;
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  int relayouts = 0;
};

class Host : public ISettingTabHost, public ISettingViewHost {
 public:
  std::unique_ptr<CSettingBarChild> CreateTabPage(int tab) override {
    if (tab == 0) return std::make_unique<CSettingTarget>();
    if (tab == 1 || tab == 2) return std::make_unique<CSettingView>(this);
    return nullptr;
  }
  void LayoutPages(int favoriteMode, int settingMode) override { layouts.emplace_back(favoriteMode, settingMode); }
  void ShowAllSettingDialogs(bool expand, bool relayout) override { shows.emplace_back(expand, relayout); }
  fw::HWND PageWindow(bool favorites) const override {
    return favorites ? favorite.GetSafeHwnd() : setting.GetSafeHwnd();
  }
  std::vector<std::pair<int, int>> layouts;
  std::vector<std::pair<bool, bool>> shows;
  selectortest::PageWindow favorite, setting;
};

// Registry entries by index (a missing index is no entry); the strip is
// made afterwards and its target page built for them.
struct Strip {
  CConfigData cfg;
  std::map<int, std::unique_ptr<Instrument>> instruments;
  uitest::HostWindow window;
  Host host;
  CMFCTabCtrlEx tabs;
  std::vector<std::pair<int, int>> syncs;

  Strip() {
    AppServices::Get().SetConfig(&cfg);
    AppServices::Get().SetSyncAllSettingDialogs([this](int e, int d) { syncs.emplace_back(e, d); });
    tabs.SetHost(&host);
  }
  ~Strip() {
    AppServices::Get().SetSyncAllSettingDialogs(nullptr);
    tabs.DestroyWindow();
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
  void add(int index, int kind, int elements, std::vector<int> shown = {}) {
    auto eq = std::make_unique<Instrument>(std::move(shown));
    eq->Value(QStringLiteral("GetElementNum"), elements);
    registrytest::EditEntry(cfg, index, [&](EquipmentEntry& e) {
      e.EqID = kind;
      e.Equipment = eq.get();
    });
    instruments[index] = std::move(eq);
  }
  void remove(int index) {
    cfg.DropEquipmentEntry(index);
    instruments.erase(index);
  }
  // The host's part of a (re)build: model, counts, flags, then the strip's
  // rebuild of the target page. The first one follows the making of the
  // panels, which clears the choice.
  void build(int equipmentCount, int elementCount, int kind) {
    const bool fresh = !tabs.GetSafeHwnd();
    if (fresh) tabs.CreateTabs(&window, fw::RECT{0, 0, 400, 60});
    CSettingTarget& t = target();
    // New panels: no choice yet, the rebuild picks the default one.
    if (fresh) t.ClearSelection();
    t.iconModel = kind;
    t.equipmentCount = equipmentCount;
    t.elementCount = elementCount;
    t.allTarget = t.allElement = false;
    tabs.UpdateTabs();
  }
  // Instruments of one kind at indexes 0, 1, ... with these element
  // counts, built as the host builds them.
  void connect(std::initializer_list<int> elements, int kind = 7) {
    int index = 0, most = 0;
    for (int n : elements) {
      add(index++, kind, n);
      most = std::max(most, n);
    }
    build(index, most, kind);
  }
  CSettingTarget& target() { return dynamic_cast<CSettingTarget&>(*tabs.Page(0)); }
  CSettingView& view() { return dynamic_cast<CSettingView&>(*tabs.Page(1)); }
};

inline QStringList captions(CSettingTarget& t) {
  QStringList out;
  for (int i = 0; i < CSettingTarget::kButtons; ++i)
    if (t.Caption(i).GetSafeHwnd()) out << t.Caption(i).ShownCaption();
  return out;
}

inline QStringList bands(CSettingTarget& t) {
  QStringList out;
  for (int i = 0; i < CSettingTarget::kBands; ++i)
    if (t.Band(i).GetSafeHwnd()) out << t.Band(i).ShownCaption();
  return out;
}

// Saves a picture of a page, shown over its strip as the user sees it.
inline bool savePage(CMFCTabCtrlEx& tabs, int tab, const char* name) {
  tabs.ShowPage(tab);
  uitest::deliverPosted();
  CSettingBarChild* page = tabs.Page(tab);
  const bool saved = page->GetWidget()->grab().save(uitest::screenshotDir() + QLatin1Char('/') + QLatin1String(name));
  tabs.ShowPage(-1);
  return saved;
}

}  // namespace selectortest
