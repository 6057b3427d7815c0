#pragma once

#include <QString>

#include <mutex>
#include <vector>

class CEquipment;

namespace qx9600 {

// The synchronization sources the instrument offers: the voltage and the
// current of each element, the external clock, the Z phase inputs of the
// motor units it carries, and none. Elements and motors store a source as
// a row of this list and send its token.
class SyncSourceList {
 public:
  // Option flag of a row that needs motor unit 1 or 2.
  static constexpr int kMotor1 = 0x2000000;
  static constexpr int kMotor2 = 0x20000000;

  struct Row {
    QString token;
    QString text;
    int flags = 0;
  };

  // Builds the list for the instrument's element count and motor options.
  // The new list is made aside and swapped in under the lock, so a reader
  // never sees a half-built list.
  void Rebuild(const CEquipment& eq);
  // A copy of the rows.
  std::vector<Row> Rows() const;
  int Size() const;
  // The token of a row; empty outside the list.
  QString Token(int row) const;
  // The first row whose token equals the reply, ignoring case; a reply no
  // row has names a row only as its whole position, anything else throws
  // groups::ReplyRangeError (the query fails, the record keeps its source).
  int Match(const QString& reply) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Row> rows_;
};

// The model's list of an instrument's synchronization sources, which its
// elements and motors share; an empty list for an object of another model.
const SyncSourceList& SyncSourcesOf(const CEquipment& eq);

}  // namespace qx9600
