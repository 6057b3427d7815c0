/*
 * Keeps the state that the measurement threads and the main window share: controllers, display
 * intervals, service callbacks and the thread-flag word. Get creates the one frame on first use.
 * Intervals and services are copied in and out under a mutex, while the single flags are atomics
 * that Reset and ResetPacing write one by one.
 */
#include "measurement/MeasureFrame.h"


#include <mutex>

#include "framework/WindowHandles.h"
#include "measurement/CMeasure.h"

struct MeasureFrame::Impl {
  std::array<std::unique_ptr<CMeasure>, kControllers> controllers;
  mutable std::mutex mutex;
  DisplayIntervals intervals;  // guarded by mutex
  Services services;           // guarded by mutex
  std::atomic<unsigned> ownRunFlags{0};
  std::atomic<std::atomic<unsigned>*> runFlags{nullptr};

  // Filling a slot destroys the controller that was in it, so pointers got earlier from Measure
  // end here.
  void MakeControllers() {
    for (int i = 0; i < kControllers; ++i) {
      controllers[static_cast<std::size_t>(i)] = std::make_unique<CMeasure>();
      controllers[static_cast<std::size_t>(i)]->SetEquipmentIndex(i);
    }
  }
};

MeasureFrame::MeasureFrame() : impl_(std::make_unique<Impl>()) { impl_->MakeControllers(); }

MeasureFrame& MeasureFrame::Get() {
  static MeasureFrame* frame = new MeasureFrame();  // lives as long as the process
  return *frame;
}

CMeasure* MeasureFrame::Measure(int index) const {
  if (index < 0 || index >= kControllers) return nullptr;
  return impl_->controllers[static_cast<std::size_t>(index)].get();
}

void MeasureFrame::ClearMeasureData(int flag) {
  for (int i = 0; i < kControllers; ++i) Measure(i)->ClearMeasureData(flag);
}

// Call this only while no thread uses a controller. The installed thread-flag word stays in place.
void MeasureFrame::Reset() {
  impl_->MakeControllers();
  SetIntervals(DisplayIntervals{});
  for (auto& t : NextDue) t = 0;
  for (auto& p : ClosePending) p = false;
  for (auto& f : FirstUpdate) f = false;
  MeasureBarEquipment = 1;
  MeasureBarElement = 1;
  ActiveModeBar = 0;
  TriggerMode = 0;
  ReconnectState = 0;
  for (auto& s : ElementIntegrateStates) s = 0;
  MeasureWarningFlag = false;
  WaveStatusFlags = 0;
  WarningMaskCount = 0;
  WarningBoxPending = false;
  NumericDisplayState = 0;
  MeasureStep = 0;
  UpdateRateClass = 0;
  SetServices(Services{});
}

DisplayIntervals MeasureFrame::Intervals() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->intervals;
}

void MeasureFrame::SetIntervals(const DisplayIntervals& d) {
  std::lock_guard lock(impl_->mutex);
  impl_->intervals = d;
}

void MeasureFrame::ResetPacing(unsigned minimum) {
  DisplayIntervals d;
  d.Numeric = d.Trend = minimum;
  for (unsigned& o : d.Other) o = minimum;
  SetIntervals(d);
  for (auto& t : NextDue) t = 0;
}

// Callers get a reference to the word itself, so an installed word must outlive their use of it.
std::atomic<unsigned>& MeasureFrame::ThreadRunFlags() const {
  std::atomic<unsigned>* flags = impl_->runFlags.load();
  return flags ? *flags : impl_->ownRunFlags;
}

// Null brings the frame's own word back; bits are not carried from one word to the other.
void MeasureFrame::SetThreadRunFlags(std::atomic<unsigned>* flags) { impl_->runFlags = flags; }

void MeasureFrame::SetServices(Services services) {
  std::lock_guard lock(impl_->mutex);
  impl_->services = std::move(services);
}

// Hands out a copy, so a callback runs without the mutex held and may itself call SetServices.
MeasureFrame::Services MeasureFrame::GetServices() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->services;
}

void RunOnUiThread(std::function<void()> fn) { fw::PostCall(std::move(fn)); }
