// Frames: the main window with MDI child frames made by document templates,
// a splitter frame, a docking pane, a tool bar, and what the view manager
// relies on (documents and their views, the frame of a view, closing).
#include <gtest/gtest.h>

#include <QMainWindow>

#include "UiTestSupport.h"
#include "framework/ui/DC.h"
#include "framework/ui/Frames.h"

namespace frames_test_names {

using namespace uitest;

namespace {

constexpr fw::UINT kCmdRefresh = 32900;

// A graph-like view: a grid and a trace, drawn with the GDI rules.
class TraceView : public fw::View {
 public:
  explicit TraceView(fw::COLORREF colour) : colour_(colour) { MapCommand(kCmdRefresh, 0, &TraceView::OnRefresh); }
  QString GetClassName() const override { return QStringLiteral("TraceView"); }
  void OnDraw(fw::DC* dc) override {
    fw::RECT rc;
    GetClientRect(&rc);
    dc->FillSolidRect(rc, fw::RGB(0, 0, 0));
    fw::Pen grid(fw::PS_DOT, 1, fw::RGB(90, 90, 90));
    dc->SelectObject(&grid);
    dc->SetBkMode(fw::TRANSPARENT);
    for (int x = 0; x < rc.right; x += 40) {
      dc->MoveTo(x, 0);
      dc->LineTo(x, rc.bottom);
    }
    for (int y = 0; y < rc.bottom; y += 30) {
      dc->MoveTo(0, y);
      dc->LineTo(rc.right, y);
    }
    fw::Pen trace(fw::PS_SOLID, 1, colour_);
    dc->SelectObject(&trace);
    dc->MoveTo(0, rc.bottom / 2);
    for (int x = 0; x < rc.right; x += 4)
      dc->LineTo(x, rc.bottom / 2 + static_cast<int>(std::sin(x / 15.0) * rc.bottom / 3));
    dc->SetTextColor(fw::RGB(255, 255, 255));
    dc->TextOut(4, 4, QStringLiteral("U1 [V]"));
  }
  void OnRefresh() { ++refreshed; }
  int refreshed = 0;

 private:
  fw::COLORREF colour_;
};

// A child frame split into two rows, as the numeric-list frame is.
class SplitFrame : public fw::MDIChildWnd {
 public:
  bool OnCreateClient(fw::CreateContext* ctx) override {
    if (!splitter_.CreateStatic(this, 2, 1)) return false;
    if (!splitter_.CreateView(0, 0, new TraceView(fw::RGB(255, 220, 0)), fw::SIZE{0, 80}, ctx)) return false;
    if (!splitter_.CreateView(1, 0, new TraceView(fw::RGB(0, 220, 255)), fw::SIZE{0, 80}, ctx)) return false;
    SetActiveView(static_cast<fw::View*>(splitter_.GetPane(0, 0)));
    return true;
  }
  fw::SplitterWnd splitter_;
};

// The scaling panel's template as a form view.
class ScalingForm : public fw::FormView {
 public:
  ScalingForm() : fw::FormView(Template402()) {}
  void DoDataExchange(fw::DataExchange* pDX) override { fw::DDX_Text(pDX, 1061, vt); }
  QString vt = QStringLiteral("1.0000");
};

struct MainFrame {
  MainFrame() {
    frame.SetAutoDelete(false);
    EXPECT_TRUE(frame.CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 900, 560}));
    fw::SetMainWnd(&frame);
    frame.ShowWindow(fw::SW_SHOW);
  }
  ~MainFrame() {
    fw::SetMainWnd(nullptr);
    frame.DestroyWindow();
  }
  fw::MDIFrameWnd frame;
};

}  // namespace

TEST(UiFrames, DocumentTemplatesOpenViewsInMdiChildFrames) {
  MainFrame main;
  fw::DocTemplate formTemplate(
      10040, nullptr, [] { return new fw::MDIChildWnd; }, [] { return new ScalingForm; });
  fw::DocTemplate traceTemplate(
      10044, nullptr, [] { return new SplitFrame; }, nullptr);
  formTemplate.SetTitle(QStringLiteral("Scaling"));
  traceTemplate.SetTitle(QStringLiteral("Trend"));

  fw::Document* form = formTemplate.OpenDocumentFile(QString());
  fw::Document* trace = traceTemplate.OpenDocumentFile(QString());
  ASSERT_NE(form, nullptr);
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(formTemplate.GetDocuments().size(), 1u);
  ASSERT_EQ(trace->GetViews().size(), 2u);
  EXPECT_EQ(form->GetViews().size(), 1u);
  EXPECT_EQ(trace->GetView(2), nullptr);
  EXPECT_EQ(main.frame.GetChildFrames().size(), 2u);

  // The form view is built from its template and loaded by OnInitialUpdate.
  auto* formView = dynamic_cast<ScalingForm*>(form->GetView(0));
  ASSERT_NE(formView, nullptr);
  EXPECT_EQ(formView->GetDlgItemText(1061), QStringLiteral("1.0000"));

  // The frame of a view: its parent, or the splitter's parent.
  fw::Wnd* traceFrame = fw::GetViewFrame(trace->GetView(1));
  EXPECT_NE(dynamic_cast<SplitFrame*>(traceFrame), nullptr);
  EXPECT_EQ(trace->GetView(0)->GetParentFrame(), traceFrame);
  EXPECT_EQ(fw::GetViewFrame(formView), formView->GetParentFrame());
  EXPECT_EQ(main.frame.MDIGetActive(), traceFrame);

  // Tool bar commands go to the active frame's active view.
  fw::ToolBar bar;
  ASSERT_TRUE(bar.CreateToolBar(&main.frame, 59392, QStringLiteral("Measure")));
  bar.AddButton(kCmdRefresh, 260, QStringLiteral("Refresh"));
  bar.PressButton(kCmdRefresh);
  EXPECT_EQ(static_cast<TraceView*>(trace->GetView(0))->refreshed, 1);

  // A docking pane with a panel in it.
  fw::DockPane pane;
  ASSERT_TRUE(pane.CreatePane(&main.frame, QStringLiteral("Assistant"), 59500, fw::DockPane::Left));
  static const fw::DlgTemplate assistant{
      930,
      fw::WS_CHILD,
      80,
      120,
      nullptr,
      {
          {1, fw::CtlKind::GroupBox, 0, "Mode", 4, 4, 72, 60},
          {2, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Connect", 10, 16, 60, 10},
          {3, fw::CtlKind::RadioButton, 0, "Setting", 10, 30, 60, 10},
          {4, fw::CtlKind::RadioButton, 0, "Measure", 10, 44, 60, 10},
      },
  };
  fw::Dialog panel(assistant, &pane);
  ASSERT_TRUE(panel.Create());
  pane.SetContent(&panel);
  panel.CheckRadioButton(2, 4, 4);

  main.frame.MDITile();
  deliverPosted();
  const QImage shot = main.frame.GetWidget()->grab().toImage();
  EXPECT_TRUE(shot.save(screenshotDir() + QStringLiteral("/main-window-mdi.png")));

  // Closing a child frame ends its views and its document.
  traceFrame->SendMessage(fw::WM_CLOSE);
  EXPECT_TRUE(traceTemplate.GetDocuments().empty());
  EXPECT_EQ(main.frame.GetChildFrames().size(), 1u);
  formTemplate.CloseAllDocuments();
  EXPECT_TRUE(formTemplate.GetDocuments().empty());
  deliverPosted();
}

TEST(UiFrames, OpeningAViewWithoutAMainFrameFailsCleanly) {
  fw::SetMainWnd(nullptr);
  fw::DocTemplate tpl(1, nullptr, nullptr, [] { return new fw::View; });
  EXPECT_EQ(tpl.OpenDocumentFile(QString()), nullptr);
  EXPECT_TRUE(tpl.GetDocuments().empty());
}

}  // namespace frames_test_names
