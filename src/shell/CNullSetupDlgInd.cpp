/*
 * Shows the NULL settings of one instrument and applies changes to the registered ones. Load reads
 * the setup record into Fields and sets the radio and check box values, Fill rebuilds the rows of
 * both lists from them, and MarkValid records in each row which inputs have a condition set. A
 * choice made in a list reaches onCommit, which writes to one instrument after another and then
 * reads back through Load and Fill. The On and Off buttons go through the main window instead. A
 * one-second timer repeats Load and MarkValid, leaving the cell texts alone.
 */
#include "shell/CNullSetupDlgInd.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"

namespace {

// The texts of the NULL target values 0, 1 and 2.
const QStringList& NullTargetTexts() {
  // The position in this list is the target value itself, and Fill offers the choices in the same
  // order, so reordering the texts would change what is written.
  static const QStringList texts = {QStringLiteral("On"), QStringLiteral("Hold"), QStringLiteral("Off")};
  return texts;
}

// The record's fields: target mode, the inputs' targets and their
// conditions (NULL in effect).
constexpr int kMaskTargetMode = 0x800;
constexpr int kMaskMotor1 = 0x1000;
constexpr int kMaskMotor2 = 0x2000;
constexpr int kMaskAux1 = 0x4000;
constexpr int kMaskAux2 = 0x8000;
constexpr int kMaskVoltage = 0x10000;
constexpr int kMaskCurrent = 0x20000;
constexpr int kMaskAll = 0xFFFC00;
constexpr int kAllElements = -1;
constexpr int kMaxElements = 7;

// The caption keys (text group 10).
constexpr int kTextGroup = 10;

const fw::DlgTemplate kNullSetup1612{
    1612,
    fw::DS_MODALFRAME,
    337,
    207,
    "NULL Setup",
    {
        {1819, fw::CtlKind::GroupBox, 0, "NULL", 7, 4, 110, 30},
        {CNullSetupDlgInd::kOn, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "ON", 17, 16, 40, 12},
        {CNullSetupDlgInd::kOff, fw::CtlKind::RadioButton, 0, "OFF", 62, 16, 40, 12},
        {1820, fw::CtlKind::GroupBox, 0, "", 7, 38, 323, 142},
        {CNullSetupDlgInd::kTargetElement, fw::CtlKind::CheckBox, fw::WS_GROUP | fw::WS_TABSTOP, "Target Element", 15,
         50, 100, 12},
        {1821, fw::CtlKind::Static, 0, "", 210, 51, 9, 9},
        {1822, fw::CtlKind::Static, 0, "Valid", 222, 51, 40, 10},
        {1823, fw::CtlKind::Static, 0, "", 266, 51, 9, 9},
        {1824, fw::CtlKind::Static, 0, "Invalid", 278, 51, 45, 10},
        {CNullSetupDlgInd::kElementList, fw::CtlKind::List, fw::LVS_REPORT | fw::WS_BORDER | fw::WS_TABSTOP, nullptr,
         15, 66, 307, 52},
        {CNullSetupDlgInd::kInputList, fw::CtlKind::List, fw::LVS_REPORT | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 15,
         124, 307, 48},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "Close", 140, 186, 57, 15},
    },
};

CNullSetupDlgInd*& CurrentDialog() {
  static CNullSetupDlgInd* dialog = nullptr;
  return dialog;
}

void LogNullSetup(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CNullSetupDlgInd"), QString::fromLatin1(method), description, details, level);
}

// The model object of a registered instrument, or null.
CEquipment* NullSetupModel(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

int RegistryCount() {
  CConfigData* config = AppServices::Get().Config();
  return config ? config->GetEquipmentCount() : 0;
}

// Runs an instrument operation; failures of the instrument layer are logged
// (that layer reports a lost link itself).
void NullSetupInstrumentCall(const char* method, const std::function<void()>& body) {
  // Both handlers log and return, so callers carry on after such a failure: in onCommit and
  // onTargetElement one failing instrument does not keep the others from being written.
  try {
    body();
  } catch (const CQxException& e) {
    LogNullSetup(method, QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    LogNullSetup(method, QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
}

// A language text, or `fallback` when the language has none.
QString CaptionText(int id, const QString& fallback) {
  const QString text = GetLangText(kTextGroup, id);
  return text.isEmpty() ? fallback : text;
}

QString TargetText(int value) {
  return value >= 0 && value < NullTargetTexts().size() ? NullTargetTexts()[value] : QString();
}

// The common text of a row's values, empty when they differ.
QString CommonText(const std::vector<int>& values) {
  if (values.empty()) return QString();
  for (int v : values)
    if (v != values.front()) return QString();
  return TargetText(values.front());
}

}  // namespace

const fw::DlgTemplate& CNullSetupDlgInd::Template() { return kNullSetup1612; }

CNullSetupDlgInd* CNullSetupDlgInd::Current() { return CurrentDialog(); }

CNullSetupDlgInd::CNullSetupDlgInd(int equipment, fw::Wnd* parent)
    : fw::Dialog(kNullSetup1612, parent), Equipment(equipment) {
  validIcon_.color = fw::RGB(0, 255, 0);
  invalidIcon_.color = fw::RGB(255, 255, 255);
}

CNullSetupDlgInd::~CNullSetupDlgInd() {
  // The check keeps an older dialog from clearing the pointer once a newer one has set it.
  if (CurrentDialog() == this) CurrentDialog() = nullptr;
}

void CNullSetupDlgInd::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kElementList, ElementList);
  fw::DDX_Control(pDX, kInputList, InputList);
  fw::DDX_Control(pDX, 1821, validIcon_);
  fw::DDX_Control(pDX, 1823, invalidIcon_);
  fw::DDX_Radio(pDX, kOn, m_nNullOnOff);
  fw::DDX_Check(pDX, kTargetElement, m_bTargetElement);
}

// The order matters. The base call attaches the controls; the element count and input flags decide
// the captions; the captions make the columns; Fill sizes columnKinds by the columns; and
// MarkValid needs the rows that Fill inserts.
bool CNullSetupDlgInd::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  if (CEquipment* eq = NullSetupModel(Equipment)) {
    // Kept within the seven elements that the dialog handles; a negative count becomes 0.
    ElementCount = std::clamp(eq->GetElementNum(false), 0, kMaxElements);
    HasMotor = eq->IsMotorEnable();
    HasAux = eq->IsAuxEnable();
  }
  captions();
  Load();
  setupList(ElementList, elementCaptions_);
  setupList(InputList, inputCaptions_);
  CurrentDialog() = this;
  Fill();
  MarkValid();
  SetTimer(kRefreshTimer, 1000);
  return true;
}

// A text the language lacks leaves the template's caption or a built-in word. Element captions
// depend on ElementCount: with 3 elements the default columns are Item, All, Element1, Element2
// and Element3, so element e stands in column e + 1.
void CNullSetupDlgInd::captions() {
  const QString title = GetLangText(kTextGroup, 833);
  if (!title.isEmpty()) SetWindowText(title);
  const struct {
    int control;
    int id;
  } controls[] = {{kOn, 834}, {kOff, 835}, {kTargetElement, 836}, {1822, 837}, {1824, 838}, {fw::IDOK, 847}};
  for (const auto& c : controls) {
    const QString text = GetLangText(kTextGroup, c.id);
    if (!text.isEmpty()) SetDlgItemText(c.control, text);
  }
  elementCaptions_ = {CaptionText(839, QStringLiteral("Item")), CaptionText(840, QStringLiteral("All"))};
  const QString element = GetLangText(kTextGroup, 841);
  for (int e = 1; e <= ElementCount; ++e)
    elementCaptions_ << (element.isEmpty() ? QStringLiteral("Element%1").arg(e) : element + QString::number(e));
  inputCaptions_ = {CaptionText(842, QStringLiteral("Item")), CaptionText(843, QStringLiteral("All")),
                    CaptionText(844, QStringLiteral("Aux1")), CaptionText(845, QStringLiteral("Aux2"))};
  // Columns 2 and 3 serve both the Motor and the Aux row; with just the Aux row their captions can
  // name the two aux inputs.
  if (HasAux && !HasMotor) {
    const QString aux = GetLangText(kTextGroup, 846);
    if (!aux.isEmpty()) {
      inputCaptions_[2] = aux + QLatin1Char('1');
      inputCaptions_[3] = aux + QLatin1Char('2');
    }
  }
}

void CNullSetupDlgInd::setupList(CSetupListCtrl& list, const QStringList& captions) {
  list.SetExtendedStyle(list.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  // The name and All columns do not count: six captions for four elements give 4, and the input
  // list has 2.
  list.allColumnsCount = static_cast<int>(captions.size()) - 2;
  for (int c = 0; c < captions.size(); ++c) list.InsertColumn(c, captions[c], fw::LVCFMT_RIGHT, 10);
  list.callback = [this](fw::Wnd* from, fw::UINT message, fw::WPARAM, fw::LPARAM lParam) {
    // Every commit is a change: the list only reports a new choice.
    if (message == fw::WM_LISTEDIT_COMMIT && lParam) onCommit(from, *reinterpret_cast<const fw::LVITEM*>(lParam));
  };
}

// Copies just the parts this instrument has: motor or aux fields it lacks, and elements beyond
// ElementCount, keep their earlier values in Fields. Without a model nothing changes.
void CNullSetupDlgInd::Load() {
  CEquipment* eq = NullSetupModel(Equipment);
  if (!eq) return;
  SetupGroup read;
  read.Mask = kMaskAll;
  read.Element = kAllElements;
  NullSetupInstrumentCall("Load", [&] { eq->GetSetup(&read); });
  Fields.NullState = read.NullState;
  Fields.NullTargetMode = read.NullTargetMode;
  if (eq->IsMotorEnable()) {
    Fields.NullTargetSpeed = read.NullTargetSpeed;
    Fields.NullTargetTorque = read.NullTargetTorque;
    Fields.NullConditionSpeed = read.NullConditionSpeed;
    Fields.NullConditionTorque = read.NullConditionTorque;
  }
  if (eq->IsAuxEnable()) {
    Fields.NullTargetAux1 = read.NullTargetAux1;
    Fields.NullTargetAux2 = read.NullTargetAux2;
    Fields.NullConditionAux1 = read.NullConditionAux1;
    Fields.NullConditionAux2 = read.NullConditionAux2;
  }
  for (int e = 0; e < ElementCount; ++e) {
    const auto k = static_cast<std::size_t>(e);
    Fields.NullTargetVoltage[k] = read.NullTargetVoltage[k];
    Fields.NullTargetCurrent[k] = read.NullTargetCurrent[k];
    Fields.NullConditionVoltage[k] = read.NullConditionVoltage[k];
    Fields.NullConditionCurrent[k] = read.NullConditionCurrent[k];
  }
  // Radio index 0 is On and 1 is Off, so a NullState of 1 becomes 0 and other states become 1.
  m_nNullOnOff = Fields.NullState == 1 ? 0 : 1;
  m_bTargetElement = Fields.NullTargetMode != 0 ? 1 : 0;
  // Fill begins by reading these controls back, so they must show the new values first.
  if (GetSafeHwnd()) UpdateData(false);
}

// Rebuilds the rows of both lists from Fields and the two controls read here. Without Target
// Element the rows carry just their names and both lists are disabled.
void CNullSetupDlgInd::Fill() {
  UpdateData(true);
  const bool perElement = m_bTargetElement != 0;
  for (CSetupListCtrl* list : {&ElementList, &InputList}) {
    for (int kind : {19, 11}) {
      list->ClearChoices(kind);
      for (const QString& t : NullTargetTexts()) list->AddChoice(kind, t);
    }
    list->DeleteAllItems();
    // Column 0 names the row and is not edited.
    list->columnKinds.assign(static_cast<std::size_t>(list->GetColumnCount()), 24);
    if (!list->columnKinds.empty()) list->columnKinds[0] = 0;
  }
  // One row's cells: the values of columns 2 and up, and All when they agree.
  const auto row = [perElement](CSetupListCtrl& list, const QString& name, const std::vector<int>& values) {
    const int item = list.InsertItem(list.GetItemCount(), name);
    // All bits set means no column is marked; MarkValid clears bits later.
    list.SetItemData(item, 0xFFFFFFFF);
    if (!perElement) return;
    list.SetItemText(item, 1, CommonText(values));
    for (std::size_t i = 0; i < values.size(); ++i)
      list.SetItemText(item, static_cast<int>(i) + 2, TargetText(values[i]));
  };
  const auto n = static_cast<std::size_t>(ElementCount);
  row(ElementList, QStringLiteral("U"),
      std::vector<int>(Fields.NullTargetVoltage.begin(), Fields.NullTargetVoltage.begin() + static_cast<long>(n)));
  row(ElementList, QStringLiteral("I"),
      std::vector<int>(Fields.NullTargetCurrent.begin(), Fields.NullTargetCurrent.begin() + static_cast<long>(n)));
  // Records what each input row stands for, because its number varies: Aux is row 1 beside a motor
  // but row 0 without one.
  InputRows.clear();
  if (HasMotor) {
    row(InputList, QStringLiteral("Motor"), {Fields.NullTargetSpeed, Fields.NullTargetTorque});
    InputRows.push_back(MotorRow);
  }
  if (HasAux) {
    row(InputList, QStringLiteral("Aux"), {Fields.NullTargetAux1, Fields.NullTargetAux2});
    InputRows.push_back(AuxRow);
  }
  ElementList.AdjustColumnWidth();
  InputList.AdjustColumnWidth();
  EnableDlgItem(kTargetElement, m_nNullOnOff == 1);
  ElementList.EnableWindow(perElement);
  InputList.EnableWindow(perElement);
}

// Clears one bit per input whose condition is not zero, with the bit number equal to the column:
// conditions {1, 0, 1} clear bits 2 and 4, giving 0xFFFFFFEB. Cell texts are not touched, so the
// timer can run this without deleting rows.
void CNullSetupDlgInd::MarkValid() {
  const auto mark = [](CSetupListCtrl& list, int item, const std::vector<int>& conditions) {
    if (item >= list.GetItemCount()) return;
    fw::DWORD bits = 0xFFFFFFFF;
    for (std::size_t i = 0; i < conditions.size(); ++i)
      if (conditions[i] != 0) bits &= ~(1u << (i + 2));
    list.SetItemData(item, bits);
  };
  const auto n = static_cast<long>(ElementCount);
  mark(ElementList, 0, std::vector<int>(Fields.NullConditionVoltage.begin(), Fields.NullConditionVoltage.begin() + n));
  mark(ElementList, 1, std::vector<int>(Fields.NullConditionCurrent.begin(), Fields.NullConditionCurrent.begin() + n));
  for (std::size_t r = 0; r < InputRows.size(); ++r) {
    if (InputRows[r] == MotorRow)
      mark(InputList, static_cast<int>(r), {Fields.NullConditionSpeed, Fields.NullConditionTorque});
    else
      mark(InputList, static_cast<int>(r), {Fields.NullConditionAux1, Fields.NullConditionAux2});
  }
  ElementList.RedrawWindow();
  InputList.RedrawWindow();
}

// Sends the new target to the registered instruments in index order, not just to the one shown.
// Column 0 and values outside 0 to 2 are refused.
void CNullSetupDlgInd::onCommit(fw::Wnd* from, const fw::LVITEM& item) {
  const int column = item.iSubItem;
  const int value = static_cast<int>(item.lParam);
  if (column < 1 || value < 0 || value >= NullTargetTexts().size()) return;
  const bool elements = from == &ElementList;
  if (!elements && from != &InputList) return;
  const int count = RegistryCount();
  for (int i = 0; i < count; ++i) {
    CEquipment* eq = NullSetupModel(i);
    // A gap in the registry ends the changes; what was shown stays.
    if (!eq) return;
    // A return inside this lambda ends the work for one instrument, not the loop.
    NullSetupInstrumentCall("SetSetup", [&] {
      SetupGroup record;
      if (elements) {
        if (item.iItem != 0 && item.iItem != 1) return;
        record.Mask = item.iItem == 0 ? kMaskVoltage : kMaskCurrent;
        auto& targets = item.iItem == 0 ? record.NullTargetVoltage : record.NullTargetCurrent;
        // Column 1 is All and sets every element. Otherwise Element counts from 1 and the array
        // from 0: column 4 is Element 3, stored at index 2.
        if (column == 1) {
          record.Element = kAllElements;
          targets.fill(value);
        } else {
          record.Element = column - 1;
          targets[static_cast<std::size_t>(std::clamp(column - 2, 0, kMaxElements - 1))] = value;
        }
        eq->SetSetup(&record);
        return;
      }
      // The input row edited writes its own input, on instruments that
      // have it.
      if (item.iItem < 0 || item.iItem >= static_cast<int>(InputRows.size())) return;
      const bool motor = InputRows[static_cast<std::size_t>(item.iItem)] == MotorRow;
      if (motor ? !eq->IsMotorEnable() : !eq->IsAuxEnable()) return;
      const int first = motor ? kMaskMotor1 : kMaskAux1;
      const int second = motor ? kMaskMotor2 : kMaskAux2;
      record.Element = 1;
      record.NullTargetSpeed = record.NullTargetTorque = value;
      record.NullTargetAux1 = record.NullTargetAux2 = value;
      // Column 1 writes both inputs in two calls, column 2 just the first and column 3 just the
      // second. The value sits in all four fields, and Mask names the one meant: Aux in column 3
      // skips 0x4000 and writes 0x8000.
      for (int mask : {first, second}) {
        if ((column == 2 && mask == second) || (column == 3 && mask == first)) continue;
        record.Mask = mask;
        eq->SetSetup(&record);
      }
    });
  }
  // Reads back, so the lists show what the instrument reports rather than the value chosen.
  Load();
  Fill();
}

void CNullSetupDlgInd::onTargetElement() {
  UpdateData(true);
  const int count = RegistryCount();
  for (int i = 0; i < count; ++i) {
    CEquipment* eq = NullSetupModel(i);
    if (!eq) continue;
    NullSetupInstrumentCall("SetSetup", [&] {
      SetupGroup record;
      record.Mask = kMaskTargetMode;
      record.Element = kAllElements;
      record.NullTargetMode = m_bTargetElement != 0 ? 1 : 0;
      eq->SetSetup(&record);
    });
  }
  // No Load here: Fill takes the mode from the check box and the targets from the last read.
  Fill();
}

bool CNullSetupDlgInd::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (fw::HIWORD(wParam) == fw::BN_CLICKED) {
    if (id == kOn || id == kOff) {
      // NULL itself is switched by the main window, on every instrument;
      // even a click on the button already chosen toggles it.
      if (const fw::HWND frame = AppState::Get().MainWindow.load()) fw::SendMessage(frame, fw::WM_NULL_COMMAND, 0, 0);
      // SendMessage returns after the main window has handled the command, so this reads the state
      // that results and sets the radio buttons to match, whichever was clicked.
      Load();
      Fill();
      return true;
    }
    if (id == kTargetElement) {
      onTargetElement();
      return true;
    }
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

void CNullSetupDlgInd::OnTimer(fw::UINT_PTR id) {
  if (id == kRefreshTimer) {
    Load();
    MarkValid();
    // Load and MarkValid have finished by now, so the next second counts from here rather than
    // from the start of the read.
    SetTimer(kRefreshTimer, 1000);
  }
  fw::Dialog::OnTimer(id);
}

void CNullSetupDlgInd::OnDestroy() {
  fw::Dialog::OnDestroy();
  KillTimer(kRefreshTimer);
  // Clears the pointer as soon as the window goes, so Current does not return a dialog without a
  // window while the object still lives.
  if (CurrentDialog() == this) CurrentDialog() = nullptr;
}
