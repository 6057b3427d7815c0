#pragma once

// Fills the application's table of window classes (ViewManagerClasses):
// the main frame, the child frames and views of every template, the demo
// start dialog (and registers its template), the help thread's work, and
// the search animation's control class. Called once by the program before
// the application starts, after RegisterPaneDialogTemplates (tests that run
// the windowed start call both too).
void RegisterWindowClasses();
