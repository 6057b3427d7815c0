#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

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
  Document* GetDocument() const { return m_document; }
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
  Document* m_document = nullptr;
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
  const DlgTemplate* m_formTemplate = nullptr;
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
  const std::vector<View*>& GetViews() const { return m_views; }
  // The n-th view (0-based), or null.
  View* GetView(int n) const;
  DocTemplate* GetDocTemplate() const { return m_template; }
  const QString& GetTitle() const { return m_title; }
  virtual void SetTitle(const QString& title) { m_title = title; }
  const QString& GetPathName() const { return m_path; }
  void SetPathName(const QString& path) { m_path = path; }

 private:
  friend class DocTemplate;
  std::vector<View*> m_views;
  DocTemplate* m_template = nullptr;
  QString m_title;
  QString m_path;
  bool m_closing = false;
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
  void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;
  void PostNcDestroy() override;
  QWidget* m_client = nullptr;  // the area views and splitters fill

 private:
  HWND m_activeView = 0;
  bool m_autoDelete = true;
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
  QMdiArea* GetMdiArea() const { return m_mdi; }
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;

 private:
  QMdiArea* m_mdi = nullptr;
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

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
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
  int GetRowCount() const { return m_rows; }
  int GetColumnCount() const { return m_cols; }
  void SetRowInfo(int row, int ideal, int minimum);
  void SetColumnInfo(int col, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  void GetColumnInfo(int col, int& current, int& minimum) const;
  void RecalcLayout();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  int index(int row, int col) const { return m_rows > 1 ? row : col; }
  int m_rows = 1;
  int m_cols = 1;
  std::vector<HWND> m_panes;
  std::vector<int> m_ideal;
  std::vector<int> m_min;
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
  QWidget* ContainerWidget() const override { return m_body; }

 private:
  QWidget* m_body = nullptr;
  HWND m_content = 0;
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
  HWND m_frame = 0;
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

  int GetResourceId() const { return m_resourceId; }
  // A new document with its frame (an MDI child of the main MDI frame) and
  // view; path empty = a new document. Returns null on failure.
  virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
  const std::vector<Document*>& GetDocuments() const { return m_documents; }
  void CloseAllDocuments();
  // The frame title of its documents.
  void SetTitle(const QString& title) { m_title = title; }

 private:
  friend class Document;
  void removeDocument(Document* doc);
  int m_resourceId;
  DocumentFactory m_document;
  FrameFactory m_frame;
  ViewFactory m_view;
  QString m_title;
  std::vector<Document*> m_documents;
};

// The frame of a view as the view manager finds it: the view's parent
// window, or its grandparent when the parent answers WM_QUERY_SPLITTER_FRAME
// with 1.
Wnd* GetViewFrame(View* view);

}  // namespace fw
