#include "base/LangText.h"

#include <QHash>

QString LangSectionName(int group) {
  if (group < 0 || group >= kLangSectionCount) return {};
  return QString::fromLatin1(LangSectionTable[group]);
}

QString LangKeyName(int id) {
  if (id < 0 || id >= kLangKeyCount) return {};
  return QString::fromLatin1(LangKeyTable[id]);
}

LangTextMap BuiltInLangTextMap() {
  LangTextMap map;
  for (const LangTextRow& row : LangTextTable) {
    const QString text = QString::fromUtf16(row.English);
    map.emplace(MakeLangKey(row.Group, row.Id), LangText{text, text});
  }
  return map;
}

// The store starts with the built-in texts, so a text asked for before the
// start-up load is the English one rather than nothing.
LangTextStore::LangTextStore() : map_(std::make_shared<const LangTextMap>(BuiltInLangTextMap())) {}

LangTextStore& LangTextStore::Instance() {
  static LangTextStore store;
  return store;
}

std::shared_ptr<const LangTextMap> LangTextStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return map_;
}

QString LangTextStore::GetLangText(LangKey key) const {
  const std::shared_ptr<const LangTextMap> map = Snapshot();
  const auto it = map->find(key);
  if (it == map->end()) return {};
  return it->second.Current.isEmpty() ? it->second.Original : it->second.Current;
}

QString LangTextStore::GetLangText(int group, int id) const { return GetLangText(MakeLangKey(group, id)); }

void LangTextStore::Replace(LangTextMap map) {
  auto next = std::make_shared<const LangTextMap>(std::move(map));
  std::lock_guard<std::mutex> lock(mutex_);
  map_.swap(next);
  // The old table is released outside the lock when `next` goes out of scope
  // (or later, by the last reader still holding it).
}

int LangTextStore::SetCurrentTexts(const std::vector<std::pair<LangKey, QString>>& texts) {
  // The editor runs on the user-interface thread only, the one writer; the
  // copy is edited aside and swapped in whole.
  LangTextMap next = *Snapshot();
  int set = 0;
  for (const auto& [key, text] : texts) {
    const auto it = next.find(key);
    if (it == next.end()) continue;
    it->second.Current = text;
    ++set;
  }
  Replace(std::move(next));
  return set;
}

QString GetLangText(int group, int id) { return LangTextStore::Instance().GetLangText(group, id); }

QString GetLangTextOr(int group, int id, const QString& fallback) {
  const QString text = GetLangText(group, id);
  return text.isEmpty() ? fallback : text;
}

QString ConnectStepText(const QString& english) {
  // The step rows by their English text, gathered once from the table.
  static const QHash<QString, int> kStepIds = [] {
    QHash<QString, int> ids;
    for (const LangTextRow& row : LangTextTable)
      if (row.Group == kLangGroupConnect && row.Id >= kConnectStepFirstTextId &&
          row.Id < kConnectStepFirstTextId + kConnectStepCount)
        ids.insert(QString::fromUtf16(row.English), row.Id);
    return ids;
  }();
  const auto it = kStepIds.constFind(english);
  return it == kStepIds.cend() ? english : GetLangTextOr(kLangGroupConnect, it.value(), english);
}
