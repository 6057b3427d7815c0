/*
 * Maps a measurement file into memory, indexes its records without copying their samples, and
 * answers an instrument's data queries from that index. Loading reads the identity first, since
 * the recorded kind decides whether a setup image is looked for behind the records. The loaded
 * recording is then shared process-wide behind a mutex, and installing the replay takes its own
 * reference to it, so the recording has to be made active before that. The replay handlers wrap
 * the ones already in the command table and fall back to them when the recording has no fitting
 * answer. They share one state object per installation, which holds the frozen update numbers;
 * numeric and waveform replies are both picked by an update number modulo the count of numeric
 * records.
 */
#include "sim/Replay.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

#include "framework/Profile.h"
#include "sim/CommandTable.h"
#include "sim/Instrument.h"
#include "sim/ModelProfile.h"
#include "sim/Numbers.h"
#include "sim/OutBuffer.h"

namespace sim {
namespace {

// The multi-byte fields of the QX7300 setup image: `count` fields of
// `width` bytes from `offset`, repeated `records` times `stride` bytes apart.
// Together with the single-byte stretches between them (carried as they
// are) they cover all 48640 bytes exactly once.
struct SetupRun {
  // Counted in bytes from the start of the image; 16 bits reach past its 48640 bytes.
  quint16 offset;
  quint16 count;
  quint8 width;
  quint16 records;
  // Distance between the starts of two repeats, not the gap between them. It is 0 where `records`
  // is 1, as it is then only multiplied by 0.
  quint16 stride;
};

// Runs can share a stride to describe one mixed record: {0x451c, 4, 4, 192, 40} and {0x452c, 3, 2,
// 192, 40} take bytes 0-15 and 16-21 of each 40-byte record, and the other 18 stay as they are.
// Runs must not overlap, or a field would be reversed twice, and none may pass the end, as the
// swap does not check it. The last one ends exactly there: 0xba08 + 508 * 2 = 0xbe00 = 48640.
constexpr SetupRun kSetupRuns[] = {
    {0x0000, 19, 2, 1, 0},
    {0x0028, 6, 2, 1, 0},
    {0x0040, 6, 2, 1, 0},
    {0x0060, 25, 2, 1, 0},
    {0x00a0, 2, 2, 1, 0},
    {0x00b0, 16, 2, 1, 0},
    {0x00d0, 1, 2, 12, 64},
    {0x00e6, 9, 2, 12, 64},
    {0x00f8, 2, 4, 12, 64},
    {0x0100, 4, 2, 12, 64},
    {0x0108, 1, 4, 12, 64},
    {0x03d0, 2, 2, 6, 296},
    {0x03d4, 3, 4, 6, 296},
    {0x03e0, 102, 2, 6, 296},
    {0x04ac, 4, 4, 6, 296},
    {0x0ac0, 10, 2, 1, 0},
    {0x0ad8, 6, 8, 2, 48},
    {0x0b38, 7, 4, 1, 0},
    {0x0b72, 2, 2, 1, 0},
    {0x0b78, 2, 4, 1, 0},
    {0x0b80, 2, 2, 1, 0},
    {0x0b84, 4, 4, 1, 0},
    {0x0b94, 2, 2, 1, 0},
    {0x0b98, 3, 4, 1, 0},
    {0x0ba4, 2, 2, 1, 0},
    {0x0c10, 6, 8, 2, 48},
    {0x0c70, 4, 2, 1, 0},
    {0x0c78, 2, 4, 1, 0},
    {0x0ca8, 5, 2, 1, 0},
    {0x0e00, 5, 2, 1, 0},
    {0x0e40, 3, 2, 1, 0},
    {0x0e48, 1, 4, 1, 0},
    {0x0e4c, 3, 2, 1, 0},
    {0x0e80, 28, 2, 1, 0},
    {0x0eb8, 1, 2, 40, 128},
    {0x22b8, 2, 2, 1, 0},
    {0x22c0, 2, 2, 20, 192},
    {0x22e4, 2, 2, 20, 192},
    {0x22e8, 1, 4, 20, 192},
    {0x22ec, 2, 2, 20, 192},
    {0x22f0, 2, 8, 20, 192},
    {0x2300, 17, 2, 20, 192},
    {0x31c0, 7, 2, 1, 0},
    {0x31d0, 2, 4, 1, 0},
    {0x31d8, 4, 2, 1, 0},
    {0x3280, 2, 2, 1, 0},
    {0x3290, 1, 2, 1, 0},
    {0x3294, 4, 4, 1, 0},
    {0x32a4, 576, 2, 4, 1152},
    {0x44a4, 3, 2, 1, 0},
    {0x44ac, 8, 2, 1, 0},
    {0x44bc, 2, 4, 1, 0},
    {0x44c4, 2, 2, 1, 0},
    {0x44c8, 1, 4, 1, 0},
    {0x44cc, 20, 2, 1, 0},
    {0x4510, 3, 4, 1, 0},
    {0x451c, 4, 4, 192, 40},
    {0x452c, 3, 2, 192, 40},
    {0x631c, 1, 2, 1, 0},
    {0x6380, 1, 2, 1, 0},
    {0x6388, 4, 2, 1, 0},
    {0x6390, 1, 4, 1, 0},
    {0x6396, 1, 2, 1, 0},
    {0x6398, 4, 4, 1, 0},
    {0x63b8, 28, 2, 1, 0},
    {0x63f6, 1, 2, 1, 0},
    {0x63f8, 20, 4, 1, 0},
    {0x6448, 1, 2, 1, 0},
    {0x6478, 1, 2, 1, 0},
    {0x64a0, 3, 2, 1, 0},
    {0x64a8, 5, 2, 4, 56},
    {0x64b4, 3, 4, 4, 56},
    {0x6588, 2, 4, 1, 0},
    {0x6590, 1, 2, 1, 0},
    {0x6594, 2, 4, 1, 0},
    {0x6600, 4, 2, 1, 0},
    {0x6608, 1, 2, 2, 16},
    {0x660c, 2, 4, 2, 16},
    {0x6614, 1, 2, 2, 16},
    {0x6640, 3, 2, 1, 0},
    {0x6648, 1, 2, 16, 48},
    {0x6654, 4, 2, 16, 48},
    {0x665c, 6, 4, 16, 48},
    {0x6948, 2, 2, 1, 0},
    {0x6960, 4, 2, 1, 0},
    {0x6968, 2, 8, 1, 0},
    {0x6978, 1, 2, 1, 0},
    {0x697c, 2, 4, 1, 0},
    {0x6984, 1, 2, 1, 0},
    {0x6988, 1, 2, 1, 0},
    {0x698c, 2, 4, 1, 0},
    {0x6994, 1, 2, 1, 0},
    {0x6998, 4, 2, 1, 0},
    {0x69a0, 2, 4, 1, 0},
    {0x69a8, 1, 2, 1, 0},
    {0x69ac, 2, 4, 1, 0},
    {0x69b4, 1, 2, 1, 0},
    {0x69b8, 4, 2, 1, 0},
    {0x69c0, 2, 4, 1, 0},
    {0x69c8, 1, 2, 1, 0},
    {0x69e0, 16, 2, 1, 0},
    {0x6a00, 2, 4, 1, 0},
    {0x6a08, 9, 2, 1, 0},
    {0x6a1c, 1, 4, 1, 0},
    {0x6a20, 2, 2, 1, 0},
    {0x6a24, 2, 4, 1, 0},
    {0x6a60, 2, 2, 1, 0},
    {0x6a64, 20, 4, 6, 80},
    {0x6c44, 24, 2, 1, 0},
    {0x6ce0, 1024, 2, 1, 0},
    {0x74e0, 8, 4, 1, 0},
    {0x7510, 10, 2, 1, 0},
    {0x7524, 10, 4, 1, 0},
    {0x754c, 2, 2, 1, 0},
    {0x7550, 1, 4, 1, 0},
    {0x7554, 5, 2, 1, 0},
    {0x7560, 12, 4, 1, 0},
    {0x7600, 5, 2, 1, 0},
    {0x760c, 3, 2, 1, 0},
    {0x7614, 147, 2, 1, 0},
    {0x86dc, 3, 2, 1, 0},
    {0x8960, 3, 2, 1, 0},
    {0x8970, 30, 2, 1, 0},
    {0x89d0, 25, 4, 1, 0},
    {0x8a34, 9, 2, 1, 0},
    {0x8a48, 148, 2, 1, 0},
    {0x8b78, 1, 2, 1, 0},
    {0x8bc0, 1, 2, 1, 0},
    {0x8bc4, 1, 2, 1, 0},
    {0x8bc8, 20, 4, 1, 0},
    {0x8c18, 1, 2, 1, 0},
    {0x8c2c, 1, 2, 1, 0},
    {0x8c30, 164, 2, 1, 0},
    {0x8d78, 1, 4, 1, 0},
    {0x8d7c, 2, 2, 1, 0},
    {0x8d80, 2, 4, 1, 0},
    {0x8d88, 1, 2, 1, 0},
    {0x8d8c, 1, 4, 1, 0},
    {0x8d90, 3, 2, 1, 0},
    {0x8de0, 1, 2, 1, 0},
    {0x8de4, 1, 4, 1, 0},
    {0x8de8, 4, 2, 20, 32},
    {0x8df0, 6, 4, 20, 32},
    {0x9068, 8, 4, 1, 0},
    {0x90e0, 1, 2, 1, 0},
    {0x9194, 1, 2, 1, 0},
    {0x9218, 20, 2, 1, 0},
    {0x9464, 1, 4, 1, 0},
    {0x9468, 2, 2, 1, 0},
    {0x9560, 1, 4, 1, 0},
    {0x9564, 1, 2, 1, 0},
    {0x9640, 1, 4, 1, 0},
    {0x9690, 1, 2, 1, 0},
    {0x9694, 1, 4, 1, 0},
    {0x969e, 1, 2, 1, 0},
    {0x96c0, 1, 2, 1, 0},
    {0x9724, 2, 2, 1, 0},
    {0x9788, 1, 2, 1, 0},
    {0x978c, 1, 4, 1, 0},
    {0x9790, 1, 2, 1, 0},
    {0x9800, 8, 2, 1, 0},
    {0x9820, 2, 4, 1, 0},
    {0x9828, 1, 2, 1, 0},
    {0x9860, 2, 2, 1, 0},
    {0x9864, 1, 4, 1, 0},
    {0x9868, 4, 2, 1, 0},
    {0x9870, 1, 4, 1, 0},
    {0x9874, 4, 2, 1, 0},
    {0x9880, 5, 2, 1, 0},
    {0x98a4, 2, 2, 1, 0},
    {0x98a8, 6, 4, 1, 0},
    {0x98c0, 16, 2, 1, 0},
    {0x9900, 1, 2, 1, 0},
    {0x9906, 39, 2, 1, 0},
    {0x9960, 1, 2, 1, 0},
    {0x9966, 15, 2, 1, 0},
    {0x9990, 1, 2, 1, 0},
    {0x9994, 16, 2, 1, 0},
    {0x99b4, 1, 4, 1, 0},
    {0x99c0, 2, 2, 1, 0},
    {0x99cc, 2, 2, 1, 0},
    {0x99d0, 2, 4, 1, 0},
    {0x99d8, 4, 2, 1, 0},
    {0x99e0, 2, 4, 1, 0},
    {0x99e8, 2, 2, 1, 0},
    {0x9a00, 16, 2, 1, 0},
    {0x9a40, 2, 2, 1, 0},
    {0x9a44, 1, 4, 1, 0},
    {0x9a50, 1, 2, 1, 0},
    {0x9aa0, 3, 2, 1, 0},
    {0x9b60, 1, 2, 1, 0},
    {0x9b64, 770, 2, 1, 0},
    {0xa174, 770, 2, 1, 0},
    {0xa784, 132, 2, 1, 0},
    {0xa894, 2, 2, 1, 0},
    {0xa8a4, 3, 2, 1, 0},
    {0xa8ac, 2, 4, 1, 0},
    {0xa8b4, 3, 2, 1, 0},
    {0xa8bc, 3, 2, 1, 0},
    {0xa8c4, 2, 4, 1, 0},
    {0xa8cc, 2, 2, 1, 0},
    {0xa8d0, 2, 4, 1, 0},
    {0xa900, 2, 2, 1, 0},
    {0xa910, 1, 2, 8, 208},
    {0xa920, 48, 4, 8, 208},
    {0xaf90, 3, 2, 1, 0},
    {0xaf98, 1, 2, 1, 0},
    {0xafa0, 3, 2, 1, 0},
    {0xafa8, 1, 2, 1, 0},
    {0xafb0, 3, 2, 1, 0},
    {0xafc0, 3, 2, 1, 0},
    {0xafd0, 1, 2, 1, 0},
    {0xafe0, 120, 4, 1, 0},
    {0xb1c0, 1, 2, 1, 0},
    {0xb1d0, 7, 2, 1, 0},
    {0xb280, 196, 2, 1, 0},
    {0xb480, 3, 2, 1, 0},
    {0xb488, 38, 2, 1, 0},
    {0xb4d4, 3, 4, 1, 0},
    {0xb4e0, 1, 2, 1, 0},
    {0xb500, 2, 2, 1, 0},
    {0xb600, 1, 2, 1, 0},
    {0xb604, 3, 4, 1, 0},
    {0xb610, 1, 2, 1, 0},
    {0xb614, 17, 2, 1, 0},
    {0xb638, 1, 4, 1, 0},
    {0xb63c, 4, 2, 1, 0},
    {0xb644, 12, 2, 32, 24},
    {0xb944, 22, 2, 1, 0},
    {0xb970, 6, 4, 1, 0},
    {0xba00, 2, 2, 1, 0},
    {0xba08, 508, 2, 1, 0},
};

// A function-local static is built on first use, so the lock is ready even when a call comes from
// another file's static initialisation.
std::mutex& ActiveLock() {
  static std::mutex lock;
  return lock;
}
// Hands out a reference to the shared pointer itself, so callers hold ActiveLock() for as long as
// they use it.
std::shared_ptr<const Recording>& Active() {
  static std::shared_ptr<const Recording> recording;
  return recording;
}

// Reads four bytes without a bounds check; the caller makes sure that `at` + 4 lies within the
// mapping.
quint32 WordAt(const uchar* data, qint64 at) { return qFromLittleEndian<quint32>(data + at); }

// Kinds for which the scan expects a setup image behind the records. For others, including the -1
// of a missing companion, no image is taken or reported as missing.
bool HasSetupImage(int kind) { return kind == 7 || kind == 14 || kind == 18; }

}  // namespace

// Reverses each field in place, so a second call restores the first state. An image of another
// size is left untouched, because the table's offsets hold for the full size only.
void SwapSetupImage(QByteArray& image) {
  if (image.size() != Recording::kSetupImageBytes) return;
  char* b = image.data();
  for (const SetupRun& run : kSetupRuns) {
    for (int r = 0; r < run.records; ++r) {
      // Start of repeat `r`: for {0x00d0, 1, 2, 12, 64} the fields lie at 0xd0, 0x110, 0x150 and
      // so on, up to 0x390.
      char* field = b + run.offset + r * run.stride;
      for (int i = 0; i < run.count; ++i, field += run.width) std::reverse(field, field + run.width);
    }
  }
}

// Affects later calls of InstallReplay only: an instrument that already replays keeps the
// recording it took then.
void SetActiveRecording(std::shared_ptr<const Recording> recording) {
  std::lock_guard lock(ActiveLock());
  Active() = std::move(recording);
}

// Returns a copy of the pointer made under the lock, so the caller's recording stays mapped even
// if another one is made active meanwhile.
std::shared_ptr<const Recording> ActiveRecording() {
  std::lock_guard lock(ActiveLock());
  return Active();
}

// Pointers from words() end here. The mapping is released while `file_` still exists, since
// members are destroyed after this body; the cast is needed because unmap() takes a non-const
// pointer.
Recording::~Recording() {
  if (data_) file_.unmap(const_cast<uchar*>(data_));
}

std::shared_ptr<const Recording> Recording::Load(const QString& path, QStringList* problems) {
  // The constructor is private, which std::make_shared could not reach.
  std::shared_ptr<Recording> r(new Recording);
  r->file_.setFileName(path);
  if (!r->file_.open(QIODevice::ReadOnly)) {
    problems->append(QStringLiteral("cannot open %1: %2").arg(path, r->file_.errorString()));
    return nullptr;
  }
  const qint64 size = r->file_.size();
  // Has to come before the mapping, which cannot be made for zero bytes and would turn this quiet
  // case into a reported problem.
  if (size == 0) return nullptr;
  r->data_ = r->file_.map(0, size);
  if (!r->data_) {
    problems->append(QStringLiteral("cannot map %1: %2").arg(path, r->file_.errorString()));
    return nullptr;
  }
  // A recording of nothing but its end mark (what a demo package without a
  // recording carries) asks for generated data, as an empty file does.
  if (size == 4 && WordAt(r->data_, 0) == kEndTag) return nullptr;
  const QFileInfo info(path);
  // Must run before scan(), which reads `kind`. Only the last suffix is replaced: "a.b.fdt" looks
  // for "a.b.ini" in the same directory.
  r->readIdentity(info.dir().filePath(info.completeBaseName() + QStringLiteral(".ini")), problems);
  r->scan(size, problems);
  // Wave sets alone are not enough: the replay picks its place by a modulo over the numeric
  // records, so that list must never be empty.
  if (r->numeric_.empty()) {
    problems->append(QStringLiteral("%1 holds no numeric record").arg(path));
    return nullptr;
  }
  return r;
}

// Walks from head to head and stores offsets only. `at` is left where the records end, and the
// setup image is looked for from there; a damaged record sets it to `size` instead, so that its
// remains are not mistaken for an image.
void Recording::scan(qint64 size, QStringList* problems) {
  qint64 at = 0;
  // Index of the newest complete wave set, copied into each numeric record that follows; -1 until
  // one is complete.
  int lastSet = -1;
  WaveSet pending;
  int nextSlot = 0;  // the slot the next wave record must have
  const bool image = HasSetupImage(kind);
  while (at + 4 <= size) {
    // A QX7300 recording ends with its setup image after the last record.
    if (image && size - at == kSetupImageBytes) break;
    const quint32 tag = WordAt(data_, at);
    if (tag == kEndTag) {
      at += 4;
      break;
    }
    // An unknown word ends the records without a problem and without moving `at`, as it may be the
    // first word of the setup image.
    if (tag != kNumericTag && tag != kWaveTag) break;
    // The head is three words: tag, selector and count.
    if (size - at < 12) {
      problems->append(QStringLiteral("record at byte %1 is cut off").arg(at));
      at = size;
      break;
    }
    const quint32 selector = WordAt(data_, at + 4);
    const quint32 count = WordAt(data_, at + 8);
    // The count is bounded by what is left, never trusted further.
    if (qint64(count) > (size - at - 12) / 4) {
      problems->append(QStringLiteral("record at byte %1 counts %2 words, more than the file holds").arg(at).arg(count));
      at = size;
      break;
    }
    if (tag == kWaveTag) {
      if (selector >= quint32(kWaveSlots)) {
        problems->append(QStringLiteral("wave record at byte %1 has slot %2").arg(at).arg(selector));
        at = size;
        break;
      }
      // With slots 0, 1, 2, 5, the 5 and what follows are skipped until a slot 0 comes. With 0, 1,
      // 0, the second 0 starts a new set at once, which is why only a selector other than 0 is
      // skipped here.
      if (int(selector) != nextSlot) {
        // A set that was not written whole is passed over.
        nextSlot = 0;
        if (selector != 0) {
          at += 12 + qint64(count) * 4;
          continue;
        }
      }
      pending.at[selector] = at + 12;
      pending.count[selector] = count;
      // Wraps to 0 only after slot 21, so 0 at this point means that the set is whole.
      nextSlot = (nextSlot + 1) % kWaveSlots;
      if (nextSlot == 0) {
        // `pending` needs no clearing: a set gets here only after all 22 slots were written anew
        // in order.
        waveSets_.push_back(pending);
        lastSet = int(waveSets_.size()) - 1;
      }
    } else {
      // A set cut short by a numeric record does not count.
      nextSlot = 0;
      numeric_.push_back(Numeric{selector, at + 12, count, lastSet});
    }
    at += 12 + qint64(count) * 4;
  }
  // Reached with `at` behind the end word, at an unknown word, or exactly one image size before
  // the end of the file. After a damaged record nothing is left, so the missing image is reported
  // as well.
  if (image && size - at >= kSetupImageBytes) {
    if (size - at > kSetupImageBytes)
      problems->append(QStringLiteral("%1 bytes after the records; the setup image is taken from their start")
                           .arg(size - at));
    // Copied out of the mapping, because the swap writes in place and the file is mapped from a
    // read-only open.
    setupImage_ = QByteArray(reinterpret_cast<const char*>(data_ + at), kSetupImageBytes);
    SwapSetupImage(setupImage_);
  } else if (image) {
    problems->append(QStringLiteral("no setup image after the records"));
  }
}

// Fills the public identity fields. Without a companion they keep their defaults, empty model and
// kind -1, which ApplyRecordedIdentity() takes as nothing to apply and passes over without a
// second message.
void Recording::readIdentity(const QString& iniPath, QStringList* problems) {
  if (!QFileInfo::exists(iniPath)) {
    problems->append(QStringLiteral("no settings companion %1; the instruments keep their /EQ: identity").arg(iniPath));
    return;
  }
  const QString version = QStringLiteral("EQVERSION1");
  model = fw::GetPrivateProfileString(version, QStringLiteral("EqModel"), QString(), iniPath).toLatin1();
  kind = fw::GetPrivateProfileInt(version, QStringLiteral("EqType"), -1, iniPath);
  firmware = fw::GetPrivateProfileString(version, QStringLiteral("Firmware"), QString(), iniPath).toLatin1();
  const QStringList keys = fw::GetPrivateProfileKeyNames(version, iniPath);
  // Tells an empty "Option" from an absent one: the empty one clears the instrument's options
  // later, the absent one leaves them alone.
  hasOptions = keys.contains(QStringLiteral("Option"), Qt::CaseInsensitive);
  options = fw::GetPrivateProfileString(version, QStringLiteral("Option"), QString(), iniPath).toLatin1();
  for (int e = 1; e <= 7; ++e) {
    const int code = fw::GetPrivateProfileInt(QStringLiteral("EQINPUT1"), QStringLiteral("Module%1").arg(e), -1,
                                              iniPath);
    // The first missing or negative module ends the list, so its index stays the module number
    // less one. A 0 is kept to hold its place.
    if (code < 0) break;
    modules.append(code);
  }
}

// The model name decides first, and the kind only when the name is empty or unknown. Without a
// profile from either, no instrument is changed.
void ApplyRecordedIdentity(const Recording& recording, QList<InstrumentConfig>& instruments, QStringList* problems) {
  const ModelProfile* profile = nullptr;
  int elements = 0;
  // The reset makes sure that a failed lookup leaves no profile behind, so the search by kind can
  // start.
  if (!recording.model.isEmpty() && !ResolveModelName(recording.model, &profile, &elements)) profile = nullptr;
  if (!profile && recording.kind >= 0) {
    // The first profile of that kind wins if several share it.
    for (const ModelProfile& p : AllProfiles())
      if (p.kind == recording.kind && !profile) profile = &p;
  }
  if (!profile) {
    if (!recording.model.isEmpty() || recording.kind >= 0)
      problems->append(QStringLiteral("recorded model %1 (kind %2) is not simulated; /EQ: stays")
                           .arg(QString::fromLatin1(recording.model))
                           .arg(recording.kind));
    return;
  }
  // The recorded modules overrule the element count that came with the name. Codes 5, 0, 5 give
  // two elements, as 0 does not count.
  if (!recording.modules.isEmpty() && profile->moduleSlots > 0) {
    elements = 0;
    for (int code : recording.modules) elements += code != 0;
  }
  for (InstrumentConfig& config : instruments) {
    config.profile = profile;
    config.elements = elements;
    if (recording.hasOptions) {
      config.options = recording.options;
      config.hasOptions = true;
    }
    // An empty firmware or module list means that the companion did not name it, so the configured
    // one stays.
    if (!recording.firmware.isEmpty()) config.firmware = recording.firmware;
    if (!recording.modules.isEmpty()) config.modules = recording.modules;
  }
}

// ---- Serving a recording ----------------------------------------------------

namespace {

// Copies the entry now in the table, so it can still be called after a new one is added under the
// same key. An unknown key gives an empty entry; callers test its `query` or `set` before use.
CommandEntry ReplayPrevious(Instrument& instrument, const QByteArray& key) {
  ScpiCommand cmd;
  cmd.key = key;
  cmd.pattern = key;
  const CommandEntry* entry = instrument.modelCommands().find(cmd);
  return entry ? *entry : CommandEntry{};
}

// ":WAV:DAT?" counts the updates modulo this on every profile.
constexpr qint64 kReplayWaveNumberWrap = 0x10000;

void ReplayWarn(const QByteArray& text) {
  std::fprintf(stderr, "WARNING replay: %s\n", text.constData());
  std::fflush(stderr);
}

// State of one instrument's replay. The handlers and the reset hook own it jointly through a
// shared pointer, and through it the recording stays mapped.
struct ReplayState {
  ReplayState(const ReplayHost& h, std::shared_ptr<const Recording> recording) : host(h), r(std::move(recording)) {}

  // A copy, so the caller's ReplayHost may go away after the installation; the instrument it
  // points to must outlive the handlers.
  ReplayHost host;
  std::shared_ptr<const Recording> r;
  // The handlers found before the replay was installed, called whenever the recording cannot
  // answer.
  CommandEntry prime, waveSend;
  // The update number at which the values are frozen; empty while they run on.
  std::optional<qint64> numericHold, waveHold;
  // Masks already warned about, so a client that polls with one of them gets a single line, not
  // one per query.
  QSet<qint64> warnedMasks;

  Instrument& instrument() const { return *host.instrument; }
  QByteArray value(const char* key, const char* fallback) const { return host.value(key, fallback); }

  // The update the numeric values stand at (":HOLD" and ":NUM:HOLD" freeze
  // it at the update of the set, as the generated values), and the one the
  // waveform stands at: every ":WAV:HOLD 1" takes the waveform of the
  // update it comes in, so each new trace set sees a newer recorded set.
  void syncNumericHold() {
    // Either hold is enough, and the first one sets the update. With ":HOLD 1" at update 100 and
    // ":NUM:HOLD 1" at 105 the values stay at 100, also after ":HOLD 0", until ":NUM:HOLD 0" frees
    // them.
    const bool held = value("HOLD", "0") == "1" || value("NUM:HOLD", "0") == "1";
    if (!held)
      numericHold.reset();
    else if (!numericHold)
      numericHold = instrument().updateCount();
  }
  void syncWaveHold() {
    if (value("WAV:HOLD", "0") == "1")
      waveHold = instrument().updateCount();
    else
      waveHold.reset();
  }
  qint64 numericUpdate() const { return numericHold ? *numericHold : instrument().updateCount(); }
  qint64 waveUpdate() const { return waveHold ? *waveHold : instrument().updateCount(); }
  // Each update period moves on by one numeric record, looping.
  const Recording::Numeric& record(qint64 update) const {
    const auto& all = r->numeric();
    // With 3 records, update 7 gives index 1. Load() refuses a recording without numeric records,
    // so the divisor is never 0.
    return all[std::size_t(update % qint64(all.size()))];
  }
  // The wave set that stands with a record: the last whole set before it;
  // before the first set the loop comes from the recording's end, whose
  // last set is the one before. -1: the recording has no set.
  int waveSetOf(const Recording::Numeric& rec) const {
    if (rec.waveSet >= 0) return rec.waveSet;
    // With 5 sets this is index 4; with none it is -1, which waveQuery() answers with generated
    // data.
    return int(r->waveSets().size()) - 1;
  }

  // Converts each stored word to the wire order, so the result does not depend on the host's own
  // byte order. `first`, when set, replaces word 0 and leaves the mapped data alone.
  static void sendWords(CommandContext& c, const uchar* words, quint32 count, std::optional<quint32> first,
                        bool lsbf) {
    c.replyBlock(qint64(count) * 4, [&](char* data, qint64) {
      for (quint32 i = 0; i < count; ++i) {
        const quint32 w = i == 0 && first ? *first : qFromLittleEndian<quint32>(words + 4 * i);
        if (lsbf)
          qToLittleEndian(w, data + 4 * i);
        else
          qToBigEndian(w, data + 4 * i);
      }
    });
  }

  void primeQuery(CommandContext& c) {
    qint64 mask = 0;
    // No argument counts as mask 0. More than one argument, a string or a number out of range goes
    // to the earlier handler, so the error is reported in its way.
    if (!c.cmd.args.isEmpty() &&
        (c.cmd.args.size() != 1 || c.cmd.argIsString[0] || !ParseInteger(c.cmd.args[0], 0, 0x7FFFFFFF, &mask)))
      return prime.query(c);  // its own error
    const qint64 update = numericUpdate();
    const Recording::Numeric& rec = record(update);
    // Compared as 64-bit values, so a recorded mask above 0x7FFFFFFF stays positive and matches no
    // request that passed the range check.
    if (mask != qint64(rec.mask)) {
      if (!warnedMasks.contains(mask)) {
        warnedMasks.insert(mask);
        ReplayWarn(QString::asprintf("instrument %d: prime mask 0x%llX is not the recorded 0x%X; generated block",
                                     instrument().index() + 1, static_cast<long long>(mask), rec.mask)
                       .toLatin1());
      }
      return prime.query(c);
    }
    // The instrument's own counter, not the recorded one, so that the
    // numbering runs on across the loop.
    std::optional<quint32> counter;
    // Taken from the same update as the record, so repeated queries under a hold carry the same
    // number. With a wrap of 65536, update 65537 sends 1.
    if (host.counterWrap > 0 && rec.count > 0) counter = quint32(update % host.counterWrap);
    sendWords(c, r->words(rec.at), rec.count, counter,
              host.numericByteOrder && value("NUM:BYT", "MSBF") == "LSBF");
  }

  // Sends recorded samples only if the trace, its slot and the set span all fit the recording;
  // otherwise the earlier handler answers.
  void waveQuery(CommandContext& c) {
    if (host.wavesOffered && !host.wavesOffered()) return waveSend.query(c);
    // Goes through the numeric record of the waveform's update, so the trace belongs to the values
    // recorded next to it.
    const int setIndex = waveSetOf(record(waveUpdate()));
    const int slot = host.waveSlot ? host.waveSlot(value("WAV:TRAC", "U1")) : -1;
    if (setIndex < 0 || slot < 0 || slot >= Recording::kWaveSlots) return waveSend.query(c);
    const int start = value("WAV:STAR", "0").toInt();
    const int end = host.value("WAV:END", host.waveEndDefault).toInt();
    // Both ends count and their order does not matter: 0 to 1001 and 1001 to 0 both give 1002
    // samples.
    const quint32 span = quint32(qAbs(end - start) + 1);
    const Recording::WaveSet& set = r->waveSets()[std::size_t(setIndex)];
    // A slot without samples, or recorded for another span: generated. A
    // trace recorded with one float beyond the span (the reading side's
    // buffer holds one more) sends the span.
    const quint32 recorded = set.count[std::size_t(slot)];
    // For a span of 1002, recorded counts of 1002 and 1003 pass, and the extra sample is not sent.
    if (recorded == 0 || (recorded != span && recorded != span + 1)) return waveSend.query(c);
    const quint32 count = span;
    const uchar* samples = r->words(set.at[std::size_t(slot)]);
    // Only "FLO" is sent as a binary block; any other format gets the comma-separated text below.
    if (value("WAV:FORM", "ASC") == "FLO")
      return sendWords(c, samples, count, std::nullopt, value("WAV:BYT", "MSBF") == "LSBF");
    QByteArray text;
    // The longest usual sample, such as "-1.23456E+03", has 12 characters; the comma makes 13.
    text.reserve(qsizetype(count) * 13);
    char buf[32];
    for (quint32 i = 0; i < count; ++i) {
      if (i) text.append(',');
      const float v = std::bit_cast<float>(qFromLittleEndian<quint32>(samples + 4 * i));
      // Written by hand because printf may put a sign before a NaN, depending on the platform.
      if (std::isnan(v)) {
        text.append("NAN");
      } else {
        std::snprintf(buf, sizeof buf, "%.5E", double(v));
        text.append(buf);
      }
    }
    c.reply(text);
  }
};

}  // namespace

// Run this after the profile has added its own commands: what is not in the table yet is neither
// wrapped nor available as a fallback. Without an active recording, an instrument or a `value`
// function it changes nothing.
void InstallReplay(const ReplayHost& host) {
  std::shared_ptr<const Recording> recording = ActiveRecording();
  if (!recording || !host.instrument || !host.value) return;
  auto d = std::make_shared<ReplayState>(host, recording);
  Instrument& inst = *host.instrument;
  // Both are fetched before the adds below. Fetched later, the fallback would be the replay
  // handler itself and would call itself without end.
  d->prime = ReplayPrevious(inst, "NUM:PRIM");
  d->waveSend = ReplayPrevious(inst, "WAV:SEND");
  // Added only where the instrument already answers this query, so the replay brings no command
  // that the model lacks.
  if (d->prime.query) inst.modelCommands().add("NUM:PRIM", nullptr, [d](CommandContext& c) { d->primeQuery(c); });
  if (d->waveSend.query) inst.modelCommands().add("WAV:SEND", nullptr, [d](CommandContext& c) { d->waveQuery(c); });
  // The waveform's update number follows the replayed waveform.
  if (ReplayPrevious(inst, "WAV:DAT").query)
    inst.modelCommands().add("WAV:DAT", nullptr, [d](CommandContext& c) {
      // The counter starts again at 0 with update 65536. Under ":WAV:HOLD" it stays at the held
      // update, in step with the samples.
      c.reply(QByteArray::number(d->waveUpdate() % kReplayWaveNumberWrap));
    });
  for (const char* key : {"HOLD", "NUM:HOLD", "WAV:HOLD"}) {
    const CommandEntry hold = ReplayPrevious(inst, key);
    // A hold that the model does not have is left out; its value then reads as "0", not held.
    if (!hold.set) continue;
    const bool wave = QByteArray(key) == "WAV:HOLD";
    inst.modelCommands().add(
        key,
        [d, hold, wave](CommandContext& c) {
          // The setting has to be stored first, because the sync below reads it back through
          // `value`.
          hold.set(c);
          if (wave)
            d->syncWaveHold();
          else
            d->syncNumericHold();
        },
        hold.query);
  }
  // Lets both replays follow the running update count again after a reset. The masks already
  // warned about are kept, so their warnings do not repeat.
  inst.addResetHook([d] {
    d->numericHold.reset();
    d->waveHold.reset();
  });
}

}  // namespace sim
