/*
 * Wires the measurement controllers into the model and configuration layers through callbacks that
 * look up their controller at each call, so installing needs no controller to exist yet. Removing
 * sets the same four hooks to null.
 */
#include "measurement/MeasureHooks.h"

#include "core/CConfigData.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureThread.h"
#include "measurement/MeasureFrame.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"

void InstallMeasurementHooks(CConfigData& config) {
  InstallMeasureThreadFactory();
  // An index without a controller yields a default-constructed layout rather than an error.
  models::SetDataLayoutSource([](int registryIndex) {
    const CMeasure* m = MeasureFrame::Get().Measure(registryIndex);
    return m ? m->GetModelLayoutTable() : models::DataLayout{};
  });
  models::SetMeasuredRecordSource([](int index, bool recorded, int record, std::vector<float>& values) {
    // Nothing records into the list the analyze side reads, and the live
    // store is read at its newest record only.
    if (recorded || record != -1) return false;
    const CMeasure* m = MeasureFrame::Get().Measure(index);
    return m != nullptr && m->NewestValues(values);
  });
  // Without a controller hasRangeData keeps the caller's value; otherwise it is set even when
  // NewestValues then returns false.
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
  models::SetMeasuredRecordSource(nullptr);
  config.AppHooks.NewestSnapshot = nullptr;
}
