#include "measurement/MeasureHooks.h"

#include "core/CConfigData.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureThread.h"
#include "measurement/MeasureFrame.h"
#include "models/common/DataLayout.h"

void InstallMeasurementHooks(CConfigData& config) {
  InstallMeasureThreadFactory();
  models::SetDataLayoutSource([](int registryIndex) {
    const CMeasure* m = MeasureFrame::Get().Measure(registryIndex);
    return m ? m->GetModelLayoutTable() : models::DataLayout{};
  });
  config.AppHooks.NewestSnapshot = [](int index, std::vector<float>& values, bool& hasRangeData) {
    const CMeasure* m = MeasureFrame::Get().Measure(index);
    if (!m) return false;
    hasRangeData = m->NumericArrived();
    return m->NewestValues(values);
  };
}

void RemoveMeasurementHooks(CConfigData& config) {
  SetMeasureThreadFactory(nullptr);
  models::SetDataLayoutSource(nullptr);
  config.AppHooks.NewestSnapshot = nullptr;
}
