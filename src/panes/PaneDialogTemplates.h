#pragma once

// Registers the templates of the panes library's dialogs and forms (about
// box 100, exit pane 146, search wait dialog 394) in the window layer's
// table, so a dialog made by its id finds its template. Called once at
// start-up by the program, and by the tests that open these windows; a
// second call changes nothing.
void RegisterPaneDialogTemplates();
