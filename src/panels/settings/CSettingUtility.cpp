/*
 * Shows and edits the instrument-wide crest factor and MATH settings, and runs the instrument's
 * initialize command. Controls and tree cells share one path: the change goes into a UtilityParam,
 * SetData writes it to the targets, and record_ is then read back from the current target before
 * cells and controls are redrawn. Dialog members follow a fixed order: indexes from the record,
 * combo entries, then UpdateData(false). Initializing takes another route, with a worker thread
 * calling the models while a wait dialog runs, and a posted message handing control back to this
 * thread.
 */
#include "panels/settings/CSettingUtility.h"

#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/ShowMessageBox.h"
#include "base/WaitDialog.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"

namespace {

using fw::CtlKind;

const QString kUtilityClassName = QStringLiteral("CSettingUtility");
// The set's field that initializes the instrument (it has no member).
constexpr int kFieldInitialize = panel::utility::Initialize;

// The three radio buttons form one group: WS_GROUP on kCF3 opens it and WS_GROUP on kInitLabel
// closes it. DDX_Radio counts from kCF3, so the order of these entries fixes CrestIndex as 0, 1
// and 2. The radios have no row in the caption table and therefore keep the text given here.
const fw::DlgTemplate kUtility410{
    CSettingUtility::kTemplateId,
    fw::WS_CHILD,
    200,
    77,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Utility", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 64},
        {CSettingUtility::kCrestLabel, CtlKind::Static, 0, "CrestFactor", 11, 21, 60, 8},
        {CSettingUtility::kCF3, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "CF3", 77, 21, 28, 10},
        {CSettingUtility::kCF6, CtlKind::RadioButton, 0, "CF6", 113, 21, 31, 10},
        {CSettingUtility::kCF6A, CtlKind::RadioButton, 0, "CF6A", 148, 21, 34, 10},
        {CSettingUtility::kInitLabel, CtlKind::Static, fw::WS_GROUP, "Initialize Settings", 11, 35, 60, 8},
        {CSettingUtility::kExecute, CtlKind::PushButton, fw::WS_TABSTOP, "Execute", 77, 32, 50, 14},
        {CSettingUtility::kMathLabel, CtlKind::Static, 0, "MATH", 12, 52, 41, 8},
        {CSettingUtility::kMathList, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr,
         77, 50, 60, 60},
    }};

// Each row holds a control id, a language text group and a text id. Texts 199 and 99 also name the
// tree rows in Rows(), so the panel and the tree carry the same wording.
const std::vector<PanelCaptionRow> kUtilityCaptions = {{kPanelTitleStripId, 3, 198},
                                                       {CSettingUtility::kCrestLabel, 3, 199},
                                                       {CSettingUtility::kInitLabel, 3, 200},
                                                       {CSettingUtility::kExecute, 3, 201},
                                                       {CSettingUtility::kMathLabel, 3, 99}};

// Bit 3 of Available tells whether MATH exists: 0x08 gives true, 0x07 gives false. The tree row,
// the combo box, the layout and the tree edit all depend on this one test.
bool HasMath(const UtilityParam& r) { return (r.Available >> 3) & 1; }

}  // namespace

panelkit::InstanceSlots<CSettingUtility> CSettingUtility::s_instances;

QString CSettingUtility::CrestFactorText(const UtilityParam& r) {
  // CF6A is tested first because a 6A record also has CrestFactor.current at 1, and would
  // otherwise read as "6".
  if (r.CF6A == 1) return QStringLiteral("6A");
  return r.CrestFactor.current == 1 ? QStringLiteral("6") : QStringLiteral("3");
}

// The table is built once, on the first call, and is then shared by the load, write and tree
// helpers. Row numbers 1 and 3 are also the field numbers that SetData and ApplyTreeEdit receive.
const panelkit::RowTable<UtilityParam>& CSettingUtility::Rows() {
  static const panelkit::RowTable<UtilityParam> table = [] {
    panelkit::RowTable<UtilityParam> t;
    t.settingKey = kSettingUtility;
    t.className = kUtilityClassName;
    t.rows = {panelkit::Row<UtilityParam>{1, 199, -1},
              panelkit::Row<UtilityParam>{3, 99, -1, {}, [](const UtilityParam& r) { return HasMath(r); }}};
    t.get = [](CEquipment& m, UtilityParam& r) { return m.GetUtilityParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, UtilityParam& r) { return m.SetUtilityParam(&r, 0, 0, 0); };
    // Returns false for a row the panel does not have. For a valid row, an element other than 0
    // returns true with empty text, because the settings belong to the whole instrument and only
    // the first cell shows a value.
    t.fieldText = [](int item, const UtilityParam& r, int element, QString& out) {
      out.clear();
      if (item != 1 && item != 3) return false;
      if (element != 0) return true;
      out = item == 1 ? CrestFactorText(r) : (HasMath(r) ? r.Math.CurrentText() : QString());
      return true;
    };
    // Row 1 has no single ParamItem, since its value is spread over CrestFactor and CF6A. That is
    // why GetControlEditMode builds the choices of that row by hand.
    t.item = [](const UtilityParam& r, int item) -> const ParamItem* { return item == 3 ? &r.Math : nullptr; };
    return t;
  }();
  return table;
}

CSettingUtility::CSettingUtility(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingUtility;
  // All three radios share one handler, which reads the chosen button from CrestIndex instead of
  // from the control id.
  MapCommand(kCF3, fw::BN_CLICKED, &CSettingUtility::OnClickedCrestFactor);
  MapCommand(kCF6, fw::BN_CLICKED, &CSettingUtility::OnClickedCrestFactor);
  MapCommand(kCF6A, fw::BN_CLICKED, &CSettingUtility::OnClickedCrestFactor);
  MapCommand(kExecute, fw::BN_CLICKED, &CSettingUtility::OnClickedInitialize);
  MapCommand(kMathList, fw::CBN_SELCHANGE, &CSettingUtility::OnSelChangeMath);
}

CSettingUtility::~CSettingUtility() {
  // Destroying a std::thread that is still joinable ends the program, so a worker that has not
  // been joined yet is waited for here.
  if (worker_.joinable()) worker_.join();
}

CSettingBase::NotifyCallback CSettingUtility::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Runs in both directions: UpdateData(true) copies the controls into CrestIndex and MathIndex,
// UpdateData(false) copies them back. A handler that needs the user's choice must therefore call
// UpdateData(true) first.
void CSettingUtility::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Radio(pDX, kCF3, CrestIndex);
  fw::DDX_Control(pDX, kMathList, mathList_);
  fw::DDX_CBIndex(pDX, kMathList, MathIndex);
}

bool CSettingUtility::SetsCrestFactor() const {
  // Without an instrument at the target the panel keeps its whole form.
  const int equipment = panelkit::CurrentTarget().equipment;
  // The null test comes first, so the model's abilities are looked up only for an instrument that
  // is present.
  return !panelkit::EquipmentAt(equipment) || AbilitiesOf(panelkit::ModelKindAt(equipment)).scaling.utilityCrestFactor;
}

bool CSettingUtility::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The record has to be loaded before the layout, since LayoutControls and ShowControls read its
  // Available bits to decide about MATH.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  LayoutControls();
  UpdateCaptions();
  IndexesFromRecord();
  FillComboBoxes(-1);
  // Comes last because a combo box can select an index only once its entries have been filled in.
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingUtility::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Second pass of the tree load: StartLoadData(1) adds the group, and this message then adds the
  // rows and their values.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  if (message == fw::WM_UTILITY_DONE) {
    // The worker has made its call: the instrument's new state is read
    // here, on the user-interface thread, and the wait dialog ends.
    initWork_.End();
    // initEquipment_ is used instead of the current target, so the record read is that of the
    // instrument chosen when Execute was pressed. OnClickedInitialize resets the member only after
    // the wait dialog has returned.
    LoadData(&record_, initEquipment_, 0, FieldBit(panel::utility::CrestFactor), false);
    if (wait_) wait_->End(fw::IDOK);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingUtility::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingUtility::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingUtility::LoadData(UtilityParam* record, int equipment, int field, int treeMask, bool highlight) {
  return panelkit::LoadRecord(Rows(), *record, equipment, field, static_cast<unsigned>(treeMask), highlight);
}

// Writes one field to its targets and returns 0 on success. With fromTree the new value is parsed
// from the tree cell into the record; otherwise the caller has already put it there. The record
// passed in may be a scratch copy, while record_ is refreshed from the current target at the end.
int CSettingUtility::SetData(UtilityParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    if (field == 1) {
      // Any text other than "6" and "6A" reads as crest factor 3.
      record->CrestFactor.current = (text == QLatin1String("6") || text == QLatin1String("6A")) ? 1 : 0;
      // Both members are set together: "3" gives current 0 and CF6A 0, "6" gives 1 and 0, "6A"
      // gives 1 and 1.
      record->CF6A = text == QLatin1String("6A") ? 1 : 0;
      treeMask = FieldBit(panel::utility::CrestFactor);
    } else if (field == 3) {
      // Without MATH the choice list is not consulted and the record keeps its old index.
      if (HasMath(*record)) record->Math.current = panelkit::TreeTextChoice(record->Math, text);
      treeMask = FieldBit(panel::utility::Math);
    } else {
      return panelkit::kEntryRefused;
    }
    UpdateData(false);
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  // On a failed write the function leaves before the reload, so record_, the tree and the controls
  // are not refreshed here.
  if (result != 0) return result;
  UpdateData(true);
  // Reads back what the instrument now holds instead of assuming the written value. It uses the
  // current target, which can differ from the instrument whose cell was edited.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, treeMask, highlight);
  RefreshTreeValues(highlight);
  UpdateData(false);
  return 0;
}

void CSettingUtility::RefreshTreeValues(bool highlight) { panelkit::RefreshAllCells(Rows(), highlight); }

void CSettingUtility::LoadTreeItems(int mode) {
  // The deferred load ends with one FinishLoad however it ends, also
  // without an instrument, so the host's load series always completes.
  const panelkit::Target t = panelkit::CurrentTarget();
  // Mode 1 only adds the group; the rows follow in the later pass. A target that does not set the
  // crest factor gets no group at all, so its load has to be finished right here.
  if (mode == 1) {
    if (!panelkit::EquipmentAt(t.equipment) || !SetsCrestFactor()) {
      FinishLoad();  // no group: nothing is scheduled
      return;
    }
    AddTreeGroup();
    return;
  }
  // The guard is declared before the wait cursor and is therefore destroyed after it: the cursor
  // is restored first, then the load is reported as finished, on the early return as well.
  panelkit::FinishLoadGuard finish(*this);
  fw::WaitCursor wait;
  if (!panelkit::EquipmentAt(t.equipment)) return;
  if (TreeGroupItem()) {
    // The MATH row exists only where the target offers the function.
    ParameterTree* tree = GetParameterTreeView();
    tree->AddItem(kSettingUtility, 1, -1, GetLangText(3, 199));
    if (HasMath(record_)) tree->AddItem(kSettingUtility, 3, -1, GetLangText(3, 99));
    panelkit::AppendCells(Rows());
  }
  LoadData(&record_, t.equipment, 0, 0, false);
  IndexesFromRecord();
  FillComboBoxes(-1);
  UpdateData(false);
}

// ---- Controls ----

void CSettingUtility::IndexesFromRecord() {
  // CF6A takes index 2 whatever CrestFactor.current holds. Otherwise current itself is the index,
  // 0 for CF3 and 1 for CF6.
  CrestIndex = record_.CF6A == 1 ? 2 : record_.CrestFactor.current;
  MathIndex = record_.Math.current;
}

// The argument is a mask of FieldBit values, and -1 sets every bit. Only the MATH list has entries
// to fill, but control visibility is brought up to date on each call.
void CSettingUtility::FillComboBoxes(int fieldBits) {
  if (fieldBits & FieldBit(panel::utility::Math)) panelkit::FillCombo(mathList_, record_.Math);
  ShowControls();
}

void CSettingUtility::ShowControls() {
  if (!GetSafeHwnd() || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return;
  const bool crest = SetsCrestFactor();
  panelkit::ShowControls(*this, {kCrestLabel, kCF3, kCF6}, crest);
  // CF6A needs both the record's own flag and a target that sets the crest factor, so it is
  // handled apart from the other two radios.
  panelkit::ShowControls(*this, {kCF6A}, record_.CF6AEnabled == 1 && crest);
  panelkit::ShowControls(*this, {kMathLabel, kMathList}, HasMath(record_));
}

void CSettingUtility::LayoutControls() {
  if (!GetSafeHwnd() || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return;
  auto height = [this](int id) {
    const fw::RECT r = panelkit::ControlRect(*this, id);
    return r.bottom - r.top;
  };
  // d collects the height that falls away. If the CF3 button measures 16 and the MATH list 20, a
  // target with neither setting moves the initialize controls up by 16 and shrinks the frame by 16
  // + 20 + 5 = 41.
  int d = 0;
  if (!SetsCrestFactor()) {
    d = height(kCF3);
    panelkit::MoveControls(*this, {kInitLabel, kExecute}, -d);
  }
  if (!HasMath(record_)) d += height(kMathList) + 5;
  panelkit::ShrinkFrame(*this, frame_, d);
}

void CSettingUtility::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kUtilityCaptions);
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

// ---- Handlers ----

void CSettingUtility::OnClickedCrestFactor() {
  UpdateData(true);
  const int current = CrestIndex == 0 ? 0 : 1;
  const std::uint8_t cf6a = CrestIndex == 2 ? 1 : 0;
  // Both values are compared because CF6 and CF6A share current 1; testing current alone would
  // miss a switch between them. Clicking the button that is already selected writes nothing.
  if (current == record_.CrestFactor.current && cf6a == record_.CF6A) return;
  record_.CrestFactor.current = current;
  record_.CF6A = cf6a;
  ShowControls();
  const int target = panelkit::CurrentTarget().equipment;
  // SetData runs inside ApplyControlChange, which gets the field number 1. When it returns false,
  // the handler ends without reloading the range panels.
  if (!panelkit::ApplyControlChange(this, kSettingUtility, target, 1, [&] {
        const fw::WaitCursor wait;
        return SetData(&record_, target, 1, false, true);
      }))
    return;
  UpdateData(false);
  panelkit::SyncReLoadSettingDialogs(target, 0, {kSettingRange}, true, true);
}

void CSettingUtility::OnSelChangeMath() {
  UpdateData(true);
  // Choosing the entry that is already stored causes no write to the instrument.
  if (MathIndex == record_.Math.current) return;
  record_.Math.current = MathIndex;
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingUtility, target, 3,
                                    [&] { return SetData(&record_, target, 3, false, true); }))
    return;
  FillComboBoxes(FieldBit(panel::utility::Math));
  UpdateData(false);
}

void CSettingUtility::OnClickedInitialize() {
  if (ShowMessageBoxById(604, fw::MB_ICONQUESTION | fw::MB_YESNO) != fw::IDYES) return;
  // The instrument is the target when Execute is pressed (every instrument
  // under the all-instruments button).
  const panelkit::Target t = panelkit::CurrentTarget();
  // Kept in members because WindowProc needs the instrument number while the wait dialog is still
  // running, and the panel reload needs both values afterwards.
  initEquipment_ = t.equipment;
  initElement_ = t.element;
  std::vector<CEquipment*> models;
  const bool all = panelkit::IsAllTarget();
  for (int index : all ? panelkit::InstrumentIndexes() : std::vector<int>{t.equipment}) {
    CEquipment* model = panelkit::EquipmentOrLog(index, kUtilityClassName, QStringLiteral("SetData"));
    // A missing instrument ends the collection. Models gathered before it are still initialized,
    // later ones are left out.
    if (!model) break;
    models.push_back(model);
  }
  wait_ = MakeWaitDialog(GetLangText(17, 982));
  UpdateData(true);
  // The window handle is copied so that the worker can post its message without touching the panel
  // object.
  const fw::HWND self = GetSafeHwnd();
  // The worker makes only the model's initialize calls, in index order,
  // stopping at the first failure; its message always arrives.
  // A late reply is told in the wait dialog, whose Cancel gives the
  // worker's waits up.
  ReplyWaitWatch* watch = wait_->Watch();
  // The initialize rewrites the models' settings while the window's idle
  // passes run behind the wait dialog: the worker owns the models as a
  // connect does (docs/threads-and-ipc.md, "Data that several threads
  // touch", rule 3) until this thread takes its end.
  initWork_.Begin();
  // The worker gets its own copy of the model list. The watch pointer comes from wait_, so wait_
  // must stay alive until the thread has been joined.
  worker_ = std::thread(initWork_.ForWorker(
      [models, watch] {
        const ReplyWaitWatchScope watching(watch);
        for (CEquipment* model : models) {
          UtilityParam r;
          r.Mask = panelkit::FieldMask32(kFieldInitialize);
          if (!panelkit::SetResultGoesOn(model->SetUtilityParam(&r, 0, 0, 0))) break;
        }
      },
      [self] { fw::PostMessage(self, fw::WM_UTILITY_DONE, 0, 0); }));
  wait_->Run();
  // The join has to come before wait_.reset(), because the worker uses the dialog's watch until it
  // ends. Joining also leaves worker_ free to take a new thread at the next Execute.
  if (worker_.joinable()) worker_.join();
  initWork_.End();
  wait_.reset();
  UpdateData(false);
  {
    fw::WaitCursor cursor;
    panelkit::SyncAllSettingDialogs(initEquipment_, 0);
    panelkit::SyncReLoadSettingDialogs(initEquipment_, initElement_, {}, true, true);
  }
  initEquipment_ = 0;
  initElement_ = 0;
}

// ---- The host's and the tree's calls ----

void CSettingUtility::ApplyTreeEdit(int equipment, int, int, int itemId) {
  fw::WaitCursor wait;
  UtilityParam scratch;
  UpdateData(true);
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  if (itemId == 1) panelkit::SyncReLoadSettingDialogs(equipment, 0, {kSettingRange}, true, false);
  IndexesFromRecord();
  FillComboBoxes(-1);
  UpdateData(false);
}

// Fills in the choices the tree offers for a cell and returns their kind, or 0 when the record
// cannot be loaded, mode is null or the row is unknown.
int CSettingUtility::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  UtilityParam r;
  const int loaded = LoadData(&r, equipment, 0, 0, false);
  panelkit::LogEquipment(kUtilityClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0 || !mode) return 0;
  if (itemId == 1) {
    mode->kind = r.CrestFactor.kind;
    for (int i = 0; i < r.CrestFactor.Count(); ++i) {
      const int value = r.CrestFactor.IntAt(i) ? r.CrestFactor.IntAt(i)->value : 0;
      mode->choices << QString::number(value);
      mode->intValues.push_back(value);
    }
    // CF6A is not an entry of CrestFactor and is appended with the integer 60. With entries 3 and
    // 6 the choices become "3", "6", "6A" and the integers 3, 6, 60.
    if (r.CF6AEnabled == 1) {
      mode->choices << QStringLiteral("6A");
      mode->intValues.push_back(60);
    }
    return r.CrestFactor.kind;
  }
  if (itemId == 3) return panelkit::DescribeRow(Rows(), r, 3, mode);
  return 0;
}

// Shows the instrument passed in, whereas SyncReLoadData reads the current target and uses its
// equipment argument only for the log.
void CSettingUtility::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kUtilityClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  LoadData(&record_, equipment, 0, 0, false);
  IndexesFromRecord();
  FillComboBoxes(-1);
  UpdateData(false);
}

void CSettingUtility::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kUtilityClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight != 0);
  IndexesFromRecord();
  FillComboBoxes(-1);
  // Only mode 1 redraws the tree cells; other modes refresh just the panel's own controls.
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

// The constructor passes on only the template's number, so the template has to be registered
// before the first panel is created.
void RegisterSettingUtility() {
  fw::RegisterDialogTemplate(kUtility410);
  RegisterPanelFactory(kSettingUtility, [] { return std::make_unique<CSettingUtility>(); });
}
