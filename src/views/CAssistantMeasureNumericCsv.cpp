// The numeric view's CSV recording: the start checks, the stop timer and
// icon, and each stored record.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/FileNames.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/ValueText.h"
#include "models/common/DataLayout.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericParts.h"

namespace {

fw::SYSTEMTIME LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  fw::SYSTEMTIME t;
  t.wYear = fw::WORD(now.date().year());
  t.wMonth = fw::WORD(now.date().month());
  t.wDay = fw::WORD(now.date().day());
  // Qt numbers the days from Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0: the
  // remainder turns 7 into 0 and leaves the other days as they are.
  t.wDayOfWeek = fw::WORD(now.date().dayOfWeek() % 7);
  t.wHour = fw::WORD(now.time().hour());
  t.wMinute = fw::WORD(now.time().minute());
  t.wSecond = fw::WORD(now.time().second());
  t.wMilliseconds = fw::WORD(now.time().msec());
  return t;
}

}  // namespace

// ---- CSV recording ----------------------------------------------------------------------

bool CAssistantMeasureNumeric::CheckDuplicateFile(const QString& folder, const QString& name) {
  // A match is a file or folder whose base name begins with the wanted name in any letter case:
  // "run" is met by "Run_2.CSV" too. The first match asks and its answer is the result, so there
  // is one question at most. An empty name would match everything; PrepareMeasureStart refuses it
  // before calling here.
  const QString wanted = name.toLower();
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    if (!e.completeBaseName().toLower().startsWith(wanted) && !e.baseName().toLower().startsWith(wanted)) continue;
    numview::LogNumeric("checkDuplicateFile", QStringLiteral("Already File"), QString(), LogDebug);
    return ShowMessageBox(CAppInterface::AppText(602), fw::MB_YESNO | fw::MB_ICONQUESTION, nullptr) == fw::IDYES;
  }
  return true;
}

// Returns false to refuse the start. The checks and questions come before the file is opened with
// Truncate, so a start they refuse leaves a file of the same name with its old contents. The
// schedule, file names and header set here serve storeRecord and makeRecord for the rest of the
// measurement.
bool CAssistantMeasureNumeric::PrepareMeasureStart() {
  if (isAnalyze) return true;
  if (!storeControls(1)) return false;
  // Takes back the request left by the last stop; while it stands, storeRecord drops every line.
  writer_->ClearCloseRequest();
  startTime_ = LocalNow();
  NumericViewSetting* s = Setting();
  if (!s) return true;
  schedule_.saveMode = saveMode_;
  schedule_.intervalMode = intervalMode_;
  schedule_.customInterval = std::max(1, s->UpdateRate[1]);
  schedule_.lineCount = s->LineCount > 0 ? s->LineCount : 100000;
  schedule_.lastStored = -1;
  if (schedule_.saveMode == 1) schedule_.storeCounter = 0;
  if (saveMode_ == 0) return true;
  // Names are checked here: a settings file can bring any text.
  const QString folder = s->SavePath;
  QString test;
  if (s->AutoNaming) {
    test = QStringLiteral("Auto_") + QString::asprintf("%04d%02d%02d%02d%02d%02d", startTime_.wYear, startTime_.wMonth,
                                                       startTime_.wDay, startTime_.wHour, startTime_.wMinute,
                                                       startTime_.wSecond);
  } else {
    test = s->FileName;
  }
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || test.isEmpty() || IsInvalidFileName(test)) {
    ShowMessageBox(CAppInterface::AppText(614), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  schedule_.baseName = QDir(folder).filePath(test);
  schedule_.currentFile = schedule_.baseName + QStringLiteral(".CSV");
  const std::int64_t stop = s->StopTimer;
  std::int64_t interval = s->UpdateRate[1];
  // Both sides of the comparison below are in seconds. The update interval is in milliseconds and
  // the division drops the fraction: 500 becomes 0 and raises no question, while a custom interval
  // of 60 against a stop time of 30 does. A stop time of 0 means no stop timer.
  if (intervalMode_ != 1) interval = std::int64_t(AppState::Get().MeasureUpdateInterval.load() / 1000);
  if (stop != 0 && interval >= stop &&
      ShowMessageBox(CAppInterface::AppText(612), fw::MB_YESNO | fw::MB_ICONQUESTION, this) != fw::IDYES)
    return false;
  if (!CheckDuplicateFile(folder, test)) return false;
  // The header, for this file and the rest of the measurement.
  std::vector<QString> names;
  // Each row gets a column, with or without an item, because makeRecord writes one text for each
  // row in the same order.
  for (const Row& r : rows_) names.push_back(r.csvName);
  std::vector<numcsv::InstrumentColumns> instruments;
  // makeRecord builds its mode and status groups with these same conditions and the same limit of
  // 0 to 7 elements. Change one side alone and the values no longer stand under their titles.
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = numview::Model(g, &kind);
    if (!eq) continue;
    numcsv::InstrumentColumns c;
    c.elementModes = eq->IsCapability20();
    c.elementCount = std::clamp(eq->GetElementCount(), 0, 7);
    c.updateStatus = AbilitiesOf(kind).views.autoUpdateState && eq->IsUpdateRateAuto();
    instruments.push_back(c);
  }
  // Each queued record shares this string through the pointer. A later start puts a new string in
  // header_ and leaves the records already made with theirs.
  header_ = std::make_shared<const QString>(
      numcsv::HeaderLine(names, instruments, saveMode_ == 2, fw::GetUserNumberFormat()));
  QFile file(schedule_.currentFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write((*header_ + QStringLiteral("\r\n")).toUtf8()) < 0) {
    // The header could not be written; whether the file can still be read picks the message, 615
    // if it can and 614 if not.
    const bool readable = QFile(schedule_.currentFile).open(QIODevice::ReadOnly);
    ShowMessageBox(CAppInterface::AppText(readable ? 615 : 614), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  file.close();
  updateControlState();
  return true;
}

fw::LRESULT CAssistantMeasureNumeric::OnQueryMeasureStart() {
  if (!PrepareMeasureStart()) return 0;
  // The items stay as the measurement's columns begin; the stop opens them again.
  list_.itemEnable.assign(rows_.size(), 0);
  return 1;
}

void CAssistantMeasureNumeric::OnMeasureStopped() {
  if (isAnalyze) return;
  writer_->RequestClose();
  if (auto event = ThreadEvent(0x4)) event->Set();
  updateControlState();
  countingDown_ = false;
  if (const NumericViewSetting* s = Setting()) showStopTime(s->StopTimer);
  restartIconTimer(20);
  // OnTimer writes the setting's stop time once more after this handler is over, so a remainder
  // shown in between does not stay in the boxes.
  SetTimer(kStopTimeTimer, 10);
}

void CAssistantMeasureNumeric::showStopTime(std::int64_t seconds) {
  // Values outside the range are brought to its ends, then split: 3725 seconds give 1, 2 and 5, as
  // 3725 / 60 is 62 and 62 % 60 is 2.
  seconds = std::clamp<std::int64_t>(seconds, 0, numview::kMaxSeconds);
  stopTimer_[0] = int(seconds / 3600);
  stopTimer_[1] = int(seconds / 60 % 60);
  stopTimer_[2] = int(seconds % 60);
  const int ids[3] = {numview::kStopH, numview::kStopM, numview::kStopS};
  // Set only when it changes: each setting repaints the box (the count
  // down comes every update, the text changes once a second at most).
  for (int i = 0; i < 3; ++i)
    if (fw::Wnd* w = GetDlgItem(ids[i]); w && w->GetWindowText() != QString::number(stopTimer_[i]))
      w->SetWindowText(QString::number(stopTimer_[i]));
}

void CAssistantMeasureNumeric::setFrameIcon(int icon) {
  const MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  if (services.SetViewIcon) services.SetViewIcon(Slot(), icon);
}

void CAssistantMeasureNumeric::restartIconTimer(fw::UINT elapse) {
  if (!GetSafeHwnd()) return;
  KillTimer(kIconTimer);
  SetTimer(kIconTimer, elapse);
}

void CAssistantMeasureNumeric::OnTimer(fw::UINT_PTR id) {
  // Both timers handled here fire once, as each is stopped first. The icon is chosen from the
  // flags as they are now, not as they were when the timer was set.
  if (id == kIconTimer) {
    KillTimer(kIconTimer);
    const bool warning = MeasureFrame::Get().MeasureWarningFlag.load();
    const bool late = MeasureFrame::Get().NumericDisplayState.load() == 2;
    setFrameIcon(warning && late ? IconWarningLate : warning ? IconWarning : late ? IconLate : IconNormal);
    return;
  }
  if (id == kStopTimeTimer) {
    KillTimer(kStopTimeTimer);
    if (const NumericViewSetting* s = Setting()) showStopTime(s->StopTimer);
    return;
  }
  CMeasureViewBase::OnTimer(id);
}

void CAssistantMeasureNumeric::OnMeasureElapsed(std::int64_t elapsedMs, int updateCount) {
  const NumericViewSetting* s = Setting();
  const std::int64_t stop = s ? s->StopTimer : 0;
  // Whole elapsed seconds are taken off: with a stop time of 60, 59999 ms leave 1 and a line is
  // still offered, while 60000 ms leave 0 and recording ends. Without a stop timer the remainder
  // is 0 too, so the tests below look at stop as well.
  const std::int64_t remaining = std::max<std::int64_t>(0, stop - elapsedMs / 1000);
  // The stop-timer edits count down while the measurement runs.
  if (initialized_) {
    showStopTime(remaining);
    countingDown_ = true;
  }
  if (saveMode_ == 1 && (remaining > 0 || stop == 0)) {
    AutoSaveFileAll(elapsedMs, updateCount);
    return;
  }
  restartIconTimer(20);
  // CloseRequested keeps this from running again at later updates. Only the recording is closed
  // here; this method does not stop the measurement.
  if (saveMode_ == 1 && stop != 0 && remaining == 0 && ThreadEvent(0x4) && !writer_->CloseRequested()) {
    writer_->RequestClose();
    ThreadEvent(0x4)->Set();
  }
}

void CAssistantMeasureNumeric::AutoSaveFileAll(std::int64_t elapsedMs, int storeNo) {
  if (isAnalyze) return;
  if (!modelKindSupported("autoSaveFileAll", nullptr)) return;
  storeRecord(elapsedMs, storeNo);
}

// Takes one snapshot of each instrument first and fills the values, modes and status from it, so a
// line does not mix two updates of one instrument.
numcsv::Record CAssistantMeasureNumeric::makeRecord(int storeNo) const {
  numcsv::Record r;
  r.storeNo = storeNo;
  r.fileName = schedule_.currentFile;
  r.baseName = schedule_.baseName;
  r.header = header_;
  r.manual = saveMode_ == 2;
  r.comment = comment_;
  std::array<CMeasureData, 4> snaps;
  std::array<bool, 4> has{};
  std::array<DataLayout, 4> layouts{};
  std::array<RangeRecords, 4> ranges{};
  for (int g = 0; g < 4; ++g) {
    CMeasure* m = MeasureFrame::Get().Measure(g);
    if (!m || !numview::Model(g) || GetDataCount(m) <= 0) continue;
    snaps[std::size_t(g)] = GetLatestData(m);
    layouts[std::size_t(g)] = m->GetDataLayout();
    ranges[std::size_t(g)] = RangeRecordsOf(g);
    has[std::size_t(g)] = true;
  }
  r.time = snaps[0].time;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    QString text;
    // A row without an item or data leaves the text empty, yet it is still pushed: a missing entry
    // would move the later values one column to the left.
    if (rows_[m].hasItem && m < items_.size()) {
      // The line holds what the row shows.
      const std::size_t g = std::size_t(items_[m].equipment);
      const RowSource source{items_[m].equipment, true, rows_[m].range, items_[m].element};
      float value = 0.0f;
      if (has[g] && RowValue(snaps[g], layouts[g], ranges[g], source, m, &value, nullptr))
        text = formatItemValue(int(m), value, RowRanges(snaps[g], ranges[g], items_[m].element));
    }
    r.values.push_back(text);
  }
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = numview::Model(g, &kind);
    if (!eq || !has[std::size_t(g)]) continue;
    const CMeasureData& d = snaps[std::size_t(g)];
    std::vector<int> modes;
    // Such a model writes four modes for each element, repeating displayMode and updateRate: three
    // elements give 12 entries. The other models write four in all.
    if (eq->IsCapability20()) {
      const int count = std::clamp(eq->GetElementCount(), 0, 7);
      for (int e = 0; e < count; ++e) {
        modes.push_back(d.elementMeasureMode[std::size_t(e)]);
        modes.push_back(d.displayMode);
        modes.push_back(d.elementIntegrateMode[std::size_t(e)]);
        modes.push_back(d.updateRate);
      }
    } else {
      modes = {d.measureMode, d.displayMode, d.integrateMode, d.updateRate};
    }
    r.modes.push_back(modes);
  }
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = numview::Model(g, &kind);
    if (!eq || !has[std::size_t(g)] || !(AbilitiesOf(kind).views.autoUpdateState && eq->IsUpdateRateAuto())) continue;
    const CMeasureData& d = snaps[std::size_t(g)];
    // The words go out as 1, 2, 3, 5, 4 and not in index order; sorting them would exchange the
    // last two values of the group.
    r.status.push_back({std::uint32_t(d.updateStatus[1]), std::uint32_t(d.updateStatus[2]),
                        std::uint32_t(d.updateStatus[3]), std::uint32_t(d.updateStatus[5]),
                        std::uint32_t(d.updateStatus[4])});
  }
  return r;
}

void CAssistantMeasureNumeric::storeRecord(std::int64_t elapsedMs, int n) {
  // After the stop no line of this measurement is queued.
  if (writer_->CloseRequested() || !header_) return;
  // Reading the controls first matters twice: the record takes the members' current values, and
  // UpdateData(false) below can write the members back without undoing what was typed since.
  if (GetSafeHwnd()) UpdateData(true);
  schedule_.saveMode = saveMode_;
  const bool hasRecords = GetDataCount(MeasureFrame::Get().Measure(0)) > 0;
  const std::optional<int> s = schedule_.Next(elapsedMs, n, hasRecords);
  if (!s) return;
  if (schedule_.OwnNumbering()) {
    storeCounter_ = schedule_.storeCounter;
    if (GetSafeHwnd()) UpdateData(false);
  }
  writer_->Enqueue(makeRecord(*s));
  if (auto event = ThreadEvent(0x4)) event->Set();
  // The frame shows that a line went out until timer 3 puts its icon back.
  setFrameIcon(IconStored);
  const unsigned rate = AppState::Get().MeasureUpdateInterval.load();
  // The delay follows the update interval: 100 ms gives 20, 500 gives 50 and 1000 gives 80, so in
  // these cases the icon is due back before the next update.
  restartIconTimer(rate < 200 ? 20 : rate < 1000 ? 50 : 80);
}
