#include "shell/ViewManagerClasses.h"

#include "panes/CAssistantExit.h"

ViewManagerClasses& GetViewManagerClasses() {
  static ViewManagerClasses classes = [] {
    ViewManagerClasses c;
    // The exit pane is the application's own view.
    c.Templates[TemplateExit].View = [] { return new CAssistantExit; };
    return c;
  }();
  return classes;
}

