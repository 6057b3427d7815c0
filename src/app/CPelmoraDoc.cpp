/*
 * Blanks the titles the framework passes in; SetTitleById calls the base SetTitle directly, since
 * the override here would drop the application text.
 */
#include "app/CPelmoraDoc.h"

#include "app/CPelmoraApp.h"

bool CPelmoraDoc::OnNewDocument() { return fw::Document::OnNewDocument(); }

void CPelmoraDoc::SetTitle(const QString&) { fw::Document::SetTitle(QString()); }

void CPelmoraDoc::SetTitleById(int id) {
  QString text;
  if (CPelmoraApp* app = CPelmoraApp::Get()) app->GetAppText(text, id);
  fw::Document::SetTitle(text);
  for (fw::View* view : GetViews())
    if (fw::Wnd* frame = fw::GetViewFrame(view)) frame->SetWindowText(text);
}
