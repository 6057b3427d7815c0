#include "models/qx7300/CMeasureCalc.h"

#include "models/common/GroupOps.h"
#include "models/qx7300/CEqQX7300.h"

namespace qx7300 {
namespace {

constexpr int kNeedsMotor = 0x2000000;

// One block of the efficiency tables: the rows for one element count, in
// table order, empty rows left out.
std::vector<CMeasureCalc::EfficiencyItem> Block(int n, bool udefList) {
  std::vector<CMeasureCalc::EfficiencyItem> rows;
  auto add = [&](const char* token, const char* text, int flags = 0) {
    rows.push_back({QString::fromLatin1(token), QString::fromLatin1(text), flags});
  };
  if (udefList) {
    add("NONE", "None");
  } else {
    add("OFF", "OFF");
  }
  for (int e = 1; e <= n; ++e) {
    const QString p = QString::asprintf("P%d", e);
    rows.push_back({p, p, 0});
  }
  if (n >= 2) add("PA", "PsigmaA");
  if (n >= 4) add("PB", "PsigmaB");
  if (n >= 6) add("PC", "PsigmaC");
  add("PM", "Pm", kNeedsMotor);
  if (!udefList) {
    add("UDEF1", "Udef1");
    add("UDEF2", "Udef2");
  }
  return rows;
}

std::vector<CMeasureCalc::EfficiencyItem> Build(int elementCount, bool motor, bool udefList) {
  std::vector<CMeasureCalc::EfficiencyItem> list;
  if (elementCount < 1 || elementCount > 6) return list;
  for (auto& row : Block(elementCount, udefList)) {
    if ((row.Flags & kNeedsMotor) != 0 && !motor) continue;
    list.push_back(std::move(row));
  }
  return list;
}

}  // namespace

std::vector<CMeasureCalc::EfficiencyItem> BuildEfficiencyItemList(int elementCount, bool motor) {
  return Build(elementCount, motor, false);
}

std::vector<CMeasureCalc::EfficiencyItem> BuildUdefItemList(int elementCount, bool motor) {
  return Build(elementCount, motor, true);
}


}  // namespace qx7300

// ---- Re-reads other groups make after their own sets ------------------------

namespace qx7300 {
namespace {

const groups::Token kSamplingTokens[] = {{"AUTO", "Auto"}, {"CLKA", "Clock A"}, {"CLKB", "Clock B"}, {"CLKC", "Clock C"}};
const groups::Token kSigmaDeltaTokens[] = {{"OFF", "---"},
                                           {"DIFF", "Difference"},
                                           {"P3W3_V3A3", "3P3W->3V3A"},
                                           {"ST_DT", "Star->Delta"},
                                           {"DT_ST", "Delta->Star"}};

}  // namespace

int CMeasureCalc::QuerySampling(CEquipment& eq, int id) {
  QString reply;
  if (eq.Query(id, QStringLiteral(":MEAS:SAMP?"), reply) != 0) groups::Throw("QuerySampling", "::Error");
  const int before = Sampling;
  Sampling = 0;
  for (int k = 0; k < static_cast<int>(std::size(kSamplingTokens)); ++k) {
    if (reply.compare(QLatin1String(kSamplingTokens[k].token), Qt::CaseInsensitive) != 0) continue;
    Sampling = k;
    const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
    const bool autoRate = model != nullptr && model->Rate.UpdateRateAutoOnOff != 0;
    SavedSampling = autoRate && before == 0 ? 0 : k;
    break;
  }
  return 0;
}

int CMeasureCalc::QueryDeltaSigmaMode(CEquipment& eq, int id) {
  if (!eq.IsDeltaEnable() || !eq.IsWiringPanelEnable()) return 0;
  static const char* const kGroups[3] = {"SIGMA", "SIGMB", "SIGMC"};
  const int n = eq.GetElementNum(false);
  for (int g = 0; g < 3; ++g) {
    DeltaModeSigma[static_cast<std::size_t>(g)] = 0;
    if (n < 2 * (g + 1)) continue;
    QString reply;
    if (eq.Query(id, groups::FormatCommand(":MEAS:DM:%s?", {kGroups[g]}), reply) != 0)
      groups::Throw("QueryDeltaSigmaMode", "::Error");
    DeltaModeSigma[static_cast<std::size_t>(g)] = groups::ReplyToken(reply, kSigmaDeltaTokens);
  }
  return 0;
}

}  // namespace qx7300
