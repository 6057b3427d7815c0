#pragma once

#include <QString>

// The values of an instrument's records that no reply gave: a reply short
// of the parts a setting's command carries leaves every field of it as it
// was, and those fields' values are none the instrument reported. Each is
// noted here by its place in the record, with the value it held then, and
// stays unread while it still holds that value: a value put there since
// (a whole reply, a settings file's key, a copy's or the operator's value)
// is read. An unread value is passed on nowhere:
//   - a settings file leaves its key out (inifields::FieldWriter);
//   - a set of its setting sends nothing (the instrument keeps its own);
//   - a panel's or a copy's record carries nothing for it.
// A reader that puts a value in (inifields::ReadJournal::Note, the reply
// walkers) makes it read again even where it is the same. The notes of an
// instrument go with it (CEquipment's destructor). Threads: the comm thread
// notes under CommLock, the file and panel roads ask from theirs; the notes
// keep a lock of their own (docs/threads-and-ipc.md).
namespace unread {

// Notes the value at its place as unread; `owner` is the instrument whose
// record holds it.
void Mark(const void* owner, const int& value);
void Mark(const void* owner, const double& value);
void Mark(const void* owner, const QString& value);
// Whether the value at its place is unread (noted, and holding the value
// it held when noted).
bool Is(const int& value);
bool Is(const double& value);
bool Is(const QString& value);
// The value at this place is read from now on.
void Given(const void* at);
// Every note of the owner's records dropped.
void Forget(const void* owner);

}  // namespace unread
