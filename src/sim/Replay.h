#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// A measurement recording (".fdt") that the simulated instruments replay
// (/DATA:), with the identity of the recorded instrument from the ".ini"
// of the same stem. The file is mapped, not read: only the record heads
// are looked at when it is loaded.
//
// Records, little-endian 32-bit words, one after the other:
//   0x11111111, request mask, n, n words       (one update's prime block)
//   0x22222222, slot 0-21, n, n float samples  (22 make a wave set)
// up to the end of the file or the end word 0x33333333 at a record's start.
// Any other word there begins the setup image (48640 bytes, host order)
// that a QX7300 recording ends with. A record whose count runs past the
// end, a slot outside 0-21 or a wave record out of slot order ends the
// data; what was read before it is kept.
namespace sim {

struct InstrumentConfig;
class Instrument;

class Recording {
 public:
  static constexpr quint32 kNumericTag = 0x11111111;
  static constexpr quint32 kWaveTag = 0x22222222;
  static constexpr quint32 kEndTag = 0x33333333;
  static constexpr int kWaveSlots = 22;
  static constexpr int kSetupImageBytes = 48640;

  struct Numeric {
    quint32 mask = 0;
    qint64 at = 0;  // byte offset of the first word
    quint32 count = 0;
    int waveSet = -1;  // the last complete wave set before it, -1 none
  };
  struct WaveSet {
    std::array<qint64, kWaveSlots> at{};
    std::array<quint32, kWaveSlots> count{};
  };

  // Null when the file cannot be used at all (missing, unreadable, no
  // numeric record); *problems gets one line per thing that was wrong. An
  // empty file is null without a problem: it is how a demo package asks
  // for generated data.
  static std::shared_ptr<const Recording> Load(const QString& path, QStringList* problems);

  ~Recording();

  const std::vector<Numeric>& numeric() const { return numeric_; }
  const std::vector<WaveSet>& waveSets() const { return waveSets_; }
  // The record's words, little-endian as stored.
  const uchar* words(qint64 at) const { return data_ + at; }
  // The setup image in the instrument's wire order (big-endian fields);
  // empty when the file has none.
  const QByteArray& setupImage() const { return setupImage_; }

  // From the ".ini": [EQVERSION1] EqModel, EqType, Firmware, Option and
  // [EQINPUT1] Module<n>. Empty model: no companion.
  QByteArray model;
  int kind = -1;
  QByteArray firmware;
  QByteArray options;
  bool hasOptions = false;
  QList<int> modules;

 private:
  Recording() = default;
  void scan(qint64 size, QStringList* problems);
  void readIdentity(const QString& iniPath, QStringList* problems);

  QFile file_;
  const uchar* data_ = nullptr;
  std::vector<Numeric> numeric_;
  std::vector<WaveSet> waveSets_;
  QByteArray setupImage_;
};

// Turns a QX7300 setup image from host order into wire order or back (the
// same conversion both ways): every 16-, 32- and 64-bit field reversed.
void SwapSetupImage(QByteArray& image);

// The recording the instruments replay; null: generated data.
void SetActiveRecording(std::shared_ptr<const Recording> recording);
std::shared_ptr<const Recording> ActiveRecording();

// How one profile's blocks map onto a recording, for the replay below.
struct ReplayHost {
  Instrument* instrument = nullptr;
  // A setting's present reply (":NUM:BYT" -> "MSBF"), `fallback` when the
  // profile has no such setting.
  std::function<QByteArray(const QByteArray& key, const QByteArray& fallback)> value;
  // The recorded slot (0-21) of the ":WAV:TRAC" setting as `value` gives
  // it; -1: a trace the recording does not hold.
  std::function<int(const QByteArray& trace)> waveSlot;
  // ":WAV:END" before any is set.
  QByteArray waveEndDefault = "0";
  // Whether ":WAV:SEND?" is offered at all (an option); null: always.
  std::function<bool()> wavesOffered;
  // Word 0 of the prime block is the update counter modulo this; 0: the
  // block has no counter word and is sent as recorded.
  qint64 counterWrap = 0;
  // ":NUM:BYT" orders the prime block; false: always most significant
  // byte first.
  bool numericByteOrder = false;
};

// Replay of the active recording on one instrument, over its own data
// commands (installed after them; nothing without an active recording):
// ":NUM:PRIM? <mask>" with the recorded mask answers the record of the
// present update (one record per update period, looping), the counter word
// the instrument's own; ":WAV:SEND?" answers the recorded trace of the last
// whole wave set before that record (before the first record's set: the
// recording's last set, as the loop comes round to it); ":WAV:DAT?" the
// update the waveform stands at. ":HOLD", ":NUM:HOLD" and ":WAV:HOLD" hold
// the replay as they hold the generated values. Anything the recording does
// not hold is generated.
void InstallReplay(const ReplayHost& host);

// Gives every instrument the recorded identity: model and element count,
// options, firmware and modules (what the ".ini" names).
void ApplyRecordedIdentity(const Recording& recording, QList<InstrumentConfig>& instruments, QStringList* problems);

}  // namespace sim
