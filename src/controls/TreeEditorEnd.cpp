/*
 * Turns the end of an in-place edit into a message to the tree: keys become commit or cancel
 * callbacks, and a text editor's loss of focus becomes an end record that TreeEndRecord builds and
 * SendTreeEnd sends. SendMessage returns only after the tree has handled the record, so the record
 * can live on the stack and point to the caller's text.
 */
#include "controls/TreeEditorEnd.h"

fw::NMTVDISPINFO TreeEndRecord(fw::Wnd* tree, int editorId, fw::HTREEITEM item, const QString* text) {
  fw::NMTVDISPINFO info;
  info.hdr.hwndFrom = tree ? tree->GetSafeHwnd() : 0;
  info.hdr.idFrom = static_cast<fw::UINT_PTR>(editorId);
  info.hdr.code = fw::TVN_ENDLABELEDIT;
  info.item.mask = fw::TVIF_TEXT;
  info.item.hItem = item;
  if (text) {
    // The record borrows the string, which must outlive it.
    info.item.pszText = text;
    info.item.cchTextMax = static_cast<int>(text->size());
  }
  return info;
}

void SendTreeEnd(fw::Wnd* tree, fw::UINT endMessage, bool moveOn, fw::WPARAM wParam, fw::NMTVDISPINFO& info) {
  if (tree) tree->SendMessage(moveOn ? endMessage + 1 : endMessage, wParam, reinterpret_cast<fw::LPARAM>(&info));
}

void EndTreeTextEdit(fw::Wnd* editor, fw::Wnd* tree, fw::Wnd* newFocus, fw::HTREEITEM item, const QString& text,
                     bool cancelled, bool moveOn, fw::UINT endMessage) {
  if (!tree) return;
  if (newFocus == nullptr || newFocus == editor || newFocus == tree) tree->SetFocus();
  fw::NMTVDISPINFO info = TreeEndRecord(tree, editor->GetDlgCtrlID(), item, cancelled ? nullptr : &text);
  // A cancelled edit stays at endMessage even with moveOn set; only a commit can send endMessage +
  // 1.
  SendTreeEnd(tree, endMessage, moveOn && !cancelled, static_cast<fw::WPARAM>(tree->GetDlgCtrlID()), info);
}

std::optional<bool> HandleTreeEditorKey(const fw::MSG* msg, const std::function<void()>& commitAndMoveOn,
                                        const std::function<void()>& cancel) {
  if (msg->message != fw::WM_KEYDOWN) return std::nullopt;
  switch (msg->wParam) {
    case fw::VK_TAB: commitAndMoveOn(); return false;
    case fw::VK_RETURN: commitAndMoveOn(); return true;
    case fw::VK_ESCAPE: cancel(); return true;
    default: return std::nullopt;
  }
}
