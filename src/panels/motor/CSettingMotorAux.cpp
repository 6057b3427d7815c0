/*
 * Runs the settings panel for two motor units and their auxiliary inputs, shown both as dialog
 * controls and as rows of a parameter tree. params_ holds one record per unit; LoadData fills a
 * record from an instrument, and SetData writes one field of it and can then reload the panel and
 * the dependent tree cells. Combo changes, tree edits and the detail dialog all send their values
 * through SetData. Field masks in the record choose what is read or written, so they are set
 * before each transfer. An auto-range worker is kept going while some input wants it, and its
 * reports refresh the ranges shown here.
 */
#include "panels/motor/CSettingMotorAux.h"

#include <memory>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelRows.h"
#include "panels/motor/CMtrDetailDlg2.h"

namespace {

using panelkit::kItemStyleGrey;
using panelkit::kListStyle;

using fw::CtlKind;
namespace ma = motoraux;

const QString kMotorAuxClassName = QStringLiteral("CSettingMotorAux");
// Longest text, in characters, that the tree accepts for a name cell; GetControlEditMode hands it
// to the editor.
constexpr int kNameLimit = 8;
// The pictures of the four configurations, MTR1 then MTR2, and of a unit
// without its motor option.
constexpr int kModePictures[2][4] = {{120, 114, 116, 118}, {121, 115, 117, 119}};
// Also used when the mode read from the record lies outside 0 to 3.
constexpr int kNoMotorPicture = 113;

// SS_NOTIFY on the two pictures makes them send STN_CLICKED, which the constructor maps to the
// same handler as the Detail buttons. The pictures' sizes here are placeholders, since ShowPicture
// resizes them to their bitmap.
const fw::DlgTemplate kMotorAux10101{
    CSettingMotorAux::kTemplateId,
    fw::WS_CHILD,
    200,
    263,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Motor/AUX", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 250},
        // The value columns are a little wider than the labels leave room
        // for, so that "Single(Analog)" shows whole.
        {CSettingMotorAux::kHeadMtr1, CtlKind::Static, fw::SS_CENTER, "MTR1", 56, 19, 63, 8},
        {CSettingMotorAux::kHeadMtr2, CtlKind::Static, fw::SS_CENTER, "MTR2", 120, 19, 63, 8},
        {CSettingMotorAux::kLabelMode, CtlKind::Static, 0, "Mode", 8, 33, 47, 8},
        {CSettingMotorAux::kLabelEAngle, CtlKind::Static, 0, "Electrical Angle", 8, 48, 47, 16},
        {CSettingMotorAux::kMode1, CtlKind::ComboBox, kListStyle, nullptr, 56, 31, 63, 100},
        {CSettingMotorAux::kMode2, CtlKind::ComboBox, kListStyle, nullptr, 120, 31, 63, 105},
        {CSettingMotorAux::kEAngle1, CtlKind::ComboBox, kListStyle, nullptr, 56, 48, 63, 30},
        {CSettingMotorAux::kEAngle2, CtlKind::ComboBox, kListStyle, nullptr, 120, 48, 63, 30},
        {CSettingMotorAux::kDetail1, CtlKind::PushButton, fw::WS_TABSTOP, "Detail1", 56, 66, 63, 14},
        {CSettingMotorAux::kDetail2, CtlKind::PushButton, fw::WS_TABSTOP, "Detail2", 120, 66, 63, 14},
        {CSettingMotorAux::kPicture1, CtlKind::Static, fw::SS_BITMAP | fw::SS_NOTIFY, nullptr, 13, 87, 15, 13},
        {CSettingMotorAux::kPicture2, CtlKind::Static, fw::SS_BITMAP | fw::SS_NOTIFY, nullptr, 94, 87, 15, 13},
    }};

// Each row gives a control, the language text group and the text number in that group. The title
// uses kTitleKey, the same number UpdateCaptions uses for the tree group.
const std::vector<PanelCaptionRow> kMotorAuxCaptions = {
    {kPanelTitleStripId, 3, CSettingMotorAux::kTitleKey},
    {CSettingMotorAux::kHeadMtr1, 3, 414},
    {CSettingMotorAux::kHeadMtr2, 3, 415},
    {CSettingMotorAux::kLabelMode, 3, 416},
    {CSettingMotorAux::kLabelEAngle, 3, 417},
    {CSettingMotorAux::kDetail1, 3, 418},
    {CSettingMotorAux::kDetail2, 3, 419},
};

// The four combos: control, unit (1, 2), common field.
struct ComboRow {
  int control;
  // Counts from 1; the record in params_ and the slot inside that record are both at unit - 1.
  int unit;
  // Serves both as the field number given to SetData and as the bit number in the refresh masks:
  // field 5 is bit value 32.
  int field;
  // Id of the tree row showing the same value, which SetData uses to find the dependent cells to
  // refresh.
  int item;
};
// The order matters: DoDataExchange, FillCombos and OnSelChangeCombo each keep an array of the
// selection members in this same order, so a moved row would tie a combo to the wrong member.
constexpr ComboRow kMotorAuxCombos[4] = {{CSettingMotorAux::kMode1, 1, 2, 2002},
                                         {CSettingMotorAux::kMode2, 2, 5, 2005},
                                         {CSettingMotorAux::kEAngle1, 1, 3, 46},
                                         {CSettingMotorAux::kEAngle2, 2, 6, 1046}};

// Returns a reference into the caller's records, so a change through it changes the record that is
// sent later. Unit 2 lives in slot 1 of the second record: for kMode2 that is
// params[1].MtrConfig[1].
ParamItem& ComboItem(std::array<MotorAuxParam, 2>& params, int i) {
  const ComboRow& c = kMotorAuxCombos[i];
  MotorAuxParam& r = params[static_cast<size_t>(c.unit - 1)];
  return c.field == 2 || c.field == 5 ? r.MtrConfig[static_cast<size_t>(c.unit - 1)]
                                      : r.EAngleState[static_cast<size_t>(c.unit - 1)];
}

// Chooses what the next transfer covers. Field 0 asks for everything in every part; another field
// is limited to the one part given, so field 7 with part 3 sets Mask[3] and leaves the rest zero.
// A part outside 0 to 6 selects nothing.
void SetMasks(MotorAuxParam& r, int field, int part) {
  if (field == 0) {
    r.Mask.fill(MotorAuxParam::kAll);
    return;
  }
  r.Mask.fill(0);
  if (part >= 0 && part < 7) r.Mask[static_cast<size_t>(part)] = panelkit::FieldMask64(field);
}

// The common field bit of a unit row or switch, for the control refresh.
std::uint64_t CommonBit(int item) {
  // The results are one shifted by the field number in kMotorAuxCombos: item 2005 is field 5, so
  // 32. Items without a combo give 0, which leaves the controls alone.
  switch (item) {
    case 2002: return 4;
    case 2005: return 32;
    case 46: return 8;
    case 1046: return 64;
    default: return 0;
  }
}

bool IsAutoRangeItem(int item) {
  // Rows of unit 2 carry the unit 1 id plus 1000, so 1075 is tested as 75. Ids from 2000 up aren't
  // shifted and match nothing here.
  const int b = item > 1000 && item < 2000 ? item - 1000 : item;
  return b == 6 || b == 24 || b == 57 || b == 75 || b == 206 || b == 223;
}

// The partner field of a pulse-range item, which a change reloads too.
int PulsePartner(int item) {
  // The result is a field number, not an item id, and the caller reloads it in the item's own
  // part. That is why 18 and 69 both give 19. Item 1070 is reduced to 70 and gives 18; 0 means
  // there is no partner.
  const int b = item > 1000 && item < 2000 ? item - 1000 : item;
  switch (b) {
    case 18:
    case 69: return 19;
    case 19:
    case 70: return 18;
    case 39:
    case 90: return 40;
    case 40:
    case 91: return 39;
    case 216:
    case 233:
    case 247:
    case 261: return 17;
    case 217:
    case 234:
    case 248:
    case 262: return 16;
    default: return 0;
  }
}

const MtrDetailRunner& Runner() { return CurrentMtrDetailRunner(); }

// Reads both units of one instrument in full, straight into the caller's records. Neither params_
// nor the tree is touched, so it can be used for instruments other than the current target.
void ReadUnits(CEquipment& model, std::array<MotorAuxParam, 2>& records) {
  for (int u = 0; u < 2; ++u) {
    records[static_cast<size_t>(u)].Mask.fill(MotorAuxParam::kAll);
    model.GetMotorAuxParam(&records[static_cast<size_t>(u)], u + 1, 0, 0);
  }
}

bool InSettingMode() {
  CAppInterface* app = CAppInterface::Get();
  return app && app->CurrentMode == 1;
}

// One item applied from the detail dialog reaches the other copy of the
// panel, which reloads the item's unit and part (highlighted where `show`
// is set), and with `show`, in the setting mode, the parameter tree scrolls
// to the item under its nearest ancestor.
void SyncDetailItem(CSettingBase* panel, int equipment, int unit, int part, bool show, int item) {
  // Unused path levels hold -1, so the last other id in the path is the nearest ancestor. An item
  // without a row leaves this at -1.
  int parent = -1;
  if (const int row = ma::RowOf(item); row >= 0)
    for (int id : ma::ItemPath(row))
      if (id != -1) parent = id;
  panelkit::SyncSettingDialog(panel, kSettingMotorAux,
                              panelkit::SyncArgs{equipment, unit, 0, part, show && InSettingMode(), item, parent});
}

}  // namespace

// The live panels by the place they occupy. OnInitDialog registers a panel and ClearInstance
// empties its slot.
panelkit::InstanceSlots<CSettingMotorAux> CSettingMotorAux::s_instances;
// Shared by the copies of the panel: whether ranges refreshed by _UpdateAutoRange are highlighted.
// It is cleared while a tree edit or the restoring of earlier values is applied, so that resulting
// range changes aren't marked, and set again once _CheckAutoRange returns false or the dialog's
// values are applied.
bool CSettingMotorAux::s_highlightAutoRange = true;
// Editable state by instrument (0 to 3) and table row, recorded by RowIsGrey and read by
// GetControlEditMode. Entries start false, so a cell can't be edited before its row has been
// evaluated.
std::array<std::array<bool, motoraux::kItemRows>, 4> CSettingMotorAux::s_itemEnabled{};

void CSettingMotorAux::SetDetailRunner(DetailRunner runner) {
  // An empty runner has to be passed on as null. Wrapped in the lambda below it would count as a
  // set function, and the Detail buttons would be enabled with nothing to open.
  if (!runner) return SetMtrDetailRunner(nullptr);
  // The dialog's only owner is this panel.
  SetMtrDetailRunner([runner = std::move(runner)](MtrDetailOwner& owner, int page,
                                                  std::array<MotorAuxParam, 2>& records) {
    return runner(static_cast<CSettingMotorAux&>(owner), page, records);
  });
}

CSettingMotorAux::CSettingMotorAux(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingMotorAux;
  // Static, so creating a second copy of the panel resets it for the first one too.
  s_highlightAutoRange = true;
  for (const ComboRow& c : kMotorAuxCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CSettingMotorAux::OnSelChangeCombo);
  for (int id : {kDetail1, kDetail2}) MapCommand(id, fw::BN_CLICKED, &CSettingMotorAux::OnClickedDetail);
  // A click on a unit's picture opens the detail dialog just as its button does.
  for (int id : {kPicture1, kPicture2}) MapCommand(id, fw::STN_CLICKED, &CSettingMotorAux::OnClickedDetail);
}

CSettingBase::NotifyCallback CSettingMotorAux::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingMotorAux::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  // Same order as kMotorAuxCombos. UpdateData(true) copies the combo selections into these members
  // and UpdateData(false) shows the members in the combos.
  int* members[4] = {&Mtr1ModeSel, &Mtr2ModeSel, &Mtr1EAngleSel, &Mtr2EAngleSel};
  for (int i = 0; i < 4; ++i) {
    fw::DDX_Control(pDX, kMotorAuxCombos[i].control, combos_[static_cast<size_t>(i)]);
    fw::DDX_CBIndex(pDX, kMotorAuxCombos[i].control, *members[i]);
  }
  fw::DDX_Control(pDX, kPicture1, pictures_[0]);
  fw::DDX_Control(pDX, kPicture2, pictures_[1]);
}

bool CSettingMotorAux::OnInitDialog() {
  CSettingBase::OnInitDialog();
  // Registered by place so that AutoRangeWindow can find the copy in the setting place.
  s_instances.Register(panelkit::PlaceOf(this), this);
  const int target = panelkit::CurrentTarget().equipment;
  // The records must be loaded before the combos are filled and the controls updated, since both
  // read params_. Item 0 keeps these loads away from the tree.
  LoadData(&params_[0], target, 1, 0, 0, 0, false, false);
  LoadData(&params_[1], target, 2, 0, 0, 0, false, false);
  UpdateCaptions();
  FillCombos(~std::uint64_t{0}, true);
  UpdateControls(~std::uint64_t{0});
  // Comes after FillCombos because a selection index can only be shown once the list has its
  // entries.
  UpdateData(false);
  return false;
}

fw::LRESULT CSettingMotorAux::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Auto-range messages are taken before the normal dispatch; the callback handed over reloads the
  // tree and the panel.
  if (TakeAutoRangeMessage(message, lParam, kRangeBits, [this] { LoadTreeItems(2); })) return 1;
  switch (message) {
    case fw::WM_COMMAND: {
      const int id = static_cast<int>(fw::LOWORD(wParam));
      // Electrical angle commands: 1123 and 1124 are the automatic-enter variants, 1614 to 1617
      // the others. They are handled here and don't reach the base class.
      if (fw::HIWORD(wParam) == fw::BN_CLICKED && ((id >= 1614 && id <= 1617) || id == 1123 || id == 1124)) {
        OnEAngleCommand(id, id == 1123 || id == 1124);
        return 0;
      }
      return CSettingBase::WindowProc(message, wParam, lParam);
    }
    case fw::WM_VIEW_SETUP_CHANGED:
      // Only the open detail dialog's Apply means something here.
      if (detailRecords_) {
        // Sent without syncing, which marks the changes as pending so that a later Cancel can send
        // the old values back. detailRecords_ is set only while the dialog runs, so outside it the
        // message does nothing.
        DetailApply(*detailRecords_, false, false);
        params_ = *detailRecords_;
      }
      return 1;
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingMotorAux::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingMotorAux::StartLoadData(int mode) {
  // Other modes are ignored.
  if (mode == 1) LoadTreeItems(1);
}

// ---- Load and apply ----

int CSettingMotorAux::LoadData(MotorAuxParam* record, int equipment, int unit, int field, int part, int item,
                               bool noCell, bool highlight) {
  // Without the instrument the record keeps its old contents and the caller gets -1.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kMotorAuxClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  // Only the masked fields are asked for, so a caller can refresh one value of a record.
  SetMasks(*record, field, part);
  model->GetMotorAuxParam(record, unit, 0, 0);
  // With item 0 and noCell false the load stops at the record, which is how the panel reads whole
  // units without touching the tree.
  if (item != 0 || noCell) {
    ParameterTree* tree = GetParameterTreeView();
    tree->SetRedraw(false);
    const int row = ma::RowOf(item);
    QString text;
    if (!noCell && row >= 0 && ma::ValueText(item, *record, text)) {
      ItemStyle style = panelkit::CellStyle(highlight);
      // May turn the style grey. The tree isn't told here because the update below writes value
      // and style together.
      UpdateItemEnable(row, equipment, 0, ma::UnitOf(item) - 1, &style, false, *record);
      tree->UpdateItemValuePath(kSettingMotorAux, ma::ItemPath(row), item, equipment, 0, text, &style, false);
    }
    tree->SetRedraw(true);
  }
  return 0;
}

int CSettingMotorAux::SetData(MotorAuxParam* record, int equipment, int unit, int field, int part, int item,
                              bool fromTree, bool highlight, bool reload) {
  // Takes the current combo selections into the members before anything changes, so that the later
  // UpdateData(false) doesn't put older ones back.
  UpdateData(true);
  int reloadItem = 0;
  bool send = true;
  // For a tree edit, `field` arrives holding the item id. The real field and part are looked up
  // from it below, and the text is read from the edited cell.
  if (fromTree) {
    const int row = ma::RowOf(field);
    if (row < 0) return 0;
    item = field;
    reloadItem = item;
    const ParameterTree::Path path = ma::ItemPath(row);
    QString text;
    GetParameterTreeView()->GetItemValuePath(kSettingMotorAux, path, item, equipment, 0, &text);
    ma::Field target;
    if (!ma::FieldOf(item, &target)) {
      send = false;  // nothing in the record to change
    } else {
      // A typed value that fails the check is replaced in the cell by the one from the record.
      // Nothing is sent, and the return value 0 doesn't tell the caller of the rejection.
      if (ma::IsTypedItem(item) && CheckItemValue(*record, item, text, QString(), 1) != panelkit::kCheckValid) {
        QString stored;
        ma::ValueText(item, *record, stored);
        GetParameterTreeView()->SetItemValuePath(kSettingMotorAux, path, item, equipment, 0, stored);
        return 0;
      }
      ma::StoreText(*record, item, text);
      field = target.field;
      part = target.part;
    }
    UpdateData(false);
  }
  // The masks are set inside the callback, so each instrument written gets the same single field.
  // A failure returns before the reload and leaves the panel showing what it had.
  if (send) {
    const int result = panelkit::WriteToInstruments(kMotorAuxClassName, panelkit::TargetsOf(equipment, 0, fromTree),
                                                    [&](CEquipment& model, int, int) {
                                                      SetMasks(*record, field, part);
                                                      return model.SetMotorAuxParam(record, unit, 0, 0);
                                                    });
    if (result != 0) return result;
  }
  if (reload) {
    // The reload reads the current target, which need not be the instrument that was edited. For a
    // control change reloadItem is 0, so LoadData writes no cell and RefreshTreeItems updates the
    // rows depending on `item`.
    UpdateData(true);
    LoadData(&params_[static_cast<size_t>(unit - 1)], panelkit::CurrentTarget().equipment, unit, 0, 0, reloadItem,
             false, highlight);
    RefreshTreeItems(highlight, item);
    UpdateData(false);
  }
  return 0;
}

int CSettingMotorAux::LoadTreeItems(int mode) {
  // In the modes that only add the panel's group, the rows and the panel's own data are left for a
  // later call.
  if (AddsTreeGroup(mode)) return 0;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    // Taken from the records as last loaded; the fresh load at the end of this method comes after
    // the rows are built.
    const bool option1 = params_[0].MotorOption, option2 = params_[1].MotorOption2;
    const auto& table = ma::MotorAuxItemTable();
    // Decides whether a row is shown, asked once for adding it and once for filling it. Rows 1001
    // to 1999 are added only with the option of unit 2, while rows below 1000 are added even
    // without the option of unit 1. For example, 1046 is missing without option 2 but 46 stays.
    const auto offered = [&](int item, bool values) {
      if (item == 2001 || item == 2002) return option1;
      if (item == 2004 || item == 2005) return option2;
      if (item > 1000 && item < 2000) return option2 || (values && !(item >= 1045 && item <= 1050));
      if (values && item >= 1045 && item <= 1050) return option2;
      return true;
    };
    for (size_t row = 0; row < table.size(); ++row)
      if (offered(table[row].ItemId, false))
        tree->AddItemPath(kSettingMotorAux, table[row].ItemId, ma::ItemPath(static_cast<int>(row)),
                          GetLangText(3, table[row].TextId));
    tree->SetRedraw(false);
    struct Instrument {
      int index;
      int elements;
      std::array<MotorAuxParam, 2> records;
    };
    // Each instrument is read once here, so the row loop below works from memory instead of
    // reading every instrument again for each row.
    std::vector<Instrument> instruments;
    for (int index : panelkit::LeadingInstrumentIndexes()) {
      CEquipment* model = panelkit::EquipmentAt(index);
      instruments.push_back({index, model->GetElementNum(false), {}});
      ReadUnits(*model, instruments.back().records);
    }
    for (size_t row = 0; row < table.size(); ++row) {
      const ma::MotorAuxItemRow& r = table[row];
      // A value is appended only to a row that was added above, hence the question in both forms.
      if (!r.HasValue || !offered(r.ItemId, true) || !offered(r.ItemId, false)) continue;
      const int mtr = ma::UnitOf(r.ItemId) - 1;
      QString text;
      for (const Instrument& in : instruments) {
        const MotorAuxParam& record = in.records[static_cast<size_t>(mtr)];
        QString cell;
        if (!ma::ValueText(r.ItemId, record, cell)) cell.clear();
        // One column for the instrument itself plus one per element: with 4 elements the value is
        // followed by 5 separators, so the next instrument starts in its own column. An item
        // without text still adds its separators, which keeps later values aligned.
        text += cell + QString(in.elements + 1, kTreeCellSeparator);
        UpdateRowEnable(static_cast<int>(row), in.index, in.elements, record);
      }
      tree->AppendItemColumnPath(kSettingMotorAux, ma::ItemPath(static_cast<int>(row)), r.ItemId, text, false);
    }
    tree->SetRedraw(true);
  }
  // The panel is refreshed whether or not the tree has the group.
  const int target = panelkit::CurrentTarget().equipment;
  LoadData(&params_[0], target, 1, 0, 0, 0, false, false);
  LoadData(&params_[1], target, 2, 0, 0, 0, false, false);
  FillCombos(~std::uint64_t{0}, false);
  UpdateData(false);
  return 0;
}

int CSettingMotorAux::RefreshTreeItems(bool highlight, int itemId) {
  // Item 0 means all rows. An item with no dependents needs no refresh, so the instruments aren't
  // read at all.
  const std::vector<int>* dependents = itemId != 0 ? ma::Dependents(itemId) : nullptr;
  if (itemId != 0 && !dependents) return 0;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  const auto& table = ma::MotorAuxItemTable();
  for (int index : panelkit::InstrumentIndexes()) {
    std::array<MotorAuxParam, 2> records;
    ReadUnits(*panelkit::EquipmentAt(index), records);
    // Rewrites one row's cell for the instrument being visited. A row without a value text keeps
    // its cell as it is.
    const auto refresh = [&](int row) {
      const int item = table[static_cast<size_t>(row)].ItemId;
      const int mtr = ma::UnitOf(item) - 1;
      QString text;
      if (!ma::ValueText(item, records[static_cast<size_t>(mtr)], text)) return;
      ItemStyle style = panelkit::CellStyle(highlight);
      UpdateItemEnable(row, index, 0, mtr, &style, false, records[static_cast<size_t>(mtr)]);
      tree->UpdateItemValuePath(kSettingMotorAux, ma::ItemPath(row), item, index, 0, text, &style, false);
    };
    if (dependents) {
      for (int item : *dependents) refresh(ma::RowOf(item));
    } else {
      for (int row = 0; row < static_cast<int>(table.size()); ++row) refresh(row);
    }
  }
  tree->SetRedraw(true);
  return 0;
}

// Besides answering, this records the editable state that GetControlEditMode relies on, so drawing
// a cell also decides whether it can be edited. An index out of range or an item without a rule
// counts as not grey and leaves the stored state unchanged.
bool CSettingMotorAux::RowIsGrey(int row, int equipment, const MotorAuxParam& record) {
  if (row < 0 || row >= ma::kItemRows || equipment < 0 || equipment > 3) return false;
  bool hasRule = false;
  const bool editable = ma::IsEditable(ma::MotorAuxItemTable()[static_cast<size_t>(row)].ItemId, record, &hasRule);
  if (!hasRule) return false;
  s_itemEnabled[static_cast<size_t>(equipment)][static_cast<size_t>(row)] = editable;
  return !editable;
}

// Only ever turns a style grey: an editable row keeps the style the caller prepared, including a
// highlight. With applyToTree false the caller writes the style itself.
void CSettingMotorAux::UpdateItemEnable(int row, int equipment, int element, int mtr, ItemStyle* style,
                                        bool applyToTree, const MotorAuxParam& record) {
  (void)mtr;
  if (!RowIsGrey(row, equipment, record)) return;
  *style = kItemStyleGrey;
  if (applyToTree)
    GetParameterTreeView()->SetItemColorPath(kSettingMotorAux, ma::ItemPath(row),
                                             ma::MotorAuxItemTable()[static_cast<size_t>(row)].ItemId, equipment,
                                             element, style);
}

// Colours all of an instrument's columns in a row at once, where UpdateItemEnable deals with a
// single cell.
void CSettingMotorAux::UpdateRowEnable(int row, int equipment, int elements, const MotorAuxParam& record) {
  if (!RowIsGrey(row, equipment, record)) return;
  ItemStyle style = kItemStyleGrey;
  GetParameterTreeView()->SetItemColorsPath(kSettingMotorAux, ma::ItemPath(row),
                                            ma::MotorAuxItemTable()[static_cast<size_t>(row)].ItemId, equipment, 0,
                                            elements, &style);
}

// ---- The tree's and the host's calls ----

int CSettingMotorAux::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  // Unit 0 is loaded as well because the mode and electrical angle items are described from the
  // common record.
  MotorAuxParam common, units[2];
  LoadData(&common, equipment, 0, 0, 0, 0, false, false);
  LoadData(&units[0], equipment, 1, 0, 0, 0, false, false);
  LoadData(&units[1], equipment, 2, 0, 0, 0, false, false);
  panelkit::LogEquipment(kMotorAuxClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  if (!mode || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return 0;
  const int row = ma::RowOf(itemId);
  // Refuses a cell unless RowIsGrey has found it editable; a result of 0 means no editor.
  if (row < 0 || equipment < 0 || equipment > 3 ||
      !s_itemEnabled[static_cast<size_t>(equipment)][static_cast<size_t>(row)])
    return 0;
  const int unit = ma::UnitOf(itemId);
  MotorAuxParam& record = units[unit - 1];
  const int b = itemId > 1000 && itemId < 2000 ? itemId - 1000 : itemId;
  // Text items are edited freely up to the name limit, starting from the present text; the other
  // items are described from their ParamItem.
  if (QString* text = ma::TextOf(record, itemId)) {
    mode->kind = kEditColumnText;
    mode->choices << *text;
    mode->textLimit = kNameLimit;
    // The instrument's own common column, wherever the instruments before
    // it put it.
    mode->editColumn = GetParameterTreeView()->GetColumnIndex(equipment, 0);
    return mode->kind;
  }
  ma::Field field;
  if (!ma::FieldOf(itemId, &field)) return 0;
  const ParamItem* item = nullptr;
  // Picks the record holding the item: modes and angle states from the common one, item 51 from
  // unit 1, and the rest from the item's own unit.
  if (itemId == 2002 || itemId == 2005)
    item = &common.MtrConfig[static_cast<size_t>(unit - 1)];
  else if (b == 46)
    item = &common.EAngleState[static_cast<size_t>(unit - 1)];
  else if (itemId == 51)
    item = &units[0].HarmTrigger;
  else
    item = ma::ItemOf(record, itemId);
  if (!item) return 0;
  // Items 47 and 50, and 1047 and 1050 for unit 2, can be edited only while that unit's electrical
  // angle state isn't 0.
  if ((b == 47 || b == 50) && common.EAngleState[static_cast<size_t>(unit - 1)].current == 0) return 0;
  const int kind = panelkit::DescribeItem(*item, mode);
  if (b == 36 || b == 38 || b == 87 || b == 89) mode->suffixes << QStringLiteral("Hz");
  return kind;
}

void CSettingMotorAux::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  // Ranges that move because of this edit aren't highlighted until the flag is set again below or
  // in _UpdateAutoRange.
  s_highlightAutoRange = false;
  UpdateData(true);
  // The item id tells the unit: 46 and 2002 give 1, 1046 and 2005 give 2. Ids outside these ranges
  // fall back to the element.
  const int unit = itemId < 1000 || (itemId >= 2001 && itemId <= 2003)     ? 1
                   : (itemId < 2000 || (itemId >= 2004 && itemId <= 2006)) ? 2
                                                                           : element;
  // A separate record is used because the edited instrument may not be the one shown in the panel.
  // SetData refreshes params_ from the current target afterwards.
  MotorAuxParam scratch;
  LoadData(&scratch, equipment, unit, 0, 0, 0, false, false);
  if (SetData(&scratch, equipment, unit, itemId, 0, itemId, true, false, true) != 0) return;
  // Nonzero only for the four items that also have a combo, so other edits don't rebuild the
  // controls.
  const std::uint64_t mask = CommonBit(itemId);
  UpdateControls(mask);
  FillCombos(mask, false);
  if (mask != 0) UpdateData(false);
  if (!_CheckAutoRange()) s_highlightAutoRange = true;
}

void CSettingMotorAux::SyncLoadData(int equipment, int element, int field, int flag) {
  panelkit::LogEquipment(kMotorAuxClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&params_[0], equipment, 1, 0, 0, 0, false, flag != 0);
  LoadData(&params_[1], equipment, 2, 0, 0, 0, false, flag != 0);
  // `field` may be a common field number or a tree item id: 3 and 46 both refresh the angle of
  // unit 1. Other values give 0, so the records are reloaded but the combos stay untouched.
  std::uint64_t mask = 0;
  switch (field) {
    case 0: mask = ~std::uint64_t{0}; break;
    case 2: mask = 4; break;
    case 3:
    case 46: mask = 8; break;
    case 5: mask = 32; break;
    case 6:
    case 1046: mask = 64; break;
    default: break;
  }
  UpdateControls(mask);
  FillCombos(mask, false);
  if (mask != 0) UpdateData(false);
}

void CSettingMotorAux::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kMotorAuxClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const int target = panelkit::CurrentTarget().equipment;
  LoadData(&params_[0], target, 1, 0, 0, 0, false, highlight != 0);
  LoadData(&params_[1], target, 2, 0, 0, 0, false, highlight != 0);
  UpdateControls(~std::uint64_t{0});
  FillCombos(~std::uint64_t{0}, false);
  // In mode 1 the tree cells are rewritten too, and the worker is checked again because the
  // reloaded values may have changed which inputs use auto range.
  if (mode == 1) {
    RefreshTreeItems(highlight != 0, 0);
    _CheckAutoRange();
  }
  UpdateData(false);
}

void CSettingMotorAux::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kMotorAuxCaptions);
  ParameterTree* tree = GetParameterTreeView();
  // The two -1 arguments address the panel's group itself rather than one of its rows.
  tree->SetItemCaption(kSettingMotorAux, -1, -1, GetLangText(3, kTitleKey));
  const auto& table = ma::MotorAuxItemTable();
  for (size_t row = 0; row < table.size(); ++row)
    tree->SetItemCaptionPath(kSettingMotorAux, table[row].ItemId, ma::ItemPath(static_cast<int>(row)),
                             GetLangText(3, table[row].TextId));
}

// ---- Controls ----

void CSettingMotorAux::ShowPicture(int unit) {
  const size_t u = static_cast<size_t>(unit - 1);
  const MotorAuxParam& r = params_[u];
  const bool option = unit == 1 ? r.MotorOption : r.MotorOption2;
  const int mode = r.MtrConfig[u].current;
  // Unit 2 in mode 1 takes kModePictures[1][1], picture 115. The id is stored before the window
  // test, so PictureIds is right even when there is no window to draw in.
  PictureIds[u] = option && mode >= 0 && mode < 4 ? kModePictures[u][mode] : kNoMotorPicture;
  if (!pictures_[u].GetSafeHwnd()) return;
  const QImage image = fw::LoadBitmapImage(PictureIds[u]);
  pictures_[u].SetBitmap(image);
  // A bitmap static takes the size of its picture.
  fw::RECT at;
  pictures_[u].GetWindowRect(&at);
  // The position is converted to the dialog's client coordinates because MoveWindow places a child
  // relative to its parent. The top left corner stays put while the size follows the image.
  ScreenToClient(&at);
  if (!image.isNull()) pictures_[u].MoveWindow(at.left, at.top, image.width(), image.height());
}

void CSettingMotorAux::FillCombos(std::uint64_t mask, bool bitmaps) {
  if (!panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return;
  int* members[4] = {&Mtr1ModeSel, &Mtr2ModeSel, &Mtr1EAngleSel, &Mtr2EAngleSel};
  for (int i = 0; i < 4; ++i) {
    // The bit is picked by field number: mask 8 refills only the angle combo of unit 1, which is
    // field 3.
    if (!(mask & (std::uint64_t{1} << kMotorAuxCombos[i].field))) continue;
    const ParamItem& item = ComboItem(params_, i);
    panelkit::FillCombo(combos_[static_cast<size_t>(i)], item);
    *members[i] = item.current;
  }
  if (bitmaps) {
    ShowPicture(1);
    ShowPicture(2);
  }
  // Done whatever the mask, since options and modes in the reloaded records decide what is
  // enabled.
  EnableControls();
}

void CSettingMotorAux::UpdateControls(std::uint64_t mask) {
  // A mode change refreshes the angle selection of the same unit as well as its own. Only members
  // and pictures change here; the combos follow when the caller runs UpdateData(false).
  if (mask & 4) {
    Mtr1ModeSel = params_[0].MtrConfig[0].current;
    Mtr1EAngleSel = params_[0].EAngleState[0].current;
    if (params_[0].MotorOption) ShowPicture(1);
  }
  if (mask & 32) {
    Mtr2ModeSel = params_[1].MtrConfig[1].current;
    Mtr2EAngleSel = params_[1].EAngleState[1].current;
    if (params_[1].MotorOption2) ShowPicture(2);
  }
  if (mask & 8) Mtr1EAngleSel = params_[0].EAngleState[0].current;
  if (mask & 64) Mtr2EAngleSel = params_[1].EAngleState[1].current;
}

void CSettingMotorAux::EnableControls() {
  if (!GetSafeHwnd()) return;
  const bool option[2] = {params_[0].MotorOption, params_[1].MotorOption2};
  const int modeIds[2] = {kMode1, kMode2}, detailIds[2] = {kDetail1, kDetail2}, angleIds[2] = {kEAngle1, kEAngle2};
  for (int u = 0; u < 2; ++u) {
    // The electrical angle can be set only in mode 0, and only when the unit has its motor option.
    const bool singlePulse = params_[static_cast<size_t>(u)].MtrConfig[static_cast<size_t>(u)].current == 0;
    if (fw::Wnd* w = GetDlgItem(modeIds[u])) w->EnableWindow(option[u]);
    // The detail dialog comes with the program's dialog set; without it the
    // button has nothing to open.
    if (fw::Wnd* w = GetDlgItem(detailIds[u])) w->EnableWindow(option[u] && static_cast<bool>(Runner()));
    if (fw::Wnd* w = GetDlgItem(angleIds[u])) w->EnableWindow(option[u] && singlePulse);
  }
}

void CSettingMotorAux::OnSelChangeCombo() {
  UpdateData(true);
  // One handler serves all four combos, so the sender's id finds the row in kMotorAuxCombos.
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  int i = 0;
  while (i < 4 && kMotorAuxCombos[i].control != sender) ++i;
  if (i == 4) return;
  const int selections[4] = {Mtr1ModeSel, Mtr2ModeSel, Mtr1EAngleSel, Mtr2EAngleSel};
  ParamItem& item = ComboItem(params_, i);
  // Picking the entry already selected sends nothing to the instrument.
  if (selections[i] == item.current) return;
  // Stored in the record first, because SetData sends what the record holds.
  item.current = selections[i];
  const ComboRow& c = kMotorAuxCombos[i];
  MotorAuxParam& record = params_[static_cast<size_t>(c.unit - 1)];
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingMotorAux, target, c.field, [&] {
        return SetData(&record, target, c.unit, c.field, 0, c.item, false, true, true);
      }))
    return;
  UpdateControls(std::uint64_t{1} << c.field);
  EnableControls();
  UpdateData(false);
  // Switching an angle state to 1 leads straight to page 1 of the detail dialog. The test reads
  // params_, which SetData has reloaded by now, so it follows the instrument's value rather than
  // the click.
  if ((c.control == kEAngle1 && params_[0].EAngleState[0].current == 1) ||
      (c.control == kEAngle2 && params_[1].EAngleState[1].current == 1))
    OpenDetailDialog(1);
}

void CSettingMotorAux::OnClickedDetail() { OpenDetailDialog(0); }

void CSettingMotorAux::OnEAngleCommand(int id, bool autoEnter) {
  // 1614 and 1123 act on unit 1, the other ids accepted by WindowProc on unit 2. The unit number
  // also serves as the part below.
  const int unit = id == 1614 || id == 1123 ? 1 : 2;
  const int field = autoEnter ? 49 : 48;
  MotorAuxParam& record = params_[static_cast<size_t>(unit - 1)];
  const int target = panelkit::CurrentTarget().equipment;
  SetData(&record, target, unit, field, unit, field, false, true, true);
  // The correction read back, in the panel and in its tree cell.
  LoadData(&record, target, unit, 47, unit, unit == 1 ? 47 : 1047, false, true);
  panelkit::SyncSettingDialog(this, kSettingMotorAux, target, 0, true);
  // The automatic enter has changed the instrument while the dialog is open, so a Cancel has to
  // send the earlier values back.
  if (autoEnter) detailChangesPending_ = true;
}

// ---- The detail dialog ----

void CSettingMotorAux::OpenDetailDialog(int page) {
  if (!Runner()) return;
  const int target = panelkit::CurrentTarget().equipment;
  // Read from the instrument rather than copied from params_, so a Cancel restores what the
  // instrument held when the dialog opened.
  std::array<MotorAuxParam, 2> before;
  LoadData(&before[0], target, 1, 0, 0, 0, false, false);
  LoadData(&before[1], target, 2, 0, 0, 0, false, false);
  // From here on an Apply or an automatic enter sets the flag; a Cancel with the flag still clear
  // changes nothing.
  detailChangesPending_ = false;
  std::array<MotorAuxParam, 2> records = before;
  // Points to a local, so it must be reset as soon as the runner returns. WindowProc takes a
  // non-null pointer to mean that the dialog is open.
  detailRecords_ = &records;
  const int result = Runner()(*this, page, records);
  detailRecords_ = nullptr;
  const bool cancelled = result == fw::IDCANCEL;
  if (result == fw::IDOK)
    DetailApply(records, true, false);
  else if (cancelled && detailChangesPending_)
    DetailApply(before, true, true);
  else
    return;
  // The panel keeps what the instrument now holds: the dialog's values after
  // OK, the earlier ones after a Cancel that sent them back.
  LoadData(&params_[0], target, 1, 0, 0, 0, false, false);
  LoadData(&params_[1], target, 2, 0, 0, 0, false, false);
}

void CSettingMotorAux::DetailApply(const std::array<MotorAuxParam, 2>& wanted, bool sync, bool noHighlight) {
  BeginWaitCursor();
  if (noHighlight) s_highlightAutoRange = false;
  const int target = panelkit::CurrentTarget().equipment;
  // Holds what the instrument has now, so that only items that differ from `wanted` are sent.
  std::array<MotorAuxParam, 2> current;
  LoadData(&current[0], target, 1, 0, 0, 0, false, false);
  LoadData(&current[1], target, 2, 0, 0, 0, false, false);
  // SetData and LoadData work in the record they are given, so they get a copy and the caller's
  // values stay as they were.
  std::array<MotorAuxParam, 2> edited = wanted;
  const bool highlight = !noHighlight;
  for (const ma::MotorAuxItemRow& row : ma::MotorAuxItemTable()) {
    const int item = row.ItemId;
    // The two mode items are left out; they are changed through the panel's combos or the tree.
    if (!row.HasValue || item == 2002 || item == 2005) continue;
    ma::Field field;
    if (!ma::FieldOf(item, &field)) continue;
    const int unit = ma::UnitOf(item);
    MotorAuxParam& x = edited[static_cast<size_t>(unit - 1)];
    if (ma::SameValue(x, current[static_cast<size_t>(unit - 1)], item)) continue;
    // The first failure ends the run: items already sent stay changed and the rest aren't tried.
    if (SetData(&x, target, unit, field.field, field.part, item, false, highlight, sync) != 0) {
      EndWaitCursor();
      return;
    }
    if (IsAutoRangeItem(item)) _CheckAutoRange();
    // An Apply with the dialog still open only notes that something was sent. Tree and other panel
    // catch up when the dialog closes.
    if (!sync) {
      detailChangesPending_ = true;
      continue;
    }
    // Reads the field back, and then its pulse-range partner if it has one: after item 18 the same
    // part's field 19 is reloaded too.
    LoadData(&x, target, unit, field.field, field.part, 0, false, highlight);
    if (const int partner = PulsePartner(item)) LoadData(&x, target, unit, partner, field.part, 0, false, true);
    SyncDetailItem(this, target, unit, field.part, highlight, item);
  }
  if (sync) {
    // Values sent by an earlier Apply no longer differ, so the loop above skipped them and their
    // rows are out of date. The pending flag makes up for that with a refresh of the whole tree.
    if (detailChangesPending_) {
      detailChangesPending_ = false;
      RefreshTreeItems(highlight, 0);
      // The tree shows the panel's group (ShowItem does nothing while the
      // tree has none).
      if (highlight && InSettingMode()) GetParameterTreeView()->ShowItem(kSettingMotorAux, 0, -1);
    }
    Mtr1EAngleSel = params_[0].EAngleState[0].current;
    Mtr2EAngleSel = params_[1].EAngleState[1].current;
    UpdateData(false);
    s_highlightAutoRange = true;
  }
  EndWaitCursor();
}

// ---- The auto-range worker ----

fw::HWND CSettingMotorAux::AutoRangeWindow() {
  return panelkit::SettingPageWindow(kSettingMotorAux, s_instances.Registered(kPlaceSetting), *this);
}

bool CSettingMotorAux::_CheckAutoRange() {
  // Only this panel's window leaves the users when no input wants them:
  // another panel in them keeps the worker.
  static constexpr int kUsers[] = {kMotorUser, kAuxUser};
  // The callback tells which users an instrument needs: 1 for a speed or torque input, 2 for an
  // auxiliary input, 3 for both and 0 for none.
  return panelkit::KeepAutoRangeWorker(kMotorAuxClassName, kUsers, AutoRangeWindow(), [](CEquipment& model) {
    // Auto range counts only while the input's sense type is 0; with another type the switch is
    // ignored even if it is on.
    const auto on = [](const ParamItem& analog, const ParamItem& autoRange) {
      return analog.current == 0 && autoRange.current == 1;
    };
    unsigned wanted = 0;
    for (int unit = 1; unit <= 2; ++unit) {
      MotorAuxParam r;
      r.Mask.fill(0);
      namespace f = panel::motoraux;
      const std::uint64_t motorBits = (1ull << f::SpeedSenseType) | (1ull << f::SpeedAutoRange) |
                                      (1ull << f::TorqueSenseType) | (1ull << f::TorqueAutoRange);
      // Parts 1 and 2 hold the speed and torque inputs, parts 3 to 6 the four auxiliary inputs.
      // Only sense types and auto-range switches are read, which keeps this check small.
      r.Mask[1] = r.Mask[2] = motorBits;
      for (int k = 3; k < 7; ++k)
        r.Mask[static_cast<size_t>(k)] = (1ull << f::AuxSenseType) | (1ull << f::AuxAutoRange);
      model.GetMotorAuxParam(&r, unit, 0, 0);
      for (size_t m = 0; m < 2; ++m)
        if (on(r.SpeedSenseType[m], r.SpeedAutoRange[m]) || on(r.TorqueSenseType[m], r.TorqueAutoRange[m]))
          wanted |= 1u;
      for (size_t k = 0; k < 4; ++k)
        if (on(r.AuxSenseType[k], r.AuxAutoRange[k])) wanted |= 2u;
    }
    return wanted;
  });
}

void CSettingMotorAux::_UpdateAutoRange() {
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model) {
    WriteAppLog(QString(), kMotorAuxClassName, QStringLiteral("_UpdateAutoRange"), QStringLiteral("GetEquipmentParam"),
                QStringLiteral("Error"), LogError);
    return;
  }
  const panelkit::AutoRangeReport report(kMotorAuxClassName, QStringLiteral("UpdateAutoRange"));
  // If the report can't be taken, the records and the tree stay as they are.
  if (!report.Taken()) return;
  // One input: its range field and part, the tree item of unit 1, and a getter for its auto-range
  // switch.
  struct Input {
    int field, part, item;
    const ParamItem& (*autoRange)(const MotorAuxParam&);
  };
  static const Input inputs[6] = {
      {7, 1, 7, [](const MotorAuxParam& r) -> const ParamItem& { return r.SpeedAutoRange[0]; }},
      {25, 1, 25, [](const MotorAuxParam& r) -> const ParamItem& { return r.TorqueAutoRange[0]; }},
      {7, 2, 58, [](const MotorAuxParam& r) -> const ParamItem& { return r.SpeedAutoRange[1]; }},
      {25, 2, 76, [](const MotorAuxParam& r) -> const ParamItem& { return r.TorqueAutoRange[1]; }},
      {7, 3, 207, [](const MotorAuxParam& r) -> const ParamItem& { return r.AuxAutoRange[0]; }},
      {7, 4, 224, [](const MotorAuxParam& r) -> const ParamItem& { return r.AuxAutoRange[1]; }},
  };
  for (int unit = 1; unit <= 2; ++unit) {
    MotorAuxParam& record = params_[static_cast<size_t>(unit - 1)];
    // The switches alone are read first, for parts 1 to 4, which are the parts listed in `inputs`.
    // The ranges follow one at a time, and only where the switch is on.
    record.Mask[1] = record.Mask[2] =
        (1ull << panel::motoraux::SpeedAutoRange) | (1ull << panel::motoraux::TorqueAutoRange);
    record.Mask[3] = record.Mask[4] = 1ull << panel::motoraux::AuxAutoRange;
    record.Mask[5] = record.Mask[6] = 0;
    model->GetMotorAuxParam(&record, unit, 0, 0);
    for (const Input& in : inputs) {
      // Unapplied or revertible dialog changes are pending, so the cells are left alone until they
      // are settled.
      if (detailChangesPending_) break;
      if (in.autoRange(record).current != 1) continue;
      // Unit 2 adds 1000 to the item: its part 4 input, listed as 224, updates tree item 1224.
      LoadData(&record, target, unit, in.field, in.part, in.item + (unit == 2 ? 1000 : 0), false, s_highlightAutoRange);
    }
  }
  if (!_CheckAutoRange()) s_highlightAutoRange = true;
}

void RegisterSettingMotorAux() {
  // The constructor refers to this template by id, so registration has to come before the first
  // panel is created through the factory.
  fw::RegisterDialogTemplate(kMotorAux10101);
  RegisterMtrDetailDialog();
  RegisterPanelFactory(kSettingMotorAux, [] { return std::make_unique<CSettingMotorAux>(); });
}
