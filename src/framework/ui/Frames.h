#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "framework/ui/CmdUI.h"
#include "framework/ui/TemplateWnd.h"

class QMdiArea;

// Frames, views and documents: the main window with MDI child frames,
// splitter frames, docking panes and tool bars, and the document templates
// the view manager opens views with.
//
// Ownership: documents belong to their template; frames and views are
// created with new and delete themselves when their window goes (as they
// always did), and a document goes when its last view goes.
namespace fw {

class Document;
class DocTemplate;
class FrameWnd;
class View;

// The id of the first pane of a frame (the view, or the splitter).
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

using ViewFactory = std::function<View*()>;

// What a frame needs to build its client area.
struct CreateContext {
  Document* document = nullptr;
  DocTemplate* docTemplate = nullptr;
  ViewFactory viewFactory;
};

// ---- Views and documents --------------------------------------------------------

class View : public TemplateWnd {
 public:
  View();
  ~View() override;
  QString GetClassName() const override { return QStringLiteral("View"); }

  // Creates the view's window as a child of parent (a frame's client area or
  // a splitter pane) and attaches it to the document.
  virtual bool CreateView(Wnd* parent, UINT id, Document* document);
  Document* GetDocument() const { return document_; }
  // The frame the view lives in (nearest FrameWnd above it).
  FrameWnd* GetParentFrame() const;

  // After the document and view exist; default: OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  // Document changed (UpdateAllViews); default: Invalidate.
  virtual void OnUpdate(View* sender, LPARAM hint, void* hintObject);
  // Draws the view (from OnPaint).
  virtual void OnDraw(DC* dc);
  virtual void OnActivateView(bool activate, View* activateView, View* deactiveView);

 protected:
  void OnPaint() override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  friend class Document;
  Document* document_ = nullptr;
};

// A view whose controls come from a dialog template (panes built like
// dialogs: message maps, UpdateData, GetDlgItem).
class FormView : public View {
 public:
  explicit FormView(int templateId);
  explicit FormView(const DlgTemplate& tpl);
  QString GetClassName() const override { return QStringLiteral("FormView"); }
  bool CreateView(Wnd* parent, UINT id, Document* document) override;
  // Default: UpdateData(false).
  void OnInitialUpdate() override;

 protected:
  void OnPaint() override { Default(); }

 private:
  const DlgTemplate* formTemplate_ = nullptr;
};

class Document {
 public:
  Document();
  virtual ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // A new, empty document; default true.
  virtual bool OnNewDocument();
  // The document goes away (its frames are closed).
  virtual void OnCloseDocument();
  void UpdateAllViews(View* sender, LPARAM hint = 0, void* hintObject = nullptr);
  void AddView(View* view);
  void RemoveView(View* view);
  const std::vector<View*>& GetViews() const { return views_; }
  // The n-th view (0-based), or null.
  View* GetView(int n) const;
  DocTemplate* GetDocTemplate() const { return template_; }
  const QString& GetTitle() const { return title_; }
  virtual void SetTitle(const QString& title) { title_ = title; }
  const QString& GetPathName() const { return path_; }
  void SetPathName(const QString& path) { path_ = path; }

 private:
  friend class DocTemplate;
  std::vector<View*> views_;
  DocTemplate* template_ = nullptr;
  QString title_;
  QString path_;
  bool closing_ = false;
};

// ---- Frames --------------------------------------------------------------------------

class FrameWnd : public Wnd {
 public:
  FrameWnd();
  ~FrameWnd() override;
  QString GetClassName() const override { return QStringLiteral("FrameWnd"); }

  // A top-level frame window with a title.
  virtual bool CreateFrame(const QString& title, const RECT& rect, Wnd* parent = nullptr, CreateContext* ctx = nullptr);
  // Builds the client area: by default one view from the context.
  virtual bool OnCreateClient(CreateContext* ctx);
  View* GetActiveView() const;
  void SetActiveView(View* view);
  // The active frame: itself, or the active MDI child of an MDI frame.
  virtual FrameWnd* GetActiveFrame() { return this; }
  Document* GetActiveDocument() const;
  // The frame's own title.
  void SetTitle(const QString& title);
  void SetMessageText(const QString& text);  // status line
  // Commands go to the active view first, then to the frame's own map.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Frames made with new delete themselves when their window goes; a frame
  // held elsewhere (a member, the stack) says no.
  void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }

  // ---- Command states --------------------------------------------
  // The state (enable, check, text) of command ui.Id() for its toolbar
  // buttons and menu items (CommandUpdate.h); true when the frame owns the
  // command. Default: owns none.
  virtual bool UpdateCommand(CmdUI& ui) {
    (void)ui;
    return false;
  }
  // ---- Bars docked at the top ----
  // Moves a window (a dialog bar, a rebar) into the column of bars between
  // the frame's tool bars and its client area, below the bars docked
  // before it. The window keeps its height (a fixed height, else its size
  // hint) and takes the frame's width; while hidden it takes no room.
  // False when the frame or the window has no widget.
  bool DockBarTop(Wnd* bar);
  // Lays the docked bars and the client area out now, after a bar was
  // shown or hidden (a bar's show and hide take effect without delay).
  void RecalcLayout();

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;
  void PostNcDestroy() override;
  QWidget* client_ = nullptr;  // the area views and splitters fill

 private:
  HWND activeView_ = 0;
  bool autoDelete_ = true;
  QWidget* topBars_ = nullptr;  // DockBarTop's column, made at the first call
};

// ---- MDI windows: placement, stacking order, horizontal tile ----------------------------

// A child frame's placement: its show state and its normal (restored)
// rectangle in the MDI client's coordinates, kept also while the frame is
// maximised or minimised. length is the record's size, 44 bytes as always.
struct WINDOWPLACEMENT {
  UINT length = 44;
  UINT flags = 0;
  UINT showCmd = 1;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  POINT ptMinPosition{};
  POINT ptMaxPosition{};
  RECT rcNormalPosition{};
};

class MDIChildWnd;

class MDIFrameWnd : public FrameWnd {
 public:
  QString GetClassName() const override { return QStringLiteral("MDIFrameWnd"); }
  bool CreateFrame(const QString& title, const RECT& rect, Wnd* parent = nullptr,
                   CreateContext* ctx = nullptr) override;
  MDIChildWnd* MDIGetActive() const;
  void MDIActivate(MDIChildWnd* child);
  void MDICascade();
  void MDITile();
  std::vector<MDIChildWnd*> GetChildFrames() const;
  FrameWnd* GetActiveFrame() override;
  QMdiArea* GetMdiArea() const { return mdi_; }
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

  // ---- MDI windows: placement, stacking order, horizontal tile ----
  // The child frames from the topmost (normally the active one) down.
  std::vector<MDIChildWnd*> GetChildFramesByStacking() const;
  // Puts `child` at the bottom of the stacking order (HWND_BOTTOM, no
  // move, no size).
  void MDISetBottom(MDIChildWnd* child);
  // The system's horizontal tile: the visible, not minimised frames
  // restored and stacked from top to bottom, each the client's full width,
  // in stacking order (the topmost first).
  void MDITileHorizontal();
  // The MDI client's size.
  SIZE GetMdiClientSize() const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;

 private:
  QMdiArea* mdi_ = nullptr;
};

class MDIChildWnd : public FrameWnd {
 public:
  QString GetClassName() const override { return QStringLiteral("MDIChildWnd"); }
  // A child frame inside the MDI frame's area, with its client area built
  // by OnCreateClient.
  virtual bool CreateChild(MDIFrameWnd* frame, const QString& title, CreateContext* ctx);
  MDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void MDIDestroy() { DestroyWindow(); }

  // ---- MDI windows: placement, stacking order, horizontal tile ----
  bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  // Puts the frame at rcNormalPosition and shows it as showCmd says.
  bool SetWindowPlacement(const WINDOWPLACEMENT& placement);
  // Called as the frame moves or is resized: a normal frame's rectangle
  // becomes the one it is restored to.
  void NoteNormalRect();

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  // MDI windows: the rectangle the frame is restored to.
  RECT normalRect_{};
  bool normalRectSet_ = false;
};

// A frame's client area split into panes (one row or one column; nest
// splitters for grids). Answers WM_QUERY_SPLITTER_FRAME with 1, so a view
// in a pane finds its frame one level higher.
class SplitterWnd : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("SplitterWnd"); }
  bool CreateStatic(Wnd* parent, int rows, int cols, UINT id = AFX_IDW_PANE_FIRST);
  // Creates the view of pane (row, col) with an initial size.
  bool CreateView(int row, int col, View* view, SIZE initial, CreateContext* ctx);
  Wnd* GetPane(int row, int col) const;
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return cols_; }
  void SetRowInfo(int row, int ideal, int minimum);
  void SetColumnInfo(int col, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  void GetColumnInfo(int col, int& current, int& minimum) const;
  void RecalcLayout();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  int index(int row, int col) const { return rows_ > 1 ? row : col; }
  int rows_ = 1;
  int cols_ = 1;
  std::vector<HWND> panes_;
  std::vector<int> ideal_;
  std::vector<int> min_;
};

// A dockable pane of a frame holding one window (a dialog bar, a tree).
class DockPane : public Wnd {
 public:
  enum Area { Left = 1, Right = 2, Top = 4, Bottom = 8 };
  QString GetClassName() const override { return QStringLiteral("DockPane"); }
  bool CreatePane(FrameWnd* frame, const QString& title, UINT id, Area area);
  // The window shown in the pane (created with the pane as parent).
  void SetContent(Wnd* content);
  Wnd* GetContent() const;
  void SetTitle(const QString& title);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override { return body_; }

 private:
  QWidget* body_ = nullptr;
  HWND content_ = 0;
};

// A tool bar of a frame: each button sends WM_COMMAND (id, 0) to the frame.
class ToolBar : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("ToolBar"); }
  bool CreateToolBar(FrameWnd* frame, UINT id, const QString& title = QString());
  // iconId 0: text only.
  void AddButton(UINT commandId, int iconId, const QString& text, bool checkable = false);
  void AddSeparator();
  void SetButtonText(UINT commandId, const QString& text);
  void CheckButton(UINT commandId, bool checked);
  void EnableButton(UINT commandId, bool enabled);
  bool IsButtonChecked(UINT commandId) const;
  // As a user's click on the button.
  void PressButton(UINT commandId);
  int GetButtonCount() const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  class QAction* action(UINT commandId) const;
  HWND frame_ = 0;
};

// ---- Document templates ----------------------------------------------------------------

using DocumentFactory = std::function<Document*()>;
using FrameFactory = std::function<FrameWnd*()>;

class DocTemplate {
 public:
  DocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
  virtual ~DocTemplate();
  DocTemplate(const DocTemplate&) = delete;
  DocTemplate& operator=(const DocTemplate&) = delete;

  int GetResourceId() const { return resourceId_; }
  // A new document with its frame (an MDI child of the main MDI frame) and
  // view; path empty = a new document. Returns null on failure.
  virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
  const std::vector<Document*>& GetDocuments() const { return documents_; }
  void CloseAllDocuments();
  // The frame title of its documents.
  void SetTitle(const QString& title) { title_ = title; }

 private:
  friend class Document;
  void removeDocument(Document* doc);
  int resourceId_;
  DocumentFactory document_;
  FrameFactory frame_;
  ViewFactory view_;
  QString title_;
  std::vector<Document*> documents_;
};

// The frame of a view as the view manager finds it: the view's parent
// window, or its grandparent when the parent answers WM_QUERY_SPLITTER_FRAME
// with 1.
Wnd* GetViewFrame(View* view);

// ---- Mouse activation of MDI child frames ---------------------------------------------
// A mouse press over an enabled MDI child frame (its caption or any window
// inside it) is first sent to the frame as WM_MOUSEACTIVATE (wParam: the
// main window's handle; lParam: the hit test in the low word, the mouse
// message in the high word). An answer of MA_ACTIVATEANDEAT or
// MA_NOACTIVATEANDEAT eats the press; any other lets it go on.
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
void EnableMouseActivate(MDIChildWnd* frame);
// The screen position of the press being asked about.
POINT MouseActivatePoint();

}  // namespace fw
