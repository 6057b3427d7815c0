#pragma once

#include <cstdint>
#include <set>

// The items selected in the measure-side instrument's numeric-list view
// (its HarmonicItemSet: keys function << 16 | element), which every
// instrument's harmonic list is programmed from.
//
// The set belongs to the window's thread: its list and bar setups change
// it. A measurement takes a copy at its start and lays out and programs
// every instrument from that copy, also when its own thread programs them
// again after a reconnect; it never reads the window's set while it runs
// (docs/threads-and-ipc.md, "Data that several threads touch").
namespace models {

using ListKeys = std::set<std::uint32_t>;

// The keys on this thread: the copy of the innermost ListKeysScope the
// thread holds, else the configuration's set (the window's thread).
ListKeys MeasureListKeys();

// While one lives, MeasureListKeys answers the calling thread with `keys`.
// Scopes nest; one thread's.
class ListKeysScope {
 public:
  explicit ListKeysScope(const ListKeys& keys);
  ~ListKeysScope();
  ListKeysScope(const ListKeysScope&) = delete;
  ListKeysScope& operator=(const ListKeysScope&) = delete;

 private:
  const ListKeys* outer_;
};

}  // namespace models
