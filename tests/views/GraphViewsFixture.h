#pragma once

// The pieces the graph window tests share: a registry with a scripted model
// as the measure side's instrument, a stand-in for the view a window lives
// in, and reading a window's picture.

#include <QImage>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/UiTestSupport.h"
#include "support/FakeEquipment.h"
#include "views/CGraphWindow.h"
#include "views/GraphHostView.h"

namespace graphtest {

// A view of the graph kinds: a top-level window the graph windows are
// children of, live or analyze.
class StubView : public fw::Wnd, public GraphHostView {
 public:
  explicit StubView(bool analyze = false, int width = 420, int height = 300) : analyze_(analyze) {
    Create(0, fw::RECT{0, 0, width, height}, nullptr, 0, QStringLiteral("view"));
  }
  bool IsAnalyzeView() const override { return analyze_; }

 private:
  bool analyze_;
};

// The configuration store of the test with models under registry indexes;
// measure and analyze sides pick indexes measureIndex / analyzeIndex.
struct Registry {
  CConfigData cfg;
  int measureIndex = 0;
  int analyzeIndex = 0;
  Registry() {
    cfg.AppHooks.MeasureEquipment = [this] { return measureIndex; };
    cfg.AppHooks.AnalyzeEquipment = [this] { return analyzeIndex; };
    AppServices::Get().SetConfig(&cfg);
  }
  ~Registry() {
    cfg.EquipmentRegistry.clear();
    AppServices::Get().SetConfig(nullptr);
  }
  void Add(int index, CEquipment* model, int modelKind = modelkind::QX7300) {
    EquipmentEntry& e = cfg.EquipmentRegistry[index];
    e.Enable = true;
    e.EqID = modelKind;
    e.Equipment = model;
  }
};

// The window's picture through its own paint.
inline QImage Grab(CGraphWindow& window) {
  return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace graphtest
