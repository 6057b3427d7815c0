#pragma once

// Whether index names an entry of list (a vector, a QList, an array).
template <class List>
bool InRange(const List& list, long long index) {
  return index >= 0 && index < static_cast<long long>(list.size());
}
