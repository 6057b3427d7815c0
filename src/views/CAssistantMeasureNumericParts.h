#pragma once

// What the files of the numeric view share: its control ids and the small
// look-ups every part of it makes. Only the view's own files include it.

#include <QString>

#include "base/AppLog.h"

class CEquipment;
struct FunctionListItem;

namespace numview {

enum : int {
  kMenuButton = 1017,
  kSaveMode = 1156,
  kIntervalMode = 1400,
  kIntervalH = 1339,
  kIntervalM = 1340,
  kIntervalS = 1341,
  kIntervalSpinH = 1342,
  kIntervalSpinM = 1343,
  kIntervalSpinS = 1344,
  kStopH = 1345,
  kStopM = 1346,
  kStopS = 1347,
  kStopSpinH = 1348,
  kStopSpinM = 1349,
  kStopSpinS = 1350,
  kStopLabel = 1442,
  kExec = 1298,
  kCounter = 1299,
  kCommentLabel = 1401,
  kComment = 1174,
  kList = 1161,
};

constexpr int kMaxSeconds = 86400;
inline const QString kDash = QStringLiteral("---------");

// The model of registry entry index (its kind in *kind); null when the
// entry or the store is missing.
CEquipment* Model(int index, int* kind = nullptr);
void LogNumeric(const char* method, const QString& description, const QString& details, LogLevel level);
// The first word of item m in the instruments' numeric setup block.
int NumericSetupWord(int m);
// What the model's function list tells of a function: measured per
// element, with harmonic orders.
bool HasElement(const FunctionListItem& f, int elementCount);
bool HasOrders(const FunctionListItem& f);

}  // namespace numview
