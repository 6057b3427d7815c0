#pragma once

namespace records {

// Whether a setting's value in a record is one the instrument reported. A
// reader that lets a load go on past a reply naming no value (a time of
// fewer than three numbers, a word of no list) stores nothing and marks the
// setting unread: the record still holds its earlier value (a fresh record's
// zero, a value of an older load), which the instrument need not hold. Such a
// value is no setting of the instrument, so nothing passes it on:
//   - a settings file leaves the setting's keys out;
//   - a file load, a copy and an exchange send no command for it (a copy's
//     source leaves the field out of the record it gives);
//   - a setup block keeps the instrument's own words for it.
// A reply read whole marks it read again; so does a value given from
// outside (a settings file's keys, a copy's or an exchange's value, the
// operator's own set), which is sent as given.
//
// A group's own mark stands for a setting whose reader has a form of its
// own (a time, a division, an order pair). Every list reply the shared
// readers take (groups::Form::List and Form::Ints, ReplyRealList) needs no
// mark of its group: a reply short of parts notes each of its fields
// unread by its place in the record (instrument/UnreadValues.h), and the
// file writer, the sets and the panel walkers ask those notes the same way.
class ReadMark {
 public:
  bool Unread() const { return unread_; }
  void MarkUnread() { unread_ = true; }
  void MarkRead() { unread_ = false; }
  // As a reader answers: 0 (read whole) marks read, anything else unread.
  int Answer(int result) {
    unread_ = result != 0;
    return result;
  }

 private:
  bool unread_ = false;
};

}  // namespace records
