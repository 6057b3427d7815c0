/*
 * Builds frames, views and bars on Qt widgets and ties their lifetimes to documents.
 * DocTemplate::OpenDocumentFile makes a document, then a child frame whose OnCreateClient makes
 * the view that joins the document, and only then runs OnNewDocument and the first updates.
 * Teardown goes the other way: a destroyed view leaves its document, and the document is deleted
 * when its last view has left. Because frames and views delete themselves, links such as the
 * active view or a pane are kept as HWNDs and looked up at each use. Commands pass from the main
 * frame to the active child and its view until one handles them.
 */
#include "framework/ui/Frames.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/IpcLog.h"
#include "framework/ui/DC.h"
#include "framework/ui/Images.h"

namespace fw {
namespace {

// A frame's client area: every window in it fills it (the view, or the
// splitter that holds the views).
class PaneContainer : public QWidget {
 public:
  explicit PaneContainer(QWidget* parent) : QWidget(parent) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    fill();
  }
  void childEvent(QChildEvent* e) override {
    QWidget::childEvent(e);
    // Waits for ChildPolished because ChildAdded can arrive while the child is still being
    // constructed. Without this, a view added after the last resize would keep its creation size.
    if (e->type() == QEvent::ChildPolished) fill();
  }

 private:
  void fill() {
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Dialogs and other top-level windows can be children too; they keep their own geometry.
    for (QWidget* c : children)
      if (!c->isWindow()) c->setGeometry(rect());
  }
};

// Gives a starting size only, measured on the whole window widget; PaneContainer or the splitter
// sets the final one. Without a window or widget the rectangle is empty.
RECT clientRectOf(Wnd* wnd) {
  RECT r{0, 0, 0, 0};
  if (wnd) {
    if (QWidget* c = wnd->GetWidget()) r = RECT{0, 0, c->width(), c->height()};
  }
  return r;
}

}  // namespace

// ---- View ---------------------------------------------------------------------------

View::View() = default;

View::~View() {
  // Matters for a view deleted without OnDestroy having run; after OnDestroy, RemoveView has
  // already set document_ to null. Either call can delete the document if this was its last view.
  if (document_) document_->RemoveView(this);
}

bool View::CreateView(Wnd* parent, UINT id, Document* document) {
  if (!Create(WS_CHILD | WS_VISIBLE, clientRectOf(parent), parent, id)) return false;
  // The view joins the document only once its window exists, so a caller can delete a view that
  // failed here without the document noticing.
  if (document) document->AddView(this);
  return true;
}

FrameWnd* View::GetParentFrame() const {
  for (Wnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<FrameWnd*>(w)) return frame;
  return nullptr;
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void View::OnUpdate(View*, LPARAM, void*) { Invalidate(); }
void View::OnDraw(DC*) {}
void View::OnActivateView(bool, View*, View*) {}

void View::OnPaint() {
  PaintDC dc(this);
  OnDraw(&dc);
}

void View::OnDestroy() {
  if (document_) document_->RemoveView(this);
}

void View::PostNcDestroy() { delete this; }

// ---- FormView -----------------------------------------------------------------------

FormView::FormView(int templateId) { SetTemplateId(templateId); }

// Keeps the address of the template, not a copy, so the template must live at least until
// CreateView has run.
FormView::FormView(const DlgTemplate& tpl) : formTemplate_(&tpl) { SetTemplateId(tpl.id); }

bool FormView::CreateView(Wnd* parent, UINT id, Document* document) {
  // A template given to the constructor wins over a lookup by id.
  const DlgTemplate* tpl = formTemplate_ ? formTemplate_ : FindDialogTemplate(GetTemplateId());
  if (!tpl) {
    IpcLog(GetClassName(), QStringLiteral("CreateView"), QStringLiteral("no template"),
           QString::number(GetTemplateId()), IpcLogError);
    return false;
  }
  if (!CreateFromTemplate(*tpl, parent, Placement::Child)) return false;
  // The id and the size come from the place the form is put in, not from the template, so both are
  // set after the controls are built.
  SetDlgCtrlID(static_cast<int>(id));
  MoveWindow(clientRectOf(parent));
  if (document) document->AddView(this);
  return true;
}

void FormView::OnInitialUpdate() { UpdateData(false); }

// ---- Document -----------------------------------------------------------------------

Document::Document() = default;

Document::~Document() {
  // Views can outlive the document; with a null pointer their destructors don't call back into it.
  for (View* v : views_) v->document_ = nullptr;
}

bool Document::OnNewDocument() { return true; }

void Document::OnCloseDocument() {
  // Keeps RemoveView from deleting the document when the last view leaves during the loop below;
  // this method still needs its members and does the deletion itself at the end.
  closing_ = true;
  // Close every frame of the document; the views leave as their windows go.
  std::vector<HWND> frames;
  for (View* v : views_)
    if (Wnd* f = GetViewFrame(v)) frames.push_back(f->GetSafeHwnd());
  // Two views in one splitter give the same frame twice, and a frame deletes itself when
  // destroyed. Looking up each handle again lets the second entry be skipped.
  for (HWND h : frames)
    if (Wnd* f = Wnd::FromHandle(h)) f->DestroyWindow();
  // Views that were not taken down with a frame are detached before the document goes.
  for (View* v : views_) v->document_ = nullptr;
  views_.clear();
  // Both branches delete this document, so nothing may touch a member after them.
  if (template_)
    template_->removeDocument(this);
  else
    delete this;
}

void Document::UpdateAllViews(View* sender, LPARAM hint, void* hintObject) {
  // Loops over a copy because OnUpdate may add or remove views, which would invalidate iterators
  // into views_. A view added meanwhile gets its first call at the next update.
  const std::vector<View*> views = views_;
  for (View* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void Document::AddView(View* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  // A view belongs to one document at a time. Taking it from another one can delete that document
  // if it was the last view there.
  if (view->document_ && view->document_ != this) view->document_->RemoveView(view);
  view->document_ = this;
  views_.push_back(view);
}

// Can delete this document, so a caller must not use it afterwards unless it knows that other
// views remain or that closing has begun. A view that isn't in the list changes nothing.
void Document::RemoveView(View* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->document_ = nullptr;
  // The document goes with its last view.
  if (views_.empty() && !closing_) {
    // Set before the deletion so that a further RemoveView on the way out can't start a second
    // one.
    closing_ = true;
    if (template_)
      template_->removeDocument(this);
    else
      delete this;
  }
}

View* Document::GetView(int n) const {
  return n >= 0 && n < static_cast<int>(views_.size()) ? views_[static_cast<size_t>(n)] : nullptr;
}

// ---- FrameWnd -----------------------------------------------------------------------

FrameWnd::FrameWnd() = default;
FrameWnd::~FrameWnd() = default;

QWidget* FrameWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* main = new WndWidget<QMainWindow>(this, parent);
  client_ = new PaneContainer(main);
  main->setCentralWidget(client_);
  return main;
}

QWidget* FrameWnd::ContainerWidget() const { return client_; }

bool FrameWnd::CreateFrame(const QString& title, const RECT& rect, Wnd* parent, CreateContext* ctx) {
  if (!Create(WS_OVERLAPPEDWINDOW, rect, parent, 0, title)) return false;
  // Without a context the frame stays empty and succeeds. If the client area fails, DestroyWindow
  // also ends the frame object while auto-delete is on, so the caller must not use the frame after
  // that failure.
  if (ctx && !OnCreateClient(ctx)) {
    DestroyWindow();
    return false;
  }
  return true;
}

bool FrameWnd::OnCreateClient(CreateContext* ctx) {
  // A missing factory counts as success and leaves the frame without a view; a factory that
  // returns null is a failure.
  if (!ctx || !ctx->viewFactory) return true;
  View* view = ctx->viewFactory();
  if (!view) return false;
  if (!view->CreateView(this, AFX_IDW_PANE_FIRST, ctx->document)) {
    delete view;
    return false;
  }
  SetActiveView(view);
  return true;
}

View* FrameWnd::GetActiveView() const {
  // A handle whose view has gone no longer resolves, and the search below then falls back to the
  // first view found among the frame's widgets. The fallback is not stored.
  if (auto* v = dynamic_cast<View*>(Wnd::FromHandle(activeView_))) return v;
  if (!GetWidget()) return nullptr;
  const auto children = GetWidget()->findChildren<QWidget*>();
  for (QWidget* c : children)
    if (auto* v = dynamic_cast<View*>(Wnd::FromWidget(c))) return v;
  return nullptr;
}

void FrameWnd::SetActiveView(View* view) {
  // Read before activeView_ changes. For a frame's first view the search in GetActiveView can
  // already find the new view itself, so old may equal view; the deactivation call is then
  // skipped.
  View* old = GetActiveView();
  activeView_ = view ? view->GetSafeHwnd() : 0;
  if (old && old != view) old->OnActivateView(false, view, old);
  if (view) view->OnActivateView(true, view, old);
}

Document* FrameWnd::GetActiveDocument() const {
  View* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void FrameWnd::SetTitle(const QString& title) { SetWindowText(title); }

void FrameWnd::SetMessageText(const QString& text) {
  // Has an effect only when the frame's widget is a QMainWindow; an MDI child, being a
  // QMdiSubWindow, ignores the text.
  if (auto* main = qobject_cast<QMainWindow*>(GetWidget())) main->statusBar()->showMessage(text);
}

bool FrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (View* v = GetActiveView(); v && v->OnCommand(wParam, lParam)) return true;
  return Wnd::OnCommand(wParam, lParam);
}

void FrameWnd::PostNcDestroy() {
  if (autoDelete_) delete this;
}

// ---- MDIFrameWnd ----------------------------------------------------------------------

QWidget* MDIFrameWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* main = new WndWidget<QMainWindow>(this, parent);
  mdi_ = new QMdiArea(main);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setBackground(QColor(171, 171, 171));
  main->setCentralWidget(mdi_);
  return main;
}

QWidget* MDIFrameWnd::ContainerWidget() const { return mdi_; }

// The context is ignored, since views live in the child frames and the main frame's client area is
// the MDI area.
bool MDIFrameWnd::CreateFrame(const QString& title, const RECT& rect, Wnd* parent, CreateContext*) {
  return Create(WS_OVERLAPPEDWINDOW, rect, parent, 0, title);
}

MDIChildWnd* MDIFrameWnd::MDIGetActive() const {
  if (!mdi_) return nullptr;
  // currentSubWindow still answers while another application is in front, where activeSubWindow
  // would give null.
  return dynamic_cast<MDIChildWnd*>(Wnd::FromWidget(mdi_->currentSubWindow()));
}

void MDIFrameWnd::MDIActivate(MDIChildWnd* child) {
  if (!mdi_ || !child) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget())) mdi_->setActiveSubWindow(sub);
}

void MDIFrameWnd::MDICascade() {
  if (mdi_) mdi_->cascadeSubWindows();
}

void MDIFrameWnd::MDITile() {
  if (mdi_) mdi_->tileSubWindows();
}

std::vector<MDIChildWnd*> MDIFrameWnd::GetChildFrames() const {
  std::vector<MDIChildWnd*> out;
  if (!mdi_) return out;
  for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (auto* child = dynamic_cast<MDIChildWnd*>(Wnd::FromWidget(sub))) out.push_back(child);
  return out;
}

FrameWnd* MDIFrameWnd::GetActiveFrame() {
  MDIChildWnd* child = MDIGetActive();
  return child ? static_cast<FrameWnd*>(child) : this;
}

bool MDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (MDIChildWnd* child = MDIGetActive(); child && child->OnCommand(wParam, lParam)) return true;
  // Goes straight to Wnd, past FrameWnd::OnCommand: the view search there covers the whole main
  // window and could hand the command to a view in a child that isn't active.
  return Wnd::OnCommand(wParam, lParam);
}

// ---- MDIChildWnd ----------------------------------------------------------------------

QWidget* MDIChildWnd::CreateWidget(QWidget* parent, DWORD) {
  // Made without a parent because addSubWindow below reparents it into the MDI area.
  auto* sub = new WndWidget<QMdiSubWindow>(this, nullptr);
  client_ = new PaneContainer(sub);
  sub->setWidget(client_);
  // Closing must not make Qt delete the widget by itself; its end is left to the frame object that
  // goes with it.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  // No toolkit logo in the frame's corner: the program sets its own icon.
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  sub->setWindowIcon(QIcon(blank));
  if (auto* area = qobject_cast<QMdiArea*>(parent)) area->addSubWindow(sub);
  return sub;
}

bool MDIChildWnd::CreateChild(MDIFrameWnd* frame, const QString& title, CreateContext* ctx) {
  if (!frame || !frame->GetMdiArea()) return false;
  const QSize area = frame->GetMdiArea()->size();
  // Two thirds of the area, but at least 200 by 150: an area of 900 x 600 gives 600 x 400, one of
  // 240 x 180 gives 200 x 150 instead of 160 x 120.
  const RECT rect{0, 0, qMax(200, area.width() * 2 / 3), qMax(150, area.height() * 2 / 3)};
  if (!Create(WS_CHILD, rect, frame, 0, title)) return false;
  if (ctx && !OnCreateClient(ctx)) {
    DestroyWindow();
    return false;
  }
  return true;
}

MDIFrameWnd* MDIChildWnd::GetMDIFrame() const {
  for (Wnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<MDIFrameWnd*>(w)) return frame;
  return nullptr;
}

void MDIChildWnd::MDIActivate() {
  if (MDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void MDIChildWnd::MDIMaximize() {
  if (QWidget* w = GetWidget()) w->showMaximized();
}

void MDIChildWnd::MDIRestore() {
  if (QWidget* w = GetWidget()) w->showNormal();
}

// ---- SplitterWnd ----------------------------------------------------------------------

QWidget* SplitterWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* splitter = new WndWidget<QSplitter>(this, parent);
  splitter->setChildrenCollapsible(false);
  // Reads rows_, so CreateStatic has to store the counts before it calls Create. A single pane
  // counts as a row of columns.
  splitter->setOrientation(rows_ > 1 ? Qt::Vertical : Qt::Horizontal);
  return splitter;
}

bool SplitterWnd::CreateStatic(Wnd* parent, int rows, int cols, UINT id) {
  if (rows < 1 || cols < 1 || (rows > 1 && cols > 1)) {
    IpcLog(GetClassName(), QStringLiteral("CreateStatic"), QStringLiteral("one row or one column per splitter"),
           QString::asprintf("%d x %d", rows, cols), IpcLogError);
    return false;
  }
  rows_ = rows;
  cols_ = cols;
  // One of the two counts is 1, so the product is the number of panes and index() can use the
  // other coordinate alone.
  const int n = rows * cols;
  panes_.assign(static_cast<size_t>(n), 0);
  ideal_.assign(static_cast<size_t>(n), 0);
  min_.assign(static_cast<size_t>(n), 0);
  return Create(WS_CHILD | WS_VISIBLE, clientRectOf(parent), parent, id);
}

bool SplitterWnd::CreateView(int row, int col, View* view, SIZE initial, CreateContext* ctx) {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  // A refusal here leaves the view with the caller, while a failed creation below deletes it.
  if (!splitter || !view || row < 0 || row >= rows_ || col < 0 || col >= cols_) return false;
  // Row and column are packed into the id: column 1 of a single row gets 0xE901, row 2 of a single
  // column 0xE920.
  const UINT id = AFX_IDW_PANE_FIRST + static_cast<UINT>(row * 16 + col);
  if (!view->CreateView(this, id, ctx ? ctx->document : nullptr)) {
    delete view;
    return false;
  }
  const int i = index(row, col);
  // Create the panes in ascending order. An index past the end appends, so making pane 2, then 1,
  // then 0 would leave them as 0, 2, 1, while RecalcLayout matches sizes to panes by position.
  splitter->insertWidget(i, view->GetWidget());
  panes_[static_cast<size_t>(i)] = view->GetSafeHwnd();
  ideal_[static_cast<size_t>(i)] = rows_ > 1 ? initial.cy : initial.cx;
  RecalcLayout();
  return true;
}

Wnd* SplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
  return Wnd::FromHandle(panes_[static_cast<size_t>(index(row, col))]);
}

// Only stores the numbers; they take effect at the next RecalcLayout. Ignored in a splitter with
// one row, as SetColumnInfo is in one with several.
void SplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (rows_ <= 1 || row < 0 || row >= rows_) return;
  ideal_[static_cast<size_t>(row)] = ideal;
  min_[static_cast<size_t>(row)] = minimum;
}

void SplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  if (rows_ > 1 || col < 0 || col >= cols_) return;
  ideal_[static_cast<size_t>(col)] = ideal;
  min_[static_cast<size_t>(col)] = minimum;
}

void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || rows_ <= 1 || row < 0 || row >= rows_) return;
  // The current size is read from the live splitter, so it includes what the user has dragged; the
  // minimum is the stored one.
  const QList<int> sizes = splitter->sizes();
  current = row < sizes.size() ? sizes[row] : 0;
  minimum = min_[static_cast<size_t>(row)];
}

void SplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
  current = minimum = 0;
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || rows_ > 1 || col < 0 || col >= cols_) return;
  const QList<int> sizes = splitter->sizes();
  current = col < sizes.size() ? sizes[col] : 0;
  minimum = min_[static_cast<size_t>(col)];
}

void SplitterWnd::RecalcLayout() {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  // An empty splitter must stop here because sizes.last() below needs an element.
  if (!splitter || splitter->count() == 0) return;
  const bool vertical = rows_ > 1;
  QList<int> sizes;
  int used = 0;
  for (int i = 0; i < splitter->count(); ++i) {
    const size_t k = static_cast<size_t>(i);
    const int size = k < ideal_.size() ? qMax(ideal_[k], min_[k]) : 0;
    if (QWidget* w = splitter->widget(i); w && k < min_.size()) {
      if (vertical)
        w->setMinimumHeight(min_[k]);
      else
        w->setMinimumWidth(min_[k]);
    }
    sizes << size;
    used += size;
  }
  // The last pane takes what the others leave.
  const int total = vertical ? splitter->height() : splitter->width();
  const int handles = splitter->handleWidth() * (splitter->count() - 1);
  used -= sizes.last();
  // The last pane's own ideal size is dropped. With a width of 800, one handle of 4 and ideals of
  // 200 and 300, used falls from 500 to 200 and the last pane gets 596. Before the splitter has a
  // size it gets 100, and it gets 1 when the others leave nothing.
  sizes.last() = qMax(1, (total > 0 ? total - handles : used + 100) - used);
  splitter->setSizes(sizes);
}

LRESULT SplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // GetViewFrame asks this to learn that it must go one window further up.
  if (message == WM_QUERY_SPLITTER_FRAME) return 1;
  return Wnd::WindowProc(message, wParam, lParam);
}

// ---- DockPane ---------------------------------------------------------------------------

QWidget* DockPane::CreateWidget(QWidget* parent, DWORD) {
  auto* dock = new WndWidget<QDockWidget>(this, parent);
  body_ = new PaneContainer(dock);
  dock->setWidget(body_);
  // No close feature is set, so the user can move or float the pane but has no button to close it.
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  return dock;
}

bool DockPane::CreatePane(FrameWnd* frame, const QString& title, UINT id, Area area) {
  auto* main = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
  // Needs a frame built on a QMainWindow, and refuses a second call once the pane has a widget.
  if (!main || GetWidget()) return false;
  // Makes and attaches the widget directly instead of through Create, since addDockWidget decides
  // where it goes.
  QWidget* dock = CreateWidget(main, WS_CHILD | WS_VISIBLE);
  AttachWidget(dock, WS_CHILD | WS_VISIBLE, static_cast<int>(id));
  dock->setWindowTitle(title);
  // Qt's saveState and restoreState tell docks apart by object name, so ids should differ within
  // one frame.
  dock->setObjectName(QStringLiteral("pane%1").arg(id));
  Qt::DockWidgetArea where = Qt::LeftDockWidgetArea;
  if (area == Right) where = Qt::RightDockWidgetArea;
  if (area == Top) where = Qt::TopDockWidgetArea;
  if (area == Bottom) where = Qt::BottomDockWidgetArea;
  main->addDockWidget(where, static_cast<QDockWidget*>(dock));
  return true;
}

void DockPane::SetContent(Wnd* content) {
  content_ = content ? content->GetSafeHwnd() : 0;
  // The pane is at least as large as what it shows.
  if (content && content->GetWidget() && body_) body_->setMinimumSize(content->GetWidget()->size());
}

Wnd* DockPane::GetContent() const { return Wnd::FromHandle(content_); }

void DockPane::SetTitle(const QString& title) { SetWindowText(title); }

// ---- FrameWnd: bars at the top ------------------------------------------------------------

void FrameWnd::DockBarTop(Wnd* bar) {
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  QWidget* w = bar ? bar->GetWidget() : nullptr;
  if (!main || !w) return;
  // The bars stack in one column above the tool bar areas and the client.
  static const char* kName = "pe_topBars";
  QWidget* column = main->menuWidget();
  if (!column || column->objectName() != QLatin1String(kName)) {
    column = new QWidget(main);
    column->setObjectName(QLatin1String(kName));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    main->setMenuWidget(column);
  }
  // Read before setParent, which hides the widget; the state is put back after the bar has joined
  // the column.
  const bool visible = !w->isHidden();
  w->setParent(column);
  static_cast<QVBoxLayout*>(column->layout())->addWidget(w);
  w->setVisible(visible);
}

// ---- ToolBar -----------------------------------------------------------------------------

QWidget* ToolBar::CreateWidget(QWidget* parent, DWORD) {
  auto* bar = new WndWidget<QToolBar>(this, parent);
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return bar;
}

bool ToolBar::CreateToolBar(FrameWnd* frame, UINT id, const QString& title) {
  auto* main = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
  if (!main || GetWidget()) return false;
  QWidget* bar = CreateWidget(main, WS_CHILD | WS_VISIBLE);
  AttachWidget(bar, WS_CHILD | WS_VISIBLE, static_cast<int>(id));
  bar->setWindowTitle(title);
  bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
  main->addToolBar(static_cast<QToolBar*>(bar));
  frame_ = frame->GetSafeHwnd();
  return true;
}

QAction* ToolBar::action(UINT commandId) const {
  auto* bar = qobject_cast<QToolBar*>(GetWidget());
  if (!bar) return nullptr;
  // Separators carry no data and would read as command 0, so they are passed over. With duplicate
  // ids the first button wins.
  for (QAction* a : bar->actions())
    if (!a->isSeparator() && a->data().toUInt() == commandId) return a;
  return nullptr;
}

void ToolBar::AddButton(UINT commandId, int iconId, const QString& text, bool checkable) {
  auto* bar = qobject_cast<QToolBar*>(GetWidget());
  if (!bar) return;
  QAction* a = iconId ? bar->addAction(LoadIcon(iconId), text) : bar->addAction(text);
  a->setData(commandId);
  a->setCheckable(checkable);
  const HWND frame = frame_;
  // Captures the frame's handle instead of a pointer, so a click after the frame has gone finds
  // nothing and is dropped. The handle is the one stored by CreateToolBar, which must therefore
  // come first.
  QObject::connect(a, &QAction::triggered, bar, [frame, commandId] {
    if (Wnd* f = Wnd::FromHandle(frame)) f->SendMessage(WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
  });
}

void ToolBar::AddSeparator() {
  if (auto* bar = qobject_cast<QToolBar*>(GetWidget())) bar->addSeparator();
}

void ToolBar::SetButtonText(UINT commandId, const QString& text) {
  if (QAction* a = action(commandId)) a->setText(text);
}

void ToolBar::CheckButton(UINT commandId, bool checked) {
  // setChecked doesn't emit triggered, so updating a button from code sends no command to the
  // frame.
  if (QAction* a = action(commandId)) a->setChecked(checked);
}

void ToolBar::EnableButton(UINT commandId, bool enabled) {
  if (QAction* a = action(commandId)) a->setEnabled(enabled);
}

bool ToolBar::IsButtonChecked(UINT commandId) const {
  QAction* a = action(commandId);
  return a && a->isChecked();
}

void ToolBar::PressButton(UINT commandId) {
  // trigger runs the same path as a click: a checkable button flips first, then WM_COMMAND goes
  // out.
  if (QAction* a = action(commandId); a && a->isEnabled()) a->trigger();
}

int ToolBar::GetButtonCount() const {
  auto* bar = qobject_cast<QToolBar*>(GetWidget());
  // Separators are actions too and are included.
  return bar ? static_cast<int>(bar->actions().size()) : 0;
}

// ---- DocTemplate -------------------------------------------------------------------------

DocTemplate::DocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : resourceId_(resourceId), document_(std::move(document)), frame_(std::move(frame)), view_(std::move(view)) {}

DocTemplate::~DocTemplate() {
  CloseAllDocuments();
  // Takes documents that are still listed after closing, such as those whose OnCloseDocument
  // override kept them. With template_ null they can't call removeDocument and change the list
  // under this loop.
  for (Document* d : documents_) {
    d->template_ = nullptr;
    delete d;
  }
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  auto* main = dynamic_cast<MDIFrameWnd*>(GetMainWnd());
  if (!main) {
    IpcLog(QStringLiteral("DocTemplate"), QStringLiteral("OpenDocumentFile"), QStringLiteral("no main frame"),
           QString::number(resourceId_), IpcLogError);
    return nullptr;
  }
  // Without a factory a plain Document is used, and likewise a plain MDIChildWnd below. The path
  // is only stored on the document; OnNewDocument runs whatever it holds.
  Document* doc = document_ ? document_() : new Document;
  doc->template_ = this;
  doc->SetPathName(path);
  doc->SetTitle(title_.isEmpty() ? QStringLiteral("Untitled") : title_);
  documents_.push_back(doc);

  FrameWnd* made = frame_ ? frame_() : new MDIChildWnd;
  auto* child = dynamic_cast<MDIChildWnd*>(made);
  CreateContext ctx{doc, this, view_};
  if (!child || !child->CreateChild(main, doc->GetTitle(), &ctx)) {
    if (made && !made->GetWidget()) delete made;
    // If a view had already joined and then went with the frame, the document is deleted by now.
    // The search compares pointers without reading through doc, so it can tell.
    if (std::find(documents_.begin(), documents_.end(), doc) != documents_.end()) removeDocument(doc);
    return nullptr;
  }
  // Taken now because OnNewDocument may close the frame, after which child would dangle.
  const HWND frameHwnd = child->GetSafeHwnd();
  if (!doc->OnNewDocument()) {
    // Destroying the frame takes its views along, and the last of them removes the document, so
    // doc isn't deleted here.
    if (Wnd* f = Wnd::FromHandle(frameHwnd)) f->DestroyWindow();
    return nullptr;
  }
  const std::vector<View*> views = doc->GetViews();
  // Runs after OnNewDocument so that the first drawing sees the document's initial data; the loop
  // uses a copy in case a view changes the list.
  for (View* v : views) v->OnInitialUpdate();
  if (makeVisible) {
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
  }
  return doc;
}

void DocTemplate::CloseAllDocuments() {
  const std::vector<Document*> docs = documents_;
  // Closing one document may take others with it, so each pointer from the copy is checked against
  // the live list before use.
  for (Document* d : docs)
    if (std::find(documents_.begin(), documents_.end(), d) != documents_.end()) d->OnCloseDocument();
}

void DocTemplate::removeDocument(Document* doc) {
  auto it = std::find(documents_.begin(), documents_.end(), doc);
  if (it == documents_.end()) return;
  // Unlisted before the deletion, so code running in the destructor no longer finds it in the
  // template. A document not in the list is left alone.
  documents_.erase(it);
  doc->template_ = nullptr;
  delete doc;
}

// ---- The frame of a view -------------------------------------------------------------------

Wnd* GetViewFrame(View* view) {
  if (!view) return nullptr;
  Wnd* parent = view->GetParent();
  // Climbs at most two levels, unlike View::GetParentFrame, which goes on up until it meets a
  // FrameWnd.
  if (parent && parent->SendMessage(WM_QUERY_SPLITTER_FRAME, 0, 0) == 1) return parent->GetParent();
  return parent;
}

}  // namespace fw
