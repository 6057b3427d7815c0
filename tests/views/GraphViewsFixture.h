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
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
  }
  void Add(int index, CEquipment* model, int modelKind = modelkind::QX7300) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = modelKind;
    e.Equipment = model;
    cfg.PutEquipmentEntry(index, e);
  }
};

// A model with the lists and texts the graph windows ask for.
class GraphModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  QStringList elementNames;   // with the sigma names
  QStringList orderNames;     // "Total", "DC", "1" ...
  std::vector<int> available;  // function number -> code
  int integerCodes[3] = {-1, -1, -1};
  bool special = false;        // IsUpdateRateSpecial
  double waveTdivSeconds = 0.0;
  // Scale texts: the value with the flags it was asked with.
  QString ValueText(float value) const { return QString::number(static_cast<double>(value)) + QStringLiteral("u"); }

  int GetMaxHarmonicOrder() const override { return static_cast<int>(orderNames.size()) - 2; }
  int GetElementNum(bool) const override { return static_cast<int>(elementNames.size()); }
  int GetSigmaNum() const override { return 0; }
  int GetElementIndex(int element) const override { return element; }
  void GetElementSigmaNameList(QStringList& out, bool) const override { out += elementNames; }
  void GetOrderNameList(QStringList& out, bool) const override { out += orderNames; }
  void GetAvailableFunctionList(std::map<int, int>& codes, std::vector<int>& ids) const override {
    for (int i = 0; i < static_cast<int>(available.size()); ++i) codes[available[i]] = i;
    ids.insert(ids.end(), available.begin(), available.end());
  }
  int GetFunctionIndex315() const override { return integerCodes[0]; }
  int GetFunctionIndex316() const override { return integerCodes[1]; }
  int GetFunctionIndex317() const override { return integerCodes[2]; }
  QString GetValueText(float value, int, ScaledRangeArgs, int) override { return ValueText(value); }
  bool IsUpdateRateSpecial() const override { return special; }
  double GetUpdateRateValue() const override { return waveTdivSeconds; }
  bool GetMotorChannelUIName(const QString& name) const override {
    return name == QStringLiteral("Speed") || name == QStringLiteral("Torque") || name == QStringLiteral("Aux1") ||
           name == QStringLiteral("Aux2");
  }
  void GetMotorChannelNameList(QString& out, int channel) const override {
    out = channel < 14 ? (channel % 2 ? QStringLiteral("A") : QStringLiteral("V")) : QStringLiteral("Nm");
  }
};

// Text extents in the window's font.
struct Metrics {
  fw::DC dc;
  explicit Metrics(CGraphWindow& w) {
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&w.font);
  }
  int Width(const QString& text) { return dc.GetTextExtent(text).cx; }
  // The height of a text line.
  int Height() { return dc.GetTextExtent(QStringLiteral("9999.9999")).cy; }
};

// The window's picture through its own paint.
inline QImage Grab(CGraphWindow& window) {
  return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace graphtest
