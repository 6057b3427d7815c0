#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The signal-source list of an instrument with n elements, which the PLL
// source and the trigger sources choose from: U1, I1, U2, I2, ... Un, In,
// EXT (U of element e is position 2 (e - 1), EXT is 2n).
QString SourceToken(int elements, int position);  // empty outside 0 to 2n
// The position of the reply in the list (case-blind), -1 when none matches.
int SourcePosition(int elements, QStringView reply);
// The setup block codes the sources for six elements (0 to 11, EXT 12).
int SourceFromBlockCode(int elements, int code);
int SourceToBlockCode(int elements, int position);  // -1 outside 0 to 2n

// The update rate is AUTO: the update-rate group's flag, which the
// instrument's replies and the setup block set (the model's own AUTO flag
// is a different one).
bool IsRateAuto(const CEquipment& eq);

// Harmonic measurement settings: the element assignment to harmonic group 1
// or 2 and each group's order range, PLL source, THD formula and FFT points.
//
// While the update rate is AUTO the instrument fixes the element
// assignment and the settings of group 2; the fields in effect then hold
// those fixed values, while the Saved fields keep the user's values (the
// last read without AUTO, or from a settings file or the setup block).
// The Saved fields are what settings files and the setup block get, so the
// user's settings come back when the rate leaves AUTO.
//
// Every operation needs option G5 or G6 (nothing sent, nothing changed, 0
// without); the element assignment needs G6, the FFT points also a
// QX7300E or QX7300R. Elements are 1 to 6, groups 1 or 2; query and set
// operations throw their error texts; Load and Save catch, log and report
// the failure once (answer 1).
class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CHarmonics";

  std::array<int, 6> Config{};     // element 1-6: 0 group 1, 1 group 2
  std::array<int, 2> OrderMin{};   // group 1, 2
  std::array<int, 2> OrderMax{};
  // A group's orders unread after a reply short of the highest order: the
  // read goes on, the orders are none the instrument reported
  // (records::ReadMark).
  std::array<records::ReadMark, 2> OrderMark{};
  std::array<int, 2> PllSource{};  // U1 = 0, I1 = 1, ..., EXT = 2n
  std::array<int, 2> Thd{};        // 0 "TOT", 1 "FUND"
  std::array<int, 2> FftPoints{};  // 0 "8192", 1 "1024"; only the first goes to the instrument
  std::array<int, 6> SavedConfig{};
  std::array<int, 2> SavedOrderMin{};
  std::array<int, 2> SavedOrderMax{};
  std::array<int, 2> SavedPllSource{};
  std::array<int, 2> SavedThd{};

  // Element 0 queries elements 1 to n.
  int QueryConfig(CEquipment& eq, int id, int element);
  int SetConfig(CEquipment& eq, int id, int element);
  int QueryOrder(CEquipment& eq, int id, int group);
  int SetOrder(CEquipment& eq, int id, int group);
  int QueryPllSource(CEquipment& eq, int id, int group);
  int SetPllSource(CEquipment& eq, int id, int group);
  int QueryThd(CEquipment& eq, int id, int group);
  int SetThd(CEquipment& eq, int id, int group);
  int QueryFftPoints(CEquipment& eq, int id, int unused = 0);
  int SetFftPoints(CEquipment& eq, int id, int unused = 0);

  int Load(CEquipment& eq, int id, int unused = 0);
  // Mask bits: 0x4 << (element - 1) the element's assignment; 0x1E000
  // orders, 0x1800 PLL source, 0x60000 THD of the group (0: both groups),
  // 0x180000 FFT points.
  int Save(CEquipment& eq, int id, int group, int mask);

  // The setup-block image: LoadSetup takes the saved copies from the block
  // and the values in effect by the block's own AUTO word; SaveSetup writes
  // the saved copies (a choice without a place in the block is left as it
  // is, with a warning).
  int LoadSetup(CEquipment& eq, int unused, std::span<const std::uint8_t> block);
  int SaveSetup(CEquipment& eq, int unused, std::span<std::uint8_t> block);
  // Section "EQHARMONICS" + n of a settings file: the saved copies.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
