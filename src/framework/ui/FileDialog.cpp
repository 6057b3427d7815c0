/*
 * Asks for a file to open or save and turns the answer into a path. DoModal clears the previous
 * path, then asks the installed hook or, where there is a display, a QFileDialog set up from the
 * request. Both answers pass through WithDefaultExtension before they are stored. The hook is one
 * static shared by the dialogs.
 */
#include "framework/ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "framework/UiConstants.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"

namespace fw {

namespace {

FileDialogHook& FileHook() {
  static FileDialogHook hook;
  return hook;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { FileHook() = std::move(hook); }

std::vector<std::pair<QString, QStringList>> ParseFileFilter(const QString& filter) {
  std::vector<std::pair<QString, QStringList>> out;
  // "Text|*.a;*.b||" splits into "Text", "*.a;*.b", "" and "": the first pair is kept and the
  // empty description at index 2 ends the loop.
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;  // the closing "||"
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) patterns << p.trimmed();
    out.emplace_back(parts[i], patterns);
  }
  return out;
}

QStringList ToolkitNameFilters(const QString& filter) {
  QStringList out;
  for (const auto& [description, patterns] : ParseFileFilter(filter)) {
    QStringList qt;
    // Qt takes the dot in "*.*" literally, which would hide files without an extension.
    for (const QString& p : patterns) qt << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    out << QStringLiteral("%1 (%2)").arg(description, qt.join(QLatin1Char(' ')));
  }
  return out;
}

QString WithDefaultExtension(const QString& path, const QString& ext) {
  if (path.isEmpty() || ext.isEmpty()) return path;
  // Folder names don't count: "v1.2/notes" with "txt" becomes "v1.2/notes.txt", while "notes.old"
  // stays as it is.
  const QString name = QFileInfo(path).fileName();
  if (name.contains(QLatin1Char('.'))) return path;
  return path + QLatin1Char('.') + ext;
}

FileDialog::FileDialog(bool open, const QString& defaultExt, const QString& fileName, DWORD flags,
                       const QString& filter, Wnd* parent)
    : parent_(parent) {
  request_.open = open;
  request_.defaultExt = defaultExt;
  request_.fileName = fileName;
  request_.flags = flags;
  request_.filter = filter;
}

INT_PTR FileDialog::DoModal() {
  path_.clear();
  std::optional<QString> chosen;
  // Calls a copy, so the hook can replace or remove itself while it runs.
  if (const FileDialogHook hook = FileHook()) {
    chosen = hook(request_);
  } else if (!IsHeadless()) {
    QFileDialog dialog(parent_ ? parent_->GetWidget() : nullptr, request_.title, request_.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request_.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request_.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(ToolkitNameFilters(request_.filter));
    dialog.setDefaultSuffix(request_.defaultExt);
    if (!request_.fileName.isEmpty()) dialog.selectFile(request_.fileName);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().constFirst();
  }
  if (!chosen || chosen->isEmpty()) return IDCANCEL;
  path_ = WithDefaultExtension(*chosen, request_.defaultExt);
  return IDOK;
}

QString FileDialog::GetFileName() const { return QFileInfo(path_).fileName(); }

QString FileDialog::GetFileExt() const { return QFileInfo(path_).suffix(); }

}  // namespace fw
