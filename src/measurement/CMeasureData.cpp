#include "measurement/CMeasureData.h"

#include <QDateTime>

#include <cstring>

CMeasureData::~CMeasureData() = default;

CMeasureData::CMeasureData(const CMeasureData& other) { *this = other; }

CMeasureData& CMeasureData::operator=(const CMeasureData& other) {
  if (this == &other) return *this;
  // Words are copied as bytes: a no-data or error pattern stays exactly the
  // pattern the instrument sent.
  values.resize(other.values.size());
  if (!other.values.empty()) std::memcpy(values.data(), other.values.data(), other.values.size() * sizeof(float));
  time = other.time;
  updateIndex = other.updateIndex;
  hasData = other.hasData;
  maskCount = other.maskCount;
  warningCount = other.warningCount;
  warningCountMax = other.warningCountMax;
  warningCountMin = other.warningCountMin;
  waitTime = other.waitTime;
  waitTimeMax = other.waitTimeMax;
  waitTimeMin = other.waitTimeMin;
  measureMode = other.measureMode;
  displayMode = other.displayMode;
  integrateMode = other.integrateMode;
  updateRate = other.updateRate;
  hasElementModes = other.hasElementModes;
  elementMeasureMode = other.elementMeasureMode;
  elementIntegrateMode = other.elementIntegrateMode;
  primeNo = other.primeNo;
  dataNo = other.dataNo;
  trace = other.trace;
  updateStatus = other.updateStatus;
  return *this;
}

void CMeasureData::SetUpdateStatusFromBlock(const std::array<std::uint32_t, kUpdateStatusWords>& w) {
  updateStatus = {w[0], w[1], w[2], w[4], w[3]};
}

fw::SYSTEMTIME LocalTimeNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  fw::SYSTEMTIME s;
  s.wYear = static_cast<fw::WORD>(d.year());
  s.wMonth = static_cast<fw::WORD>(d.month());
  s.wDayOfWeek = static_cast<fw::WORD>(d.dayOfWeek() % 7);
  s.wDay = static_cast<fw::WORD>(d.day());
  s.wHour = static_cast<fw::WORD>(t.hour());
  s.wMinute = static_cast<fw::WORD>(t.minute());
  s.wSecond = static_cast<fw::WORD>(t.second());
  s.wMilliseconds = static_cast<fw::WORD>(t.msec());
  return s;
}

std::uint64_t TimeToMilliseconds(const fw::SYSTEMTIME& s) {
  if (s.wYear == 0) return 0;
  const QDate d(s.wYear, s.wMonth, s.wDay);
  if (!d.isValid()) return 0;
  // Days since 1601-01-01, the start of the file-time scale.
  const qint64 days = d.toJulianDay() - QDate(1601, 1, 1).toJulianDay();
  const qint64 ms = ((days * 24 + s.wHour) * 60 + s.wMinute) * 60000LL + s.wSecond * 1000LL + s.wMilliseconds;
  return static_cast<std::uint64_t>(ms);
}
