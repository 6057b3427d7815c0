#pragma once

class CEquipment;

namespace groups {

// What the shared group operations ask of the model object beyond its
// CEquipment interface: the state of its other groups. A model object that
// has such groups implements this beside CEquipment (as it implements the
// item codec); on an object without it every answer is "no" and nothing is
// re-read.
class ModelGroupState {
 public:
  virtual ~ModelGroupState() = default;
  // The rate group reports the automatic update rate: the instrument then
  // overrides integration mode, auto calibration and watt-hour types.
  virtual bool IsRateAutoOn() const = 0;
  // The display group shows the high-speed page.
  virtual bool IsHighSpeedDisplayOn() const = 0;
  // Reads the sampling clock again (a filter change moves it).
  virtual void RereadSampling(CEquipment& eq, int id) = 0;
};

// The model's group state, or null.
inline const ModelGroupState* GroupStateOf(const CEquipment& eq) { return dynamic_cast<const ModelGroupState*>(&eq); }
inline ModelGroupState* GroupStateOf(CEquipment& eq) { return dynamic_cast<ModelGroupState*>(&eq); }

}  // namespace groups
