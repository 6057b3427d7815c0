#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ListCtrl.h"

// The demo start dialog's record of one demonstration: one demo package
// (shell/DemoPackage.h) as the list shows it.
struct DemoEntry {
  QString name;       // the title stored in the package
  QImage icon;        // null: the demo icon
  int number = 0;     // title: language text group 21, id 1042 + number
  int alignment = 1;  // caption: 0 left, 2 right, other centred

  // The package's other fields.
  QString DataFile;        // the recording (".fdt") the package was or will be built from
  QString IconFile;        // the ".ico" it was or will be built from
  QString PackagePath;     // full path of the ".demo" file
  QString ExtractedData;   // the recording extracted for the simulator
  int EquipmentCount = 1;  // simulated instruments, 1 to 4
  int ModelIndex = 0;      // the demo model index (instrument/DemoModels.h)
  // The package was read whole with a header in range: only such an entry
  // starts the simulator.
  bool Startable = false;
  // Added in the package editor and not written yet.
  bool Added = false;
};

// CDemoButton: a large owner-drawn push button with the demonstration's
// icon at the left (at most 48 x 48) and its title.
class CDemoButton : public fw::Button {
 public:
  static constexpr int kFallbackIcon = 385;
  QString GetClassName() const override { return QStringLiteral("CDemoButton"); }

  void SetDemoIcon(const QImage& icon) { icon_ = icon; }
  void SetCaption(const QString& text, int alignment, bool redraw);
  const QString& Caption() const { return caption_; }
  int Alignment() const { return alignment_; }
  // The icon drawn: the demonstration's, else the demo icon; a side below 1
  // or above 48 counts as 48.
  QImage ShownIcon(QSize* drawnSize) const;

 protected:
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;

 private:
  QImage icon_;
  QString caption_;
  int alignment_ = 1;
};

// CListCtrlDemo: the demonstrations as a column of large buttons, one per
// row of an owner-drawn report list, placed over the visible rows. A press
// posts WM_APP with the button's row as lParam to the owner dialog.
class CListCtrlDemo : public fw::ListCtrl {
 public:
  static constexpr fw::UINT kFirstButtonId = 0x8000;

  CListCtrlDemo();
  ~CListCtrlDemo() override;
  QString GetClassName() const override { return QStringLiteral("CListCtrlDemo"); }

  void SetOwnerDialog(fw::Wnd* owner) { owner_ = owner; }
  // Inserts a row with the entry as item data and, when the row has no
  // button yet, its button (id 0x8000 + row, caption text); returns the
  // row's index.
  int InsertButtonItem(int row, const QString& text, DemoEntry* entry);
  void DeleteAllButtons();
  // Captions from the language texts of the rows' demonstrations.
  void RelabelButtons();
  CDemoButton* Button(int row) const;
  int LastRow() const { return lastRow_; }

  // The list's font; the rows are measured again from it.
  void SetListFont(const fw::Font* font);
  // Row height from the list font: -lfHeight when negative, else
  // lfHeight + 1.
  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override;
  // Shows the buttons of the rows on the page (and the one right after the
  // last full row) over their rows and hides the others.
  void PlaceButtons();

 protected:
  int OnCreate() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnSize(fw::UINT type, int cx, int cy) override;

 private:
  std::map<int, std::unique_ptr<CDemoButton>> buttons_;
  fw::Wnd* owner_ = nullptr;
  int lastRow_ = 0;
  fw::LOGFONT font_;
};
