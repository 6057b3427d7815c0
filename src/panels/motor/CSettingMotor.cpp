/*
 * Shows and edits one instrument's motor-input settings in three places at once: a dialog, a
 * report list inside it, and the parameter tree. record_ is the shared state: LoadData fills it
 * from the instrument, LoadControls and RefreshControls copy it into the dialog members and list
 * cells, and UpdateData(false) puts the members on screen. An edit goes the other way: a handler
 * checks it, stores it in a record and calls SetData, which writes one field to the target
 * instruments and rereads record_. Item numbers tie all this together, so a number changed in one
 * table must change in the others. While an analog input is in auto range, a background worker
 * reports moved ranges and the panel rereads them.
 */
#include "panels/motor/CSettingMotor.h"

#include <cstdlib>
#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/motor/CMtrDetailDlg2.h"
#include "panels/motor/MotorParamText.h"

namespace {

using panelkit::kEditStyle;
using panelkit::kListStyle;
using panelkit::kSpinStyle;
using panelkit::LeadingInteger;
using panelkit::Significant;

using fw::CtlKind;
using panelkit::Row;
namespace mf = motorfield;

const QString kMotorClassName = QStringLiteral("CSettingMotor");
// Characters a unit may have; the dialog's edit boxes and the tree's text editor use the same
// limit.
constexpr int kUnitLimit = 8;
// Every bit but those of columns 1 to 3: the value cells are active.
constexpr std::intptr_t kRowData = -15;

// The positions are those of the full panel. For an instrument without linear scaling or
// electrical angle, ArrangeControls shortens the list and the frame from these sizes after the
// record is read.
const fw::DlgTemplate kMotor1582{
    CSettingMotor::kTemplateId,
    fw::WS_CHILD,
    200,
    491,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Motor", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 6, 182, 477},
        {CSettingMotor::kHeadScaling, CtlKind::Static, fw::SS_CENTER, "Scaling", 73, 18, 54, 8},
        {CSettingMotor::kHeadUnit, CtlKind::Static, fw::SS_CENTER, "Unit", 132, 18, 41, 8},
        {CSettingMotor::kLabelSpeed, CtlKind::Static, 0, "Speed", 10, 31, 51, 8},
        {CSettingMotor::kSpeedScaling, CtlKind::Edit, kEditStyle, nullptr, 73, 29, 54, 14},
        {CSettingMotor::kSpeedSpin, CtlKind::Spin, kSpinStyle, nullptr, 123, 29, 11, 14},
        {CSettingMotor::kSpeedUnit, CtlKind::Edit, kEditStyle, nullptr, 133, 29, 41, 14},
        {CSettingMotor::kLabelTorque, CtlKind::Static, 0, "Torque", 10, 50, 51, 8},
        {CSettingMotor::kTorqueScaling, CtlKind::Edit, kEditStyle, nullptr, 73, 47, 54, 14},
        {CSettingMotor::kTorqueSpin, CtlKind::Spin, kSpinStyle, nullptr, 124, 47, 11, 14},
        {CSettingMotor::kTorqueUnit, CtlKind::Edit, kEditStyle, nullptr, 133, 47, 41, 14},
        {CSettingMotor::kLabelPm, CtlKind::Static, 0, "PM", 10, 68, 51, 8},
        {CSettingMotor::kPmScaling, CtlKind::Edit, kEditStyle, nullptr, 73, 65, 54, 14},
        {CSettingMotor::kPmSpin, CtlKind::Spin, kSpinStyle, nullptr, 124, 65, 11, 14},
        {CSettingMotor::kPmUnit, CtlKind::Edit, kEditStyle, nullptr, 133, 65, 41, 14},
        {CSettingMotor::kHeadSpeed, CtlKind::Static, fw::SS_CENTER, "Speed", 72, 88, 54, 8},
        {CSettingMotor::kHeadTorque, CtlKind::Static, fw::SS_CENTER, "Torque", 132, 88, 41, 8},
        {CSettingMotor::kLabelSense, CtlKind::Static, 0, "Sense Type", 10, 101, 52, 8},
        {CSettingMotor::kSenseSpeed, CtlKind::ComboBox, kListStyle, nullptr, 75, 99, 47, 60},
        {CSettingMotor::kSenseTorque, CtlKind::ComboBox, kListStyle, nullptr, 129, 99, 47, 60},
        {CSettingMotor::kLabelAuto, CtlKind::Static, 0, "Analog Auto Range", 10, 118, 63, 18},
        {CSettingMotor::kAutoSpeed, CtlKind::ComboBox, kListStyle, nullptr, 75, 118, 47, 60},
        {CSettingMotor::kAutoTorque, CtlKind::ComboBox, kListStyle, nullptr, 129, 118, 47, 60},
        {CSettingMotor::kLabelRange, CtlKind::Static, 0, "Analog Range", 10, 138, 52, 8},
        {CSettingMotor::kRangeSpeed, CtlKind::ComboBox, kListStyle, nullptr, 75, 136, 47, 60},
        {CSettingMotor::kRangeTorque, CtlKind::ComboBox, kListStyle, nullptr, 129, 136, 47, 60},
        {CSettingMotor::kLabelFilter, CtlKind::Static, 0, "Line Filter", 10, 156, 52, 8},
        {CSettingMotor::kLineFilter, CtlKind::ComboBox, kListStyle, nullptr, 75, 154, 47, 60},
        {CSettingMotor::kLabelSync, CtlKind::Static, 0, "Sync Source", 10, 174, 52, 8},
        {CSettingMotor::kSyncSource, CtlKind::ComboBox, kListStyle, nullptr, 75, 172, 47, 60},
        {CSettingMotor::kList, CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 190,
         171, 186},
        {CSettingMotor::kEAngleState, CtlKind::CheckBox, fw::WS_TABSTOP, "Electrical Angle Measurement", 11, 380, 109,
         10},
        {CSettingMotor::kEAngleFrame, CtlKind::GroupBox, 0, "Electrical Angle Correction", 8, 393, 172, 82},
        {CSettingMotor::kLabelCorrection, CtlKind::Static, 0, "Correction Value", 15, 404, 65, 8},
        {CSettingMotor::kCorrection, CtlKind::Edit, kEditStyle, nullptr, 110, 402, 54, 14},
        {CSettingMotor::kCorrectionSpin, CtlKind::Spin, kSpinStyle, nullptr, 165, 402, 11, 14},
        {CSettingMotor::kClearCorrection, CtlKind::PushButton, fw::WS_TABSTOP, "Clear Correction", 103, 420, 60, 14},
        {CSettingMotor::kLabelAutoEnter, CtlKind::Static, 0, "Auto Enter Correction", 15, 441, 71, 8},
        {CSettingMotor::kExecute, CtlKind::PushButton, fw::WS_TABSTOP, "Execute", 103, 438, 60, 14},
        {CSettingMotor::kLabelTarget, CtlKind::Static, 0, "Auto Enter Target", 15, 458, 65, 8},
        {CSettingMotor::kAutoEnterTarget, CtlKind::ComboBox, kListStyle, nullptr, 103, 455, 60, 60},
    }};

// Control, text group and text number. Texts 353 and 354 serve both the row labels and the column
// heads here, and BuildList uses them again as headings of the list's value columns.
const std::vector<PanelCaptionRow> kMotorCaptions = {
    {kPanelTitleStripId, 3, CSettingMotor::kTitleKey},
    {CSettingMotor::kHeadScaling, 3, 347},
    {CSettingMotor::kHeadUnit, 3, 348},
    {CSettingMotor::kLabelSpeed, 3, 353},
    {CSettingMotor::kLabelTorque, 3, 354},
    {CSettingMotor::kLabelPm, 3, 355},
    {CSettingMotor::kLabelSense, 3, 356},
    {CSettingMotor::kHeadSpeed, 3, 353},
    {CSettingMotor::kHeadTorque, 3, 354},
    {CSettingMotor::kLabelAuto, 3, 358},
    {CSettingMotor::kLabelRange, 3, 359},
    {CSettingMotor::kLabelFilter, 3, 362},
    {CSettingMotor::kLabelSync, 3, 363},
    {CSettingMotor::kEAngleState, 3, 383},
    {CSettingMotor::kEAngleFrame, 3, 384},
    {CSettingMotor::kLabelCorrection, 3, 385},
    {CSettingMotor::kClearCorrection, 3, 388},
    {CSettingMotor::kLabelAutoEnter, 3, 386},
    {CSettingMotor::kExecute, 3, 389},
    {CSettingMotor::kLabelTarget, 3, 387},
};

// The drop-down lists: control, field.
constexpr panelkit::ListChoice kMotorCombos[9] = {
    {CSettingMotor::kSenseSpeed, 7},  {CSettingMotor::kSenseTorque, 8}, {CSettingMotor::kAutoSpeed, 9},
    {CSettingMotor::kAutoTorque, 10}, {CSettingMotor::kRangeSpeed, 11}, {CSettingMotor::kRangeTorque, 12},
    {CSettingMotor::kLineFilter, 13}, {CSettingMotor::kSyncSource, 14}, {CSettingMotor::kAutoEnterTarget, 22}};
// Index i means the same quantity in these three arrays and in ScalingText and UnitText: speed,
// torque, PM. Its scaling is item 2i + 1 and its unit item 2i + 2, so torque (i = 1) has items 3
// and 4.
constexpr int kMotorScalingIds[3] = {CSettingMotor::kSpeedScaling, CSettingMotor::kTorqueScaling,
                                     CSettingMotor::kPmScaling};
constexpr int kMotorUnitIds[3] = {CSettingMotor::kSpeedUnit, CSettingMotor::kTorqueUnit, CSettingMotor::kPmUnit};
constexpr int kMotorSpinIds[3] = {CSettingMotor::kSpeedSpin, CSettingMotor::kTorqueSpin, CSettingMotor::kPmSpin};

// The list's rows: label and the item j they show; cells present by input.
struct ListRow {
  // Text number in group 3, looked up when the list is built.
  int label;
  // Position within an input's block of items. The speed cell is item 23 + j and the torque cell
  // item 36 + j, so j = 10 in the torque column is item 46.
  int j;
  // False leaves the cell blank: it is neither filled, checked nor opened for editing.
  bool speed;
  bool torque;
};
// The order here is the order on screen. Rows 13 and 14 must stay neighbours, because
// OnListEditEnd refreshes the partner of an edited pulse range as the row directly below or above.
constexpr ListRow kListRows[15] = {{364, 0, true, false},  {365, 1, true, false},  {368, 2, true, true},
                                   {369, 3, true, true},   {370, 4, true, true},   {371, 5, true, true},
                                   {372, 6, true, true},   {373, 7, true, true},   {374, 8, true, false},
                                   {377, 9, false, true},  {378, 10, false, true}, {375, 11, false, true},
                                   {376, 12, false, true}, {379, 13, true, true},  {380, 14, true, true}};
// Rows 2 to 7 are items 25 to 30 for speed and 38 to 43 for torque; they exist only with linear
// scaling.
bool IsLinearRow(int j) { return j >= 2 && j <= 7; }

bool HasLinear(const MotorParam& r) { return r.LinearScaleEnable == 1; }
bool HasEAngle(const MotorParam& r) { return r.EAngleEnable == 1; }
// Items 20 and 21 are missing on purpose of this test: they are the clear and execute actions,
// which have no tree row.
bool IsEAngleItem(int item) { return item == 17 || item == 18 || item == 19 || item == 22; }

// The tree rows in their order; which exist is the target's choice.
std::vector<Row<MotorParam>> AllRows() {
  using R = Row<MotorParam>;
  // Item, text number and parent item, where -1 is a top-level row. Items 15, 16 and 17 are the
  // headings the other rows hang under, and each heading is listed before its children.
  std::vector<R> rows = {R{5, 351, -1}, R{6, 352, -1}, R{13, 362, -1}, R{14, 363, -1}, R{15, 366, -1}, R{1, 347, 15},
                         R{2, 348, 15}, R{7, 356, 15}, R{9, 358, 15},  R{11, 359, 15}, R{23, 364, 15}, R{24, 365, 15}};
  // k = 0 gives item 25 with text 368, k = 5 item 30 with text 373. HasLinear ties the rows to the
  // record's linear-scaling flag.
  for (int k = 0; k < 6; ++k) rows.push_back(R{25 + k, 368 + k, 15, {}, HasLinear});
  rows.insert(rows.end(), {R{36, 379, 15}, R{37, 380, 15}, R{31, 374, 15}, R{16, 367, -1}, R{3, 349, 16}, R{4, 350, 16},
                           R{8, 357, 16}, R{10, 360, 16}, R{12, 361, 16}});
  // The torque input's counterparts, 13 items higher (38 to 43) with the same six texts.
  for (int k = 0; k < 6; ++k) rows.push_back(R{38 + k, 368 + k, 16, {}, HasLinear});
  rows.insert(rows.end(),
              {R{49, 379, 16}, R{50, 380, 16}, R{45, 377, 16}, R{47, 375, 16}, R{46, 378, 16}, R{48, 376, 16}});
  rows.insert(rows.end(), {R{17, 382, -1, {}, HasEAngle}, R{18, 383, 17, {}, HasEAngle}, R{19, 385, 17, {}, HasEAngle},
                           R{22, 387, 17, {}, HasEAngle}});
  return rows;
}

// The row table: every row a motor input can have. An instrument's branch
// has the linear-scaling and electrical-angle rows only while its record
// has them; with several instruments the tree holds the rows of any of
// them, each column empty where its own instrument lacks the row.
bool RowInBranch(const MotorParam& r, int itemId) {
  // Each half reads "not such an item, or the record has the feature", so a row outside both
  // groups is in the branch whatever the flags say.
  return (!mf::IsLinear(itemId) || HasLinear(r)) && (!IsEAngleItem(itemId) || HasEAngle(r));
}

// Built on the first call and shared by all copies of the panel. Its functions capture nothing and
// work only on the instrument and record handed to them, which lets the tree helpers use them for
// instruments other than the one shown in the dialog.
const panelkit::RowTable<MotorParam>& MotorRows() {
  static const panelkit::RowTable<MotorParam> table = [] {
    panelkit::RowTable<MotorParam> t;
    t.settingKey = kSettingMotor;
    t.className = kMotorClassName;
    t.rows = AllRows();
    t.wholeMask = MotorParam::kAll;
    t.get = [](CEquipment& m, MotorParam& r) { return m.GetMotorParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, MotorParam& r) { return m.SetMotorParam(&r, 0, 0, 0); };
    t.fieldText = [](int f, const MotorParam& r, int element, QString& out) {
      return CSettingMotor::GetItemValueText(f, r, element, out);
    };
    t.item = [](const MotorParam& r, int f) { return mf::Item(r, f); };
    // Two different states: a row that is not shown has no value in that instrument's column,
    // while a grey row exists but cannot be edited at the moment.
    t.shown = [](const panelkit::Instrument&, const MotorParam& r, int itemId) { return RowInBranch(r, itemId); };
    t.grey = [](const panelkit::Instrument&, const MotorParam& r, int itemId) {
      return CSettingMotor::IsGreyItem(itemId, r);
    };
    return t;
  }();
  return table;
}

// The tree rows a change of `field` rewrites: both pulse ranges of an input
// together.
std::uint64_t TreeBits(int treeField) {
  // Item 37 gives the bits of 36 and 37, item 49 those of 49 and 50, and item 13 just its own.
  // Both range cells need rewriting because the pair is edited as one setting.
  if (treeField == 36 || treeField == 37) return panelkit::FieldMask64(36) | panelkit::FieldMask64(37);
  if (treeField == 49 || treeField == 50) return panelkit::FieldMask64(49) | panelkit::FieldMask64(50);
  return panelkit::FieldMask64(treeField);
}

// Yields 0.0 for an item without a first real choice, so callers can format the result without
// testing for null.
double RealValue(const ParamItem& item) {
  const RealChoice* c = item.RealAt(0);
  return c ? c->value : 0.0;
}

}  // namespace

// One entry per place a panel can stand in; OnInitDialog registers the copy and ClearInstance must
// drop it.
panelkit::InstanceSlots<CSettingMotor> CSettingMotor::s_instances;
// Shared by all copies: whether ranges moved by the worker are highlighted in the tree. A change
// made in the dialog turns it on, a tree edit turns it off until the worker is no longer needed.
bool CSettingMotor::s_highlightAutoRange = true;

CSettingMotor::CSettingMotor(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingMotor;
  s_highlightAutoRange = true;
  record_.Mask = MotorParam::kAll;
  // All nine lists share one handler, which finds out from the sender which entry of kMotorCombos
  // changed. A list added to the table is therefore connected without further code here.
  for (const panelkit::ListChoice& c : kMotorCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CSettingMotor::OnSelChangeSetting);
  for (int id : kMotorScalingIds) MapCommand(id, fw::EN_KILLFOCUS, &CSettingMotor::OnKillFocusScaling);
  for (int id : kMotorUnitIds) MapCommand(id, fw::EN_KILLFOCUS, &CSettingMotor::OnKillFocusUnit);
  MapCommand(kCorrection, fw::EN_KILLFOCUS, &CSettingMotor::OnKillFocusCorrection);
  MapCommand(kEAngleState, fw::BN_CLICKED, &CSettingMotor::OnClickEAngleState);
  MapCommand(kClearCorrection, fw::BN_CLICKED, &CSettingMotor::OnClickClearCorrection);
  MapCommand(kExecute, fw::BN_CLICKED, &CSettingMotor::OnClickAutoEnterExecute);
  // Only the click that opens a cell arrives as a notification; the end of a cell edit comes as a
  // window message and is handled in WindowProc.
  MapNotify(kList, fw::NM_CLICK, &CSettingMotor::OnClickList);
}

CSettingBase::NotifyCallback CSettingMotor::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// UpdateData(true) runs this to copy the controls into the members and UpdateData(false) to copy
// them back. A handler must therefore take the controls in before it changes a member, or the
// later call would overwrite the change.
void CSettingMotor::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  for (int i = 0; i < 3; ++i) {
    fw::DDX_Control(pDX, kMotorScalingIds[i], scalingEdits_[i]);
    fw::DDX_Text(pDX, kMotorScalingIds[i], ScalingText[i]);
    fw::DDX_Control(pDX, kMotorSpinIds[i], scalingSpins_[i]);
    fw::DDX_Control(pDX, kMotorUnitIds[i], unitEdits_[i]);
    fw::DDX_Text(pDX, kMotorUnitIds[i], UnitText[i]);
  }
  fw::DDX_Control(pDX, kCorrection, correctionEdit_);
  fw::DDX_Text(pDX, kCorrection, CorrectionText);
  fw::DDX_Control(pDX, kCorrectionSpin, correctionSpin_);
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_Control(pDX, kEAngleState, eangleCheck_);
  fw::DDX_Check(pDX, kEAngleState, EAngleCheck);
  // The position in kMotorCombos is also the index into combos_ and ListIndex. Other code relies
  // on fixed positions: 4 and 5 are the speed and torque ranges, 8 the auto-enter target.
  for (int i = 0; i < 9; ++i) {
    fw::DDX_Control(pDX, kMotorCombos[i].control, combos_[i]);
    fw::DDX_CBIndex(pDX, kMotorCombos[i].control, ListIndex[i]);
  }
}

// The record is read first because everything after it depends on it: ArrangeControls and
// BuildList look at the instrument's feature flags, and the controls take their values from it.
// UpdateData(false) comes last, once all members are set.
bool CSettingMotor::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  record_.Mask = MotorParam::kAll;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  ArrangeControls();
  UpdateCaptions();
  LoadControls(true);
  RefreshControls();
  UpdateData(false);
  return false;
}

fw::LRESULT CSettingMotor::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // The worker's report is offered first; when it is taken, the message goes no further.
  if (TakeAutoRangeMessage(message, lParam, kRangeBits, [this] { LoadTreeItems(2); })) return 1;
  switch (message) {
    // For both list messages wParam carries the row and lParam the column. A commit ends a choice
    // from a drop-down cell, an edit end closes a typed cell.
    case fw::WM_LISTEDIT_COMMIT: OnListCommit(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_LISTEDIT_END: OnListEditEnd(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingMotor::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingMotor::StartLoadData(int mode) {
  // Mode 1 loads the tree rows and the whole panel; mode 2 only rereads what an instrument can
  // move by itself and checks whether the worker is still wanted. Other values do nothing.
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    RefreshAutoRangeItems();
    _CheckAutoRange();
  }
}

// ---- Texts and checks ----

bool CSettingMotor::GetItemValueText(int item, const MotorParam& record, int element, QString& out) {
  out.clear();
  // The motor settings have one common column, element 0. For another element the text stays empty
  // and the call still reports success.
  if (element != 0) return true;
  return mf::Text(record, item, out);
}

// An input's auto range and range (9 and 11, 10 and 12) are live only for sense type 0, analog.
// Item 31 is live only when the speed input has type 1, pulse. The correction and its target, 19
// and 22, need the electrical angle switched on.
bool CSettingMotor::IsGreyItem(int item, const MotorParam& r) {
  switch (item) {
    case 9:
    case 11: return r.SenseTypeSpeed.current != 0;
    case 10:
    case 12: return r.SenseTypeTorque.current != 0;
    case 31: return r.SenseTypeSpeed.current != 1;
    case 19:
    case 22: return panelkit::OnOffValue(r.EAngleState) == 0;
    default: return false;
  }
}

// Units are checked by their characters, numbers against the limits in `limits`, and other items
// pass. Pass the record of the instrument being edited, since limits may differ between
// instruments. A message appears only when `show` is 1.
int CSettingMotor::CheckItemValue(int item, const QString& text, const QString& current, int show,
                                  const MotorParam& limits) const {
  const bool message = show == 1;
  if (mf::IsUnit(item)) return panelkit::CheckCharacters(text, current, message);
  const bool real = mf::IsReal(item), integer = mf::IsInteger(item);
  if (!real && !integer) return panelkit::kCheckValid;  // an item without a rule
  if (text == current) return panelkit::kCheckUnchanged;
  // Both pulse ranges of an input share the upper value's limits.
  const int limitField = item == 37 ? 36 : item == 50 ? 49 : item;
  // Item 37 is checked with the limits of 36 and item 50 with those of 49. The pointer is used
  // unchecked, so an item counted as real or integer must have an entry in the record.
  const ParamItem& field = *mf::Item(limits, limitField);
  if (integer) {
    int value = 0, lower = 0, upper = 0;
    panelkit::GetIntLimits(field, &value, &lower, &upper);
    // An empty entry stays empty instead of turning into a number, so the limit check sees that
    // nothing was typed.
    const QString number = text.isEmpty() ? QString() : QString::number(LeadingInteger(text));
    // Equal texts were already sorted out above. The current text is replaced by a control
    // character no number can equal, so this call judges the limits alone.
    return panelkit::CheckLimits(
        number, QStringLiteral("\x01"), lower, upper, [](double v) { return QString::number(static_cast<int>(v)); },
        message);
  }
  double value = 0, lower = 0, upper = 0;
  field.GetRealLimits(&value, &lower, &upper);
  return panelkit::CheckLimits(
      text, current, lower, upper, [&](double v) { return mf::NumberText(field, item, v); }, message);
}

// Refuses to leave while a rejected entry is pending or a typed list cell holds a value outside
// its limits. A panel whose list has no window yet has nothing more to check.
bool CSettingMotor::QueryLeave() {
  if (!pending_.QueryLeave()) return false;
  if (!list_.GetSafeHwnd()) return true;
  for (int row = 0; row < list_.GetItemCount() && row < static_cast<int>(rowKinds_.size()); ++row) {
    const int j = rowKinds_[static_cast<size_t>(row)];
    // Rows 0 and 1 are picked from choices and cannot hold a bad typed value.
    if (j < 2) continue;
    for (int column = 1; column <= 2; ++column) {
      if (!cells_[static_cast<size_t>(column - 1)][static_cast<size_t>(j)].present) continue;
      // The same numbering as 23 + j and 36 + j: column 1 with j = 8 gives 31, column 2 with j =
      // 12 gives 48.
      const int item = 13 * column + 10 + j;
      const QString current = mf::ValueText(record_, item);
      QString cell = list_.GetItemText(row, column);
      // The list shows these two with their unit; the check wants the bare number.
      if (item == 46 || item == 48) cell.remove(QStringLiteral("Hz"));
      // Checked silently, with `show` at 0: the answer alone decides whether the panel may be
      // left.
      if (CheckItemValue(item, cell, current, 0) == panelkit::kCheckRefused) return false;
    }
  }
  return true;
}

// ---- Record and tree ----

int CSettingMotor::LoadData(MotorParam* record, int equipment, int field, std::uint64_t treeMask, bool highlight) {
  // With no instrument at this index the call logs it and returns -1, leaving the record as it
  // was.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kMotorClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  // Field 0 asks for the whole record, which is how callers use it before they fill all controls.
  record->Mask = panelkit::FieldMask64(field);
  // An auto-range change also moves that input's range.
  if (field == panel::motor::AutoRangeSpeed) record->Mask |= panelkit::FieldMask64(panel::motor::RangeSpeed);
  if (field == panel::motor::AutoRangeTorque) record->Mask |= panelkit::FieldMask64(panel::motor::RangeTorque);
  model->GetMotorParam(record, 0, 0, 0);
  // Positions 4 and 5 are the two range lists. Only the members change here; the caller's next
  // UpdateData(false) shows them.
  if (field == panel::motor::AutoRangeSpeed) ListIndex[4] = record->AnalogRangeSpeed.current;
  if (field == panel::motor::AutoRangeTorque) ListIndex[5] = record->AnalogRangeTorque.current;
  // A mask of 0 means the tree is left alone, as when a scratch record is being loaded.
  if (treeMask != 0) panelkit::RefreshCells(MotorRows(), *record, equipment, treeMask, highlight);
  return 0;
}

// Writes one field and, if that succeeds, rereads the panel's own record. From the dialog or list
// the new value is already in `record`; from the tree it is read out of the edited cell, checked
// and stored first. Returns 0, kEntryRefused when a tree value is rejected before any write, or
// the answer of the failed write.
int CSettingMotor::SetData(MotorParam* record, int equipment, int element, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  std::uint64_t treeMask = 0;
  int sendField = field;
  if (fromTree) {
    const int item = field;
    QString text;
    // A unit is a plain string and has no ParamItem, so it is let through this test separately.
    if (!mf::Item(*record, item) && !mf::IsUnit(item)) return panelkit::kEntryRefused;
    if (!panelkit::ReadCell(MotorRows(), item, equipment, element, &text)) return panelkit::kEntryRefused;
    if (mf::IsReal(item) || mf::IsInteger(item) || mf::IsUnit(item)) {
      // An earlier refusal is forgotten before the new text is judged; a new one hands pending_ to
      // RefuseCell again.
      pending_.Clear();
      if (mf::IsReal(item))
        text = mf::NumberText(*mf::Item(*record, item), item, fw::atof(text));
      else if (mf::IsInteger(item))
        text = QString::number(LeadingInteger(text));
      // A typed cell is checked against an empty old text and the limits of
      // the instrument it belongs to.
      if (CheckItemValue(item, text, QString(), 1, *record) != panelkit::kCheckValid) {
        QString present;
        // SetFromText has not run yet, so the record still holds the instrument's present value,
        // and its text is what RefuseCell receives.
        GetItemValueText(item, *record, 0, present);
        panelkit::RefuseCell(MotorRows(), item, equipment, element, present, pending_);
        return panelkit::kEntryRefused;
      }
    }
    mf::SetFromText(*record, item, text);
    // From here on the item and the field to send can differ: the tree numbers speed and torque
    // values separately, while the write takes a shared field number plus an element.
    sendField = mf::MaskField(item);
    int input = 0;
    // The tree item itself tells which input it belongs to: input 0 becomes element 1 and input 1
    // element 2, the same numbers the list passes as its column.
    if (mf::IsLinear(item) && mf::PulseField(item, &input, nullptr)) element = input + 1;
    treeMask = TreeBits(item);
    UpdateData(false);
  }
  const int result = panelkit::WriteToInstruments(kMotorClassName, panelkit::TargetsOf(equipment, element, fromTree),
                                                  [&](CEquipment& model, int, int) {
                                                    // A tree edit's record was loaded whole, so the mask
                                                    // is narrowed to the edited field right before each
                                                    // instrument is written.
                                                    record->Mask = panelkit::FieldMask64(sendField);
                                                    return model.SetMotorParam(record, element, 0, 0);
                                                  });
  if (result != 0) return result;
  // Reached only after a successful write. record_ is reread in full because one setting can move
  // others, and always from the current target, even when a tree edit wrote to another instrument.
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, treeMask, highlight);
  RefreshTreeItems(highlight);
  UpdateData(false);
  return 0;
}

void CSettingMotor::LoadTreeItems(int mode) {
  // When this call only adds the group item, there are no rows to fill yet and nothing else is
  // done.
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    panelkit::AddRows(MotorRows(), record_);
    panelkit::AppendCells(MotorRows());
  }
  // The dialog is reloaded even when the tree has no group for this panel; LoadControls(false)
  // keeps the list's rows.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  LoadControls(false);
  UpdateData(false);
}

int CSettingMotor::RefreshTreeItems(bool highlight) {
  panelkit::RefreshAllCells(MotorRows(), highlight);
  return 0;
}

// Rereads the panel without highlighting, then the tree cells whose values can change without an
// edit. The wait cursor covers the instrument reads.
void CSettingMotor::RefreshAutoRangeItems() {
  BeginWaitCursor();
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  RefreshControls();
  UpdateData(false);
  // What the instrument can change by itself: the auto ranges and the pulse
  // and linear-scaling values.
  panelkit::RefreshMovedCells(MotorRows(), [](int f) {
    // Of the numbers between 25 and 50, items 32 to 35 and 44 are left out because they have no
    // tree row: they would be cells one of the two inputs does not have.
    return f == 9 || f == 10 || (f >= 25 && f <= 31) || (f >= 36 && f <= 43) || (f >= 45 && f <= 50);
  });
  EndWaitCursor();
}

// ---- Controls ----

void CSettingMotor::ArrangeControls() {
  // d collects the height saved by missing features. Sizes are computed from the present window
  // positions, so a second call would shrink the list again; it runs once, from OnInitDialog,
  // after the record is read.
  int d = 0;
  if (record_.LinearScaleEnable == 0 && list_.GetSafeHwnd()) {
    fw::RECT r;
    list_.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of its
    // parent.
    ScreenToClient(&r);
    // Makes up for the six linear-scaling rows BuildList leaves out. A list 340 pixels high loses
    // 340 * 6 / 17 - 3 = 117 and keeps 223.
    const int c = (r.bottom - r.top) * 6 / 17 - 3;
    list_.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top - c);
    d = c;
  }
  if (record_.EAngleEnable == 0) {
    for (int id : {kEAngleState, kCorrection, kClearCorrection, kExecute, kAutoEnterTarget}) {
      fw::Wnd* w = GetDlgItem(id);
      if (!w) continue;
      fw::RECT r;
      w->GetWindowRect(&r);
      // Nothing is moved here. UpdateControlStates hides these controls, and their heights are
      // only added up so the frame can end above them.
      d += r.bottom - r.top;
    }
    d += 30;
  }
  // An instrument with both features keeps the template's layout.
  if (d == 0) return;
  if (fw::Wnd* frame = GetDlgItem(kPanelFrameId)) panelkit::ShrinkFrame(*this, *frame, d + 15);
}

// Refills choices, limits and values from record_, needed whenever another instrument's limits may
// apply. rebuildList recreates the list rows as well. The members reach the screen only with the
// caller's UpdateData(false).
void CSettingMotor::LoadControls(bool rebuildList) {
  for (int i = 0; i < 9; ++i) {
    const ParamItem& item = *mf::Item(record_, kMotorCombos[i].field);
    panelkit::FillCombo(combos_[i], item);
    ListIndex[static_cast<size_t>(i)] = item.current;
  }
  const int scalingFields[3] = {1, 3, 5};
  for (int i = 0; i < 3; ++i) {
    const ParamItem& item = *mf::Item(record_, scalingFields[i]);
    panelkit::SpinWithinLimits(scalingSpins_[i], item, 0.0001);
    ScalingText[static_cast<size_t>(i)] = Significant(RealValue(item));
    if (unitEdits_[i].GetSafeHwnd()) unitEdits_[i].LimitText(kUnitLimit);
    // A scaling's unit is the item right after it: 1 and 2, 3 and 4, 5 and 6.
    UnitText[static_cast<size_t>(i)] = *mf::Unit(record_, scalingFields[i] + 1);
  }
  if (rebuildList) BuildList();
  panelkit::SpinWithinLimits(correctionSpin_, record_.EAngleCorrectionValue, 0.01);
  CorrectionText = QString::asprintf("%.2f", RealValue(record_.EAngleCorrectionValue));
  // Also loads the electrical-angle members, through LoadAngleControls.
  UpdateControlStates();
}

// The lighter counterpart of LoadControls: only values and cell texts change, while choices,
// limits and rows stay. Callers finish with UpdateData(false).
void CSettingMotor::RefreshControls() {
  for (int i = 0; i < 3; ++i) {
    ScalingText[static_cast<size_t>(i)] = Significant(RealValue(*mf::Item(record_, 2 * i + 1)));
    UnitText[static_cast<size_t>(i)] = *mf::Unit(record_, 2 * i + 2);
  }
  // Stops at eight lists; the ninth, the auto-enter target, belongs to LoadAngleControls.
  for (int i = 0; i < 8; ++i) ListIndex[static_cast<size_t>(i)] = mf::Item(record_, kMotorCombos[i].field)->current;
  if (!list_.GetSafeHwnd()) return;
  // Redrawing is off while the cells are rewritten and must be turned on again before leaving.
  SetRedraw(false);
  for (int row = 0; row < list_.GetItemCount(); ++row)
    for (int column = 1; column <= 2; ++column) RefreshListCell(row, column);
  SetRedraw(true);
}

void CSettingMotor::LoadAngleControls() {
  EAngleCheck = panelkit::OnOffValue(record_.EAngleState);
  CorrectionText = QString::asprintf("%.2f", RealValue(record_.EAngleCorrectionValue));
  ListIndex[8] = record_.EAngleAutoEnterTarget.current;
}

// Derives enabled and visible states from record_, so a handler must store its change in the
// record before calling this. The order of the loops matters: the auto-range and range lists are
// set twice, and the sense type decides last.
void CSettingMotor::UpdateControlStates() {
  if (!GetSafeHwnd()) return;
  const bool motor = record_.MotorEnable == 1;
  for (int id :
       {kSpeedScaling, kSpeedSpin, kSpeedUnit, kTorqueScaling, kTorqueSpin, kTorqueUnit, kPmScaling, kPmSpin, kPmUnit,
        kSenseSpeed, kSenseTorque, kAutoSpeed, kAutoTorque, kRangeSpeed, kRangeTorque, kLineFilter, kSyncSource})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(motor);
  // Must run before EAngleCheck is read, as it sets that member from the record.
  LoadAngleControls();
  const bool eangleOn = EAngleCheck != 0;
  for (int id : {kCorrection, kCorrectionSpin, kClearCorrection, kExecute, kAutoEnterTarget})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(eangleOn);
  const bool speedAnalog = record_.SenseTypeSpeed.current == 0, torqueAnalog = record_.SenseTypeTorque.current == 0;
  for (int id : {kAutoSpeed, kRangeSpeed})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(speedAnalog);
  for (int id : {kAutoTorque, kRangeTorque})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(torqueAnalog);
  // Without the feature the whole group disappears, labels and frame included, rather than being
  // greyed.
  const bool eangle = record_.EAngleEnable == 1;
  for (int id : {kEAngleFrame, kEAngleState, kLabelCorrection, kCorrection, kCorrectionSpin, kClearCorrection,
                 kLabelAutoEnter, kExecute, kLabelTarget, kAutoEnterTarget})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(eangle ? fw::SW_SHOW : fw::SW_HIDE);
}

// Takes the row counted from 1. A set bit greys the cell of that column: on a fresh row (-15),
// greying column 1 sets bit value 2 and gives -13, and activating it returns to -15.
void CSettingMotor::SetListCellGray(int rowNumber, int column, bool active) {
  const int row = rowNumber - 1;
  if (row < 0 || row >= list_.GetItemCount()) return;
  auto data = static_cast<fw::DWORD>(list_.GetItemData(row));
  const fw::DWORD bit = 1u << column;
  data = active ? (data & ~bit) : (data | bit);
  // Widened through a signed 32-bit value, so the upper half on a 64-bit build is filled the same
  // way as in kRowData.
  list_.SetItemData(row, static_cast<fw::UINT_PTR>(static_cast<std::intptr_t>(static_cast<std::int32_t>(data))));
}

// Recreates columns, rows, cell states and texts. It is needed again after a language change,
// because headings and labels are stored as text. Nothing happens before the list has a window.
void CSettingMotor::BuildList() {
  if (!list_.GetSafeHwnd()) return;
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_DOUBLEBUFFER);
  list_.listKind = CListCtrlEx::kMotor;
  list_.notifyWnd = this;
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  // The value columns are right-aligned, as numbers read best.
  list_.InsertColumn(1, GetLangText(3, 353), fw::LVCFMT_RIGHT, 40);
  list_.InsertColumn(2, GetLangText(3, 354), fw::LVCFMT_RIGHT, 40);
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  // rowKinds_ gives each screen row its j, and cells_ is indexed by j; both are emptied together
  // with the rows so they never describe old ones.
  rowKinds_.clear();
  cells_ = {};
  for (const ListRow& lr : kListRows) {
    // Skipping rows separates the screen row from j: without linear scaling, row 2 shows j = 8.
    // Code that gets a row must therefore look it up in rowKinds_.
    if (IsLinearRow(lr.j) && record_.LinearScaleEnable != 1) continue;
    const int row = list_.InsertItem(list_.GetItemCount(), GetLangText(3, lr.label));
    list_.SetItemData(row, static_cast<fw::UINT_PTR>(kRowData));
    rowKinds_.push_back(lr.j);
    const bool present[2] = {lr.speed, lr.torque};
    for (int c = 0; c < 2; ++c) {
      Cell& cell = cells_[static_cast<size_t>(c)][static_cast<size_t>(lr.j)];
      cell.present = cell.editable = present[c];
      cell.kind = mf::PulseItem(record_, c, lr.j).kind;
    }
  }
  // The special call described at RefreshListCell: it sets the state of row j = 8, which depends
  // on the sense type and not only on the row table.
  RefreshListCell(0, 0);
  for (int row = 0; row < list_.GetItemCount(); ++row)
    for (int column = 1; column <= 2; ++column) RefreshListCell(row, column);
  list_.AdjustColumnWidth(-1);
  list_.SetRedraw(true);
}

// Rewrites one cell from record_. Row 0 with column 0 is no cell but a request to update the state
// of the j = 8 row: its speed cell is editable and active only while the speed input is of pulse
// type. Other positions outside the value columns are ignored.
void CSettingMotor::RefreshListCell(int row, int column) {
  if (!list_.GetSafeHwnd()) return;
  if (row == 0 && column == 0) {
    for (size_t r = 0; r < rowKinds_.size(); ++r) {
      if (rowKinds_[r] != 8) continue;
      const bool pulse = record_.SenseTypeSpeed.current == 1;
      cells_[1][8].editable = false;
      cells_[0][8].editable = pulse;
      SetListCellGray(static_cast<int>(r) + 1, 1, pulse);
      break;
    }
    return;
  }
  if (row < 0 || row >= static_cast<int>(rowKinds_.size()) || column < 1 || column > 2) return;
  const int j = rowKinds_[static_cast<size_t>(row)];
  const Cell& cell = cells_[static_cast<size_t>(column - 1)][static_cast<size_t>(j)];
  if (!cell.present) return;
  const ParamItem& item = mf::PulseItem(record_, column - 1, j);
  QString text;
  if (j <= 1) {
    // No choice is selected, so the cell keeps the text it has.
    if (item.current < 0) return;
    text = item.CurrentText();
  } else if (j == 8 || j == 10 || j == 12) {
    // An item without an integer choice shows 0. A value of 60 appears as "60" in row j = 8 and as
    // "60Hz" in rows 10 and 12.
    const IntChoice* c = item.IntAt(0);
    text = QString::number(c ? c->value : 0);
    if (j != 8) text += QStringLiteral("Hz");
  } else {
    text = panelkit::RealDisplayText(item, RealValue(item));
  }
  list_.SetItemText(row, column, text);
}

// Opens a cell's editor from code; OnListEditEnd uses it to bring the user back to a refused
// value. False when the position is not a value cell.
bool CSettingMotor::EditListCell(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rowKinds_.size()) || column < 1 || column > 2) return false;
  const int j = rowKinds_[static_cast<size_t>(row)];
  return BeginListCellEdit(list_, cells_[static_cast<size_t>(column - 1)][static_cast<size_t>(j)].kind, row, column);
}

void CSettingMotor::OnClickList(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* click = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem, column = click->iSubItem;
  // Clicks on the label column or outside the rows open no editor.
  if (row < 0 || row >= list_.GetItemCount() || row >= static_cast<int>(rowKinds_.size()) || column < 1 ||
      column >= list_.GetColumnCount()) {
    *result = 1;
    return;
  }
  const int j = rowKinds_[static_cast<size_t>(row)];
  const Cell& cell = cells_[static_cast<size_t>(column - 1)][static_cast<size_t>(j)];
  // Only the two choice rows offer a drop-down, and only while editable; other cells get an empty
  // list.
  const bool choices = cell.editable && cell.kind == 2 && j <= 1;
  PrepareListCellEdit(list_, cell.editable, cell.kind, row, column,
                      choices ? panelkit::ChoiceTexts(mf::PulseItem(record_, column - 1, j)) : QStringList());
  *result = 0;
}

void CSettingMotor::SyncField(int element, int field) {
  panelkit::SyncSettingDialog(this, kSettingMotor, panelkit::CurrentTarget().equipment, field, true);
  (void)element;
}

// Handles the choice rows 0 and 1. Rows with typed values end in OnListEditEnd, so they are passed
// over here, and picking the choice already set writes nothing.
void CSettingMotor::OnListCommit(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rowKinds_.size()) || column < 1 || column > 2) return;
  const int j = rowKinds_[static_cast<size_t>(row)];
  if (j > 1) return;
  ParamItem& item = mf::PulseItem(record_, column - 1, j);
  const int found = panelkit::ChoiceOfText(item, list_.GetItemText(row, column));
  if (found >= 0 && found == item.current) return;
  if (found >= 0) item.current = found;
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingMotor, target, 23 + j,
                                    [&] { return SetData(&record_, target, column, 23 + j, false, true); }))
    return;
  RefreshListCell(row, column);
}

// Handles the typed rows: the text is normalised, checked, stored in record_ and written, and then
// the cell is refreshed. A refused value leaves record_ untouched and reopens the cell.
void CSettingMotor::OnListEditEnd(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rowKinds_.size()) || column < 1 || column > 2) return;
  const int j = rowKinds_[static_cast<size_t>(row)];
  if (j < 2) return;
  // The item number is used for the check, with its own limits: j = 11 in column 2 is item 47. The
  // write further down instead passes 23 + j = 34 with the column as element, since the input
  // travels separately there.
  const int t = 23 + j + 13 * (column - 1);
  ParamItem& item = mf::PulseItem(record_, column - 1, j);
  const bool integer = j == 8 || j == 10 || j == 12;
  const QString typed = list_.GetItemText(row, column);
  const QString oldText = mf::ValueText(record_, t);
  // The typed number is brought into its display form before it is compared with the old text, so
  // trailing characters or another spelling do not count by themselves.
  const QString newText =
      integer ? QString::number(LeadingInteger(typed)) : panelkit::RealDisplayText(item, fw::atof(typed));
  const int answer = CheckItemValue(t, newText, oldText, 1);
  if (answer == panelkit::kCheckValid) {
    if (integer) {
      if (IntChoice* c = item.IntAt(0)) c->value = LeadingInteger(typed);
    } else if (RealChoice* c = item.RealAt(0)) {
      c->value = fw::atof(typed);
    }
    const int target = panelkit::CurrentTarget().equipment;
    if (!panelkit::ApplyControlChange(this, kSettingMotor, target, 23 + j,
                                      [&] { return SetData(&record_, target, column, 23 + j, false, true); }))
      return;
  }
  // Puts the record's text back over the typed one, which also restores the Hz suffix or the old
  // value after a refusal.
  RefreshListCell(row, column);
  // The two pulse ranges depend on each other, so the partner is redrawn too: j = 14 is directly
  // below j = 13.
  if (j == 13) RefreshListCell(row + 1, column);
  if (j == 14) RefreshListCell(row - 1, column);
  if (answer == panelkit::kCheckRefused) {
    // Marked as pending so that QueryLeave holds the panel until the entry is corrected.
    pending_.Set();
    EditListCell(row, column);
  }
}

void CSettingMotor::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kMotorCaptions);
  // The list's headings and labels were stored in the previous language; rebuilding also refills
  // the cells from record_.
  BuildList();
  panelkit::ApplyRowCaptions(MotorRows(), GetLangText(3, kTitleKey), record_);
}

// Shared by the nine drop-down lists. The choice goes into record_ first, the dependent states are
// updated at once, then the field is written, and after success everything is shown again from the
// reread record.
void CSettingMotor::OnSelChangeSetting() {
  UpdateData(true);
  const int i = panelkit::SenderListChoice(kMotorCombos);
  if (i < 0) return;
  s_highlightAutoRange = true;
  const int field = kMotorCombos[i].field;
  ParamItem& item = *mf::Item(record_, field);
  // Choosing the entry already set must not cause a write.
  if (ListIndex[static_cast<size_t>(i)] == item.current) return;
  item.current = ListIndex[static_cast<size_t>(i)];
  LoadAngleControls();
  // The speed sense type decides whether the j = 8 cell can be edited, so its state is refreshed
  // before the write.
  RefreshListCell(0, 0);
  UpdateControlStates();
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingMotor, target, field, [&] {
        const int answer = SetData(&record_, target, 0, field, false, true);
        // Auto range switched on moves the input's range by itself: the
        // range is read again once the write went through.
        if (answer == 0 && (field == panel::motor::AutoRangeSpeed || field == panel::motor::AutoRangeTorque))
          LoadData(&record_, target, field, panelkit::FieldMask64(field), true);
        return answer;
      }))
    return;
  // The measure panels offer the sampling frequencies the line filter
  // allows.
  if (field == 13) panelkit::ReloadPlacedPanels(kSettingMeasure, 0, 1);
  RefreshControls();
  UpdateControlStates();
  UpdateData(false);
  // Fields 7 to 10 are the sense types and auto ranges, exactly the values _CheckAutoRange tests;
  // other lists cannot change whether the worker is needed.
  if (field >= 7 && field <= 10) _CheckAutoRange();
}

void CSettingMotor::OnKillFocusScaling() {
  // The three scaling boxes share this handler; the sender selects item 1, 3 or 5.
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  OnKillFocusEdit(sender == kSpeedScaling ? 1 : sender == kTorqueScaling ? 3 : 5);
}
void CSettingMotor::OnKillFocusUnit() {
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  OnKillFocusEdit(sender == kSpeedUnit ? 2 : sender == kTorqueUnit ? 4 : 6);
}
void CSettingMotor::OnKillFocusCorrection() { OnKillFocusEdit(19); }

void CSettingMotor::OnKillFocusEdit(int field) {
  const bool unit = mf::IsUnit(field);
  // Units 2, 4, 6 and scalings 1, 3, 5 both map to 0, 1, 2. For the correction, 19, the result is
  // 9 and must not be used as an index; the lines below test for 19 first.
  const size_t at = static_cast<size_t>(unit ? field / 2 - 1 : field / 2);
  QString& member = field == 19 ? CorrectionText : unit ? UnitText[at] : ScalingText[at];
  fw::Edit& edit = field == 19 ? static_cast<fw::Edit&>(correctionEdit_)
                   : unit      ? static_cast<fw::Edit&>(unitEdits_[at])
                               : static_cast<fw::Edit&>(scalingEdits_[at]);
  const auto number = [this, field](double v) { return mf::NumberText(*mf::Item(record_, field), field, v); };
  // The helper receives the steps as functions: how to format the typed text, check it, store it
  // in record_, get the present text back, and send it. Units are taken as typed, numbers go
  // through their display form.
  panelkit::TakeTypedEntry(
      *this, pending_,
      {member, edit, [&](const QString& typed) { return unit ? typed : number(fw::atof(typed)); },
       [this, field](const QString& typed, const QString& before) { return CheckItemValue(field, typed, before, 1); },
       [this, field](const QString& text) { mf::SetFromText(record_, field, text); },
       [&] { return unit ? *mf::Unit(record_, field) : number(RealValue(*mf::Item(record_, field))); }},
      kSettingMotor, field, [this, field] { return SetData(&record_, panelkit::TargetEquipment(), 0, field, false, true); });
}

void CSettingMotor::OnClickEAngleState() {
  UpdateData(true);
  // Stored before UpdateControlStates, which sets EAngleCheck from the record again; in the other
  // order the click would be lost.
  if (record_.EAngleState.Count() > 0) panelkit::SetOnOffValue(record_.EAngleState, EAngleCheck);
  UpdateControlStates();
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingMotor, target, 18,
                                    [&] { return SetData(&record_, target, 0, 18, false, true); }))
    return;
  // The write has reread record_, so the states now follow the instrument's answer.
  UpdateControlStates();
  UpdateData(false);
}

// Fields 20 (clear) and 21 (automatic entry) are actions rather than values.
void CSettingMotor::OnClickClearCorrection() { RunCorrectionAction(20); }

void CSettingMotor::OnClickAutoEnterExecute() { RunCorrectionAction(21); }

void CSettingMotor::RunCorrectionAction(int field) {
  const int target = panelkit::CurrentTarget().equipment;
  // A failed clear leaves the correction as shown; the automatic entry's
  // correction is read again whatever the entry answered.
  // A write that went through reloaded the panel.
  if (SetData(&record_, target, 0, field, false, false) != 0) {
    if (field == 20) return;
    LoadData(&record_, target, 19, panelkit::FieldMask64(19), true);
  }
  // Both actions change the correction value, so item 19 is what is passed on and shown, whichever
  // of them ran.
  SyncField(0, 19);
  LoadAngleControls();
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingMotor::ApplyTreeEdit(int equipment, int, int, int itemId) {
  // Highlighting is off for ranges that move as a result of a tree edit.
  s_highlightAutoRange = false;
  UpdateData(true);
  MotorParam scratch;
  // The edit is prepared in a scratch record read from the instrument whose cell was changed. The
  // limits and other values are then its own, and record_ stays that of the current target.
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, 0, itemId, true, false) == 0) {
    // The measure panels depend on the line filter, as they do for a change made in the dialog.
    if (itemId == 13) panelkit::ReloadPlacedPanels(kSettingMeasure, 0, 0);
    RefreshControls();
    LoadControls(false);
    RefreshListCell(0, 0);
    UpdateData(false);
  }
  // With no worker running, no report will come to turn highlighting back on, so it is done here.
  if (!_CheckAutoRange()) s_highlightAutoRange = true;
}

int CSettingMotor::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  // Tells the tree which editor to open; 0 means none. The decision rests on a scratch record of
  // the instrument clicked: its branch must have the row and the row must not be grey.
  UpdateData(true);
  MotorParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kMotorClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0 || !mode || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return 0;
  // No editor on a row the instrument's own branch lacks.
  if (!MotorRows().Find(itemId) || !RowInBranch(scratch, itemId)) return 0;
  const bool eangleOn = panelkit::OnOffValue(record_.EAngleState) != 0;
  if (mf::IsUnit(itemId)) {
    mode->kind = kEditColumnText;
    // The present unit is offered as the editor's text.
    mode->choices << *mf::Unit(scratch, itemId);
    mode->textLimit = kUnitLimit;
    // The instrument's own common column, wherever the instruments before it
    // put it.
    mode->editColumn = GetParameterTreeView()->GetColumnIndex(equipment, 0);
    return mode->kind;
  }
  if (itemId == 19 || itemId == 22) {
    if (!eangleOn) return 0;
  } else if (IsGreyItem(itemId, scratch)) {
    return 0;
  }
  const ParamItem* item = mf::Item(scratch, itemId);
  // 15, 16 and 17 are headings without a value to edit.
  if (!item || itemId == 15 || itemId == 16 || itemId == 17) return 0;
  // The on/off item is described by its integer values, given both as texts and as numbers.
  if (itemId == 18) {
    mode->kind = item->kind;
    for (int i = 0; i < item->Count(); ++i)
      if (const IntChoice* c = item->IntAt(i)) {
        mode->choices << QString::number(c->value);
        mode->intValues.push_back(c->value);
      }
    return mode->kind;
  }
  const int kind = panelkit::DescribeItem(*item, mode);
  // The same two frequencies carry the suffix in the list.
  if (itemId == 46 || itemId == 48) mode->suffixes << QStringLiteral("Hz");
  return kind;
}

// Loads the panel from the instrument named by the caller, which need not be the current target.
// The field is ignored: the whole record is read.
void CSettingMotor::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kMotorClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  LoadData(&record_, equipment, 0, 0, false);
  RefreshControls();
  LoadControls(false);
  RefreshListCell(0, 0);
  UpdateData(false);
}

void CSettingMotor::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kMotorClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  // Unlike SyncLoadData, this reads the current target; the instrument passed in is only logged.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight != 0);
  RefreshControls();
  LoadControls(false);
  // Only mode 1 extends the reload to the tree and the worker; otherwise the dialog alone is
  // refreshed.
  if (mode == 1) {
    RefreshTreeItems(highlight != 0);
    _CheckAutoRange();
  }
  UpdateData(false);
}

// ---- The auto-range worker ----

fw::HWND CSettingMotor::AutoRangeWindow() {
  return panelkit::SettingPageWindow(kSettingMotor, s_instances.Registered(kPlaceSetting), *this);
}

bool CSettingMotor::_CheckAutoRange() {
  // Only this panel's window leaves the user when no input wants it: the
  // Motor/AUX panel sharing it keeps the worker.
  static constexpr int kUsers[] = {kAutoRangeUser};
  return panelkit::KeepAutoRangeWorker(kMotorClassName, kUsers, AutoRangeWindow(), [](CEquipment& model) {
    // Each instrument is read into a record of its own, so the check does not disturb record_.
    MotorParam r;
    r.Mask = MotorParam::kAll;
    model.GetMotorParam(&r, 0, 0, 0);
    // An input needs the worker only when it is analog and in auto range. With speed at sense type
    // 1 and auto range on, and torque analog with auto range off, the answer is 0.
    return (r.SenseTypeSpeed.current == 0 && r.AnalogAutoRangeSpeed.current == 1) ||
                   (r.SenseTypeTorque.current == 0 && r.AnalogAutoRangeTorque.current == 1)
               ? 1u
               : 0u;
  });
}

// Handles a report of the worker: rereads the range of each input in auto range, passes it on, and
// then checks whether the worker is still needed. While it is, the tree is refreshed; once it is
// not, highlighting returns to its default.
void CSettingMotor::_UpdateAutoRange() {
  const panelkit::AutoRangeReport report(kMotorClassName, QStringLiteral("_UpdateAutoRange"));
  if (!report.Taken()) return;
  const panelkit::Target target = panelkit::CurrentTarget();
  if (record_.AnalogAutoRangeSpeed.current == 1) {
    LoadData(&record_, target.equipment, 11, panelkit::FieldMask64(11), s_highlightAutoRange);
    panelkit::SyncSettingDialog(this, kSettingMotor, target.equipment, 11, false);
    // LoadData updates this member only when asked for the auto-range field; here it was asked for
    // the range, so it is set by hand.
    ListIndex[4] = record_.AnalogRangeSpeed.current;
  }
  if (record_.AnalogAutoRangeTorque.current == 1) {
    LoadData(&record_, target.equipment, 12, panelkit::FieldMask64(12), s_highlightAutoRange);
    panelkit::SyncSettingDialog(this, kSettingMotor, target.equipment, 12, false);
    ListIndex[5] = record_.AnalogRangeTorque.current;
  }
  if (_CheckAutoRange())
    RefreshTreeItems(s_highlightAutoRange);
  else
    s_highlightAutoRange = true;
  UpdateData(false);
}

// Makes the template known and registers a factory that returns a new panel, owned by its caller,
// on each call.
void RegisterSettingMotor() {
  fw::RegisterDialogTemplate(kMotor1582);
  RegisterPanelFactory(kSettingMotor, [] { return std::make_unique<CSettingMotor>(); });
}
