#include "measurement/CMeasureData.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <limits>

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

namespace {

// How long the zone rules last read stay in use. Reading them means a look
// at the zone file (glibc's tzset stats /etc/localtime on every call when TZ
// is unset), which the engine would otherwise pay on every update; the rules
// themselves carry the daylight-saving changes, so only a change of the zone
// itself shows this late.
constexpr std::int64_t kZoneRefreshNs = 10'000'000'000;
std::atomic<std::int64_t> zoneReadAt{std::numeric_limits<std::int64_t>::min()};

std::int64_t MonotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

void RefreshLocalTimeZone() {
  ::tzset();
  zoneReadAt.store(MonotonicNs(), std::memory_order_relaxed);
}

fw::SYSTEMTIME LocalTimeNow() {
  const std::int64_t readAt = zoneReadAt.load(std::memory_order_relaxed);
  const std::int64_t mono = MonotonicNs();
  if (readAt == std::numeric_limits<std::int64_t>::min() || mono - readAt >= kZoneRefreshNs) RefreshLocalTimeZone();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // localtime_r converts with the rules tzset read last and looks at no file.
  tm local{};
  const time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  fw::SYSTEMTIME s;
  s.wYear = static_cast<fw::WORD>(local.tm_year + 1900);
  s.wMonth = static_cast<fw::WORD>(local.tm_mon + 1);
  s.wDayOfWeek = static_cast<fw::WORD>(local.tm_wday);
  s.wDay = static_cast<fw::WORD>(local.tm_mday);
  s.wHour = static_cast<fw::WORD>(local.tm_hour);
  s.wMinute = static_cast<fw::WORD>(local.tm_min);
  // A leap second (60) is shown as the second before it, as the clock's
  // own reading does.
  s.wSecond = static_cast<fw::WORD>(std::min(local.tm_sec, 59));
  s.wMilliseconds = static_cast<fw::WORD>(now.tv_nsec / 1'000'000);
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
