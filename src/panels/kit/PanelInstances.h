#pragma once

// The instance table of a panel class: one slot per place (the favourites
// page 0, the setting page 1). A panel registers itself when its window is
// made and clears its slot before it goes; other panels reach it through
// GetInstance to refresh it.
//
//   static panelkit::InstanceSlots<CSettingWiring> s_instances;
//   s_instances.Register(place, this);          // OnInitDialog
//   s_instances.Clear(place);                   // ClearInstance
//   s_instances.ReloadOnPlaces([](CSettingWiring& p) { p.ReloadPanel(1); });
//
// User-interface thread only.

namespace panelkit {

template <class Panel>
class InstanceSlots {
 public:
  static constexpr int kPlaces = 2;

  void Register(int place, Panel* panel) {
    if (Valid(place)) slots_[place] = panel;
  }
  void Clear(int place) {
    if (Valid(place)) slots_[place] = nullptr;
  }
  // The registered panel of a place, or null.
  Panel* Registered(int place) const { return Valid(place) ? slots_[place] : nullptr; }
  // The registered panel of a place; when there is none, the class's one
  // window-less default panel (made on first use and kept for the run),
  // which then fills the slot. Null for a place outside 0 and 1.
  Panel* GetInstance(int place) {
    if (!Valid(place)) return nullptr;
    if (!slots_[place]) slots_[place] = &Default();
    return slots_[place];
  }
  // Calls fn on the panel of place 0, then of place 1, wherever the panel
  // has a window (the default panel has none).
  template <class Fn>
  void ReloadOnPlaces(Fn&& fn) {
    for (int place = 0; place < kPlaces; ++place)
      if (Panel* p = slots_[place]; p && p->GetSafeHwnd()) fn(*p);
  }

 private:
  static bool Valid(int place) { return place >= 0 && place < kPlaces; }
  static Panel& Default() {
    static Panel* panel = new Panel();  // never deleted: other panels may hold it to the end of the run
    return *panel;
  }

  Panel* slots_[kPlaces] = {nullptr, nullptr};
};

}  // namespace panelkit
