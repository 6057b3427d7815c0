#pragma once

#include <QString>

#include "framework/ui/Frames.h"

// The document of every view template. It holds no data of its own; its
// title stays empty (the framework's default titles never show) unless a
// view sets it by application text id.
class CPelmoraDoc : public fw::Document {
 public:
  bool OnNewDocument() override;
  // Ignores the text: the title stays empty.
  void SetTitle(const QString& title) override;
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  bool IsModified() const { return modified_; }
  // The title (and the caption of the document's frames) becomes the
  // application text of id (empty when the id has none).
  void SetTitleById(int id);

 private:
  bool modified_ = false;
};
