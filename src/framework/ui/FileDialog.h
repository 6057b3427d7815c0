#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/WinTypes.h"
#include "framework/ui/UiTypes.h"

// Open and save file dialogs.
//
// Filters come in the program's one form: pairs of description and
// pattern list separated by "|", ended by "||", as in
// "Text(*.x)|*.x|All Files (*.*)|*.*||"; a pattern list may hold several
// patterns separated by ";". A name chosen without an extension gets the
// default extension. Nothing is shown where there is no display (the
// dialog answers IDCANCEL at once); a test hook answers every dialog
// without showing it.
namespace fw {

class Wnd;

// OFN_* flags the program passes (kept with the request; the dialog itself
// always asks before overwriting and wants an existing file to open).
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// What a dialog asks; the hook sees it as it would be shown.
struct FileDialogRequest {
  bool open = true;    // false: a save dialog
  QString defaultExt;  // without the dot
  QString fileName;    // the name offered at first
  QString filter;      // in the "|" form
  QString initialDir;  // the folder it starts in
  QString title;
  DWORD flags = 0;
};

// Answers a dialog: the chosen path, or no value for Cancel.
using FileDialogHook = std::function<std::optional<QString>(const FileDialogRequest&)>;
// Installs (or, with null, removes) the hook; user-interface thread.
void SetFileDialogHook(FileDialogHook hook);

// The (description, patterns) pairs of a filter; an unpaired last
// description is dropped.
std::vector<std::pair<QString, QStringList>> ParseFileFilter(const QString& filter);
// The filter as the toolkit's dialog takes it ("Description (*.a *.b)";
// "*.*" becomes "*"), one entry per pair.
QStringList ToolkitNameFilters(const QString& filter);
// `path` with ".ext" appended when its name has no extension and ext is
// not empty.
QString WithDefaultExtension(const QString& path, const QString& ext);

class FileDialog {
 public:
  FileDialog(bool open, const QString& defaultExt = QString(), const QString& fileName = QString(),
             DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = QString(),
             Wnd* parent = nullptr);

  // The request as it will be shown; set initialDir and title before DoModal.
  FileDialogRequest& Request() { return request_; }
  // IDOK with a chosen path, IDCANCEL otherwise.
  INT_PTR DoModal();
  // The chosen path with the default extension applied; empty before IDOK.
  QString GetPathName() const { return path_; }
  QString GetFileName() const;
  QString GetFileExt() const;

 private:
  FileDialogRequest request_;
  Wnd* parent_ = nullptr;
  QString path_;
};

}  // namespace fw
