#include "panels/kit/PanelKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "controls/CGroupBoxEx.h"
#include "controls/CListCtrlEx.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/TemplateWnd.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "measurement/NumberText.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/CListCtrlRadio.h"
#include "views/CDigitalWindow.h"

namespace panelkit {

namespace {

// The application texts of the two refusals.
constexpr int kTextNotAllowedCharacters = 2025;

}  // namespace

// ---- The registry ----

void LogEquipment(const QString& className, const QString& method, int equipment, int element) {
  WriteAppLog(QString(), className, method, QString::asprintf("equipment:%d element:%d", equipment, element), QString(),
              LogDebug);
}

CEquipment* EquipmentAt(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

CEquipment* EquipmentOrLog(int index, const QString& className, const QString& method) {
  CEquipment* model = EquipmentAt(index);
  if (!model)
    WriteAppLog(QString(), className, method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
  return model;
}

Instrument InstrumentAt(int index) {
  Instrument instrument;
  instrument.index = index;
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry) || !entry.Equipment) return instrument;
  instrument.model = entry.Equipment;
  instrument.kind = entry.EqID;
  instrument.elements = entry.Equipment->GetElementNum(false);
  return instrument;
}

std::vector<int> InstrumentIndexes() {
  std::vector<int> out;
  for (int i = 0; i < kMaxEquipments; ++i)
    if (EquipmentAt(i)) out.push_back(i);
  return out;
}

std::vector<int> LeadingInstrumentIndexes() {
  std::vector<int> out;
  for (int i = 0; i < kMaxEquipments && EquipmentAt(i); ++i) out.push_back(i);
  return out;
}

// ---- The write loop ----

WriteTargets TargetsOf(int equipment, int element, bool fromTree) {
  WriteTargets t;
  t.equipment = equipment;
  t.element = element;
  t.allTargets = !fromTree && IsAllTarget();
  return t;
}

namespace {

// The instruments whose settings are read anew once the window is back at
// its loop (RereadAfterFailedWrite).
std::set<int> g_rereads;
// A read anew is running: a cancel the operator gives now is a cancel of
// that read, which leaves the settings not known (no read again at once).
bool g_rereading = false;

// The instruments whose settings are not known, each with the model object
// and device it was marked on: a new connection reads everything anew, so
// the mark ends with the connection it was made on.
struct UnknownMark {
  const CEquipment* model = nullptr;
  int deviceId = -1;
};
std::map<int, UnknownMark> g_unknown;

void ShowUnknownValuesOf(int index) {
  if (CurrentTarget().equipment != index) return;
  for (int key = 0; key < kSettingKeyCount; ++key) ForEachPlacedPanel(key, ShowUnknownValues);
}

void RereadPending() {
  // The cancelled work is over only when the window is back at the loop it
  // ran from: until then nothing it asks would be sent.
  if (ReplyWaitsCancelled()) {
    QTimer::singleShot(100, RereadPending);
    return;
  }
  const std::set<int> indexes = std::exchange(g_rereads, {});
  for (int index : indexes) {
    CEquipment* model = EquipmentAt(index);
    if (!model || !model->Connected.load()) continue;
    WriteAppLog(QString(), QStringLiteral("PanelKit"), QStringLiteral("Reread"), QStringLiteral("Start"),
                QString::number(index), LogInformation);
    g_rereading = true;
    const int failed = model->Load();
    const bool cancelled = ReplyWaitsCancelled();
    g_rereading = false;
    if (failed != 0 || cancelled)
      g_unknown[index] = UnknownMark{model, model->DeviceId};
    else
      g_unknown.erase(index);
    WriteAppLog(QString(), QStringLiteral("PanelKit"), QStringLiteral("Reread"), QStringLiteral("End"),
                QString::number(failed), LogInformation);
    SyncAllSettingDialogs(index, 0);
    SyncReLoadSettingDialogs(index, 0, {}, true, false);
    if (SettingsUnknown(index)) ShowUnknownValuesOf(index);
  }
}

// A change during which a reply was lost or given up (the operator's
// cancel) may or may not have reached the instrument: the instrument may
// hold the new value or the old one, and the record either. Its settings are read anew
// once the window is back at its loop, and the panels and the tree show what
// it holds then (a read the operator cancels again leaves it there).
void RereadAfterFailedWrite(int index) {
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  const bool posted = !g_rereads.empty();
  g_rereads.insert(index);
  if (!posted) QTimer::singleShot(0, RereadPending);
}

// After the operator cancelled a wait of the window's own work while the
// setting panels are up: every instrument's settings are read anew.
void RereadAfterCancel() {
  if (!CurrentPanelHost() || g_rereading) return;
  for (int index : InstrumentIndexes()) RereadAfterFailedWrite(index);
}

[[maybe_unused]] const bool g_cancelListener = (SetWindowCancelListener(RereadAfterCancel), true);

}  // namespace

bool SettingsUnknown(int equipment) {
  const auto it = g_unknown.find(equipment);
  if (it == g_unknown.end()) return false;
  const CEquipment* model = EquipmentAt(equipment);
  return model && model == it->second.model && model->Connected.load() && model->DeviceId == it->second.deviceId;
}

namespace {

// A list names its rows in its first column; its other cells hold values.
// A radio list holds its choices in its rows' data: none is chosen (and
// none can be), the buttons greyed.
void ShowUnknownCells(fw::ListCtrl& list) {
  if (list.IsOwnerData()) return;
  auto* radios = dynamic_cast<CListCtrlRadio*>(&list);
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (radios) {
      radios->SetItemData(row, 0);
      continue;
    }
    for (int column = 1; column < list.GetColumnCount(); ++column)
      if (!list.GetItemText(row, column).trimmed().isEmpty()) list.SetItemText(row, column, kUnknownValue);
  }
  if (radios) radios->Invalidate(true);
}

bool AnySettingsUnknown() {
  for (int index : InstrumentIndexes())
    if (SettingsUnknown(index)) return true;
  return false;
}

// A list of a setting panel leaves its own input (a Space release that
// toggles a row) to the panel while settings are not known, so that the
// panel takes it as it takes every other input then.
bool ListInputOfUnknownSettings(const fw::Wnd& list) {
  for (const fw::Wnd* w = list.GetParent(); w; w = w->GetParent())
    if (dynamic_cast<const CSettingBase*>(w)) return AnySettingsUnknown();
  return false;
}

[[maybe_unused]] const bool g_listInputHold = (SetListInputHold(ListInputOfUnknownSettings), true);
[[maybe_unused]] const bool g_panelInputGate = (CSettingBase::SetInputGate(ReadUnknownSettingsFirst), true);

}  // namespace

void ShowUnknownValues(CSettingBase& panel) {
  if (!SettingsUnknown(CurrentTarget().equipment) || !panel.GetWidget()) return;
  const QList<QWidget*> children = panel.GetWidget()->findChildren<QWidget*>();
  for (QWidget* widget : children) {
    fw::Wnd* control = fw::Wnd::FromWidget(widget);
    if (!control) continue;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && dynamic_cast<fw::ComboBox*>(control)) {
      const QSignalBlocker quiet(combo);
      combo->setPlaceholderText(kUnknownValue);
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(kUnknownValue);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget);
               line && dynamic_cast<fw::Edit*>(control) && !qobject_cast<QComboBox*>(widget->parentWidget())) {
      const QSignalBlocker quiet(line);
      line->setText(kUnknownValue);
    } else if (auto* readout = dynamic_cast<CDigitalWindow*>(control)) {
      readout->SetDisplayText(kUnknownValue, 0, 0);
    } else if (auto* list = dynamic_cast<fw::ListCtrl*>(control)) {
      ShowUnknownCells(*list);
    }
  }
}

bool ReadUnknownSettingsFirst(const fw::MSG& msg) {
  bool press = false;
  switch (msg.message) {
    case fw::WM_LBUTTONDOWN:
    case fw::WM_LBUTTONDBLCLK:
    case fw::WM_KEYDOWN: press = true; break;  // (a wheel turn only scrolls)
    // The release of a press taken: a list acts on the release (a row's
    // state box, Space on a row), so it is taken too; it reads nothing.
    case fw::WM_LBUTTONUP:
    case fw::WM_KEYUP: break;
    default: return false;
  }
  bool taken = false;
  for (int index : InstrumentIndexes()) {
    if (!SettingsUnknown(index)) continue;
    if (press) RereadAfterFailedWrite(index);
    taken = true;
  }
  return taken;
}

int WriteToInstruments(const QString& className, const WriteTargets& targets, const WriteStep& step,
                       const std::function<bool(int)>& goesOn) {
  // All targets: every index that holds an instrument, so that one behind an
  // empty index is written too.
  const std::vector<int> indexes = targets.allTargets ? InstrumentIndexes() : std::vector<int>{targets.equipment};
  for (int index : indexes) {
    CEquipment* model = EquipmentOrLog(index, className, QStringLiteral("SetData"));
    if (!model) return -1;
    std::vector<int> elements{targets.element};
    if (targets.allElements) {
      elements.clear();
      for (int e = 1; e <= model->GetElementNum(false); ++e) elements.push_back(e);
    }
    for (int element : elements) {
      const CEquipment::TransferWatch transfers;
      int result = 1;
      {
        // The write under CommLock: the measurement and auto-range threads
        // read the settings it stores (docs/threads-and-ipc.md). A wait the
        // operator gave up writes nothing and fails.
        result = UnderCommLock([&] { return step(*model, index, element); }).value_or(1);
      }
      // (A driver may answer success for a write whose read-back it gave up.)
      if (ReplyWaitsCancelled() || transfers.Failures() != 0) RereadAfterFailedWrite(index);
      if (!goesOn(result)) return result;
    }
  }
  return 0;
}

// ---- Tree text ----

bool TreeTextIsOn(const QString& text) { return text == QLatin1String("ON"); }

namespace {
// The element a text "<word><n>" names (n from 1 to 99), 0 for any other.
int ElementNamed(const QString& text, const QString& word) {
  if (word.isEmpty() || !text.startsWith(word)) return 0;
  bool ok = false;
  const int n = text.mid(word.size()).toInt(&ok);
  return ok && n >= 1 && n <= 99 && !text.mid(word.size()).startsWith(QLatin1Char('+')) ? n : 0;
}
QString ElementWord() {
  const QString word = GetLangText(kLangGroupSetting, kElementWordTextId);
  return word.isEmpty() ? QStringLiteral("Element") : word;
}
QString NoneWord() {
  const QString word = GetLangText(kLangGroupSetting, kNoneChoiceTextId);
  return word.isEmpty() ? QStringLiteral("None") : word;
}
}  // namespace

QString ShownChoiceText(const QString& choice) {
  if (choice == QLatin1String("None")) return NoneWord();
  if (const int n = ElementNamed(choice, QStringLiteral("Element"))) return ElementWord() + QString::number(n);
  return choice;
}

ShownWords CurrentShownWords() { return {NoneWord(), ElementWord()}; }

QString RelabelShownChoice(const QString& text, const ShownWords& before) {
  if (text == before.none) return NoneWord();
  if (const int n = ElementNamed(text, before.element)) return ElementWord() + QString::number(n);
  return text;
}

void RelabelShownChoices(QWidget* top, const ShownWords& before) {
  if (!top) return;
  for (QComboBox* combo : top->findChildren<QComboBox*>())
    for (int i = 0; i < combo->count(); ++i)
      if (const QString text = RelabelShownChoice(combo->itemText(i), before); text != combo->itemText(i))
        combo->setItemText(i, text);
}

QString ChoiceOfShownText(const QString& shown) {
  if (shown == NoneWord()) return QStringLiteral("None");
  if (const int n = ElementNamed(shown, ElementWord())) return QStringLiteral("Element") + QString::number(n);
  return shown;
}

int TreeTextChoice(const ParamItem& item, const QString& text) {
  for (int i = 0; i < item.Count(); ++i)
    if (item.GetChoiceText(i) == text) return i;
  return 0;
}

int ChoiceOfText(const ParamItem& item, const QString& text) {
  for (int i = 0; i < item.Count(); ++i)
    if (item.GetChoiceText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList ChoiceTexts(const ParamItem& item) {
  QStringList texts;
  for (int i = 0; i < item.Count(); ++i) texts << item.GetChoiceText(i);
  return texts;
}

double TreeTextNumber(const QString& text) { return fw::atof(text); }

int OnOffValue(const ParamItem& item) { return item.GetFirstChoice(); }

void SetOnOffValue(ParamItem& item, int value) {
  if (IntChoice* c = item.IntAt(0)) {
    c->value = value;
  } else if (TextChoice* t = item.TextAt(0)) {
    t->value = value;
  }
}

QString OnOffText(const ParamItem& item) {
  if (item.kind == 0) return QString();
  return OnOffValue(item) ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// ---- Value texts ----

QString GetCurrentValueText(const ParamItem& item) {
  if (item.kind == 0) return QString();
  const RealChoice* c = item.RealAt(item.current);
  return c ? FormatSignificant(10, c->value) : QString();
}

void SetRealValueText(ParamItem& item, const QString& text) {
  if (RealChoice* c = item.RealAt(0)) c->value = fw::atof(text);
}

void GetIntLimits(const ParamItem& item, int* value, int* lower, int* upper) {
  int* out[3] = {value, lower, upper};
  for (int i = 0; i < 3; ++i)
    if (const IntChoice* c = item.IntAt(i); c && out[i]) *out[i] = c->value;
}

QString RealDisplayText(const ParamItem& item, double value) {
  return item.kind == 11 ? FormatExponent(value) : FormatSignificant(10, value);
}

bool HasRealLimits(const ParamItem& item) { return item.RealAt(0) && item.RealAt(1) && item.RealAt(2); }

int DescribeItem(const ParamItem& item, ControlEditMode* mode) {
  mode->kind = item.kind;
  switch (item.kind) {
    case kEditSwitch:
    case kEditInteger:
      for (int i = 0; i < item.Count(); ++i) {
        if (const IntChoice* c = item.IntAt(i))
          mode->intValues.push_back(c->value);
        else if (const TextChoice* t = item.TextAt(i))
          mode->intValues.push_back(t->value);
      }
      break;
    case kEditList:
    case kEditEditableList:
    case kEditTwoLineList:
    case kEditSignedEditableList:
      for (int i = 0; i < item.Count(); ++i) mode->choices << item.GetChoiceText(i);
      break;
    case kEditReal:
    case kEditExponent:
      if (!HasRealLimits(item)) {
        mode->kind = kEditNone;
        break;
      }
      for (int i = 0; i < 3; ++i) mode->realValues.push_back(item.RealAt(i)->value);
      break;
    default: break;
  }
  return mode->kind;
}

// ---- Checks ----

bool IsNameCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u >= 0x20 && u <= 0x7E && u != u'@' && u != u'\\' && u != u']';
}

int CheckCharacters(const QString& newText, const QString& oldText, bool showMessage,
                    const std::function<bool(QChar)>& allowed) {
  if (newText == oldText) return kCheckUnchanged;
  for (QChar c : newText) {
    if (allowed(c)) continue;
    if (showMessage) ShowMessageBoxById(kTextNotAllowedCharacters, fw::MB_ICONWARNING);
    return kCheckRefused;
  }
  return kCheckValid;
}

int CheckLimits(const QString& newText, const QString& oldText, double lower, double upper,
                const std::function<QString(double)>& displayForm, bool showMessage) {
  if (newText == oldText) return kCheckUnchanged;
  const double x = fw::atof(newText);
  if (!newText.isEmpty() && lower <= x && x <= upper) return kCheckValid;
  if (showMessage) {
    const QString text =
        FillTextArguments(CAppInterface::AppText(kTextValueRange), {displayForm(lower), displayForm(upper)});
    ShowMessageBox(text, fw::MB_ICONERROR);
  }
  return kCheckRefused;
}

int CheckItemLimits(const ParamItem& item, const QString& newText, const QString& oldText, bool showMessage) {
  if (!HasRealLimits(item)) return newText == oldText ? kCheckUnchanged : kCheckValid;
  double value = 0, lower = 0, upper = 0;
  item.GetRealLimits(&value, &lower, &upper);
  return CheckLimits(
      newText, oldText, lower, upper, [&item](double v) { return RealDisplayText(item, v); }, showMessage);
}

void RefuseTypedEdit(fw::TemplateWnd& panel, fw::Edit& edit, QString& member, const QString& stored) {
  member = stored;
  panel.UpdateData(false);
  edit.SetSel(0, -1);
  edit.SendMessage(fw::EM_SCROLLCARET, 0, 0);
  edit.SetFocus();
}

void TakeTypedEntry(CSettingBase& panel, PendingInput& pending, const TypedEntry& entry, int settingKey, int field,
                    const std::function<int()>& write) {
  const QString before = entry.member;
  panel.UpdateData(true);
  pending.Clear();
  if (entry.form) entry.member = entry.form(entry.member);
  const int answer = entry.check(entry.member, before);
  if (answer == kCheckValid) {
    entry.store(entry.member);
    if (!ApplyControlChange(&panel, settingKey, CurrentTarget().equipment, field, write)) return;
  } else if (answer == kCheckRefused) {
    pending.Set();
    RefuseTypedEdit(panel, entry.edit, entry.member, entry.stored());
    return;
  }
  entry.member = entry.stored();
  panel.UpdateData(false);
}

// ---- Controls ----

void ApplyCaptionTable(fw::TemplateWnd& dialog, const std::vector<PanelCaptionRow>& table) {
  for (const PanelCaptionRow& row : table) {
    const QString text = GetLangText(row.group, row.id);
    if (!text.isEmpty()) dialog.SetDlgItemText(row.controlId, text);
  }
}

void FillCombo(fw::ComboBox& combo, const ParamItem& item) {
  if (!combo.GetWidget()) return;
  combo.SetRedraw(false);
  combo.ResetContent();
  for (int i = 0; i < item.Count(); ++i) combo.AddString(ShownChoiceText(item.GetChoiceText(i)));
  combo.SetRedraw(true);
}

void SpinWithinLimits(CSpinButtonCtrlEx& spin, const ParamItem& item, double step) {
  double value = 0, lower = 0, upper = 0;
  item.GetRealLimits(&value, &lower, &upper);
  spin.SetStep(step);
  spin.minimum = lower;
  spin.maximum = upper;
}

int ShrinkFrame(fw::Wnd& panel, fw::Wnd& frame, int shrink) {
  fw::RECT panelRect;
  if (!panel.GetWidget()) return 0;
  panel.GetWindowRect(&panelRect);
  if (fw::Wnd* parent = panel.GetParent()) parent->ScreenToClient(&panelRect);
  const int height = panelRect.bottom - panelRect.top;
  if (shrink == 0 || !frame.GetWidget()) return height;
  fw::RECT frameRect;
  frame.GetWindowRect(&frameRect);
  panel.ScreenToClient(&frameRect);
  frameRect.bottom -= shrink;
  frame.MoveWindow(frameRect);
  const int newHeight = frameRect.bottom + 10;
  panel.MoveWindow(panelRect.left, panelRect.top, panelRect.right - panelRect.left, newHeight);
  if (auto* box = dynamic_cast<CGroupBoxEx*>(&frame)) box->UpdateLayout();
  return newHeight;
}

}  // namespace panelkit


// ---------------------------------------------------------------------------
// Moving a control inside a panel (layouts that close a gap)
// ---------------------------------------------------------------------------

namespace panelkit {

fw::RECT ControlRect(fw::Wnd& panel, int id) {
  fw::RECT r{0, 0, 0, 0};
  fw::Wnd* control = panel.GetDlgItem(id);
  if (!control || !control->GetWidget()) return r;
  control->GetWindowRect(&r);
  panel.ScreenToClient(&r);
  return r;
}

bool HasControl(fw::Wnd& panel, int id) {
  fw::Wnd* control = panel.GetDlgItem(id);
  return control && control->GetWidget();
}

void MoveControls(fw::Wnd& panel, const std::vector<int>& ids, int dy, int dHeight) {
  if (dy == 0 && dHeight == 0) return;
  for (int id : ids) {
    if (!HasControl(panel, id)) continue;
    fw::Wnd* control = panel.GetDlgItem(id);
    const fw::RECT r = ControlRect(panel, id);
    // A drop-down list's window height is its closed height; its dropped
    // list keeps the height it has.
    int height = r.bottom - r.top + dHeight;
    if (auto* combo = dynamic_cast<fw::ComboBox*>(control)) height += combo->GetDroppedHeight();
    control->MoveWindow(r.left, r.top + dy, r.right - r.left, height);
  }
}

void ShowControls(fw::Wnd& panel, const std::vector<int>& ids, bool show) {
  for (int id : ids)
    if (fw::Wnd* control = panel.GetDlgItem(id)) control->ShowWindow(show ? fw::SW_SHOW : fw::SW_HIDE);
}

void EnableControls(fw::Wnd& panel, const std::vector<int>& ids, bool enable) {
  for (int id : ids)
    if (fw::Wnd* control = panel.GetDlgItem(id)) control->EnableWindow(enable);
}

}  // namespace panelkit

// ---------------------------------------------------------------------------
// The model kind of a registry index
// ---------------------------------------------------------------------------

namespace panelkit {

int ModelKindAt(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry) || !entry.Equipment) return -1;
  return entry.EqID;
}

}  // namespace panelkit

// ---------------------------------------------------------------------------
// Keeping a list's columns inside the list
// ---------------------------------------------------------------------------

namespace panelkit {

void FitColumnsInside(fw::ListCtrl& list, int giveWay, int minWidth) {
  // Room for the list's border and its vertical scroll bar.
  constexpr int kScrollBarRoom = 24;
  if (!list.GetWidget() || list.GetColumnCount() == 0) return;
  fw::RECT r;
  list.GetWindowRect(&r);
  const int available = (r.right - r.left) - kScrollBarRoom;
  int total = 0;
  for (int c = 0; c < list.GetColumnCount(); ++c) total += list.GetColumnWidth(c);
  const int column = giveWay >= 0 && giveWay < list.GetColumnCount() ? giveWay : list.GetColumnCount() - 1;
  if (total <= available) return;
  // The column never gives way past its own title: a cut title ("Express")
  // says nothing; the list scrolls instead.
  const auto* header = list.GetWidget()->findChild<QHeaderView*>();
  const QFontMetrics fm(header ? header->font() : list.GetWidget()->font());
  constexpr int kTitleMargins = 12;
  const int title = fm.horizontalAdvance(list.GetColumnTitle(column)) + kTitleMargins;
  const int floor = std::max(minWidth, title);
  const int width = list.GetColumnWidth(column);
  if (width > floor) list.SetColumnWidth(column, std::max(floor, width - (total - available)));
}

}  // namespace panelkit

namespace panelkit {

// ---- The auto-range worker's window of a panel ----

fw::HWND SettingPageWindow(int settingKey, CSettingBase* registered, CSettingBase& self) {
  CSettingBase* panel = PanelOf(settingKey, kPlaceSetting);
  if (!panel || !panel->GetSafeHwnd()) panel = registered;
  if (!panel || !panel->GetSafeHwnd()) panel = &self;
  return panel->GetSafeHwnd();
}

bool KeepAutoRangeWorker(const QString& className, std::span<const int> users, fw::HWND window,
                         const std::function<unsigned(CEquipment& model)>& needs) {
  WriteAppLog(QString(), className, QStringLiteral("_CheckAutoRange"), QString(), QString(), LogDebug);
  CAppInterface* app = CAppInterface::Get();
  const unsigned all = (1u << users.size()) - 1;
  unsigned wanted = 0;
  for (int index : LeadingInstrumentIndexes()) {
    const unsigned now = needs(*EquipmentAt(index)) & all;
    for (size_t n = 0; n < users.size(); ++n)
      if ((now & (1u << n)) && app) app->StartAutoRange(users[n], window);
    wanted |= now;
    if (now == all) break;
  }
  if (wanted != 0) return true;
  if (app)
    for (int user : users) app->StopAutoRange(user, window);
  return false;
}

bool AutoRangeListener::TakeAutoRangeMessage(fw::UINT message, fw::LPARAM lParam, int bits,
                                             const std::function<void()>& loadTree) {
  if (message == fw::WM_RANGE_UPDATED) {
    if (lParam & bits) _UpdateAutoRange();
    return true;
  }
  if (message == fw::WM_RELOAD_SETTINGS) {
    if (lParam == 0)
      loadTree();
    else
      _CheckAutoRange();
    return true;
  }
  return false;
}

// The worker's lock of the ranges it moves: the panels read a moved range
// under it.
static fw::CriticalSection& AutoRangeLock() { return AppState::Get().LockTable[3]; }

AutoRangeReport::AutoRangeReport(const QString& className, const QString& method) {
  AutoRangeLock().lock();
  CAppInterface* app = CAppInterface::Get();
  taken_ = app && app->CurrentMode == 1;
  if (taken_) WriteAppLog(QString(), className, method, QString(), QString(), LogDebug);
}

AutoRangeReport::~AutoRangeReport() { AutoRangeLock().unlock(); }

}  // namespace panelkit

namespace panelkit {

// ---- Lists whose choice is a record field ----

int ListChoiceIndex(std::span<const ListChoice> lists, int control) {
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i].control == control) return static_cast<int>(i);
  return -1;
}

int SenderListChoice(std::span<const ListChoice> lists) {
  return ListChoiceIndex(lists, static_cast<int>(fw::GetCurrentSenderId()));
}

bool TakeListChoice(fw::TemplateWnd& panel, ParamItem& item, const int& index, bool onlyChanged) {
  panel.UpdateData(true);
  if (onlyChanged && index == item.current) return false;
  item.current = index;
  return true;
}

}  // namespace panelkit

namespace panelkit {

QString Significant(double v) { return FormatSignificant(10, v); }

int LeadingInteger(const QString& text) {
  return static_cast<int>(std::strtol(text.toLatin1().constData(), nullptr, 10));
}

}  // namespace panelkit
