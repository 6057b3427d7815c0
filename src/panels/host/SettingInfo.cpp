/*
 * Loads and stores the settings file's section as a SettingInfoRecord. Reader and Writer offer the
 * same calls, so SettingInfoFields walks its one key list with either and both directions use the
 * same names. Reading asks the profile functions key by key, while writing removes the old
 * section, batches the new lines in a CIniFileMap and ends with finish(). The caller fills the
 * record's panel lists first, because their keys decide which panel entries are touched.
 */
#include "panels/host/SettingInfo.h"

#include <algorithm>
#include <optional>

#include "base/CIniFileMap.h"
#include "framework/Profile.h"

namespace {

const QString kSection = QStringLiteral("SETTINGINFO");
// Values are read as the section's readers always have: at most 259
// characters.
constexpr fw::DWORD kValueBuffer = 260;

class Reader {
 public:
  explicit Reader(const QString& file) : file_(file) {}
  QString read(const QString& key, const QString& def) const {
    QString out;
    fw::GetPrivateProfileString(kSection, key, def, out, kValueBuffer, file_);
    return out;
  }
  void Int(const QString& key, int& value, int def) {
    value = fw::GetPrivateProfileInt(kSection, key, def, file_);
  }
  void Text(const QString& key, QString& value, const QString& def) { value = read(key, def); }
  // Items are numbered from 0 behind the item key. With a count of 3 and only item 1 stored, as
  // 80, the list becomes 200, 80, 100.
  void IntList(const QString& itemKey, const QString& countKey, std::vector<int>& values, int cap) {
    const int n = count(countKey, cap);
    values.clear();
    for (int i = 0; i < n; ++i) {
      const int width = fw::GetPrivateProfileInt(kSection, itemKey + QString::number(i), 0, file_);
      values.push_back(width != 0 ? width : (i == 0 ? 200 : 100));
    }
  }
  void BoolList(const QString& itemKey, const QString& countKey, std::vector<bool>& values, int cap) {
    const int n = count(countKey, cap);
    values.clear();
    for (int i = 0; i < n; ++i)
      values.push_back(fw::GetPrivateProfileInt(kSection, itemKey + QString::number(i), 0, file_) != 0);
  }

 private:
  // A missing or negative count gives an empty list and a huge one stops at cap, so a damaged file
  // cannot start a runaway loop.
  int count(const QString& key, int cap) const {
    return std::clamp(fw::GetPrivateProfileInt(kSection, key, 0, file_), 0, cap);
  }
  QString file_;
};

class Writer {
 public:
  explicit Writer(const QString& file) : file_(file) {}
  // A failed write leaves ok_ false for good, yet the remaining keys are still put.
  void put(const QString& key, const QString& value) { ok_ &= map_.WriteProfileString(kSection, key, value, file_); }
  // The unused default and the non-const reference mirror Reader::Int, so the shared template
  // compiles with both classes.
  void Int(const QString& key, int& value, int) { put(key, QString::number(value)); }
  void Text(const QString& key, QString& value, const QString&) { put(key, value); }
  void IntList(const QString& itemKey, const QString& countKey, std::vector<int>& values, int) {
    for (size_t i = 0; i < values.size(); ++i) put(itemKey + QString::number(i), QString::number(values[i]));
    // The count tells the reader how many items to fetch; without it the list reads back empty.
    put(countKey, QString::number(values.size()));
  }
  void BoolList(const QString& itemKey, const QString& countKey, std::vector<bool>& values, int) {
    for (size_t i = 0; i < values.size(); ++i) put(itemKey + QString::number(i), values[i] ? "1" : "0");
    put(countKey, QString::number(values.size()));
  }
  bool finish() {
    // Unload's result counts too, so finish() can fail even when each put succeeded.
    ok_ &= map_.Unload();
    return ok_;
  }

 private:
  CIniFileMap map_;
  QString file_;
  bool ok_ = true;
};

}  // namespace

void ReadSettingInfo(const QString& file, SettingInfoRecord& record) {
  Reader reader(file);
  SettingInfoFields(reader, record);
}

bool WriteSettingInfo(const QString& file, SettingInfoRecord& record) {
  // The old section goes first, on disk, so the batched writes start from
  // the file without it.
  fw::WritePrivateProfileString(kSection, std::nullopt, std::nullopt, file);
  Writer writer(file);
  SettingInfoFields(writer, record);
  return writer.finish();
}
