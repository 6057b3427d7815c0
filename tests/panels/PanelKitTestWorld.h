#pragma once

// What the panel kit's tests and the averaging panel's tests share: the
// registry of the run with scripted instruments, language texts that name
// their own key, and the scripted records of an averaging group.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "panels/kit/PanelKit.h"
#include "support/FakeEquipment.h"

namespace panelkittest {

// The registry of the run with scripted instruments at chosen indexes, all
// writing one log ("<index> <call>").
struct Registry {
  CConfigData cfg;
  std::vector<std::unique_ptr<FakeEquipment>> models;
  std::shared_ptr<FakeCallLog> log = std::make_shared<FakeCallLog>();

  Registry() { AppServices::Get().SetConfig(&cfg); }
  ~Registry() {
    cfg.DropEquipmentEntries();
    AppServices::Get().SetConfig(nullptr);
    AppServices::Get().SetActiveSettingTarget({});
    panelkit::SetPanelHostCalls({});
  }
  FakeEquipment& Add(int index, int elements = 1) {
    models.push_back(std::make_unique<FakeEquipment>(QString::number(index)));
    FakeEquipment& m = *models.back();
    m.UseLog(log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = &m;
    cfg.PutEquipmentEntry(index, e);
    return m;
  }
  QStringList Log() const { return log->Lines(); }
  void ClearLog() { log->Clear(); }
};

// While it lives, the language texts of group 3 with the given ids read
// "3/<id>", so a test sees which text a label or caption took.
class KeyedLangTexts {
 public:
  explicit KeyedLangTexts(std::vector<int> ids) : saved_(*LangTextStore::Instance().Snapshot()) {
    std::vector<std::pair<LangKey, QString>> texts;
    for (int id : ids) texts.emplace_back(MakeLangKey(3, id), QStringLiteral("3/%1").arg(id));
    LangTextStore::Instance().SetCurrentTexts(texts);
  }
  ~KeyedLangTexts() { LangTextStore::Instance().Replace(saved_); }
  KeyedLangTexts(const KeyedLangTexts&) = delete;
  KeyedLangTexts& operator=(const KeyedLangTexts&) = delete;

 private:
  LangTextMap saved_;
};

inline ParamItem OnOff(int value, int kind = 1) {
  ParamItem item;
  item.kind = kind;
  item.AddInt(value);
  return item;
}

inline ParamItem List(const QStringList& texts, int current) {
  ParamItem item;
  item.kind = 2;
  for (const QString& t : texts) item.AddText(t);
  item.current = current;
  return item;
}

inline ParamItem Real(int kind, double value, double lower, double upper) {
  ParamItem item;
  item.kind = kind;
  item.AddRealRange(value, lower, upper);
  return item;
}

// An averaging group: on/off, type EXP or LIN, count 8, 16 or 32.
inline AveragingParam Averaging(int on, int type, int count) {
  AveragingParam r;
  r.AveragingState = OnOff(on);
  r.AveragingType = List({"EXP", "LIN"}, type);
  r.AveragingCount = List({"8", "16", "32"}, count);
  return r;
}

}  // namespace panelkittest
