/*
 * Drives a one-element instrument whose state is two groups, Rate and Averaging, each held as list
 * positions or flags. One Setting per value ties a query and a set command to a group member: Load
 * queries through it into the member, and Save sends the members its mask selects. Panels reach
 * the same members through the panel pairs, which call Save with the bit of the changed row.
 * Settings files go through Sections(), which names a file section for each group and saves the
 * whole group when a file is sent to the instrument.
 */
#include "CEqQX300.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include "core/IniFields.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/common/PanelRows.h"
#include "models/common/SettingsFileFrame.h"
#include "models/common/SingleRateFile.h"
#include "models/common/StatusFilters.h"


// The max keeps the number above None even if the table's limit lies lower. The static freezes the
// first answer: adding the family's own row raises ModelKindLimit(), and a fresh computation would
// then give a different kind.
int CEqQX300::Kind() {
  static const int kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);
  return kind;
}

namespace qx300 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// Each token pairs the instrument's spelling with the panel's text, and the group stores the
// position: a reply of "500.0E-03" is stored as 1. The order must stay that of kRates, because the
// panel uses the same position in its own list.
constexpr Token kRateTokens[] = {{"100.0E-03", "100ms"}, {"500.0E-03", "500ms"}, {"1.0E+00", "1s"}};
constexpr Token kTypeTokens[] = {{"EXP", "Exponent"}, {"LIN", "Linear"}};
// Positions again, not counts: 8 is stored as 2, so the member must not be used as a number of
// averages.
constexpr Token kCountTokens[] = {{"2", "2"}, {"4", "4"}, {"8", "8"}, {"16", "16"}};

// The stored position picks the text that replaces %s, so UpdateRate 1 goes out as ":RATE
// 500.0E-03".
const Setting<CRate> kRate{
    .queryName = "QueryUpdateRate",
    .setName = "SetUpdateRate",
    .query = ":RATE?",
    .set = ":RATE %s",
    .fields = {groups::ChoiceField<CRate>(groups::Member<&CRate::UpdateRate>, kRateTokens, "UpdateRate", true)}};

const Setting<CAveraging> kState{
    .queryName = "QueryAveragingState",
    .setName = "SetAveragingState",
    .query = ":AVER:STAT?",
    .set = ":AVER:STAT %s",
    .fields = {groups::OnOffField<CAveraging>(groups::Member<&CAveraging::State>, "State")}};
const Setting<CAveraging> kType{
    .queryName = "QueryAveragingType",
    .setName = "SetAveragingType",
    .query = ":AVER:TYPE?",
    .set = ":AVER:TYPE %s",
    .fields = {groups::ChoiceField<CAveraging>(groups::Member<&CAveraging::Type>, kTypeTokens, "Type")}};
const Setting<CAveraging> kCount{
    .queryName = "QueryAveragingCount",
    .setName = "SetAveragingCount",
    .query = ":AVER:COUN?",
    .set = ":AVER:COUN %s",
    .fields = {groups::ChoiceField<CAveraging>(groups::Member<&CAveraging::Count>, kCountTokens, "Count", true)}};

}  // namespace

int CRate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] { groups::Query(Ctx(eq, id), *this, kRate); });
}

// Only bit 0x1 has a setting behind it; a mask without that bit selects nothing to send.
int CRate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    groups::SaveMasked<CRate>(Ctx(eq, id), *this, {{0x1, &kRate}}, 0, unsigned(mask), kClassName);
  });
}

// The keys of every family whose rate group is the one rate index.
void CRate::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) {
  models::singlerate::EquipmentToFile(UpdateRate, file, section, map);
}

void CRate::FileToEquipment(const QString& file, const QString& section) {
  models::singlerate::FileToEquipment(UpdateRate, file, section);
}

int CAveraging::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // Each setting is its own query, so one load of this group asks the instrument three times.
    for (const Setting<CAveraging>* s : {&kState, &kType, &kCount}) groups::Query(Ctx(eq, id), *this, *s);
  });
}

int CAveraging::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // These bits are a contract with AveragingPair, whose save shifts a row's field number into
    // them. A mask of -1 becomes all ones as unsigned and so selects all three settings.
    groups::SaveMasked<CAveraging>(Ctx(eq, id), *this, {{0x1, &kState}, {0x2, &kType}, {0x4, &kCount}}, 0,
                                   unsigned(mask), kClassName);
  });
}

namespace {
// Writer and reader both run through this one template, so the keys of a saved file and those
// looked up on reading cannot drift apart.
template <class IO>
void AveragingFields(IO& io, CAveraging& r) {
  io.Int("AveragingState", r.State, 0);
  io.Int("AveragingType", r.Type, 0);
  io.Int("AveragingCount", r.Count, 0);
}
}  // namespace

void CAveraging::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CAveraging", true, "", file, section, map,
                 [&](inifields::FieldWriter& io) { AveragingFields(io, *this); });
}

void CAveraging::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CAveraging", true, "", file, section,
                   [&](inifields::FieldReader& io) { AveragingFields(io, *this); });
}

}  // namespace qx300

// ---- The model object ---------------------------------------------------------

namespace {

using E = CEqQX300;
namespace frame = models::settingsfile;

constexpr int kEventStatusEnable = 3;
constexpr models::StatusFilter kFilters[] = {{1, "FALL"}, {2, "FALL"}};

// A new group needs a step here to be read from the instrument, and an entry in Sections() to be
// kept in settings files.
constexpr groups::LoadStep<E> kLoadSteps[] = {
    {"Rate", [](E& eq, int id) { return eq.Rate.Load(eq, id); }},
    {"Averaging", [](E& eq, int id) { return eq.Averaging.Load(eq, id); }},
};

// The names are stems: the file index is added counting from one, so index 0 uses "EQRATE1". The
// -1 passed to Save sends every setting of the group.
const std::vector<frame::GroupSection<E>>& Sections() {
  static const std::vector<frame::GroupSection<E>> sections = {
      frame::Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      frame::Section("EQAVERAGING", &E::Averaging, [](E& eq, int id) { return eq.Averaging.Save(eq, id, -1); }),
  };
  return sections;
}

// ---- The panel pairs ----

template <class R>
using Ctx = panel::Context<CEqQX300, R>;

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromLatin1(t);
  return out;
}
// These lists serve as template arguments of panel::Texts below, so they have to be named objects
// with static storage rather than temporaries.
const QStringList kRates = Texts({"100ms", "500ms", "1s"});
const QStringList kTypes = Texts({"Exponent", "Linear"});
const QStringList kCounts = Texts({"2", "4", "8", "16"});

// The row's accessor returns a reference to the group's member, so one row serves both showing the
// value and taking the operator's choice.
const panel::Pair<Ctx<UpdateRateParam>>& UpdateRatePair() {
  using R = UpdateRateParam;
  using C = Ctx<R>;
  static const panel::Pair<C> pair{
      .className = CEqQX300::kClassName,
      .setName = "SetUpdateRateParam",
      .save = [](C& c, const panel::Row<C>&, std::uint64_t) { return c.eq.Rate.Save(c.eq, c.eq.DeviceId, 0x1); },
      .rows = {{.field = panel::updaterate::UpdateRate,
                .item = panel::Of<&R::UpdateRate, C>,
                .i = [](C& c, int) -> int& { return c.eq.Rate.UpdateRate; },
                .list = panel::Texts<kRates, C>}}};
  return pair;
}

// Save sends just the row's own setting. Field numbers start at 1 and the group's mask at bit 0,
// hence the shift by field - 1: Count is field 3, giving 1 << 2 = 0x4, which selects kCount.
// Choosing position 3 therefore sends ":AVER:COUN 16". Renumbering the fields or the bits in
// CAveraging::Save alone would send the wrong setting.
const panel::Pair<Ctx<AveragingParam>>& AveragingPair() {
  using R = AveragingParam;
  using C = Ctx<R>;
  static const panel::Pair<C> pair{
      .className = CEqQX300::kClassName,
      .setName = "SetAveragingParam",
      .save = [](C& c, const panel::Row<C>& row,
                 std::uint64_t) { return c.eq.Averaging.Save(c.eq, c.eq.DeviceId, 1 << (row.field - 1)); },
      .rows = {
          {.field = panel::averaging::State,
           .take = panel::Take::Int,
           .item = panel::Of<&R::AveragingState, C>,
           .i = [](C& c, int) -> int& { return c.eq.Averaging.State; },
           .kind = 1,
           .lower = 0,
           .upper = 1,
           .bounded = true},
          {.field = panel::averaging::Type,
           .item = panel::Of<&R::AveragingType, C>,
           .i = [](C& c, int) -> int& { return c.eq.Averaging.Type; },
           .list = panel::Texts<kTypes, C>},
          {.field = panel::averaging::Count,
           .item = panel::Of<&R::AveragingCount, C>,
           .i = [](C& c, int) -> int& { return c.eq.Averaging.Count; },
           .list = panel::Texts<kCounts, C>},
      }};
  return pair;
}

}  // namespace

// The base class goes first, and its nonzero result ends the setup before any register is touched.
// The error text read afterwards is dropped, yet the query still matters: a reply lost here makes
// the connect fail.
int CEqQX300::Initialize(int flag) {
  if (const int result = CEquipment::Initialize(flag)) return result;
  return groups::Guard(kClassName, "Initialize", groups::Post::No, [&] {
    models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilter);
    QString error;
    QueryStatusError(error);
    SetStatusClear();
  });
}

int CEqQX300::Load() { return groups::RunLoadSteps<E>(kClassName, *this, DeviceId, kLoadSteps); }

int CEqQX300::GetElementNum(bool) const { return 1; }

// Rate and averaging belong to the whole instrument, so the element and the other two arguments
// are ignored in all four methods. The record is dereferenced unchecked and must not be null.
int CEqQX300::GetUpdateRateParam(UpdateRateParam* r, int, int, int) { return panel::Fill(*this, *r, UpdateRatePair()); }
int CEqQX300::SetUpdateRateParam(UpdateRateParam* r, int, int, int) { return panel::Apply(*this, *r, UpdateRatePair()); }
int CEqQX300::GetAveragingParam(AveragingParam* r, int, int, int) { return panel::Fill(*this, *r, AveragingPair()); }
int CEqQX300::SetAveragingParam(AveragingParam* r, int, int, int) { return panel::Apply(*this, *r, AveragingPair()); }

// Sending a file changes the instrument as well as the members: "UpdateRate" 1 in "EQRATE1" ends
// as ":RATE 500.0E-03" on the link. The callback returning true adds no condition of this family's
// own.
bool CEqQX300::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  return frame::ReadIntoEquipment(
      *this, kClassName, index, fileIndex, file, interactive, [] { return true; },
      [&](int n) { return frame::SendGroupSections(*this, kClassName, DeviceId, file, interactive, n, Sections()); });
}

// Uses the same Sections() as the reading side, so both directions agree on section names.
bool CEqQX300::EquipmentToFile(int index, const QString& file) {
  return frame::WriteFromEquipment(*this, kClassName, index, file, [&](CIniFileMap& map, int n) {
    frame::WriteGroupSections(*this, file, map, n, Sections());
  });
}

void CEqQX300::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  frame::WriteIdentification(*this, kClassName, map, index, file);
}
