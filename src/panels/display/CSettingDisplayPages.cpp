/*
 * Runs five child pages that edit the screen layout of a measuring instrument: numeric, wave,
 * trend, bar and vector. A common base works from two tables a page supplies, Rows() tying a list
 * control to a record field and Captions() naming its texts. Data goes from the instrument through
 * LoadData into the page's record, then through FillControls into the lists and indexes_; a new
 * selection goes back through the record and SetData, after which the field and those depending on
 * it are read again. The record has to be loaded before controls are filled or arranged, because
 * its Available bits decide which rows are shown and which gaps are closed.
 */
#include "panels/display/CSettingDisplayPages.h"

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "panels/display/CSettingDisplayShared.h"
#include "panels/display/CSettingDisplayTree.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

namespace {

using panelkit::TargetEquipment;

using fw::CtlKind;
namespace dn = panel::displaynumeric;
namespace dw = panel::displaywave;
namespace dt = panel::displaytrend;
namespace db = panel::displaybar;
namespace dv = panel::displayvector;

constexpr fw::DWORD kDisplayPagesList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
// The Group lists are created unsorted: a list position is the model's
// choice index.
constexpr fw::DWORD kGroupListStyle = kDisplayPagesList;

// The control ids here must match those in the page's Rows() and Captions(). An id has a meaning
// within its own template alone: 1660 is the "Scale Value" label on the wave and trend pages but
// the Start Order list on the bar page.
const fw::DlgTemplate kNumeric1584{CSettingDisplayNumeric::kTemplateId,
                                   fw::WS_CHILD,
                                   200,
                                   232,
                                   nullptr,
                                   {
                                       {1648, CtlKind::Static, 0, "Format", 9, 9, 42, 8},
                                       {1489, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 7, 60, 60},
                                       {1649, CtlKind::Static, 0, "Page No", 9, 25, 42, 8},
                                       {1650, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 23, 60, 60},
                                   }};

// UDS_AUTOBUDDY pairs a spin with the control created just before it, so spin 1591 has to stay
// directly after edit 1680. The trigger controls lie between the time and display settings, which
// is why ArrangeControls moves the lower block up when a model has no trigger.
const fw::DlgTemplate kWave1585{
    CSettingDisplayWave::kTemplateId,
    fw::WS_CHILD,
    200,
    232,
    nullptr,
    {
        {1892, CtlKind::Static, 0, "Group", 9, 9, 41, 8},
        {1532, CtlKind::ComboBox, kGroupListStyle, nullptr, 91, 7, 60, 30},
        {1648, CtlKind::Static, 0, "Format", 9, 25, 42, 8},
        {1489, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 23, 60, 60},
        {1651, CtlKind::Static, 0, "Time/div", 9, 41, 42, 8},
        {1652, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 39, 60, 60},
        {1586, CtlKind::GroupBox, 0, "Trigger Settings", 3, 55, 154, 80},
        {1587, CtlKind::Static, 0, "Mode", 9, 69, 41, 8},
        {1164, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 67, 60, 60},
        {1653, CtlKind::Static, 0, "Source", 9, 85, 41, 8},
        {1657, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 83, 60, 60},
        {1654, CtlKind::Static, 0, "Slope", 9, 101, 41, 8},
        {1656, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 99, 60, 60},
        {1655, CtlKind::Static, 0, "Level", 9, 117, 41, 8},
        {1680, CtlKind::Edit, fw::WS_BORDER | fw::ES_AUTOHSCROLL | fw::WS_TABSTOP, nullptr, 92, 115, 45, 14},
        {1591, CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT | fw::UDS_ARROWKEYS | fw::UDS_NOTHOUSANDS, nullptr,
         126, 114, 11, 14},
        {1882, CtlKind::Static, 0, "%", 141, 117, 8, 8},
        {1588, CtlKind::GroupBox, 0, "Display Settings", 3, 139, 154, 80},
        {1589, CtlKind::Static, 0, "Interpolate", 9, 153, 41, 8},
        {1165, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 151, 60, 60},
        {1461, CtlKind::Static, 0, "Graticule", 9, 169, 41, 8},
        {1274, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 167, 60, 60},
        {1660, CtlKind::Static, 0, "Scale Value", 9, 185, 41, 8},
        {1668, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 183, 60, 60},
        {1662, CtlKind::Static, 0, "Wave Label", 9, 201, 41, 8},
        {1669, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 200, 60, 60},
    }};

// Group and Numeric are optional rows. The template holds the full layout, and ArrangeControls
// pulls the lower controls up when one of the two is not available.
const fw::DlgTemplate kTrend1586{CSettingDisplayTrend::kTemplateId,
                                 fw::WS_CHILD,
                                 200,
                                 232,
                                 nullptr,
                                 {
                                     {1892, CtlKind::Static, 0, "Group", 9, 9, 41, 8},
                                     {1532, CtlKind::ComboBox, kGroupListStyle, nullptr, 91, 7, 60, 30},
                                     {1648, CtlKind::Static, 0, "Format", 9, 25, 42, 8},
                                     {1489, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 23, 60, 60},
                                     {1663, CtlKind::Static, 0, "Numeric", 9, 41, 42, 8},
                                     {1664, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 39, 60, 60},
                                     {1651, CtlKind::Static, 0, "Time/div", 9, 57, 42, 8},
                                     {1652, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 55, 60, 60},
                                     {1658, CtlKind::Static, 0, "Clear Trend", 9, 73, 41, 8},
                                     {1123, CtlKind::PushButton, fw::WS_TABSTOP, "Execute", 91, 71, 60, 14},
                                     {1588, CtlKind::GroupBox, 0, "Display Settings", 3, 87, 156, 80},
                                     {1589, CtlKind::Static, 0, "Interpolate", 9, 101, 41, 8},
                                     {1165, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 99, 60, 60},
                                     {1461, CtlKind::Static, 0, "Graticule", 9, 117, 41, 8},
                                     {1274, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 115, 60, 60},
                                     {1660, CtlKind::Static, 0, "Scale Value", 9, 133, 41, 8},
                                     {1668, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 131, 60, 60},
                                     {1662, CtlKind::Static, 0, "Wave Label", 9, 149, 41, 8},
                                     {1669, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 148, 60, 60},
                                 }};

const fw::DlgTemplate kBar1587{CSettingDisplayBar::kTemplateId,
                               fw::WS_CHILD,
                               200,
                               232,
                               nullptr,
                               {
                                   {1892, CtlKind::Static, 0, "Group", 9, 9, 41, 8},
                                   {1532, CtlKind::ComboBox, kGroupListStyle, nullptr, 91, 7, 60, 30},
                                   {1648, CtlKind::Static, 0, "Format", 9, 25, 42, 8},
                                   {1489, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 23, 60, 60},
                                   {1659, CtlKind::Static, 0, "Start Order", 9, 41, 42, 8},
                                   {1660, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 39, 60, 60},
                                   {1661, CtlKind::Static, 0, "End Order", 9, 57, 42, 8},
                                   {1662, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 55, 60, 60},
                               }};

const fw::DlgTemplate kVector1588{CSettingDisplayVector::kTemplateId,
                                  fw::WS_CHILD,
                                  200,
                                  232,
                                  nullptr,
                                  {
                                      {1892, CtlKind::Static, 0, "Group", 9, 9, 41, 8},
                                      {1532, CtlKind::ComboBox, kGroupListStyle, nullptr, 91, 7, 60, 30},
                                      {1648, CtlKind::Static, 0, "Format", 9, 25, 42, 8},
                                      {1489, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 23, 60, 60},
                                      {1661, CtlKind::Static, 0, "Numeric", 9, 41, 42, 8},
                                      {1662, CtlKind::ComboBox, kDisplayPagesList, nullptr, 91, 39, 60, 60},
                                  }};

// The page group's read and write, as every page does them: the mask of the
// field (0: all), the model's get or set with the area as its element.
template <class R>
int ReadPage(const char* cls, R& r, int equipment, int area, int field, int (CEquipment::*get)(R*, int, int, int)) {
  // Without an instrument at the index the record is left untouched and the answer is -1. The
  // model's own result is not passed on, so 0 means that an instrument was found, not that the
  // reading succeeded.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, QString::fromLatin1(cls), QStringLiteral("LoadData"));
  if (!model) return -1;
  // The mask travels inside the record, so it has to be set before the model's get is called with
  // that record.
  panelkit::SetFieldMask(r, field);
  (model->*get)(&r, area, 0, 0);
  return 0;
}

// Writes one field of a page's record, to the given instrument or to all targets. The second case
// needs both thisEquipmentOnly false and the all-targets choice active; the answer comes from
// WriteToInstruments.
template <class R>
int WritePage(const char* cls, R& r, int equipment, int area, int field, bool thisEquipmentOnly,
              int (CEquipment::*set)(R*, int, int, int)) {
  panelkit::WriteTargets targets;
  targets.equipment = equipment;
  targets.element = area;
  targets.allTargets = !thisEquipmentOnly && panelkit::IsAllTarget();
  return panelkit::WriteToInstruments(QString::fromLatin1(cls), targets, [&](CEquipment& model, int, int) {
    // Setting the mask inside the lambda gives every call the right field, whatever an earlier
    // call did to the shared record.
    panelkit::SetFieldMask(r, field);
    return (model.*set)(&r, area, 0, 0);
  });
}

// Returns a pointer into the record, so a change through it changes the record itself. Any area
// other than 2, including 0, gives the first copy.
ParamItem* Copy(int area, ParamItem& one, ParamItem& two) { return area == 2 ? &two : &one; }

}  // namespace

// ---- The common page ----

int CSettingDisplayPage::HostArea() const {
  // The area belongs to the host panel, so the page asks its parent each time instead of keeping a
  // copy. A missing parent, one that is no DisplayPageOwner, or a value other than 2 all count as
  // area 1.
  if (auto* host = dynamic_cast<const DisplayPageOwner*>(GetParent())) return host->DisplayArea() == 2 ? 2 : 1;
  return 1;
}

// indexes_ runs parallel to Rows(): entry i is the selection of row i's list. A control that has
// no row gives -1.
int CSettingDisplayPage::IndexOf(int controlId) const {
  const std::vector<DisplayPageRow>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].controlId == controlId) return indexes_[i];
  return -1;
}

// UpdateData(true) overwrites indexes_ with the lists' selections and UpdateData(false) pushes
// indexes_ into the lists. indexes_ therefore needs an entry for each row, up to the ten of the
// wave page.
void CSettingDisplayPage::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  const std::vector<DisplayPageRow>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) fw::DDX_CBIndex(pDX, rows[i].controlId, indexes_[i]);
}

bool CSettingDisplayPage::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // One selection handler serves every list of the page.
  for (const DisplayPageRow& row : Rows())
    MapCommandRange(static_cast<fw::UINT>(row.controlId), static_cast<fw::UINT>(row.controlId), fw::CBN_SELCHANGE,
                    &CSettingDisplayPage::OnComboSelChange);
  // The loading is left to InitPage, which the wave page replaces because it has to measure its
  // controls first.
  InitPage();
  return true;
}

// The record is loaded before ArrangeControls, which reads record.Available to find the missing
// rows. ArrangeControls moves controls by offsets from where they stand, so a second run on the
// same page could close the same gap twice.
void CSettingDisplayPage::InitPage() {
  UpdateCaptions();
  // Area 0 with field 0 reads all fields for both areas, so the record also holds the copy that
  // this page is not showing.
  LoadRecord(TargetEquipment(), 0, 0);
  ArrangeControls();
  FillControls(-1);
  UpdateData(false);
}

void CSettingDisplayPage::UpdateCaptions() { panelkit::ApplyCaptionTable(*this, Captions()); }

// Refills the lists from the record without reading the instrument. A mask of -1 takes all rows;
// otherwise a row is taken when the bit of its field is set, as in
// FillControls(FieldBit(dn::Page)).
void CSettingDisplayPage::FillControls(int fieldMask) {
  const int area = HostArea();
  const std::vector<DisplayPageRow>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (fieldMask != -1 && !(fieldMask & FieldBit(rows[i].field))) continue;
    auto* list = dynamic_cast<fw::ComboBox*>(GetDlgItem(rows[i].controlId));
    const ParamItem* item = ItemOf(rows[i].field, area);
    // A row whose control is missing or whose field has no item is passed over and keeps its old
    // index.
    if (!list || !item) continue;
    panelkit::FillCombo(*list, *item);
    list->SetCurSel(item->current);
    // indexes_ has to follow the list, because the UpdateData(false) below pushes it into the
    // controls and an old value would undo the selection just made.
    indexes_[i] = item->current;
  }
  // The page's own showing, hiding and enabling comes after the fill, when the record and the
  // lists agree.
  AfterFill();
  UpdateData(false);
}

// Moves the selections to the record's current choices and leaves the lists' contents alone. When
// the choices themselves may have changed, FillControls is needed instead.
void CSettingDisplayPage::UpdateSelections() {
  const int area = HostArea();
  const std::vector<DisplayPageRow>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (const ParamItem* item = ItemOf(rows[i].field, area)) indexes_[i] = item->current;
  UpdateData(false);
}

// Reads everything again and refills all lists, but leaves out ArrangeControls: the rows are
// already in place, and its offsets would be applied a second time.
void CSettingDisplayPage::FollowSibling() {
  LoadRecord(TargetEquipment(), 0, 0);
  FillControls(-1);
  UpdateData(false);
}

// Passes a write through the host panel under the display setting's key. panelField is the panel's
// field number, not the page's. The write function answers 0 on success, and the returned bool
// tells the caller whether to go on with updating other panels.
bool CSettingDisplayPage::ApplyChange(int equipment, int panelField, const std::function<int()>& write) {
  return panelkit::ApplyControlChange(dynamic_cast<CSettingBase*>(GetParent()), kSettingDisplay, equipment, panelField,
                                      write);
}

// Handles a new selection in any of the page's lists: it finds the row by control id, puts the
// choice into the record, writes it and reads back what the write may have changed.
void CSettingDisplayPage::OnComboSelChange(fw::UINT id) {
  UpdateData(true);
  const int area = HostArea();
  const std::vector<DisplayPageRow>& rows = Rows();
  size_t i = 0;
  while (i < rows.size() && rows[i].controlId != static_cast<int>(id)) ++i;
  // An id outside the table belongs to no field, so nothing is written.
  if (i == rows.size()) return;
  const int field = rows[i].field;
  ParamItem* item = ItemOf(field, area);
  // Picking the choice that is already current sends nothing to the instrument.
  if (!item || indexes_[i] == item->current) return;
  // The write sends the record, so the new choice has to be in it before ApplyChange runs.
  item->current = indexes_[i];
  BeforeWrite();
  const int equipment = TargetEquipment();
  // FieldOffset() turns the page's field number into the panel's, since the pages number their
  // fields separately. Inside the lambda, WriteRecord still takes the page's own number.
  const bool wentOn = ApplyChange(equipment, field + FieldOffset(), [&] {
    const int answer = WriteRecord(equipment, area, field, false);
    // A failed write leaves here, before any of the reloads, and its answer goes back through
    // ApplyChange.
    if (answer != 0) return answer;
    // The page's one reload: the field and the fields it moves, the sibling
    // page's copy of a shared setting (on this panel; the copy on the other
    // page reads every group with its sync), the selections and the tree's
    // cells.
    LoadRecord(equipment, area, field);
    // Dependent fields are read after the write, so that they reflect the new setting and not the
    // one before it.
    ReloadDependants(field, equipment, area);
    int wParam = 0;
    // 0 means the field has no counterpart on a sibling page. The message is posted, not sent, so
    // the panel handles it after this handler has returned and the write is finished.
    if (const unsigned message = SiblingMessage(field, &wParam))
      if (fw::Wnd* panel = GetParent(); panel && panel->GetSafeHwnd())
        panel->PostMessage(message, static_cast<fw::WPARAM>(wParam), 0);
    SelectionsAfterWrite(field, equipment);
    displaytree::RefreshAll(DisplayParam{}, true);
    UpdateData(false);
    return 0;
  });
  if (!wentOn) return;
  // Some of these settings also appear on the wave panel. A field number other than 0 makes the
  // placed wave panels read that setting again, which makes sense only after a change that went
  // through.
  if (const int waveField = WavePanelField(field)) panelkit::ReloadPlacedPanels(kSettingWave, waveField, 1);
}

void CSettingDisplayPage::ShiftControls(const std::vector<int>& ids, int dy) { panelkit::MoveControls(*this, ids, dy); }

// Moves the given controls up over a missing Group row and returns the distance, so that a caller
// can add it to the shift of lower controls. With a list 21 pixels high the shift is -(21 + 5) =
// -26; with a group present it is 0 and nothing moves.
int CSettingDisplayPage::CloseGroupGap(bool hasGroup, const std::vector<int>& below) {
  if (hasGroup) return 0;
  const int shift = -HeightPlus5(kGroupListId);
  ShiftControls(below, shift);
  return shift;
}

// The height of a control in pixels plus 5 for the space between rows: top 100 and bottom 121 give
// 26. A missing control gives 0, so the callers then shift nothing for it.
int CSettingDisplayPage::HeightPlus5(int id) const {
  fw::Wnd* control = GetDlgItem(id);
  if (!control) return 0;
  fw::RECT r;
  control->GetWindowRect(&r);
  return r.bottom - r.top + 5;
}

// Hides or shows a label together with its list. The room of a hidden row stays empty until
// ArrangeControls closes it.
void CSettingDisplayPage::ShowRow(int labelId, int listId, bool show) {
  for (int id : {labelId, listId})
    if (fw::Wnd* control = GetDlgItem(id)) control->ShowWindow(show ? fw::SW_SHOW : fw::SW_HIDE);
}

// ---- Numeric ----

const std::vector<DisplayPageRow>& CSettingDisplayNumeric::Rows() const {
  // The order of the rows fixes the positions in indexes_. The table is built once, on the first
  // call.
  static const std::vector<DisplayPageRow> rows = {{1489, dn::Format}, {1650, dn::Page}};
  return rows;
}

const std::vector<PanelCaptionRow>& CSettingDisplayNumeric::Captions() const {
  static const std::vector<PanelCaptionRow> captions = {{1648, 3, 147}, {1649, 3, 148}};
  return captions;
}

// Finds the item of a field in the copy for the area. The answer is null for an unknown field, and
// the common page checks for that before it uses the item.
ParamItem* CSettingDisplayNumeric::Item(DisplayNumericParam& r, int field, int area) {
  switch (field) {
    case dn::Format: return Copy(area, r.Format1, r.Format2);
    case dn::Page: return Copy(area, r.PageNo1, r.PageNo2);
    default: return nullptr;
  }
}

int CSettingDisplayNumeric::LoadData(DisplayNumericParam* r, int equipment, int area, int field) {
  return ReadPage("CSettingDisplayNumeric", *r, equipment, area, field, &CEquipment::GetDisplayNumericParam);
}

// The unnamed int is not used. With only set to true the write stays with the given instrument
// even while all targets are chosen.
int CSettingDisplayNumeric::SetData(DisplayNumericParam* r, int equipment, int area, int field, int, bool only) {
  return WritePage("CSettingDisplayNumeric", *r, equipment, area, field, only, &CEquipment::SetDisplayNumericParam);
}

void CSettingDisplayNumeric::AfterFill() {
  const ParamItem* page = Item(record, dn::Page, HostArea());
  // A format without pages leaves the list empty, so it is disabled.
  if (fw::Wnd* list = GetDlgItem(kPageNoList)) list->EnableWindow(page && page->Count() > 0);
}

void CSettingDisplayNumeric::SelectionsAfterWrite(int field, int equipment) {
  // A new format has its own pages: both areas' Page No lists are read
  // again and the list refilled.
  if (field != dn::Format) return;
  // This runs after the write, when the instrument already has the new format. Area 0 covers both
  // areas.
  LoadData(&record, equipment, 0, dn::Page);
  // Only the Page No list gets new contents here; the mask keeps the Format list as it is.
  FillControls(FieldBit(dn::Page));
  UpdateSelections();
}

// ---- Wave ----

const std::vector<DisplayPageRow>& CSettingDisplayWave::Rows() const {
  // TriggerLevel is missing on purpose from this table: it is typed into an edit, not picked from
  // a list, and has its own path through OnKillFocusLevel.
  static const std::vector<DisplayPageRow> rows = {
      {1489, dw::Format},       {1652, dw::TimeDiv},     {1164, dw::TriggerMode}, {1657, dw::TriggerSource},
      {1656, dw::TriggerSlope}, {1165, dw::Interpolate}, {1274, dw::Graticule},   {1668, dw::ScaleValue},
      {1669, dw::TraceLabel},   {1532, dw::Group}};
  return rows;
}

const std::vector<PanelCaptionRow>& CSettingDisplayWave::Captions() const {
  static const std::vector<PanelCaptionRow> captions = {
      {1892, 3, 162}, {1648, 3, 150}, {1651, 3, 151}, {1586, 3, 152}, {1587, 3, 153}, {1653, 3, 154}, {1654, 3, 155},
      {1655, 3, 156}, {1588, 3, 157}, {1589, 3, 158}, {1461, 3, 159}, {1660, 3, 160}, {1662, 3, 161}};
  return captions;
}

// The four trigger items exist once and are shared by both areas, so changing one on either area's
// page changes it for both. The other fields have a copy for each area.
ParamItem* CSettingDisplayWave::Item(DisplayWaveParam& r, int field, int area) {
  switch (field) {
    case dw::Format: return Copy(area, r.Format1, r.Format2);
    case dw::TimeDiv: return Copy(area, r.TimeDiv1, r.TimeDiv2);
    case dw::TriggerMode: return &r.TriggerMode;
    case dw::TriggerSource: return &r.TriggerSource;
    case dw::TriggerSlope: return &r.TriggerSlope;
    case dw::TriggerLevel: return &r.TriggerLevel;
    case dw::Interpolate: return Copy(area, r.Interpolate1, r.Interpolate2);
    case dw::Graticule: return Copy(area, r.Graticule1, r.Graticule2);
    case dw::ScaleValue: return Copy(area, r.ScaleValue1, r.ScaleValue2);
    case dw::TraceLabel: return Copy(area, r.WaveLabel1, r.WaveLabel2);
    case dw::Group: return Copy(area, r.Group1, r.Group2);
    default: return nullptr;
  }
}

int CSettingDisplayWave::LoadData(DisplayWaveParam* r, int equipment, int area, int field) {
  return ReadPage("CSettingDisplayWave", *r, equipment, area, field, &CEquipment::GetDisplayWaveParam);
}

int CSettingDisplayWave::SetData(DisplayWaveParam* r, int equipment, int area, int field, int, bool only) {
  return WritePage("CSettingDisplayWave", *r, equipment, area, field, only, &CEquipment::SetDisplayWaveParam);
}

// Gives the level with one decimal, so 12.5 becomes "12.5". An item of kind 0 gives an empty text,
// and a current index without a value gives "0.0".
QString CSettingDisplayWave::FormatTriggerLevel(const DisplayWaveParam& r) {
  if (r.TriggerLevel.kind == 0) return QString();
  const RealChoice* value = r.TriggerLevel.RealAt(r.TriggerLevel.current);
  return QString::asprintf("%.1f", value ? value->value : 0.0);
}

void CSettingDisplayWave::DoDataExchange(fw::DataExchange* pDX) {
  CSettingDisplayPage::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kLevelEdit, levelEdit_);
  fw::DDX_Control(pDX, kLevelSpin, levelSpin_);
  // LevelText follows the edit through this line. UpdateData(true) therefore overwrites it with
  // what was typed, which OnKillFocusLevel has to allow for.
  fw::DDX_Text(pDX, kLevelEdit, LevelText);
}

CSettingDisplayWave::CSettingDisplayWave(fw::Wnd* parent) : CSettingDisplayPageOf(kTemplateId, parent) {
  // The level is taken when the edit loses the focus, not with each key, so a half-typed number is
  // neither checked nor sent.
  MapCommand(kLevelEdit, fw::EN_KILLFOCUS, &CSettingDisplayWave::OnKillFocusLevel);
}

// Measures the page and the trigger box while the controls still stand as the template placed
// them; ArrangeControls compares against these heights later. The lists are filled before
// arranging here, the reverse of the common page, but the record is still loaded ahead of both.
void CSettingDisplayWave::InitPage() {
  UpdateCaptions();
  fw::RECT page, box;
  GetClientRect(&page);
  initialHeight_ = page.bottom - page.top;
  if (fw::Wnd* group = GetDlgItem(kTriggerBox)) {
    group->GetWindowRect(&box);
    triggerBoxHeight_ = box.bottom - box.top;
  }
  LoadRecord(TargetEquipment(), 0, 0);
  FillControls(-1);
  ArrangeControls();
  UpdateData(false);
}

// Sets up the level's spin and text, then lets the common page fill the lists. That order matters:
// the common part ends with UpdateData(false), which is what brings LevelText into the edit. The
// level is refreshed whatever the mask says.
void CSettingDisplayWave::FillControls(int fieldMask) {
  double value = 0.0, lower = 0.0, upper = 0.0;
  record.TriggerLevel.GetRealLimits(&value, &lower, &upper);
  // The float 0.1f widened to double is slightly more than 0.1 (about 0.1000000015), a difference
  // that disappears in the one-decimal text.
  levelSpin_.SetStep(static_cast<double>(0.1f));
  levelSpin_.minimum = lower;
  levelSpin_.maximum = upper;
  LevelText = QString::asprintf("%.1f", value);
  CSettingDisplayPage::FillControls(fieldMask);
}

void CSettingDisplayWave::UpdateSelections() {
  // The text is set first because the common UpdateSelections ends by pushing the page's data into
  // the controls.
  LevelText = QString::asprintf("%.1f", record.TriggerLevel.GetRealValue());
  CSettingDisplayPage::UpdateSelections();
}

// Decides from the record and the model which wave controls can be used. For example, with trigger
// mode choice 0, source "Ext Clk" and no lock, the mode, source and slope are enabled, but the
// level edit and its spin are not.
void CSettingDisplayWave::UpdateControlStates() {
  ShowRow(kGroupLabel, kGroupList, (record.Available & FieldBit(dw::Group)) != 0);
  const int equipment = TargetEquipment();
  if (!panelkit::EquipmentAt(equipment)) return;
  // A model without a wave trigger loses the whole block. The enabling below still runs on the
  // hidden controls, which does not show them again.
  if (!AbilitiesOf(panelkit::ModelKindAt(equipment)).display.waveTrigger) {
    for (int id : {kTriggerBox, kModeLabel, kSourceLabel, kSlopeLabel, kLevelLabel, kModeList, kSourceList, kSlopeList,
                   kLevelEdit, kLevelSpin, kPercentLabel})
      if (fw::Wnd* control = GetDlgItem(id)) control->ShowWindow(fw::SW_HIDE);
  }
  // Choice 2 of the trigger mode counts as off, and so does a mode without choices.
  const bool triggerOn = record.TriggerMode.Count() > 0 && record.TriggerMode.current != 2;
  // The external source is recognised by its choice text, so this literal has to match the text in
  // the model's list exactly.
  const bool notExternal =
      record.TriggerSource.Count() > 0 && record.TriggerSource.CurrentText() != QLatin1String("Ext Clk");
  const bool locked = record.TriggerLock != 0;
  auto enable = [this](int id, bool on) {
    if (fw::Wnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  // The mode list does not depend on triggerOn. Otherwise, once the trigger was off, there would
  // be no way to turn it on again from here.
  enable(kModeList, !locked);
  enable(kSourceList, triggerOn && !locked);
  enable(kSlopeList, triggerOn && !locked);
  enable(kLevelEdit, triggerOn && notExternal && !locked);
  enable(kLevelSpin, triggerOn && notExternal && !locked);
}

void CSettingDisplayWave::ArrangeControls() {
  const int equipment = TargetEquipment();
  if (!panelkit::EquipmentAt(equipment)) return;
  const bool trigger = AbilitiesOf(panelkit::ModelKindAt(equipment)).display.waveTrigger;
  // The shift collects the room freed above the lower blocks. It starts at 0, or at minus one row
  // when there is no group.
  int shift =
      CloseGroupGap(record.Available & FieldBit(dw::Group), {kFormatLabel, kFormatList, kTimeDivLabel, kTimeDivList});
  if (trigger)
    ShiftControls({kTriggerBox, kModeLabel, kModeList, kSourceLabel, kSourceList, kSlopeLabel, kSlopeList, kLevelLabel,
                   kLevelEdit, kLevelSpin, kPercentLabel},
                  shift);
  fw::RECT page;
  GetClientRect(&page);
  const int height = page.bottom - page.top;
  // With an initial height of 400, a trigger box of 150 and the page still 400 high, the shift
  // changes by 400 - 150 - 400 = -150, so the display settings move up by the height of the box. A
  // page already 250 high needs no such move.
  if (!trigger) {
    // The hidden trigger block's room goes to the display settings below it.
    if (height != initialHeight_ - triggerBoxHeight_) shift += initialHeight_ - triggerBoxHeight_ - height;
  } else if (height != initialHeight_) {
    shift += triggerBoxHeight_;
  }
  ShiftControls({kSettingsBox, kInterpolateLabel, kInterpolateList, kGraticuleLabel, kGraticuleList, kScaleLabel,
                 kScaleList, kWaveLabelLabel, kWaveLabelList},
                shift);
}

void CSettingDisplayWave::ReloadDependants(int field, int equipment, int area) {
  // A new group has a format of its own, so the record's format is read again for this area.
  if (field == dw::Group) LoadData(&record, equipment, area, dw::Format);
}

unsigned CSettingDisplayWave::SiblingMessage(int field, int* wParam) const {
  // The settings from Interpolate to TraceLabel are shared with the trend page. The subtraction
  // works because both pages number them in the same order at a fixed distance of 3; renumbering
  // either page breaks it. A result of 0 means no message.
  if (field < dw::Interpolate || field > dw::TraceLabel) return 0;
  *wParam = field - 3;  // the trend page's field of the same setting
  return fw::WM_RELOAD_TREND_PAGE;
}

// Judges a typed level as valid, unchanged or refused, and shows the message itself when it
// refuses. Fields other than 13 pass without a check.
int CSettingDisplayWave::CheckLevel(const ParamItem& level, int field, const QString& newText, const QString& oldText) {
  if (field != 13) return panelkit::kCheckValid;
  // The comparison is made on the rounded text: typing 12.34 over "12.3" gives "12.3" again and
  // counts as unchanged, so nothing is written.
  if (QString::asprintf("%.1f", fw::atof(newText)) == oldText) return panelkit::kCheckUnchanged;
  // A level without both limits gets no range check (as every short limit
  // item).
  if (!panelkit::HasRealLimits(level)) return panelkit::kCheckValid;
  double value = 0.0, lower = 0.0, upper = 0.0;
  level.GetRealLimits(&value, &lower, &upper);
  const double v = fw::atof(newText);
  // Both limits are allowed values: with a range of -100.0 to 100.0, 100.0 passes and 100.1 is
  // refused. An empty text is refused here too, whatever number it converts to.
  if (newText.isEmpty() || v < lower || v > upper) {
    const QString text = FillTextArguments(CAppInterface::AppText(panelkit::kTextValueRange),
                                           {QString::asprintf("%.1f", lower), QString::asprintf("%.1f", upper)});
    ShowMessageBox(text, fw::MB_ICONERROR);
    return panelkit::kCheckRefused;
  }
  return panelkit::kCheckValid;
}

void CSettingDisplayWave::OnKillFocusLevel() {
  // The old text has to be saved before UpdateData(true) replaces LevelText with the contents of
  // the edit.
  const QString oldText = LevelText;
  UpdateData(true);
  const QString newText = LevelText;
  const int answer = CheckTriggerLevel(13, newText, oldText);
  if (answer == panelkit::kCheckValid) {
    record.TriggerLevel.SetRealValue(fw::atof(newText));
    const panelkit::Target target = panelkit::CurrentTarget();
    // 13 is the panel's number for the trigger level, the same one CheckLevel looks for; the
    // SetData call inside uses the page's own number, dw::TriggerLevel.
    const bool wentOn = ApplyChange(target.equipment, 13, [&] {
      const int written = SetData(&record, target.equipment, target.element, dw::TriggerLevel, 0, false);
      if (written != 0) return written;
      LoadData(&record, target.equipment, target.element, 6);
      // The text is built from the record after it has been read again, not from what was typed.
      LevelText = FormatTriggerLevel(record);
      displaytree::RefreshAll(DisplayParam{}, true);
      UpdateData(false);
      return 0;
    });
    if (!wentOn) return;
    // The wave panel shows the same level, so its placed copies read it again.
    panelkit::ReloadPlacedPanels(kSettingWave, panel::wave::TriggerLevel, 1);
    return;
  }
  // Reached when the text was unchanged or refused. The record was not touched on this path, so it
  // still gives the last accepted level, and an entry such as "12.34" goes back to its one-decimal
  // form.
  LevelText = QString::asprintf("%.1f", record.TriggerLevel.GetRealValue());
  UpdateData(false);
  // After a refusal the focus returns to the edit with all its text selected, so that the next key
  // replaces it. An unchanged text lets the focus move on.
  if (answer == panelkit::kCheckRefused) {
    levelEdit_.SetSel(0, -1);
    levelEdit_.SetFocus();
  }
}

// ---- Trend ----

CSettingDisplayTrend::CSettingDisplayTrend(fw::Wnd* parent) : CSettingDisplayPageOf(kTemplateId, parent) {
  MapCommand(kClearButton, fw::BN_CLICKED, &CSettingDisplayTrend::OnClearTrend);
}

const std::vector<DisplayPageRow>& CSettingDisplayTrend::Rows() const {
  static const std::vector<DisplayPageRow> rows = {
      {1489, dt::Format},     {1652, dt::TimeDiv},    {1165, dt::Interpolate}, {1274, dt::Graticule},
      {1668, dt::ScaleValue}, {1669, dt::TraceLabel}, {1532, dt::Group},       {1664, dt::Numeric}};
  return rows;
}

const std::vector<PanelCaptionRow>& CSettingDisplayTrend::Captions() const {
  static const std::vector<PanelCaptionRow> captions = {{1892, 3, 173}, {1648, 3, 164}, {1663, 3, 174}, {1651, 3, 165},
                                                        {1658, 3, 166}, {1123, 3, 167}, {1588, 3, 168}, {1589, 3, 169},
                                                        {1461, 3, 170}, {1660, 3, 171}, {1662, 3, 172}};
  return captions;
}

// Clear has no case here because it is an action without a value, so asking for its item gives
// null.
ParamItem* CSettingDisplayTrend::Item(DisplayTrendParam& r, int field, int area) {
  switch (field) {
    case dt::Format: return Copy(area, r.Format1, r.Format2);
    case dt::TimeDiv: return Copy(area, r.TimeDiv1, r.TimeDiv2);
    case dt::Interpolate: return Copy(area, r.Interpolate1, r.Interpolate2);
    case dt::Graticule: return Copy(area, r.Graticule1, r.Graticule2);
    case dt::ScaleValue: return Copy(area, r.ScaleValue1, r.ScaleValue2);
    case dt::TraceLabel: return Copy(area, r.WaveLabel1, r.WaveLabel2);
    case dt::Group: return Copy(area, r.Group1, r.Group2);
    case dt::Numeric: return Copy(area, r.Numeric1, r.Numeric2);
    default: return nullptr;
  }
}

int CSettingDisplayTrend::LoadData(DisplayTrendParam* r, int equipment, int area, int field) {
  return ReadPage("CSettingDisplayTrend", *r, equipment, area, field, &CEquipment::GetDisplayTrendParam);
}

int CSettingDisplayTrend::SetData(DisplayTrendParam* r, int equipment, int area, int field, int, bool only) {
  return WritePage("CSettingDisplayTrend", *r, equipment, area, field, only, &CEquipment::SetDisplayTrendParam);
}

// Whether Group and Numeric exist is read from the record's Available bits, the same bits
// ArrangeControls uses, so that hidden rows and closed gaps agree.
void CSettingDisplayTrend::AfterFill() {
  ShowRow(kGroupLabel, kGroupList, (record.Available & FieldBit(dt::Group)) != 0);
  ShowRow(kNumericLabel, kNumericList, (record.Available & FieldBit(dt::Numeric)) != 0);
}

// The format row moves up for a missing group alone, while the controls from Time/div down also
// move up for a missing Numeric row. With lists 21 pixels high and both rows missing, the format
// row moves by -26 and the lower part by -26 - 26 = -52.
void CSettingDisplayTrend::ArrangeControls() {
  int shift = CloseGroupGap(record.Available & FieldBit(dt::Group), {1648, 1489});
  if (!(record.Available & FieldBit(dt::Numeric))) shift -= HeightPlus5(kNumericList);
  ShiftControls({1651, 1652, 1658, 1123, 1588, 1589, 1165, 1461, 1274, 1660, 1668, 1662, 1669}, shift);
}

void CSettingDisplayTrend::ReloadDependants(int field, int equipment, int area) {
  if (field == dt::Group) LoadData(&record, equipment, area, dt::Format);
}

unsigned CSettingDisplayTrend::SiblingMessage(int field, int* wParam) const {
  // The reverse of the wave page's mapping: the same shared settings, with 3 added instead of
  // taken away. Both methods have to change together.
  if (field < dt::Interpolate || field > dt::TraceLabel) return 0;
  *wParam = field + 3;  // the wave page's field of the same setting
  return fw::WM_RELOAD_WAVE_PAGE;
}

void CSettingDisplayTrend::OnClearTrend() {
  // An action: the model sends its clear command for field 3 alone; nothing
  // on screen changes.
  const panelkit::Target target = panelkit::CurrentTarget();
  // The last argument is false, so the clear also goes to all targets while they are chosen.
  SetData(&record, target.equipment, target.element, dt::Clear, 0, false);
}

// ---- Bar ----

const std::vector<DisplayPageRow>& CSettingDisplayBar::Rows() const {
  static const std::vector<DisplayPageRow> rows = {
      {1489, db::Format}, {1660, db::StartOrder}, {1662, db::EndOrder}, {1532, db::Group}};
  return rows;
}

const std::vector<PanelCaptionRow>& CSettingDisplayBar::Captions() const {
  static const std::vector<PanelCaptionRow> captions = {{1892, 3, 179}, {1648, 3, 176}, {1659, 3, 177}, {1661, 3, 178}};
  return captions;
}

ParamItem* CSettingDisplayBar::Item(DisplayBarParam& r, int field, int area) {
  switch (field) {
    case db::Format: return Copy(area, r.Format1, r.Format2);
    case db::StartOrder: return Copy(area, r.StartOrder1, r.StartOrder2);
    case db::EndOrder: return Copy(area, r.EndOrder1, r.EndOrder2);
    case db::Group: return Copy(area, r.Group1, r.Group2);
    default: return nullptr;
  }
}

// Reads the bar settings into the record given by the caller, which need not be the page's own.
int CSettingDisplayBar::LoadData(DisplayBarParam* r, int equipment, int area, int field) {
  return ReadPage("CSettingDisplayBar", *r, equipment, area, field, &CEquipment::GetDisplayBarParam);
}

int CSettingDisplayBar::SetData(DisplayBarParam* r, int equipment, int area, int field, int, bool only) {
  return WritePage("CSettingDisplayBar", *r, equipment, area, field, only, &CEquipment::SetDisplayBarParam);
}

void CSettingDisplayBar::AfterFill() {
  ShowRow(kGroupLabel, kGroupList, (record.Available & FieldBit(db::Group)) != 0);
}

void CSettingDisplayBar::ArrangeControls() {
  // The returned shift is not needed, because everything below the group moves by the same
  // distance in one call.
  CloseGroupGap(record.Available & FieldBit(db::Group), {1648, 1489, 1659, 1660, 1661, 1662});
}

void CSettingDisplayBar::ReloadDependants(int field, int equipment, int area) {
  // The orders bound each other; a new group has its own format and orders.
  if (field == db::StartOrder) LoadData(&record, equipment, area, db::EndOrder);
  // This read comes after the end order was written, so the start order's item reflects the new
  // bound.
  if (field == db::EndOrder) LoadData(&record, equipment, area, db::StartOrder);
  if (field == db::Group)
    for (int f : {db::Format, db::StartOrder, db::EndOrder}) LoadData(&record, equipment, area, f);
}

// ---- Vector ----

const std::vector<DisplayPageRow>& CSettingDisplayVector::Rows() const {
  static const std::vector<DisplayPageRow> rows = {{1489, dv::Format}, {1662, dv::Numeric}, {1532, dv::Group}};
  return rows;
}

const std::vector<PanelCaptionRow>& CSettingDisplayVector::Captions() const {
  static const std::vector<PanelCaptionRow> captions = {{1892, 3, 184}, {1648, 3, 182}, {1661, 3, 183}};
  return captions;
}

ParamItem* CSettingDisplayVector::Item(DisplayVectorParam& r, int field, int area) {
  switch (field) {
    case dv::Format: return Copy(area, r.Format1, r.Format2);
    case dv::Numeric: return Copy(area, r.Numeric1, r.Numeric2);
    case dv::Group: return Copy(area, r.Group1, r.Group2);
    default: return nullptr;
  }
}

int CSettingDisplayVector::LoadData(DisplayVectorParam* r, int equipment, int area, int field) {
  return ReadPage("CSettingDisplayVector", *r, equipment, area, field, &CEquipment::GetDisplayVectorParam);
}

int CSettingDisplayVector::SetData(DisplayVectorParam* r, int equipment, int area, int field, int, bool only) {
  return WritePage("CSettingDisplayVector", *r, equipment, area, field, only, &CEquipment::SetDisplayVectorParam);
}

// Without an instrument there is no model whose abilities could be asked, so the rows stay as they
// were.
void CSettingDisplayVector::AfterFill() {
  const int equipment = TargetEquipment();
  if (!panelkit::EquipmentAt(equipment)) return;
  ShowRow(kGroupLabel, kGroupList, (record.Available & FieldBit(dv::Group)) != 0);
  ShowRow(kFormatLabel, kFormatList, (record.Available & FieldBit(dv::Format)) != 0);
  // A model with a fixed vector format still shows the list when the format is available, but it
  // cannot be changed.
  if (fw::Wnd* list = GetDlgItem(kFormatList))
    list->EnableWindow(!AbilitiesOf(panelkit::ModelKindAt(equipment)).display.fixedVectorFormat);
}

// Numeric is the lowest row and moves up for both optional rows above it: with lists 21 pixels
// high, by 26 when one is missing and by 52 when both are.
void CSettingDisplayVector::ArrangeControls() {
  int shift = CloseGroupGap(record.Available & FieldBit(dv::Group), {1648, 1489});
  if (!(record.Available & FieldBit(dv::Format))) shift -= HeightPlus5(kFormatList);
  ShiftControls({1661, 1662}, shift);
}

void CSettingDisplayVector::ReloadDependants(int field, int equipment, int area) {
  // The format and numeric items belong to the group, so both are read again for this area after a
  // group change.
  if (field == dv::Group)
    for (int f : {dv::Format, dv::Numeric}) LoadData(&record, equipment, area, f);
}

// The page constructors pass a template id and not a template, so this has to run before the first
// page is created. A new page needs its template added to this list.
void RegisterDisplayPageTemplates() {
  for (const fw::DlgTemplate* tpl : {&kNumeric1584, &kWave1585, &kTrend1586, &kBar1587, &kVector1588})
    fw::RegisterDialogTemplate(*tpl);
}
