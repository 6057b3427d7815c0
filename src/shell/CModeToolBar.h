#pragma once

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Static.h"
#include "framework/ui/ToolBars.h"

class CEquipment;

// The large tool buttons of the measure and analyze modes. Each mode has two
// of these toolbars: image-only (m_bShowText 0) and captioned (1), the
// captioned one also with three group labels ("View", "Measure", "Integ")
// over its label buttons. Both only differ in their command ids and in the
// instrument they look at.

// One button of a mode toolbar: kind 0 group label, 1 button, 2 the caption
// toggle, 5 button with a drop-down arrow, 6 separator.
struct ToolBarButtonRow {
  int kind;
  fw::UINT command;
  const char* caption;
  int textId;  // language text (group 5), 0 for separators
};

// Toolbar resources 214 (measure) and 215 (analyze) and the drop-down menus
// 233 (view save), 465 (NULL), 467 (measure view setup), 468 (analyze view
// setup). Registering again does no harm.
void RegisterModeToolBarResources();

class CModeToolBar : public fw::ToolBarCtrl {
 public:
  CModeToolBar() = default;
  ~CModeToolBar() override;

  // 0 image-only, 1 captioned; set right after construction.
  int m_bShowText = 0;

  bool LoadToolBar(int resourceId) override;
  // The strips of the normal and the disabled images; false when a picture
  // is missing.
  bool SetToolBarImages(int normalId, int disabledId);
  void CreateGroupLabels();
  void CreateGroupLabel(fw::UINT command, const QString& text);
  void UpdateToolBarButtonSize();
  void BuildCommandTexts();
  QString GetCommandText(fw::UINT command) const;
  void ReleaseResources();

  // For the frame and for tests: the group labels made, the measured widest
  // button and text height, the strips last set.
  int LabelCount() const { return labelCount_; }
  fw::Static* Label(int i) { return labels_.at(static_cast<size_t>(i)).get(); }
  const fw::Font* LabelFont(int i) const { return fonts_.at(static_cast<size_t>(i)).get(); }
  int MaxButtonWidth() const { return m_nMaxButtonWidth; }
  int TextHeight() const { return m_nTextHeight; }
  int NormalBitmapId() const { return normalId_; }
  int DisabledBitmapId() const { return disabledId_; }

  // The buttons of the class in toolbar order.
  virtual const std::vector<ToolBarButtonRow>& ButtonTable() const = 0;
  // The registry index of the instrument the toolbar looks at.
  virtual int EquipmentIndex() const = 0;

 protected:
  int OnCreate() override;

 private:
  // The default caption of a button (rows of kind 1, 2 or 5), empty else.
  QString defaultCaption(fw::UINT command) const;
  int m_nMaxButtonWidth = 0;
  int m_nTextHeight = 0;
  int normalId_ = 0;
  int disabledId_ = 0;
  int labelCount_ = 0;
  std::array<std::unique_ptr<fw::Static>, 3> labels_;
  std::array<std::unique_ptr<fw::Font>, 3> fonts_;
  std::unique_ptr<fw::ImageList> normal_;
  std::unique_ptr<fw::ImageList> disabled_;
  std::map<fw::UINT, QString> texts_;
};

class CMeasureToolBar : public CModeToolBar {
 public:
  CMeasureToolBar() { BuildCommandTexts(); }
  QString GetClassName() const override { return QStringLiteral("CMeasureToolBar"); }
  const std::vector<ToolBarButtonRow>& ButtonTable() const override;
  int EquipmentIndex() const override;
};

class CAnalyzeToolBar : public CModeToolBar {
 public:
  CAnalyzeToolBar() { BuildCommandTexts(); }
  QString GetClassName() const override { return QStringLiteral("CAnalyzeToolBar"); }
  const std::vector<ToolBarButtonRow>& ButtonTable() const override;
  int EquipmentIndex() const override;
};

// The registry's model object at `index`, or null.
CEquipment* ModeToolBarEquipment(int index);
