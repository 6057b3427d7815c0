/*
 * Shows measured values as a table, one row per function, with a name column, a unit column and
 * then one value column per element. The list holds no texts of its own: buildMatrix lays out
 * columns and rows from the instrument's model, showFrom fills the cell texts, and the list asks
 * for them through OnNotify and CellText. New data comes from an update thread, which hands a
 * snapshot over to showFrom; settings changes and rebuilds reach it through updateItemListAll.
 * Fonts, colours and column widths live in a settings record per instrument, which the list is
 * read back into before a switch, a save or a dialog.
 */
#include "views/CAssistantMeasureNumericMatrix.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "core/ViewSettingDefaults.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "views/CNumericMatrixSetupDlg.h"
#include "views/ListColumnFit.h"

namespace {

// LVS_OWNERDATA makes the list request each visible text when it paints, so changing rows_ shows
// only after a redraw.
const fw::DlgTemplate kMatrixTemplate{
    CAssistantMeasureNumericMatrix::kTemplateId,
    fw::WS_CHILD,
    320,
    200,
    nullptr,
    {
        {CAssistantMeasureNumericMatrix::kListId, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 0, 0, 320, 200},
    },
};

const MeasureThreadKind kMatrixThread{"CAssistantMeasureNumericMatrix_MeasureUpdateEvent", 0x8,
                                      "MeasureUpdateThread_NumericMatrix", "MeasureUpdateThread", true};

bool ModelOf(int index, EquipmentEntry& entry) {
  CConfigData* config = AppServices::Get().Config();
  return config && config->GetEquipmentEntry(index, entry) && entry.Equipment;
}

}  // namespace

const fw::DlgTemplate& CAssistantMeasureNumericMatrix::Template() { return kMatrixTemplate; }
const MeasureThreadKind& CAssistantMeasureNumericMatrix::ThreadKind() { return kMatrixThread; }

// The hand-over state is held by a shared pointer because the update thread keeps its own
// reference to it, independent of this object's lifetime.
CAssistantMeasureNumericMatrix::CAssistantMeasureNumericMatrix()
    : CMeasureViewBase(kMatrixTemplate, kSlot), state_(std::make_shared<SnapshotHandOver>()) {}

CAssistantMeasureNumericMatrix::~CAssistantMeasureNumericMatrix() { StopUpdateThreads(); }

// A negative n stands for the instrument now shown. The result points into the settings set
// itself, so writing through it changes the stored record; it is null without a set or when the
// index is too high.
MatrixViewSetting* CAssistantMeasureNumericMatrix::Setting(int n) const {
  ViewSettingSet* set = SideViewSettings();
  if (!set) return nullptr;
  if (n < 0) n = GetViewEquipment();
  if (n >= kViewEquipments) return nullptr;
  return &set->Matrix[n];
}

void CAssistantMeasureNumericMatrix::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kListId, list_);
  CMeasureViewBase::DoDataExchange(pDX);
}

// Columns 0 and 1 are the name and unit, so value columns are offset by two: column 5 reads
// cells[3]. Rows or columns out of range give an empty text.
QString CAssistantMeasureNumericMatrix::CellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return QString();
  const RowRecord& r = rows_[static_cast<size_t>(row)];
  if (column == 0) return r.name;
  if (column == 1) return r.unit;
  if (column >= 2 && column < 2 + matrixview::kValueColumns) return r.cells[static_cast<size_t>(column - 2)];
  return QString();
}

void CAssistantMeasureNumericMatrix::setCaptions() {
  const auto text = [](int id, const QString& fallback) {
    const QString t = GetLangText(kLangGroupMeasure, id);
    return t.isEmpty() ? fallback : t;
  };
  functionTitle = text(703, QStringLiteral("Function"));
  elementTitle = text(704, QStringLiteral("Element"));
  unitsTitle = text(572, QStringLiteral("Units"));
  SetTitleById(kTitleTextId);
}

// A sum column's name stands alone; other names follow the element caption, so with the fallback
// caption "1" becomes "Element1".
QString CAssistantMeasureNumericMatrix::columnTitle(const QString& name) const {
  return name.contains(QStringLiteral("SIGM")) ? name : elementTitle + name;
}

// Keeps the list's upper left corner and stretches it to the lower right of the client area.
// GetWindowRect reports screen coordinates, hence the conversion before the corner is reused.
void CAssistantMeasureNumericMatrix::placeList() {
  if (!list_.GetSafeHwnd()) return;
  fw::RECT r{};
  list_.GetWindowRect(&r);
  ScreenToClient(&r);
  fw::RECT client{};
  GetClientRect(&client);
  list_.MoveWindow(fw::RECT{r.left, r.top, client.right, client.bottom});
}

std::vector<int> CAssistantMeasureNumericMatrix::valueColumns() const {
  std::vector<int> columns;
  for (int c = 2; c < list_.GetColumnCount(); ++c) columns.push_back(c);
  return columns;
}

void CAssistantMeasureNumericMatrix::fitColumns() {
  if (!list_.GetSafeHwnd() || list_.GetColumnCount() < 2) return;
  // The element columns keep room for a value of a full display, so that
  // the values still to come fit as well. The function and units columns
  // name the rows and stay whole: where the pane is too narrow, the element
  // columns give up their room first and then scroll; no title is cut.
  const std::vector<int> values = valueColumns();
  columnfit::Fit(list_, columnfit::Measure(list_, values, QStringLiteral("-999.99k")), columnfit::Room(list_), values,
                 {});
}

void CAssistantMeasureNumericMatrix::OnInitialUpdate() {
  // The captions must be loaded first, because buildMatrix copies them into the column titles.
  setCaptions();
  createItemListAll();
  CMeasureViewBase::OnInitialUpdate();
}

void CAssistantMeasureNumericMatrix::createItemListAll() {
  MatrixViewSetting* s = Setting();
  if (!s) return;
  // A rebuild takes up the whole record, so changes still marked as pending are settled here.
  s->Changed = 0;
  s->FontChanged = 0;
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_GRIDLINES);
  // Up to twelve columns share a tile of the main window: the cells leave
  // the header's own margin around their texts.
  list_.SetTextMargin(4);
  placeList();
  EquipmentEntry entry;
  if (!ModelOf(GetViewEquipment(), entry)) {
    LogView(QStringLiteral("createItemListAll"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"),
            LogError);
  } else if (AbilitiesOf(entry.EqID).views.matrixValues) {
    buildMatrix(*entry.Equipment, entry.EqID);
  }
  // The cells are filled before the widths are adjusted, so that there are values to measure.
  updateItemListAll();
  list_.AdjustColumnWidth(-1);
  // A negative first width marks a record without stored widths: the widths just adjusted go into
  // it. Otherwise the stored ones replace them.
  if (s->ColWidth[0] < 0)
    storeColumnWidths(GetViewEquipment());
  else
    restoreColumnWidths(GetViewEquipment());
  list_.FitColumnsToTitles();
  // The instrument's record keeps the widths the list shows.
  fitColumns();
  storeColumnWidths(GetViewEquipment());
}

void CAssistantMeasureNumericMatrix::buildMatrix(CEquipment& model, int modelKind) {
  const MatrixViewSetting* s = Setting();
  matrixview::MatrixShape shape;
  shape.modelKind = modelKind;
  shape.measureMode = s ? s->MeasureMode : 0;
  if (model.IsPFFunctionName())
    model.GetElementSigmaNameList(shape.elementNames, true);
  else
    model.GetWiringSigmaName(shape.elementNames, true);
  // The list has room for ten value columns.
  while (shape.elementNames.size() > matrixview::kValueColumns) shape.elementNames.removeLast();
  model.GetFunctionList(shape.rows, 0x10000, 0);

  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.InsertColumn(0, functionTitle, fw::LVCFMT_RIGHT, 10);
  list_.InsertColumn(1, unitsTitle, fw::LVCFMT_LEFT, 10);
  std::vector<int> kinds = {0, 0};
  // Bit n stands for column n. Three elements occupy columns 2 to 4 and give 0x1C; the limit of
  // ten value columns keeps the highest bit at 11.
  fw::DWORD valueColumns = 0;
  for (int c = 0; c < shape.elementNames.size(); ++c) {
    list_.InsertColumn(2 + c, columnTitle(shape.elementNames[c]), fw::LVCFMT_RIGHT, 10);
    kinds.push_back(0);
    valueColumns |= 1u << (2 + c);
  }
  list_.columnKinds = kinds;
  list_.numericColumns = valueColumns;

  rows_.clear();
  for (size_t r = 0; r < shape.rows.size(); ++r)
    rows_.push_back(RowRecord{static_cast<int>(r), shape.rows[r].name, shape.rows[r].unit, {}});
  // The count follows the filling of rows_, since the list asks for texts by row index. The cells
  // stay empty until showFrom runs.
  list_.SetItemCount(static_cast<int>(rows_.size()));
  // The shape is kept because showFrom needs it to fill the cells and OnLanguageChanged to rebuild
  // the titles. It is moved only now, after its last use here.
  shape_ = std::move(shape);
  if (s) {
    // The size sits in the upper 16 bits of Font: 0x000C0000 gives 12. The unsigned cast keeps the
    // shift from copying a sign bit down.
    list_.SetFontSize(static_cast<int>(static_cast<std::uint32_t>(s->Font) >> 16));
    list_.textColor = static_cast<fw::COLORREF>(s->TextColor);
    list_.backColor = static_cast<fw::COLORREF>(s->BackColor);
  }
  list_.Invalidate();
}

// Shows the present data again without waiting for a new measurement, as after a rebuild or a
// settings change.
void CAssistantMeasureNumericMatrix::updateItemListAll() {
  CMeasure* measure = ViewMeasure();
  const std::int64_t count = GetDataCount(measure);
  showFrom(GetLatestData(measure), count);
}

// Fills the cells from one snapshot and redraws. Both the direct path and the thread's hand-over
// end here; shape_ must already match the rows, which buildMatrix sees to.
void CAssistantMeasureNumericMatrix::showFrom(const CMeasureData& snapshot, std::int64_t count) {
  EquipmentEntry entry;
  if (!ModelOf(GetViewEquipment(), entry)) {
    LogView(QStringLiteral("updateItemListAll"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"),
            LogError);
    return;
  }
  if (!AbilitiesOf(entry.EqID).views.matrixValues) return;
  // A snapshot without values counts as no data whatever count says, which also suppresses the
  // paint notice at the end.
  const std::int64_t shown = snapshot.values.empty() ? 0 : count;
  const std::vector<matrixview::RowCells> cells = matrixview::FillMatrix(*entry.Equipment, shape_, snapshot, shown);
  // Stops at the shorter of the two, so rows without a counterpart keep their earlier texts.
  for (size_t r = 0; r < rows_.size() && r < cells.size(); ++r) rows_[r].cells = cells[r];
  if (!list_.GetSafeHwnd()) return;
  // No value shows cut: an element column narrower than its widest value
  // grows to it, and the others give way.
  bool widened = false;
  for (int c : valueColumns())
    if (const int width = list_.GetColumnWidth(c), need = list_.GetContentWidth(c); width > 0 && need > width) {
      list_.SetColumnWidth(c, need);
      widened = true;
    }
  // Fitting once after the loop lets all widened columns share the room together, instead of
  // shifting them after each one.
  if (widened) fitColumns();
  list_.RedrawWindow();
  if (shown != 0) NotifyPaint(Slot(), snapshot.primeNo);
}

// Runs on the update thread and is static, so it has no access to the view's members: it works on
// its own copy of the data and passes on only the state, the window handle and the method to call.
void CAssistantMeasureNumericMatrix::ThreadUpdate(const std::shared_ptr<SnapshotHandOver>& state, fw::HWND view) {
  const CMeasure* measure = LiveMeasure();
  if (!measure) return;
  CMeasureData snapshot = measure->GetLatestData();
  const std::int64_t count = snapshot.values.empty() ? 0 : measure->GetDataCount();
  HandOver(state, view, std::move(snapshot), count, &CAssistantMeasureNumericMatrix::showFrom);
}

void CAssistantMeasureNumericMatrix::StartThreads() {
  std::shared_ptr<SnapshotHandOver> state = state_;
  const fw::HWND view = GetSafeHwnd();
  // The lambda captures the shared state and the handle, not this, so the thread holds no pointer
  // to the view.
  StartUpdateThread(kMatrixThread, [state, view] { ThreadUpdate(state, view); });
}

// Brings the record's font, colours and measure mode into the list without rebuilding columns or
// rows.
void CAssistantMeasureNumericMatrix::applySettings() {
  MatrixViewSetting* s = Setting();
  if (!s) return;
  list_.SetFontSize(static_cast<int>(static_cast<std::uint32_t>(s->Font) >> 16));
  list_.textColor = static_cast<fw::COLORREF>(s->TextColor);
  list_.backColor = static_cast<fw::COLORREF>(s->BackColor);
  // The U and I variant may have changed.
  shape_.measureMode = s->MeasureMode;
  updateItemListAll();
  // Only a new font calls for measuring the columns again; after a mere colour change the user's
  // widths stay.
  if (s->FontChanged == 1) {
    list_.AdjustColumnWidth(-1);
    fitColumns();
    storeColumnWidths(GetViewEquipment());
  }
  s->Changed = 0;
  s->FontChanged = 0;
  list_.Invalidate();
}

// Takes the instrument as a parameter because on a switch the widths belong to the one shown
// before. The count is limited by both the list and the record.
void CAssistantMeasureNumericMatrix::storeColumnWidths(int instrument) {
  MatrixViewSetting* s = Setting(instrument);
  if (!s || !list_.GetSafeHwnd()) return;
  const int n = std::min(list_.GetColumnCount(), matrixview::kColumnWidths);
  for (int i = 0; i < n; ++i) s->ColWidth[i] = list_.GetColumnWidth(i);
}

void CAssistantMeasureNumericMatrix::restoreColumnWidths(int instrument) {
  const MatrixViewSetting* s = Setting(instrument);
  if (!s || !list_.GetSafeHwnd()) return;
  const int n = std::min(list_.GetColumnCount(), matrixview::kColumnWidths);
  // The first negative width ends the loop: stored widths 120, 60, -1, 80 set two columns and
  // leave the rest as they are.
  for (int i = 0; i < n && s->ColWidth[i] >= 0; ++i)
    list_.SetColumnWidth(i, static_cast<std::uint16_t>(s->ColWidth[i]));
}

void CAssistantMeasureNumericMatrix::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  placeList();
  // Fitting comes after placing, since the room for the columns depends on the list's new size.
  fitColumns();
}

void CAssistantMeasureNumericMatrix::OnDestroy() {
  StopUpdateThreads();
  // The widths are read before the base class handles the destruction, while the list can still
  // report them.
  storeColumnWidths(GetViewEquipment());
  CMeasureViewBase::OnDestroy();
}

fw::LRESULT CAssistantMeasureNumericMatrix::OnQueryMeasureStart() {
  UpdateData(true);
  storeColumnWidths(GetViewEquipment());
  return 1;
}

void CAssistantMeasureNumericMatrix::OnViewSetupChanged() {
  // applySettings clears Changed, so its value is saved first; OnOpenViewSetup reads setupChanged
  // after the dialog closes to learn whether an Apply took place.
  if (const MatrixViewSetting* s = Setting()) setupChanged = s->Changed;
  applySettings();
}

void CAssistantMeasureNumericMatrix::OnOpenViewSetup() {
  // The settings stay as they are while a measurement runs.
  if (AppState::Get().MeasureState.load() == 1) return;
  MatrixViewSetting* s = Setting();
  if (!s) return;
  // The list's widths go into the record before it is copied, so that the backup holds what the
  // user sees now.
  storeColumnWidths(GetViewEquipment());
  const MatrixViewSetting before = *s;
  CNumericMatrixSetupDlg dlg(this, isAnalyze, GetViewEquipment());
  setupChanged = 0;
  if (dlg.DoModal() == fw::IDOK) {
    s->Changed = 1;
    applySettings();
    return;
  }
  if (setupChanged == 0) return;
  // An Apply changed the record: put it back and show it again, with the
  // column widths the table had before.
  const int appliedFont = s->Font;
  *s = before;
  // The font is compared with the applied one, not the old one, so the columns are measured again
  // only if undoing really changes it.
  if (s->Font != appliedFont) s->FontChanged = 1;
  s->Changed = setupChanged;
  applySettings();
  // With a changed font, applySettings has just stored newly measured widths, so the earlier ones
  // are copied back once more before they are shown.
  std::copy(std::begin(before.ColWidth), std::end(before.ColWidth), std::begin(s->ColWidth));
  restoreColumnWidths(GetViewEquipment());
}

void CAssistantMeasureNumericMatrix::OnCopyViewSettings(fw::WPARAM, fw::LPARAM) {
  ViewSettingSet* set = SideViewSettings();
  if (!set) return;
  // Takes over the whole record of instrument 0, column widths included, for the instrument shown;
  // the rebuild then puts it on screen.
  set->Matrix[GetViewEquipment()] = set->Matrix[0];
  createItemListAll();
}

void CAssistantMeasureNumericMatrix::OnLanguageChanged() {
  setCaptions();
  if (list_.GetColumnCount() > 0) list_.SetColumnTitle(0, functionTitle);
  if (list_.GetColumnCount() > 1) list_.SetColumnTitle(1, unitsTitle);
  // Titles are replaced in place, so the rows and values stay. Both limits are needed, as the list
  // may hold fewer columns than there are names.
  for (int c = 0; c < shape_.elementNames.size() && 2 + c < list_.GetColumnCount(); ++c)
    list_.SetColumnTitle(2 + c, columnTitle(shape_.elementNames[c]));
  list_.FitColumnsToTitles();
  fitColumns();
}

// Writes font, two colours and then the widths; LoadLayout reads them in this same order, so the
// two must change together. A write failure is logged and goes no further.
void CAssistantMeasureNumericMatrix::StoreLayout(fw::Archive& ar) {
  UpdateData(true);
  storeColumnWidths(GetViewEquipment());
  const MatrixViewSetting* s = Setting();
  if (!s) return;
  try {
    ar.WriteInt32(s->Font);
    ar.WriteInt32(s->TextColor);
    ar.WriteInt32(s->BackColor);
    for (int w : s->ColWidth) ar.WriteInt32(w);
  } catch (const fw::ArchiveException& e) {
    LogView(QStringLiteral("storeLayout"), QStringLiteral("Archive"), QString::fromLatin1(e.what()), LogError);
  }
}

void CAssistantMeasureNumericMatrix::LoadLayout(fw::Archive& ar) {
  MatrixViewSetting* s = Setting();
  if (!s) return;
  // The widths go on last, because applySettings fills the cells and may widen columns while doing
  // so.
  const auto apply = [this] {
    applySettings();
    restoreColumnWidths(GetViewEquipment());
  };
  try {
    // Each value goes into the record as it is read: a block that ends
    // early keeps what it held. An older layout stored a size index.
    s->Font = WidenFontValue(ar.ReadInt32());
    s->TextColor = ar.ReadInt32();
    s->BackColor = ar.ReadInt32();
    for (int& w : s->ColWidth) w = ar.ReadInt32();
  } catch (const fw::ArchiveException&) {
    apply();
    // What was read is already applied, but the caller still learns that the block was incomplete.
    throw;
  }
  apply();
}

bool CAssistantMeasureNumericMatrix::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->code == fw::LVN_GETDISPINFO && header->idFrom == static_cast<fw::UINT_PTR>(kListId)) {
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    // The text is supplied only when the mask asks for it; iSubItem is the column number.
    if (info->item.mask & fw::LVIF_TEXT) info->text = CellText(info->item.iItem, info->item.iSubItem);
    if (result) *result = 0;
    return true;
  }
  return CMeasureViewBase::OnNotify(wParam, lParam, result);
}

fw::LRESULT CAssistantMeasureNumericMatrix::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_EQUIPMENT_CHANGED:
      // wParam: the instrument shown before; its widths stay with it.
      if (wParam < static_cast<fw::WPARAM>(kViewEquipments)) storeColumnWidths(static_cast<int>(wParam));
      createItemListAll();
      return 1;
    case fw::WM_PRIVATE_6058:
    case fw::WM_PRIVATE_6059: return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}
