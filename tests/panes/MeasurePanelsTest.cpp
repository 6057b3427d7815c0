// The measure side's instrument and element pages and the two-tab strip
// that owns them, over scripted model objects.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "controls/CMFCTabCtrlMeasure.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"
#include "panes/CMeasureElement.h"
#include "panes/CMeasureEquipment.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"

namespace measure_panels_test_names {

using namespace uitest;

namespace {

// A model whose displayed element numbers skip, as a two-element model of
// the three-phase family shows 1 and 3.
class SkippingModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  // With skip set, element 1 shows as 1 and element 2 as 2 * 2 - 1 = 3; without it the number is
  // unchanged.
  int ElementToDisplay(int element) const override { return skip ? 2 * element - 1 : element; }
  bool skip = false;
};

// Keeps both kinds of call in one list so that their order can be checked too: the first number is
// 1 for the measure side and 2 for the analyze side, the second is the zero-based instrument
// index.
class RecordingApp : public FakeApp {
 public:
  void SetMeasureEquipment(int index) override { calls.push_back({1, index}); }
  void SetAnalyzeEquipment(int index) override { calls.push_back({2, index}); }
  std::vector<std::pair<int, int>> calls;
};

// The window that owns a page: records the WM_BAR_ACTIVATE it gets.
class Owner : public fw::Wnd {
 public:
  // The window is created at once, so a page can be given this owner as its parent straight away.
  Owner() { Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("owner")); }
  std::vector<std::pair<fw::WPARAM, fw::LPARAM>> activations;

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    // The message is noted and then still handed to the base class, so the normal handling is not
    // cut off.
    if (message == fw::WM_BAR_ACTIVATE) activations.push_back({wParam, lParam});
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
};

class RecordingStrip : public CMFCTabCtrlMeasure {
 public:
  std::vector<std::pair<fw::WPARAM, fw::LPARAM>> activations;
  // The pictures of both tabs as they stood when the strip was told. They are taken before the
  // base class handles the message, which shows that a pick sets them before it notifies.
  std::vector<int> iconsAtActivation;

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_BAR_ACTIVATE) {
      activations.push_back({wParam, lParam});
      iconsAtActivation = {GetTabIcon(0), GetTabIcon(1)};
    }
    return CMFCTabCtrlMeasure::WindowProc(message, wParam, lParam);
  }
};

// One scripted instrument at index 0, with the config, the application and an owner window around
// it. Tests declare it before their pages, so the pages are destroyed while all of this still
// exists.
struct World {
  World(int kind, int elements, bool skip = false) {
    AppServices::Get().SetConfig(&cfg);
    model.Value(QStringLiteral("GetElementNum"), elements);
    model.skip = skip;
    EquipmentEntry e;
    // The entry is read first and three of its fields changed, so the others keep the values the
    // config gave them.
    cfg.GetEquipmentEntry(0, e);
    e.Enable = true;
    e.EqID = kind;
    e.Equipment = &model;
    cfg.PutEquipmentEntry(0, e);
  }
  // The model is a member of this struct, so its entry is dropped from the config before the
  // members are destroyed. The shared config pointer and measure state are reset for the next
  // test.
  ~World() {
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().MeasureState = 0;
  }
  CConfigData cfg;
  SkippingModel model{QStringLiteral("eq1")};
  RecordingApp app;
  Owner owner;
};

// Gives the child's rectangle in the page's client coordinates, so that expectations do not depend
// on where the window stands on the screen.
fw::RECT RectIn(const fw::Wnd& page, const fw::Wnd& child) {
  fw::RECT r{};
  child.GetWindowRect(&r);
  page.ScreenToClient(&r);
  return r;
}

// An array has the comparison and the printing that the test macros need, in the order left, top,
// right, bottom.
std::array<int, 4> Box(const fw::RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

QString LabelText(CMeasureSelectorPanel& page, int index) { return page.Label(index).ShownCaption(); }

}  // namespace

TEST(MeasureEquipment, ButtonsLabelsAndIconsFollowTheModel) {
  struct Case {
    int kind;
    int elements;
    bool skip;
    QStringList labels;
    std::vector<int> icons;
  };
  // The labels use the displayed numbers, so the two-element QX422 with skip shows EL1 and EL3.
  // QX8500 has a picture of its own for each element, 501 to 504, while the six QX7300 buttons
  // share 439.
  const Case cases[] = {
      {modelkind::QX7300, 6, false, {"EL1", "EL2", "EL3", "EL4", "EL5", "EL6"}, {439, 439, 439, 439, 439, 439}},
      {modelkind::QX422, 2, true, {"EL1", "EL3"}, {437, 437}},
      {modelkind::QX8500, 4, false, {"EL1", "EL2", "EL3", "EL4"}, {501, 502, 503, 504}},
      {modelkind::QX9600, 1, false, {"EL1"}, {575}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    World w(c.kind, c.elements, c.skip);
    CMeasureEquipment page;
    ASSERT_TRUE(page.CreatePage(&w.owner));
    ASSERT_EQ(page.ButtonCount(), c.elements);
    int right = 0;
    for (int i = 0; i < c.elements; ++i) {
      const CSettingButton& b = page.Button(i);
      EXPECT_EQ(b.button.GetDlgCtrlID(), 2001 + i);
      EXPECT_EQ(b.commandId, 2001 + i);
      // Instrument and element count from 1 here, although the config index is 0. The element is
      // the model's own number, not the displayed one: the QX422 button labelled EL3 holds element
      // 2.
      EXPECT_EQ(b.equipment, 1);
      EXPECT_EQ(b.element, i + 1);
      EXPECT_EQ(page.Label(i).GetDlgCtrlID(), 2041 + i);
      EXPECT_EQ(LabelText(page, i), c.labels[i]);
      EXPECT_EQ(b.button.GetWidget()->toolTip(), QStringLiteral("QX1-") + c.labels[i]);
      const QImage icon = fw::LoadIconImage(c.icons[static_cast<size_t>(i)], 24, 24);
      EXPECT_EQ(b.button.CurrentIcon(), icon) << i;
      right = std::max<int>(right, RectIn(page, page.Label(i)).right);
    }
    // The page is as wide as the right edge of its furthest label plus a margin of 14, and the
    // band spans that whole width.
    EXPECT_EQ(page.GetPanelWidth(), right + 14);
    EXPECT_EQ(page.Band(0).ShownCaption(), QStringLiteral("QX1"));
    EXPECT_EQ(Box(RectIn(page, page.Band(0))), (std::array<int, 4>{0, 7, page.GetPanelWidth(), 25}));
    EXPECT_EQ(page.GetSelectedId(), 2001);
  }
}

TEST(MeasureEquipment, WithoutAModelOnlyTheBandIsMade) {
  World w(modelkind::QX7300, 4);
  // The entry stays enabled and loses nothing but its model, so the instrument still counts as
  // present and gets its band.
  registrytest::EditEntry(w.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = nullptr; });
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  EXPECT_EQ(page.ButtonCount(), 0);
  EXPECT_EQ(page.Band(0).ShownCaption(), QStringLiteral("QX1"));
  EXPECT_FALSE(page.Band(1).GetSafeHwnd());
  // Both fields hold a value although there is no model to ask.
  EXPECT_EQ(page.elementCount, 4);
  EXPECT_EQ(page.modelKind, 8);
  // The band's lower edge at 25 plus the margin of 14.
  EXPECT_EQ(page.GetPanelHeight(), 25 + 14);
}

TEST(MeasureEquipment, APickChoosesTheInstrumentAndTellsTheOwner) {
  World w(modelkind::QX7300, 4);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  // The buttons have to be enabled before a simulated click can make a pick.
  page.EnableButtons(true);
  userClick(page.Button(2).button.GetWidget());
  EXPECT_EQ(page.GetSelectedId(), 2003);
  // The measure side is set first, then the analyze side, both to index 0.
  EXPECT_EQ(w.app.calls, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  // The owner's message does not arrive within the click, so the test runs the event loop until it
  // does. The lParam of 1 marks a pick on the instrument page; the element page sends 0.
  ASSERT_TRUE(pumpUntil([&] { return !w.owner.activations.empty(); }));
  EXPECT_EQ(w.owner.activations.front(), (std::pair<fw::WPARAM, fw::LPARAM>{0, 1}));
}

TEST(MeasureEquipment, ALabelClickActsAsItsButtonAfterTheDelay) {
  World w(modelkind::QX7300, 4);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  page.EnableButtons(true);
  userClick(page.Label(3).GetWidget());
  // Not at once: the pick waits for the timer.
  EXPECT_EQ(page.PendingLabel(), 2004);
  EXPECT_EQ(page.GetSelectedId(), 2001);
  EXPECT_TRUE(w.app.calls.empty());
  // The delayed pick then takes the same path as a button click: the selection moves, and both
  // sides are told.
  ASSERT_TRUE(pumpUntil([&] { return page.GetSelectedId() == 2004; }));
  EXPECT_EQ(page.PendingLabel(), 0);
  EXPECT_EQ(w.app.calls.size(), 2u);
}

TEST(MeasureEquipment, TheSelectionSurvivesARebuildWhileItsElementExists) {
  World w(modelkind::QX7300, 4);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  page.EnableButtons(true);
  userClick(page.Button(2).button.GetWidget());
  ASSERT_EQ(page.GetSelectedId(), 2003);
  // The rebuild makes new buttons, but the third element still exists, so id 2003 stays chosen.
  page.createEquipmentButtons(0, 2);
  EXPECT_EQ(page.GetSelectedId(), 2003);
  EXPECT_EQ(page.ButtonCount(), 4);
  // Fewer elements now: the first button.
  w.model.Value(QStringLiteral("GetElementNum"), 2);
  // With two elements the ids end at 2002, so the earlier choice 2003 has no button and the
  // selection falls back to 2001.
  page.createEquipmentButtons(0, 2);
  EXPECT_EQ(page.ButtonCount(), 2);
  EXPECT_EQ(page.GetSelectedId(), 2001);
}

TEST(MeasureEquipment, EnablingChecksTheSelectionAndMeasuringKeepsOnlyItsInstrument) {
  World w(modelkind::QX7300, 3);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  // GetSelectedId returns a reference, so the choice can be set without a click and without the
  // calls a pick would make.
  page.GetSelectedId() = 2002;
  // A button of another instrument, as a second row would make.
  page.Button(2).equipment = 2;
  struct Case {
    bool flag;
    int measuring;
    std::vector<bool> enabled;
  };
  // During a measurement the third button is left out because it belongs to instrument 2. With the
  // flag false no button is enabled, and the chosen one loses its check and its face colour as
  // well.
  for (const Case& c :
       {Case{true, 0, {true, true, true}}, Case{true, 1, {true, true, false}}, Case{false, 0, {false, false, false}}}) {
    AppState::Get().MeasureState = c.measuring;
    page.EnableButtons(c.flag);
    for (int i = 0; i < 3; ++i) {
      CMFCButtonEx& b = page.Button(i).button;
      EXPECT_EQ(b.IsWindowEnabled(), c.enabled[static_cast<size_t>(i)]) << c.flag << c.measuring << i;
      // The second button, id 2002, is the chosen one, and it is highlighted only while the page
      // is enabled.
      const bool chosen = c.flag && i == 1;
      EXPECT_EQ(b.GetCheck(), chosen ? fw::BST_CHECKED : fw::BST_UNCHECKED);
      EXPECT_EQ(b.GetFaceColor(), chosen ? 0x8CC8FFu : CMFCButtonEx::kNoFace);
    }
  }
}

TEST(MeasureEquipment, EveryRegisteredInstrumentHasARowOfItsOwnElements) {
  World w(modelkind::QX7300, 3);
  SkippingModel second{QStringLiteral("eq2")};
  second.Value(QStringLiteral("GetElementNum"), 2);
  EquipmentEntry e;
  w.cfg.GetEquipmentEntry(1, e);
  e.Enable = true;
  e.EqID = modelkind::QX9600;
  e.Equipment = &second;
  w.cfg.PutEquipmentEntry(1, e);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  EXPECT_EQ(page.rowCount, 2);
  // Three elements of QX1 and two of QX2. The buttons are numbered on through the rows, so indexes
  // 3 and 4 are elements 1 and 2 of QX2.
  ASSERT_EQ(page.ButtonCount(), 5);
  EXPECT_EQ(page.Band(1).ShownCaption(), QStringLiteral("QX2"));
  const fw::RECT band = RectIn(page, page.Band(1));
  for (int i = 3; i < 5; ++i) {
    const CSettingButton& b = page.Button(i);
    EXPECT_EQ(b.equipment, 2);
    EXPECT_EQ(b.element, i - 2);
    EXPECT_EQ(b.button.GetWidget()->toolTip(), QStringLiteral("QX2-EL%1").arg(i - 2));
    EXPECT_EQ(b.button.CurrentIcon(), fw::LoadIconImage(575, 24, 24)) << "QX2's own picture";
    EXPECT_GE(RectIn(page, b.button).top, band.bottom) << "below its band";
  }
  EXPECT_GE(band.top, RectIn(page, page.Label(0)).bottom) << "below QX1's row";
  // QX2's pick makes it the instrument of both sides.
  page.EnableButtons(true);
  userClick(page.Button(4).button.GetWidget());
  EXPECT_EQ(page.GetSelectedId(), 2005);
  // Both sides get the zero-based index 1, although the button itself holds equipment 2.
  EXPECT_EQ(w.app.calls, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  // A rebuild for QX2 keeps its element; the strip's counts are QX2's.
  page.createEquipmentButtons(1, 1);
  EXPECT_EQ(page.GetSelectedId(), 2005);
  EXPECT_EQ(page.elementCount, 2);
  // The kind and the count now describe the instrument of the rebuild, no longer QX1 with its
  // three elements.
  EXPECT_EQ(page.modelKind, modelkind::QX9600);
}

// The label under each button shows its whole caption (EL1 to EL4): the
// ink spans the caption's width, inside the label, on the instrument page
// and on the element page alike.
TEST(MeasureEquipment, ButtonLabelsShowTheirWholeCaption) {
  World w(modelkind::QX7300, 4);
  CMeasureEquipment equipment;
  ASSERT_TRUE(equipment.CreatePage(&w.owner));
  CMeasureElement element;
  ASSERT_TRUE(element.CreatePage(&w.owner));
  // Both pages are reached through their common base class, so the same checks run on each.
  for (CMeasureSelectorPanel* page : {static_cast<CMeasureSelectorPanel*>(&equipment),
                                      static_cast<CMeasureSelectorPanel*>(&element)}) {
    ASSERT_EQ(page->ButtonCount(), 4);
    for (int i = 0; i < 4; ++i) {
      CSettingBanner& label = page->Label(i);
      const QString caption = label.ShownCaption();
      SCOPED_TRACE(caption.toStdString());
      EXPECT_EQ(caption, QStringLiteral("EL%1").arg(i + 1));
      const QImage shown = label.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The corner pixel is taken as the ground, and each pixel of another colour counts as ink.
      const QRgb ground = shown.pixel(0, 0);
      // The limits start the wrong way round, so a label without ink leaves right at -1 and the
      // next assertion stops the test.
      int left = shown.width(), right = -1;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          if (shown.pixel(x, y) != ground) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      ASSERT_GE(right, 0) << "the caption is drawn";
      // At least one column of ground has to remain on either side; ink touching an edge would
      // mean that the caption is cut off.
      EXPECT_GT(left, 0);
      EXPECT_LT(right, shown.width() - 1);
      // The E's stem and the digit's last stroke both stand: the ink is as
      // wide as the caption, less the letters' side bearings.
      const QFontMetrics fm(fw::DialogFont());
      EXPECT_GE(right - left + 1, fm.tightBoundingRect(caption).width() - 1);
    }
  }
}

TEST(MeasureEquipment, BandsStretchKeepingTheirPlace) {
  World w(modelkind::QX7300, 2);
  CMeasureEquipment page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  // The right edge moves to 200, while left, top and bottom stay at 0, 7 and 25.
  page.SetBandWidth(200);
  EXPECT_EQ(Box(RectIn(page, page.Band(0))), (std::array<int, 4>{0, 7, 200, 25}));
}

TEST(MeasureElement, ButtonsForTheMeasuredInstrumentAndNothingWithoutAModel) {
  World w(modelkind::QX422, 2, true);
  CMeasureElement page;
  // Set before the page is created, because the buttons are built during creation.
  page.elementCount = 2;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  ASSERT_EQ(page.ButtonCount(), 2);
  EXPECT_EQ(page.Band(0).ShownCaption(), QStringLiteral("Element"));
  EXPECT_EQ(page.Band(0).GetDlgCtrlID(), 2081);
  EXPECT_EQ(LabelText(page, 1), QStringLiteral("EL3"));
  EXPECT_EQ(Box(RectIn(page, page.Button(1).button)), (std::array<int, 4>{32, 26, 56, 50}));
  EXPECT_EQ(page.GetSelectedId(), 2001);
  // The second button ends at 56, so with the margin of 14 the page is at least 70 wide. A label
  // may reach further than its button, hence no exact value.
  EXPECT_GE(page.GetPanelWidth(), 56 + 14);

  registrytest::EditEntry(w.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = nullptr; });
  // Unlike the instrument page, which keeps its band without a model, this page removes everything
  // on a rebuild: no band, no selection and a width of 0.
  page.createButtons();
  EXPECT_EQ(page.ButtonCount(), 0);
  EXPECT_FALSE(page.Band(0).GetSafeHwnd());
  EXPECT_EQ(page.GetSelectedId(), 0);
  EXPECT_EQ(page.GetPanelWidth(), 0);
}

TEST(MeasureElement, APickWithoutAStripOnlyTellsTheOwningWindow) {
  World w(modelkind::QX7300, 4);
  CMeasureElement page;
  ASSERT_TRUE(page.CreatePage(&w.owner));
  page.EnableButtons(true);
  // No strip has been attached to this page, so the message goes to the window that owns it, with
  // lParam 0 for an element pick.
  userClick(page.Button(1).button.GetWidget());
  EXPECT_EQ(page.GetSelectedId(), 2002);
  ASSERT_TRUE(pumpUntil([&] { return !w.owner.activations.empty(); }));
  EXPECT_EQ(w.owner.activations.front(), (std::pair<fw::WPARAM, fw::LPARAM>{0, 0}));
}

TEST(MeasureTabStrip, AnElementPickSetsBothPicturesAndTellsTheStrip) {
  World w(modelkind::QX422, 2, true);
  RecordingStrip strip;
  // The factory has to be in place before CreateMeasureTabs, which makes the pages. Tab 0 gets the
  // instrument page and the other tab the element page.
  strip.SetPageFactory([](int tab) -> std::unique_ptr<CSettingBarChild> {
    if (tab == 0) return std::make_unique<CMeasureEquipment>();
    auto element = std::make_unique<CMeasureElement>();
    element->elementCount = 2;
    return element;
  });
  ASSERT_TRUE(strip.CreateMeasureTabs(&w.owner, fw::RECT{0, 0, 200, 60}));
  ASSERT_EQ(strip.GetTabsNum(), 2);
  auto* instruments = dynamic_cast<CMeasureEquipment*>(strip.MeasurePage(0));
  auto* elements = dynamic_cast<CMeasureElement*>(strip.MeasurePage(1));
  ASSERT_TRUE(instruments && elements);
  EXPECT_EQ(elements->tabCtrl, &strip);
  // Instrument 1 element 1 to begin with.
  EXPECT_EQ(strip.FindElementTab(0), strip.TargetCell(1u << 16));
  EXPECT_EQ(strip.FindElementTab(1), strip.TargetCell((1u << 16) | 1u));
  // The strip has tabs 0 and 1; any picture for tab 2 would be wrong, and 0 means none.
  EXPECT_EQ(strip.FindElementTab(2), 0);

  strip.ShowMeasurePage(1);
  EXPECT_EQ(strip.PoppedMeasurePage(), 1);
  userClick(elements->Button(1).button.GetWidget());
  // The second element shows as 3 on this model.
  const int elementCell = strip.TargetCell((1u << 16) | 3u);
  // A cell of 0 would mean no picture, and the comparisons below could then pass without one
  // having been set.
  ASSERT_GT(elementCell, 0);
  EXPECT_EQ(strip.GetTabIcon(0), strip.TargetCell(1u << 16));
  EXPECT_EQ(strip.GetTabIcon(1), elementCell);
  ASSERT_TRUE(pumpUntil([&] { return !strip.activations.empty(); }));
  EXPECT_EQ(strip.activations.front(), (std::pair<fw::WPARAM, fw::LPARAM>{0, 0}));
  // The same two pictures as above, but as seen when the message arrived: they were already set by
  // then.
  EXPECT_EQ(strip.iconsAtActivation, (std::vector<int>{strip.TargetCell(1u << 16), elementCell}));
  // The strip closes the page and passes the pick on to its parent.
  EXPECT_EQ(strip.PoppedMeasurePage(), -1);
  ASSERT_TRUE(pumpUntil([&] { return !w.owner.activations.empty(); }));

  // An instrument pick is told to the strip, not to the page's window.
  strip.activations.clear();
  strip.ShowMeasurePage(0);
  userClick(instruments->Button(0).button.GetWidget());
  ASSERT_TRUE(pumpUntil([&] { return !strip.activations.empty(); }));
  EXPECT_EQ(strip.activations.front(), (std::pair<fw::WPARAM, fw::LPARAM>{0, 1}));
}

TEST(MeasureTabStrip, NoChoiceGivesNoPicture) {
  World w(modelkind::QX7300, 4);
  // No factory is set here, so the strip makes its default pages, which name no instrument or
  // element.
  CMFCTabCtrlMeasure strip;
  // Pages that answer nothing.
  ASSERT_TRUE(strip.CreateMeasureTabs(&w.owner, fw::RECT{0, 0, 200, 60}));
  EXPECT_EQ(strip.FindElementTab(0), 0);
  EXPECT_EQ(strip.FindElementTab(1), 0);
}

TEST(MeasurePanels, PicturesAndLayout) {
  World w(modelkind::QX7300, 6);
  CMeasureEquipment equipment;
  ASSERT_TRUE(equipment.CreatePage(&w.owner));
  // Enabling also checks and colours the chosen button, so the saved pictures show a selection.
  equipment.EnableButtons(true);
  CMeasureElement element;
  ASSERT_TRUE(element.CreatePage(&w.owner));
  element.EnableButtons(true);
  struct Case {
    CMeasureSelectorPanel* page;
    const char* name;
  };
  for (const Case& c : {Case{&equipment, "dialog-1601"}, Case{&element, "dialog-1602"}}) {
    c.page->ShowWindow(fw::SW_SHOW);
    // Messages still waiting after the page is shown are delivered first, so that the layout check
    // and the picture see the page in its final state.
    deliverPosted();
    const QStringList problems = dlglayout::Problems(*c.page);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(*c.page, QString::fromLatin1(c.name)));
  }
}

}  // namespace measure_panels_test_names
