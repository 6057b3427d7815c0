#pragma once

#include "shell/CSplitterFrame.h"

// The frame of the analyze numeric list: as the measure one.
class CAnalyzeSplitterFrame : public CSplitterFrame {
 public:
  using CSplitterFrame::CSplitterFrame;
  QString GetClassName() const override { return QStringLiteral("CAnalyzeSplitterFrame"); }
};
