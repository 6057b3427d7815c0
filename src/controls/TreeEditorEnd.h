#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "framework/ui/TreeCtrl.h"

// How the in-place editors of a parameter tree's cells end.
//
// Each editor ends with a TVN_ENDLABELEDIT record sent to its tree as its
// end message, or as the message after it (end + 1) when the tree should
// move on to the next editable column.

// The end record from an editor's control id: `item` null when nothing is
// committed; `text` the committed text (null: none, as after Escape).
fw::NMTVDISPINFO TreeEndRecord(fw::Wnd* tree, int editorId, fw::HTREEITEM item, const QString* text = nullptr);

// Sends the record to the tree (nothing without a tree).
void SendTreeEnd(fw::Wnd* tree, fw::UINT endMessage, bool moveOn, fw::WPARAM wParam, fw::NMTVDISPINFO& info);

// A text editor that lost the focus: the tree takes the focus when it went
// to no other window, then hears the editor's text (none when cancelled),
// with its own control id as wParam.
void EndTreeTextEdit(fw::Wnd* editor, fw::Wnd* tree, fw::Wnd* newFocus, fw::HTREEITEM item, const QString& text,
                     bool cancelled, bool moveOn, fw::UINT endMessage);

// A key pressed in an editor: Tab and Enter commit and move on, Escape
// cancels. Returns whether the key is used up (Tab goes on to the editor),
// or nothing for any other message or key.
std::optional<bool> HandleTreeEditorKey(const fw::MSG* msg, const std::function<void()>& commitAndMoveOn,
                                        const std::function<void()>& cancel);
