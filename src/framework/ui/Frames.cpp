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
    if (e->type() == QEvent::ChildPolished) fill();
  }

 private:
  void fill() {
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children)
      if (!c->isWindow()) c->setGeometry(rect());
  }
};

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
  if (m_document) m_document->RemoveView(this);
}

bool View::CreateView(Wnd* parent, UINT id, Document* document) {
  if (!Create(WS_CHILD | WS_VISIBLE, clientRectOf(parent), parent, id)) return false;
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
  if (m_document) m_document->RemoveView(this);
}

void View::PostNcDestroy() { delete this; }

// ---- FormView -----------------------------------------------------------------------

FormView::FormView(int templateId) { SetTemplateId(templateId); }

FormView::FormView(const DlgTemplate& tpl) : m_formTemplate(&tpl) { SetTemplateId(tpl.id); }

bool FormView::CreateView(Wnd* parent, UINT id, Document* document) {
  const DlgTemplate* tpl = m_formTemplate ? m_formTemplate : FindDialogTemplate(GetTemplateId());
  if (!tpl) {
    IpcLog(GetClassName(), QStringLiteral("CreateView"), QStringLiteral("no template"),
           QString::number(GetTemplateId()), IpcLogError);
    return false;
  }
  if (!CreateFromTemplate(*tpl, parent, Placement::Child)) return false;
  SetDlgCtrlID(static_cast<int>(id));
  MoveWindow(clientRectOf(parent));
  if (document) document->AddView(this);
  return true;
}

void FormView::OnInitialUpdate() { UpdateData(false); }

// ---- Document -----------------------------------------------------------------------

Document::Document() = default;

Document::~Document() {
  for (View* v : m_views) v->m_document = nullptr;
}

bool Document::OnNewDocument() { return true; }

void Document::OnCloseDocument() {
  m_closing = true;
  // Close every frame of the document; the views leave as their windows go.
  std::vector<HWND> frames;
  for (View* v : m_views)
    if (Wnd* f = GetViewFrame(v)) frames.push_back(f->GetSafeHwnd());
  for (HWND h : frames)
    if (Wnd* f = Wnd::FromHandle(h)) f->DestroyWindow();
  for (View* v : m_views) v->m_document = nullptr;
  m_views.clear();
  if (m_template)
    m_template->removeDocument(this);
  else
    delete this;
}

void Document::UpdateAllViews(View* sender, LPARAM hint, void* hintObject) {
  const std::vector<View*> views = m_views;
  for (View* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void Document::AddView(View* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  if (view->m_document && view->m_document != this) view->m_document->RemoveView(view);
  view->m_document = this;
  m_views.push_back(view);
}

void Document::RemoveView(View* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_document = nullptr;
  // The document goes with its last view.
  if (m_views.empty() && !m_closing) {
    m_closing = true;
    if (m_template)
      m_template->removeDocument(this);
    else
      delete this;
  }
}

View* Document::GetView(int n) const {
  return n >= 0 && n < static_cast<int>(m_views.size()) ? m_views[static_cast<size_t>(n)] : nullptr;
}

// ---- FrameWnd -----------------------------------------------------------------------

FrameWnd::FrameWnd() = default;
FrameWnd::~FrameWnd() = default;

QWidget* FrameWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* main = new WndWidget<QMainWindow>(this, parent);
  m_client = new PaneContainer(main);
  main->setCentralWidget(m_client);
  return main;
}

QWidget* FrameWnd::ContainerWidget() const { return m_client; }

bool FrameWnd::CreateFrame(const QString& title, const RECT& rect, Wnd* parent, CreateContext* ctx) {
  if (!Create(WS_OVERLAPPEDWINDOW, rect, parent, 0, title)) return false;
  if (ctx && !OnCreateClient(ctx)) {
    DestroyWindow();
    return false;
  }
  return true;
}

bool FrameWnd::OnCreateClient(CreateContext* ctx) {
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
  if (auto* v = dynamic_cast<View*>(Wnd::FromHandle(m_activeView))) return v;
  if (!GetWidget()) return nullptr;
  const auto children = GetWidget()->findChildren<QWidget*>();
  for (QWidget* c : children)
    if (auto* v = dynamic_cast<View*>(Wnd::FromWidget(c))) return v;
  return nullptr;
}

void FrameWnd::SetActiveView(View* view) {
  View* old = GetActiveView();
  m_activeView = view ? view->GetSafeHwnd() : 0;
  if (old && old != view) old->OnActivateView(false, view, old);
  if (view) view->OnActivateView(true, view, old);
}

Document* FrameWnd::GetActiveDocument() const {
  View* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void FrameWnd::SetTitle(const QString& title) { SetWindowText(title); }

void FrameWnd::SetMessageText(const QString& text) {
  if (auto* main = qobject_cast<QMainWindow*>(GetWidget())) main->statusBar()->showMessage(text);
}

bool FrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (View* v = GetActiveView(); v && v->OnCommand(wParam, lParam)) return true;
  return Wnd::OnCommand(wParam, lParam);
}

void FrameWnd::PostNcDestroy() {
  if (m_autoDelete) delete this;
}

// ---- MDIFrameWnd ----------------------------------------------------------------------

QWidget* MDIFrameWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* main = new WndWidget<QMainWindow>(this, parent);
  m_mdi = new QMdiArea(main);
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setBackground(QColor(171, 171, 171));
  main->setCentralWidget(m_mdi);
  return main;
}

QWidget* MDIFrameWnd::ContainerWidget() const { return m_mdi; }

bool MDIFrameWnd::CreateFrame(const QString& title, const RECT& rect, Wnd* parent, CreateContext*) {
  return Create(WS_OVERLAPPEDWINDOW, rect, parent, 0, title);
}

MDIChildWnd* MDIFrameWnd::MDIGetActive() const {
  if (!m_mdi) return nullptr;
  return dynamic_cast<MDIChildWnd*>(Wnd::FromWidget(m_mdi->currentSubWindow()));
}

void MDIFrameWnd::MDIActivate(MDIChildWnd* child) {
  if (!m_mdi || !child) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget())) m_mdi->setActiveSubWindow(sub);
}

void MDIFrameWnd::MDICascade() {
  if (m_mdi) m_mdi->cascadeSubWindows();
}

void MDIFrameWnd::MDITile() {
  if (m_mdi) m_mdi->tileSubWindows();
}

std::vector<MDIChildWnd*> MDIFrameWnd::GetChildFrames() const {
  std::vector<MDIChildWnd*> out;
  if (!m_mdi) return out;
  for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
    if (auto* child = dynamic_cast<MDIChildWnd*>(Wnd::FromWidget(sub))) out.push_back(child);
  return out;
}

FrameWnd* MDIFrameWnd::GetActiveFrame() {
  MDIChildWnd* child = MDIGetActive();
  return child ? static_cast<FrameWnd*>(child) : this;
}

bool MDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (MDIChildWnd* child = MDIGetActive(); child && child->OnCommand(wParam, lParam)) return true;
  return Wnd::OnCommand(wParam, lParam);
}

// ---- MDIChildWnd ----------------------------------------------------------------------

QWidget* MDIChildWnd::CreateWidget(QWidget* parent, DWORD) {
  auto* sub = new WndWidget<QMdiSubWindow>(this, nullptr);
  m_client = new PaneContainer(sub);
  sub->setWidget(m_client);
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
  splitter->setOrientation(m_rows > 1 ? Qt::Vertical : Qt::Horizontal);
  return splitter;
}

bool SplitterWnd::CreateStatic(Wnd* parent, int rows, int cols, UINT id) {
  if (rows < 1 || cols < 1 || (rows > 1 && cols > 1)) {
    IpcLog(GetClassName(), QStringLiteral("CreateStatic"), QStringLiteral("one row or one column per splitter"),
           QString::asprintf("%d x %d", rows, cols), IpcLogError);
    return false;
  }
  m_rows = rows;
  m_cols = cols;
  const int n = rows * cols;
  m_panes.assign(static_cast<size_t>(n), 0);
  m_ideal.assign(static_cast<size_t>(n), 0);
  m_min.assign(static_cast<size_t>(n), 0);
  return Create(WS_CHILD | WS_VISIBLE, clientRectOf(parent), parent, id);
}

bool SplitterWnd::CreateView(int row, int col, View* view, SIZE initial, CreateContext* ctx) {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || !view || row < 0 || row >= m_rows || col < 0 || col >= m_cols) return false;
  const UINT id = AFX_IDW_PANE_FIRST + static_cast<UINT>(row * 16 + col);
  if (!view->CreateView(this, id, ctx ? ctx->document : nullptr)) {
    delete view;
    return false;
  }
  const int i = index(row, col);
  splitter->insertWidget(i, view->GetWidget());
  m_panes[static_cast<size_t>(i)] = view->GetSafeHwnd();
  m_ideal[static_cast<size_t>(i)] = m_rows > 1 ? initial.cy : initial.cx;
  RecalcLayout();
  return true;
}

Wnd* SplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) return nullptr;
  return Wnd::FromHandle(m_panes[static_cast<size_t>(index(row, col))]);
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (m_rows <= 1 || row < 0 || row >= m_rows) return;
  m_ideal[static_cast<size_t>(row)] = ideal;
  m_min[static_cast<size_t>(row)] = minimum;
}

void SplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  if (m_rows > 1 || col < 0 || col >= m_cols) return;
  m_ideal[static_cast<size_t>(col)] = ideal;
  m_min[static_cast<size_t>(col)] = minimum;
}

void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || m_rows <= 1 || row < 0 || row >= m_rows) return;
  const QList<int> sizes = splitter->sizes();
  current = row < sizes.size() ? sizes[row] : 0;
  minimum = m_min[static_cast<size_t>(row)];
}

void SplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
  current = minimum = 0;
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || m_rows > 1 || col < 0 || col >= m_cols) return;
  const QList<int> sizes = splitter->sizes();
  current = col < sizes.size() ? sizes[col] : 0;
  minimum = m_min[static_cast<size_t>(col)];
}

void SplitterWnd::RecalcLayout() {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || splitter->count() == 0) return;
  const bool vertical = m_rows > 1;
  QList<int> sizes;
  int used = 0;
  for (int i = 0; i < splitter->count(); ++i) {
    const size_t k = static_cast<size_t>(i);
    const int size = k < m_ideal.size() ? qMax(m_ideal[k], m_min[k]) : 0;
    if (QWidget* w = splitter->widget(i); w && k < m_min.size()) {
      if (vertical)
        w->setMinimumHeight(m_min[k]);
      else
        w->setMinimumWidth(m_min[k]);
    }
    sizes << size;
    used += size;
  }
  // The last pane takes what the others leave.
  const int total = vertical ? splitter->height() : splitter->width();
  const int handles = splitter->handleWidth() * (splitter->count() - 1);
  used -= sizes.last();
  sizes.last() = qMax(1, (total > 0 ? total - handles : used + 100) - used);
  splitter->setSizes(sizes);
}

LRESULT SplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERY_SPLITTER_FRAME) return 1;
  return Wnd::WindowProc(message, wParam, lParam);
}

// ---- DockPane ---------------------------------------------------------------------------

QWidget* DockPane::CreateWidget(QWidget* parent, DWORD) {
  auto* dock = new WndWidget<QDockWidget>(this, parent);
  m_body = new PaneContainer(dock);
  dock->setWidget(m_body);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  return dock;
}

bool DockPane::CreatePane(FrameWnd* frame, const QString& title, UINT id, Area area) {
  auto* main = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
  if (!main || GetWidget()) return false;
  QWidget* dock = CreateWidget(main, WS_CHILD | WS_VISIBLE);
  AttachWidget(dock, WS_CHILD | WS_VISIBLE, static_cast<int>(id));
  dock->setWindowTitle(title);
  dock->setObjectName(QStringLiteral("pane%1").arg(id));
  Qt::DockWidgetArea where = Qt::LeftDockWidgetArea;
  if (area == Right) where = Qt::RightDockWidgetArea;
  if (area == Top) where = Qt::TopDockWidgetArea;
  if (area == Bottom) where = Qt::BottomDockWidgetArea;
  main->addDockWidget(where, static_cast<QDockWidget*>(dock));
  return true;
}

void DockPane::SetContent(Wnd* content) {
  m_content = content ? content->GetSafeHwnd() : 0;
  // The pane is at least as large as what it shows.
  if (content && content->GetWidget() && m_body) m_body->setMinimumSize(content->GetWidget()->size());
}

Wnd* DockPane::GetContent() const { return Wnd::FromHandle(m_content); }

void DockPane::SetTitle(const QString& title) { SetWindowText(title); }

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
  m_frame = frame->GetSafeHwnd();
  return true;
}

QAction* ToolBar::action(UINT commandId) const {
  auto* bar = qobject_cast<QToolBar*>(GetWidget());
  if (!bar) return nullptr;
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
  const HWND frame = m_frame;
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
  if (QAction* a = action(commandId); a && a->isEnabled()) a->trigger();
}

int ToolBar::GetButtonCount() const {
  auto* bar = qobject_cast<QToolBar*>(GetWidget());
  return bar ? static_cast<int>(bar->actions().size()) : 0;
}

// ---- DocTemplate -------------------------------------------------------------------------

DocTemplate::DocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_document(std::move(document)), m_frame(std::move(frame)), m_view(std::move(view)) {}

DocTemplate::~DocTemplate() {
  CloseAllDocuments();
  for (Document* d : m_documents) {
    d->m_template = nullptr;
    delete d;
  }
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  auto* main = dynamic_cast<MDIFrameWnd*>(GetMainWnd());
  if (!main) {
    IpcLog(QStringLiteral("DocTemplate"), QStringLiteral("OpenDocumentFile"), QStringLiteral("no main frame"),
           QString::number(m_resourceId), IpcLogError);
    return nullptr;
  }
  Document* doc = m_document ? m_document() : new Document;
  doc->m_template = this;
  doc->SetPathName(path);
  doc->SetTitle(m_title.isEmpty() ? QStringLiteral("Untitled") : m_title);
  m_documents.push_back(doc);

  FrameWnd* made = m_frame ? m_frame() : new MDIChildWnd;
  auto* child = dynamic_cast<MDIChildWnd*>(made);
  CreateContext ctx{doc, this, m_view};
  if (!child || !child->CreateChild(main, doc->GetTitle(), &ctx)) {
    if (made && !made->GetWidget()) delete made;
    if (std::find(m_documents.begin(), m_documents.end(), doc) != m_documents.end()) removeDocument(doc);
    return nullptr;
  }
  const HWND frameHwnd = child->GetSafeHwnd();
  if (!doc->OnNewDocument()) {
    if (Wnd* f = Wnd::FromHandle(frameHwnd)) f->DestroyWindow();
    return nullptr;
  }
  const std::vector<View*> views = doc->GetViews();
  for (View* v : views) v->OnInitialUpdate();
  if (makeVisible) {
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
  }
  return doc;
}

void DocTemplate::CloseAllDocuments() {
  const std::vector<Document*> docs = m_documents;
  for (Document* d : docs)
    if (std::find(m_documents.begin(), m_documents.end(), d) != m_documents.end()) d->OnCloseDocument();
}

void DocTemplate::removeDocument(Document* doc) {
  auto it = std::find(m_documents.begin(), m_documents.end(), doc);
  if (it == m_documents.end()) return;
  m_documents.erase(it);
  doc->m_template = nullptr;
  delete doc;
}

// ---- The frame of a view -------------------------------------------------------------------

Wnd* GetViewFrame(View* view) {
  if (!view) return nullptr;
  Wnd* parent = view->GetParent();
  if (parent && parent->SendMessage(WM_QUERY_SPLITTER_FRAME, 0, 0) == 1) return parent->GetParent();
  return parent;
}

}  // namespace fw
