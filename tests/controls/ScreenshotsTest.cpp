// One picture per family of painted controls, left in the build folder's
// screenshots/ for a look by eye.
#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "base/AppServices.h"
#include "controls/CColorButton.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CGroupBoxLabel.h"
#include "controls/CListCtrlDemo.h"
#include "controls/CMFCTabCtrlEx.h"
#include "controls/CProgressCtrlEx.h"
#include "controls/CStaticBitmap.h"
#include "controls/CStaticIcon.h"
#include "controls/CStaticMeasure.h"
#include "controls/CWiringPattern.h"
#include "core/CConfigData.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"

namespace screenshots_test_names {

using namespace uitest;

namespace {

// Paints five groups of controls, each in a host window of its own, and saves every group as a PNG
// in screenshotDir(). The only check is that the save succeeded; no pixels are compared. Two
// registry entries are pointed at fake instruments and the configuration is published through
// AppServices before the first control is made, and both steps are undone after the last block.
// Page and Pages feed the tab strip with pages that give fixed answers.
class Page : public CSettingBarChild, public ISettingTargetPage, public ISettingViewPage {
 public:
  Page() {
    pageWidth = 160;
    pageHeight = 90;
  }
  // Any command id gives instrument 2, element 3, so the picture does not depend on a selected
  // command.
  bool FindTarget(int, int* instrument, int* element) const override {
    *instrument = 2;
    *element = 3;
    return true;
  }
  void CreateButtons(int, int) override {}
  int FindViewMode(int) const override { return 2; }
};

class Pages : public ISettingTabHost {
 public:
  std::unique_ptr<CSettingBarChild> CreateTabPage(int) override { return std::make_unique<Page>(); }
};

// grab() renders the widget and its children into a pixmap, and save() takes the format from the
// name's suffix. False comes back when the file can't be written, for instance when the folder is
// missing.
bool save(fw::Wnd& wnd, const char* name) {
  return wnd.GetWidget()->grab().save(screenshotDir() + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace

TEST(ControlScreenshots, OnePicturePerFamily) {
  CConfigData cfg;
  // The registry entries get the addresses of these locals, which die before cfg because they are
  // declared after it. The entries are therefore dropped at the end of the test, while both fakes
  // still exist.
  FakeEquipment first{QStringLiteral("eq1")}, second{QStringLiteral("eq2")};
  registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &first; });
  registrytest::EditEntry(cfg, 1, [&](EquipmentEntry& e) { e.Equipment = &second; });
  AppServices::Get().SetConfig(&cfg);

  {  // Header strip, title strip and measure badges.
    HostWindow host;
    host.MoveWindow(0, 0, 420, 120);
    CStaticBitmap header;
    header.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 240, 40}, &host, 1);
    TextItem item;
    item.id = 242;
    item.iconId = 260;
    item.iconWidth = item.iconHeight = 24;
    item.text = QStringLiteral("Measure");
    item.textRect = fw::RECT{0, 0, 240, 40};
    header.AddLayer(item);
    CStaticIcon title;
    title.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 46, 290, 74}, &host, 2);
    TextItem t;
    t.id = t.iconId = 397;
    t.textStyle = 2;
    t.text = QStringLiteral("Wiring");
    t.textRect = fw::RECT{0, 0, 255, 28};
    title.SetIconInfo(t);
    title.markFlags = 7;
    CStaticMeasure badge, elements;
    badge.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{250, 0, 280, 24}, &host, 3);
    elements.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{290, 0, 340, 24}, &host, 4);
    // One badge gets only the first number and the other only the second, with -1 in the free
    // place, so both variants are in the picture.
    badge.CreateMeasureTarget(0, -1);
    elements.CreateMeasureTarget(-1, 1);
    host.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(save(host, "controls-statics.png"));
  }
  {  // Frames, labels, swatches and the progress bar.
    HostWindow host;
    host.MoveWindow(0, 0, 560, 260);
    std::vector<std::unique_ptr<CGroupBoxEx>> frames;
    // Five frames, each 100 pixels wide at a pitch of 108: style 0 spans 10 to 110 and style 4
    // spans 442 to 542, inside the host's 560.
    for (int style = 0; style <= 4; ++style) {
      auto f = std::make_unique<CGroupBoxEx>();
      f->style = style;
      f->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{10 + 108 * style, 10, 110 + 108 * style, 90},
                &host, 10 + style, QStringLiteral("Style %1").arg(style));
      // The vector holds pointers, so when it grows the window objects stay at their addresses.
      frames.push_back(std::move(f));
    }
    CGroupBoxLabel top, bottom;
    // Only the lower label gets flags; the upper one keeps its defaults for comparison.
    bottom.flags = 0x33;
    top.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{10, 110, 200, 180}, &host, 20,
               QStringLiteral("Line Filter"));
    bottom.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{220, 110, 410, 180}, &host, 21,
                  QStringLiteral("Freq Filter"));
    CColorButton swatch;
    swatch.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{430, 120, 470, 140}, &host, 22);
    swatch.color = fw::RGB(230, 120, 20);
    CProgressCtrlEx bar;
    bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 200, 410, 220}, &host, 23);
    // The range goes in first, so that 40 already lies inside it when the position is set.
    bar.SetRange32(1, 100);
    bar.SetPos(40);
    host.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(save(host, "controls-frames.png"));
  }
  {  // The setting window's tab strip with a page out.
    HostWindow host;
    Pages pages;
    // Declared after the host and the pages, so it is destroyed first, while the page host handed
    // to SetHost still exists.
    CMFCTabCtrlEx tabs;
    tabs.SetHost(&pages);
    tabs.modelKind = 7;
    tabs.CreateTabs(&host, fw::RECT{0, 0, 400, 80});
    tabs.UpdateTabIcons();
    host.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(save(tabs, "controls-setting-tabs.png"));
  }
  {  // The demo list.
    HostWindow host;
    CListCtrlDemo list;
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDRAWFIXED | fw::LVS_NOCOLUMNHEADER,
                fw::RECT{0, 0, 400, 240}, &host, 1478);
    fw::Font font;
    font.CreateFont(-53, 0, 0, 0, fw::FW_NORMAL, 0, 0, 0, fw::DEFAULT_CHARSET, 0, 0, 0, 0, QString());
    list.SetListFont(&font);
    list.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 380);
    // Sized once before the loop, because each item is given the address of its entry; growing the
    // vector later could move the entries.
    std::vector<DemoEntry> entries(3);
    const char* names[3] = {"Power measurement", "Harmonics", "Efficiency"};
    for (int i = 0; i < 3; ++i) {
      // Values 0, 1 and 2, so each row shows a different alignment.
      entries[size_t(i)].alignment = i;
      list.InsertButtonItem(i, QLatin1String(names[i]), &entries[size_t(i)]);
    }
    host.ShowWindow(fw::SW_SHOW);
    list.PlaceButtons();
    EXPECT_TRUE(save(host, "controls-demo-list.png"));
  }
  {  // The wiring pattern lines.
    HostWindow host;
    host.MoveWindow(0, 0, 320, 70);
    CWiringPattern pattern;
    // The test creates the three statics itself, straight on the host, so that UpdatePatternText
    // has windows to write into.
    pattern.headerStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{4, 4, 316, 20}, &host, 1693);
    pattern.wiringStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{4, 24, 316, 40}, &host, 1694);
    pattern.sumStatic.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{4, 44, 316, 60}, &host, 1695);
    pattern.elementCount = 7;
    pattern.pattern = QStringLiteral("P1W3,P1W3,P3W4");
    pattern.CreatePatternFont();
    pattern.UpdatePatternText();
    host.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(save(host, "controls-wiring-pattern.png"));
  }
  // Undone in this order while cfg and the fakes are alive; AppServices outlives the test and
  // would otherwise keep the address of a dead local.
  cfg.DropEquipmentEntries();
  AppServices::Get().SetConfig(nullptr);
}

}  // namespace screenshots_test_names
