/*
 * Builds the table of synchronization sources and translates between its rows and the instrument's
 * words. A row number has a meaning only for the list as last rebuilt, because the element count
 * and motor options shift the later rows. Access to the rows goes through one mutex.
 */
#include "models/qx9600/CSyncSource.h"

#include "instrument/CEquipment.h"
#include "models/common/GroupReply.h"
#include "models/qx9600/CEqQX9600.h"

namespace qx9600 {

void SyncSourceList::Rebuild(const CEquipment& eq) {
  const int elements = eq.GetElementNum(false);
  std::vector<Row> rows;
  // With two elements and only the first motor option the rows are U1, I1, U2, I2, EXT, Z1, NONE,
  // so NONE is row 6; without the motor it is row 5.
  for (int n = 1; n <= elements && n <= 7; ++n) {
    rows.push_back({QStringLiteral("U%1").arg(n), QStringLiteral("U%1").arg(n), 0});
    rows.push_back({QStringLiteral("I%1").arg(n), QStringLiteral("I%1").arg(n), 0});
  }
  rows.push_back({QStringLiteral("EXT"), QStringLiteral("Ext Clk"), 0});
  if (eq.IsMotorEnable()) rows.push_back({QStringLiteral("Z1"), QStringLiteral("Z Phase1(ChD)"), kMotor1});
  if (eq.IsMotorEnable2()) rows.push_back({QStringLiteral("Z3"), QStringLiteral("Z Phase3(ChH)"), kMotor2});
  rows.push_back({QStringLiteral("NONE"), QStringLiteral("None"), 0});
  // Locked only for the swap; the old rows are freed after the lock is released.
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.swap(rows);
}

std::vector<SyncSourceList::Row> SyncSourceList::Rows() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_;
}

int SyncSourceList::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(rows_.size());
}

QString SyncSourceList::Token(int row) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].token : QString();
}

// Reads rows_.size() directly, since Size() would lock the same non-recursive mutex again.
int SyncSourceList::Match(const QString& reply) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t k = 0; k < rows_.size(); ++k)
    if (reply.compare(rows_[k].token, Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  // A source the instrument's list lacks names a row only as its whole
  // position: the query fails and the record keeps its source.
  return groups::UnmatchedPosition(reply, static_cast<int>(rows_.size()));
}

const SyncSourceList& SyncSourcesOf(const CEquipment& eq) {
  if (const auto* model = dynamic_cast<const CEqQX9600*>(&eq)) return model->SyncSourceList;
  static const SyncSourceList kNone;
  return kNone;
}

}  // namespace qx9600
