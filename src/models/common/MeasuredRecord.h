#pragma once

#include <functional>
#include <vector>

// The measured records the measurement engine keeps, as the models read
// them: one record's values copied out of the controller of an equipment
// index. The engine installs the source at start-up; without one no record
// exists.
namespace models {

// Copies record `record` into `values`: with `recorded` false from the live
// store (-1 the newest), with `recorded` true from the recording the
// analyze side shows. False, `values` untouched, when that side holds no
// such record.
using MeasuredRecordSource =
    std::function<bool(int equipmentIndex, bool recorded, int record, std::vector<float>& values)>;

void SetMeasuredRecordSource(MeasuredRecordSource source);
bool MeasuredRecordOf(int equipmentIndex, bool recorded, int record, std::vector<float>& values);

}  // namespace models
