/*
 * Ties three drop-down lists and three tree rows to one frequency record of an instrument. A
 * single static row table tells the panelkit functions how to read, write, print and hide a row.
 * List changes and tree edits both end in SetData, which writes the record, reads the current
 * target into record_ again and refreshes the tree. FillChoiceControls copies the choices from
 * record_ into ListIndex, and UpdateData(false) then pushes them to the lists, so the two calls
 * belong in that order after a reload.
 */
#include "panels/settings/CSettingFrequency.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"

namespace {

using panelkit::kListStyle;

using fw::CtlKind;
using panelkit::Row;

const QString kFrequencyClassName = QStringLiteral("CSettingFrequency");
// Both arrays run in the order of lists_ and ListIndex, so one k from 0 to 2 addresses label, list
// and index, while the record's item is k + 1.
constexpr int kFrequencyLists[3] = {CSettingFrequency::kList1, CSettingFrequency::kList2, CSettingFrequency::kList3};
constexpr int kLabels[3] = {CSettingFrequency::kLabel1, CSettingFrequency::kLabel2, CSettingFrequency::kLabel3};

const fw::DlgTemplate kFrequency1578{
    CSettingFrequency::kTemplateId,
    fw::WS_CHILD,
    200,
    81,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Frequency", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 68},
        {CSettingFrequency::kLabel1, CtlKind::Static, 0, "Frequency1", 10, 25, 60, 8},
        {CSettingFrequency::kList1, CtlKind::ComboBox, kListStyle, nullptr, 75, 22, 100, 80},
        {CSettingFrequency::kLabel2, CtlKind::Static, 0, "Frequency2", 10, 42, 60, 8},
        {CSettingFrequency::kList2, CtlKind::ComboBox, kListStyle, nullptr, 75, 39, 100, 80},
        {CSettingFrequency::kLabel3, CtlKind::Static, 0, "Frequency3", 10, 59, 60, 8},
        {CSettingFrequency::kList3, CtlKind::ComboBox, kListStyle, nullptr, 75, 56, 100, 80},
    }};

const std::vector<PanelCaptionRow> kFrequencyCaptions = {
    {kPanelTitleStripId, 3, CSettingFrequency::kTitleKey},
    {CSettingFrequency::kLabel1, 3, 329},
    {CSettingFrequency::kLabel2, 3, 330},
    {CSettingFrequency::kLabel3, 3, 331},
};

// Whether row k (1 to 3) is shown for a record's item count.
bool RowShown(const FrequencyParam& r, int k) { return r.ItemCount >= k; }

}  // namespace

panelkit::InstanceSlots<CSettingFrequency> CSettingFrequency::s_instances;

// Any field other than 1 or 2 yields Frequency3, so callers check the range 1 to 3 first. The
// reference points into the record, and assigning to its current index changes that record.
ParamItem& CSettingFrequency::ItemOf(FrequencyParam& r, int field) {
  return field == 1 ? r.Frequency1 : field == 2 ? r.Frequency2 : r.Frequency3;
}

// The table is built at the first call and then shared by every panel of this class. Its lambdas
// keep no state and work only on the instrument and record they are handed.
const panelkit::RowTable<FrequencyParam>& CSettingFrequency::Rows() {
  static const panelkit::RowTable<FrequencyParam> table = [] {
    panelkit::RowTable<FrequencyParam> t;
    t.settingKey = kSettingFrequency;
    t.className = kFrequencyClassName;
    t.rows = {Row<FrequencyParam>{1, 329, -1}, Row<FrequencyParam>{2, 330, -1}, Row<FrequencyParam>{3, 331, -1}};
    t.get = [](CEquipment& m, FrequencyParam& r) { return m.GetFrequencyParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, FrequencyParam& r) { return m.SetFrequencyParam(&r, 0, 0, 0); };
    // False means the id is no row of this panel. True with an empty text means a blank cell,
    // which is what elements other than 0 get.
    t.fieldText = [](int itemId, const FrequencyParam& r, int element, QString& out) {
      out.clear();
      if (itemId < 1 || itemId > 3) return false;
      if (element != 0) return true;
      // An index outside the choices gives the empty text (GetChoiceText).
      out = ItemOf(const_cast<FrequencyParam&>(r), itemId).CurrentText();
      return true;
    };
    // An instrument measures as many frequencies as it reports.
    t.shown = [](const panelkit::Instrument&, const FrequencyParam& r, int itemId) { return RowShown(r, itemId); };
    // The cast is needed because ItemOf takes a mutable record; the item goes back to the caller
    // as const.
    t.item = [](const FrequencyParam& r, int itemId) -> const ParamItem* {
      if (itemId < 1 || itemId > 3) return nullptr;
      return &ItemOf(const_cast<FrequencyParam&>(r), itemId);
    };
    return t;
  }();
  return table;
}

// Returns a full copy of the table, unfiltered. Which rows count as shown rests on the table's own
// shown test against the record it is given.
panelkit::RowTable<FrequencyParam> CSettingFrequency::ShownRows() const { return Rows(); }

CSettingFrequency::CSettingFrequency(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingFrequency;
  // The three lists share one handler, which tells them apart by the sender's id.
  for (int id : kFrequencyLists) MapCommand(id, fw::CBN_SELCHANGE, &CSettingFrequency::OnFrequencyChanged);
}

CSettingBase::NotifyCallback CSettingFrequency::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingFrequency::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  for (int k = 0; k < 3; ++k) {
    fw::DDX_Control(pDX, kFrequencyLists[k], lists_[k]);
    fw::DDX_CBIndex(pDX, kFrequencyLists[k], ListIndex[k]);
  }
}

bool CSettingFrequency::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The record has to be read before the loop below, because RowShown depends on its item count.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  // The rows the first target does not offer give up their height; a later
  // target keeps this height (its rows are only shown or hidden).
  int shrink = 0;
  // Each hidden row gives up its list's height plus 5 for the gap. With an item count of 1 and
  // lists 20 high, rows 2 and 3 add up to 50.
  for (int k = 0; k < 3; ++k) {
    if (RowShown(record_, k + 1)) continue;
    fw::RECT r;
    GetDlgItem(kFrequencyLists[k])->GetWindowRect(&r);
    shrink += r.bottom - r.top + 5;
  }
  panelkit::ShrinkFrame(*this, frame_, shrink);
  UpdateCaptions();
  FillChoiceControls();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingFrequency::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingFrequency::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingFrequency::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingFrequency::LoadData(FrequencyParam* record, int equipment, int field, bool highlight) {
  const panelkit::RowTable<FrequencyParam> rows = ShownRows();
  // With a field the mask has every bit set, so it holds no row back, whichever field was changed.
  return panelkit::LoadRecord(rows, *record, equipment, field, field != 0 ? ~std::uint64_t{0} : 0, highlight);
}

// From a list, the caller has already put the new choice into the record; from the tree, it is
// read here out of the edited cell. A failed write returns its code before anything is reloaded or
// refreshed.
int CSettingFrequency::SetData(FrequencyParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  if (fromTree) {
    // The range check must come before ItemOf, which would take a wrong id for Frequency3.
    if (field < 1 || field > 3 || !RowShown(record_, field)) return panelkit::kEntryRefused;
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    ParamItem& item = ItemOf(*record, field);
    item.current = panelkit::TreeTextChoice(item, text);
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  // This reads the current target, which need not be the instrument just written when the edit
  // came from the tree.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight);
  UpdateAllTreeItems(highlight);
  UpdateData(false);
  return 0;
}

void CSettingFrequency::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // The object needs a name to live until the function ends; a temporary would be destroyed at the
  // end of this statement.
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    const panelkit::RowTable<FrequencyParam> rows = ShownRows();
    panelkit::AddRows(rows, record_);
    panelkit::AppendCells(rows);
  }
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  FillChoiceControls();
  UpdateData(false);
}

void CSettingFrequency::UpdateAllTreeItems(bool highlight) { panelkit::RefreshAllCells(ShownRows(), highlight); }

bool CSettingFrequency::GetFieldText(int field, const FrequencyParam* record, int element, QString& out) const {
  return Rows().fieldText(field, *record, element, out);
}

// ---- Controls ----

void CSettingFrequency::FillChoiceControls() {
  for (int k = 0; k < 3; ++k) {
    ParamItem& item = ItemOf(record_, k + 1);
    panelkit::FillCombo(lists_[k], item);
    ListIndex[k] = item.current;
    // Without a window the indexes are still set, but there are no controls to show or hide.
    if (!GetSafeHwnd()) continue;
    const int show = RowShown(record_, k + 1) ? fw::SW_SHOW : fw::SW_HIDE;
    GetDlgItem(kLabels[k])->ShowWindow(show);
    GetDlgItem(kFrequencyLists[k])->ShowWindow(show);
  }
}

void CSettingFrequency::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kFrequencyCaptions);
  panelkit::ApplyRowCaptions(ShownRows(), GetLangText(3, kTitleKey), record_);
}

void CSettingFrequency::OnFrequencyChanged() {
  int k = 0;
  while (k < 3 && kFrequencyLists[k] != static_cast<int>(fw::GetCurrentSenderId())) ++k;
  // k reaches 3 when the sender is none of the three lists.
  if (k == 3) return;
  UpdateData(true);
  ParamItem& item = ItemOf(record_, k + 1);
  // Choosing the same entry again sends nothing to the instrument.
  if (ListIndex[k] == item.current) return;
  item.current = ListIndex[k];
  const int target = panelkit::CurrentTarget().equipment;
  // The new index is already in record_ when SetData writes it. Entry 3 of the second list gives k
  // = 1, so item 2 gets current 3 and field 2 is written.
  if (!panelkit::ApplyControlChange(this, kSettingFrequency, target, k + 1,
                                    [&] { return SetData(&record_, target, k + 1, false, true); }))
    return;
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingFrequency::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited instrument's own record is read first, so the write starts from its present
  // settings and not from those of the panel's target in record_.
  FrequencyParam scratch;
  LoadData(&scratch, equipment, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  FillChoiceControls();
  UpdateData(false);
}

int CSettingFrequency::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  FrequencyParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, false);
  panelkit::LogEquipment(kFrequencyClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  // 0 means not editable, which is also the answer when the record could not be read.
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

void CSettingFrequency::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kFrequencyClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Unlike SyncReLoadData, this loads the instrument passed in, not the current target.
  LoadData(&record_, equipment, 0, false);
  FillChoiceControls();
  UpdateData(false);
}

void CSettingFrequency::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kFrequencyClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  // The equipment argument only goes to the log; the panel reloads its current target, and the
  // tree follows in mode 1 alone.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  FillChoiceControls();
  if (mode == 1) UpdateAllTreeItems(highlight != 0);
  UpdateData(false);
}

void RegisterSettingFrequency() {
  fw::RegisterDialogTemplate(kFrequency1578);
  // Each call of the factory makes a new panel and hands its ownership to the caller.
  RegisterPanelFactory(kSettingFrequency, [] { return std::make_unique<CSettingFrequency>(); });
}
