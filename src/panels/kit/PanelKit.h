#pragma once

// The panel kit: what every setting panel does the same way, written once
// beside CSettingBase. A panel keeps its own record, controls and handlers;
// the kit gives it the target and the registry lookup, the field masks, the
// write loop over instruments and elements, the tree-text conversions, the
// checks of typed values, the value texts of ParamItems and the small
// control chores (caption tables, combo fills, frame shrink). The row tables
// that drive a panel's tree branch are in PanelRows.h, the instance slots in
// PanelInstances.h. docs/panels.md walks through them with the averaging
// panel.

#include <QString>
#include <QStringList>

class CSpinButtonCtrlEx;
class QWidget;

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "framework/UiConstants.h"
#include "instrument/ParamItem.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/ParameterTree.h"

class CEquipment;
namespace fw {
class ComboBox;
class Edit;
class TemplateWnd;
class Wnd;
}  // namespace fw

namespace panelkit {

// ---------------------------------------------------------------------------
// The setting window as a panel reaches it
// ---------------------------------------------------------------------------

// What a panel asks of the setting window that holds it: by default the
// process's host (CurrentPanelHost); a test installs its own calls in place
// of any of them.
struct PanelHostCalls {
  // The target selector's all-instruments button is chosen.
  std::function<bool()> isAllTarget;
  // The copy of the panel on the other page reloads (and the tree scrolls to
  // the panel's group when updateTree is set).
  std::function<void(CSettingBase* panel, int settingKey, int equipment, int element, int field, int arg,
                     bool updateTree, int itemId, const std::vector<int>* parents)>
      syncSettingDialog;
  // The page a panel sits on: 0 the favourites page, 1 the setting page.
  std::function<int(const CSettingBase* panel)> placeOf;
  // The panel of a setting key on a page (null: the page has none).
  std::function<CSettingBase*(int settingKey, int place)> panelOf;
};
void SetPanelHostCalls(PanelHostCalls calls);
bool IsAllTarget();
// What the other page's copy of a panel is told to reload: the four numbers
// its SyncLoadData receives (equipment, element, field, arg; a panel whose
// record is per element names the element written, a list panel its row),
// and, when updateTree is set, the tree scrolls to itemId under parentId
// (-1: under the group).
struct SyncArgs {
  int equipment = 0;
  int element = 0;
  int field = 0;
  int arg = 0;
  bool updateTree = false;
  int itemId = 0;
  int parentId = -1;
};
void SyncSettingDialog(CSettingBase* panel, int settingKey, const SyncArgs& args);
// The form of a panel whose record is per instrument: element 0. A panel
// whose record is per element passes the target element, or the other
// page's copy reloads element 0, for which the drivers fill nothing.
inline void SyncSettingDialog(CSettingBase* panel, int settingKey, int equipment, int field, bool updateTree) {
  SyncSettingDialog(panel, settingKey, SyncArgs{equipment, 0, field, 0, updateTree});
}
// The road of a change made in one of a panel's controls, the same in
// every panel: `write` is the panel's SetData for the change, which writes
// it to the targets and then reloads the panel once (its record, its
// controls and its tree cells). When the write went through (`goesOn` of
// its answer; without one, an answer of 0) the copy on the other page
// reloads through SyncSettingDialog (the tree scrolls to the group only
// when something was sent). Nothing reads the group again after the
// write's own reload. True when the change went through; the controls
// then show what the instrument holds, else the operator's choice.
bool ApplyControlChange(CSettingBase* panel, int settingKey, SyncArgs sync, const std::function<int()>& write,
                        const std::function<bool(int)>& goesOn = nullptr);
// The form of a panel whose record is per instrument.
inline bool ApplyControlChange(CSettingBase* panel, int settingKey, int equipment, int field,
                               const std::function<int()>& write) {
  return ApplyControlChange(panel, settingKey, SyncArgs{equipment, 0, field, 0, true}, write);
}
int PlaceOf(const CSettingBase* panel);
CSettingBase* PanelOf(int settingKey, int place);

// One panel refreshing another after a change that the other shows: the
// host's panel of that setting key on the favourites page (place 0), then
// on the setting page (place 1), each only where it exists with a window.
// A panel never names another panel's class, so a group whose panel the
// model does not offer (or a test's stand-in) needs nothing special.
void ForEachPlacedPanel(int settingKey, const std::function<void(CSettingBase&)>& fn);
// The common refresh: CSettingBase::ReloadPanel(field, highlight) on both
// places.
void ReloadPlacedPanels(int settingKey, int field, int highlight);
// A second refresh entry (PanelEntries.h) on both places, where the panel
// of that key offers it.
template <class Entry, class Fn>
void ForEachPlacedEntry(int settingKey, Fn&& fn) {
  ForEachPlacedPanel(settingKey, [&fn](CSettingBase& panel) {
    if (auto* entry = dynamic_cast<Entry*>(&panel)) fn(*entry);
  });
}

// The callback every panel hands the host (stored there, never called):
// it asks the panel's page for its place and answers 0.
int PanelNotifyCallback(CSettingBase* panel);

// The instrument and element a panel edits: the selected target button's
// instrument number minus one and its element number; the all-instruments
// button (number 0) and no selection count as number 1.
struct Target {
  int equipment = 0;
  int element = 1;
};
Target CurrentTarget();

// ---------------------------------------------------------------------------
// The registry
// ---------------------------------------------------------------------------

// The Debug entry of a synchronisation call: className / method
// "equipment:<n> element:<n>".
void LogEquipment(const QString& className, const QString& method, int equipment, int element);

// The model object of a registry index; null when the index has no entry or
// its entry no model object.
CEquipment* EquipmentAt(int index);
// The same, logging className / method "Error" "GetEquipmentParam" at level
// Error when there is none.
CEquipment* EquipmentOrLog(int index, const QString& className, const QString& method);
// An instrument as the walks over a panel's tree columns see it.
struct Instrument {
  int index = -1;               // the registry index
  CEquipment* model = nullptr;  // null when the index holds no instrument
  int kind = -1;                // the model kind (EqID); -1 without an instrument
  int elements = 0;             // its input elements, GetElementNum(false)
};
// The instrument at a registry index; without one only the index is set.
Instrument InstrumentAt(int index);
// Every registry index 0 to 3 that holds a model object, in index order
// (an empty index in between does not end the walk).
std::vector<int> InstrumentIndexes();
// The indexes 0, 1, ... up to the first without a model object: the
// instruments the parameter tree has columns for.
std::vector<int> LeadingInstrumentIndexes();

// ---------------------------------------------------------------------------
// Tree rows
// ---------------------------------------------------------------------------

// One row of a panel's branch in the parameter tree, the row type of every
// panel's tree table:
//   itemId:     the tree item id under the panel's group, the record's field
//               number where the row shows one; 0 marks an empty row
//   languageId: language group 3 id of the label
//   parentId:   the parent's item id; -1 puts the row straight under the
//               group
//   path:       when not empty, the item's ancestors from the top (-1
//               entries skipped), in place of parentId, for deeper branches
struct TreeRow {
  int itemId = 0;
  int languageId = 0;
  int parentId = -1;
  ParameterTree::Path path = {};
};

// ---------------------------------------------------------------------------
// Field masks
// ---------------------------------------------------------------------------

// Bit `field` of a record's mask; field 0 selects every field. A field
// beyond the mask's width selects nothing.
constexpr int FieldMask32(int field) {
  if (field == 0) return -1;
  if (field < 0 || field > 31) return 0;
  return static_cast<int>(1u << field);
}
constexpr std::uint64_t FieldMask64(int field) {
  if (field == 0) return ~std::uint64_t{0};
  if (field < 0 || field > 63) return 0;
  return std::uint64_t{1} << field;
}

// ---------------------------------------------------------------------------
// The write loop
// ---------------------------------------------------------------------------

// A set operation's answer when nothing went wrong: 0 (sent) or -1 (nothing
// had to be sent). Every other answer is a failure that stops the write.
constexpr bool SetResultGoesOn(int result) { return result == 0 || result == -1; }

// Which instruments and elements one change is written to.
struct WriteTargets {
  int equipment = 0;         // the edited instrument
  int element = 0;           // the edited element (the record's own when the panel has none)
  bool allTargets = false;   // every instrument in the registry
  bool allElements = false;  // elements 1 to GetElementNum(0) of each instrument
};

// The targets of a change: the host's all-instruments choice applies to
// changes made in the panel, never to one typed into a tree column.
WriteTargets TargetsOf(int equipment, int element, bool fromTree);

// Writes one change: step(model, equipment, element) for every instrument
// (in registry index order) times every element. An answer that goesOn
// accepts lets the loop go on; any other is returned at once and nothing
// after it is written (those before keep the new value). The single edited
// instrument missing from the registry logs className "SetData" "Error"
// "GetEquipmentParam" and answers -1. Answers 0 when every write went on.
using WriteStep = std::function<int(CEquipment& model, int equipment, int element)>;
int WriteToInstruments(const QString& className, const WriteTargets& targets, const WriteStep& step,
                       const std::function<bool(int)>& goesOn = SetResultGoesOn);

// After a change whose end was not heard the instrument's settings are
// read anew; where that read fails or the operator cancels it, what the
// instrument holds is not known (SettingsUnknown). The panels
// and the tree then show kUnknownValue in place of its values, as for any
// value not read, and never the value from before the change.
inline const QString kUnknownValue = QStringLiteral("---");
// True when the instrument at a registry index is connected and its
// settings are not known (on the connection where a read of them failed;
// user-interface thread only).
bool SettingsUnknown(int equipment);
// The panels' value controls (choices, entries, readouts, the value cells
// of their lists) of the target instrument show kUnknownValue when its
// settings are not known; a radio list shows no choice.
void ShowUnknownValues(CSettingBase& panel);
// The operator's next press or key in the setting window while an
// instrument's settings are not known reads them first: the input is taken
// (nothing is changed from a value not known) and the read is started;
// the release of a press is taken too (lists act on it) and reads nothing.
// True when the input was taken.
bool ReadUnknownSettingsFirst(const fw::MSG& msg);

// What SetData answers when a value typed into a tree cell was refused:
// nothing was written, and the caller must not treat it as a write.
constexpr int kEntryRefused = -2;

// ---------------------------------------------------------------------------
// Tree text
// ---------------------------------------------------------------------------

// An on/off cell is on when its text is exactly "ON".
bool TreeTextIsOn(const QString& text);
// The text a setting list's choice shows the operator: the program's own
// words among the choices ("None", "Element<n>") in the language in use;
// the instrument's names (RMS, OFF, U1) as they are.
QString ShownChoiceText(const QString& choice);
// The choice text a shown text stands for (ShownChoiceText undone); any
// other text as it is.
QString ChoiceOfShownText(const QString& shown);
// The words ShownChoiceText puts in place of "None" and "Element" in the
// language in use; kept by whoever shows them, so that a change of language
// can put the texts already shown into the new one.
struct ShownWords {
  QString none;
  QString element;
};
ShownWords CurrentShownWords();
// A text shown in the words `before` in the words of the language in use.
QString RelabelShownChoice(const QString& text, const ShownWords& before);
// The same for every choice of every drop-down list inside `top`.
void RelabelShownChoices(QWidget* top, const ShownWords& before);
// The index of the choice whose text is exactly `text`; choice 0 when none is.
int TreeTextChoice(const ParamItem& item, const QString& text);
// The index of the choice whose text is `text`, letter case aside; -1 when
// none is (a list cell's drop-down answers a text).
int ChoiceOfText(const ParamItem& item, const QString& text);
// The item's choice texts in order: what a list cell's drop-down offers.
QStringList ChoiceTexts(const ParamItem& item);
// The number in a cell as the C library reads it (no number gives 0).
double TreeTextNumber(const QString& text);
// The value of an on/off item: its first choice's value (0 when it has none).
int OnOffValue(const ParamItem& item);
// Sets the first choice's value of an on/off item; an item without choices
// is left alone.
void SetOnOffValue(ParamItem& item, int value);
// "ON" or "OFF" by an on/off item's value; empty when the item is absent
// (kind 0).
QString OnOffText(const ParamItem& item);

// Fills an edit description from the item behind a cell: its kind, and its
// choice texts (list kinds), choice values (on/off and integer kinds) or
// value and limits (real kinds). A real item without three values gets no
// editor (kind 0). Answers the kind.
int DescribeItem(const ParamItem& item, ControlEditMode* mode);

// ---------------------------------------------------------------------------
// Value texts of ParamItems
// ---------------------------------------------------------------------------

// Empty for an absent item (kind 0) or when `current` names no real value;
// else that RealChoice value to 10 significant digits.
QString GetCurrentValueText(const ParamItem& item);
// The first RealChoice value becomes the number read from the text (no
// number gives 0); an item without one is left alone.
void SetRealValueText(ParamItem& item, const QString& text);
// Copies the values of the first three IntChoices (value, lower, upper),
// each only when it exists; null outputs are skipped.
void GetIntLimits(const ParamItem& item, int* value, int* lower, int* upper);
// A real item's value or limit in the form the operator sees it: exponent
// form for kind 11, else 10 significant digits.
QString RealDisplayText(const ParamItem& item, double value);
// A real item carries value, lower and upper limit: only then it gets an
// editor and a range check.
bool HasRealLimits(const ParamItem& item);

// ---------------------------------------------------------------------------
// Checks of typed values
// ---------------------------------------------------------------------------

// Answers of a check.
enum CheckAnswer : int { kCheckUnchanged = 0, kCheckValid = 1, kCheckRefused = 2 };

// The characters a name or unit may hold: printable ASCII (space to tilde)
// except '@', '\' and ']'.
bool IsNameCharacter(QChar c);
// 0 when newText equals oldText; 2 when a character fails `allowed` (with
// application text 2025, warning icon, when showMessage is set); else 1.
// The empty text passes.
int CheckCharacters(const QString& newText, const QString& oldText, bool showMessage,
                    const std::function<bool(QChar)>& allowed = IsNameCharacter);
// 0 when newText equals oldText; 1 when it is not empty and its number lies
// within lower..upper (the limits themselves included); else 2, with
// application text 2019 (error icon) whose two placeholders take the limits
// in `displayForm` when showMessage is set.
int CheckLimits(const QString& newText, const QString& oldText, double lower, double upper,
                const std::function<QString(double)>& displayForm, bool showMessage);
// CheckLimits with a real item's own limits and display form; an item
// without three real values gets no range check (1 for a changed text).
int CheckItemLimits(const ParamItem& item, const QString& newText, const QString& oldText, bool showMessage);

// A panel's pending-input flag: set by a refused typed value, it makes the
// next leave query answer false once.
class PendingInput {
 public:
  void Set() { pending_ = true; }
  void Clear() { pending_ = false; }
  bool IsSet() const { return pending_; }
  // The leave query's answer: false (and the flag cleared) while set.
  bool QueryLeave() {
    if (!pending_) return true;
    pending_ = false;
    return false;
  }

 private:
  bool pending_ = false;
};

// An edit box whose typed text was refused: it shows `stored` (the text the
// record holds, put into `member`, its exchange member) with all of it
// selected and keeps the focus, so that the operator types it anew.
void RefuseTypedEdit(fw::TemplateWnd& panel, fw::Edit& edit, QString& member, const QString& stored);

// A value typed into one of a panel's edit boxes, as the box loses the
// focus: where the panel keeps it and how the record takes it.
struct TypedEntry {
  QString& member;  // the box's exchange member
  fw::Edit& edit;
  // The typed text in the form the panel shows it (a number to its digits);
  // null: as typed.
  std::function<QString(const QString& typed)> form;
  // The check of the typed text against the text before it (CheckAnswer),
  // with its message.
  std::function<int(const QString& typed, const QString& before)> check;
  // An accepted text into the panel's record.
  std::function<void(const QString& text)> store;
  // The record's text, which the box shows after the edit.
  std::function<QString()> stored;
};
// The road of a typed value, the same in every panel: the controls are
// read and the pending input cleared; the text is put in its form and
// checked. An accepted text goes into the record and takes the edit road
// (ApplyControlChange of settingKey and field on the target, with the
// panel's SetData as `write`); a write that failed leaves the box as the
// operator typed it. A refused text sets the pending input and refuses the
// box (RefuseTypedEdit). Otherwise the box shows the record's text.
void TakeTypedEntry(CSettingBase& panel, PendingInput& pending, const TypedEntry& entry, int settingKey, int field,
                    const std::function<int()>& write);

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

// The tree style of a refreshed cell: plain, or highlighted and fading.
inline const ItemStyle& CellStyle(bool highlight) { return highlight ? kItemStyleChanged : kItemStylePlain; }

// Sets the text of every caption-table control whose language text is not
// empty.
void ApplyCaptionTable(fw::TemplateWnd& dialog, const std::vector<PanelCaptionRow>& table);
// Refills a drop-down list with the item's choice texts, in order, with its
// redrawing off; the selection is left to the data exchange. A list without
// a window is left alone.
void FillCombo(fw::ComboBox& combo, const ParamItem& item);
// A spin button beside a real item's edit box steps by `step` within the
// item's limits.
void SpinWithinLimits(CSpinButtonCtrlEx& spin, const ParamItem& item, double step);
// Makes the frame `shrink` pixels shorter (its bottom moves up) and the panel
// as high as the frame's bottom + 10; the frame takes its new size. Answers
// the panel's new height (its old one when shrink is 0 or a window is
// missing).
int ShrinkFrame(fw::Wnd& panel, fw::Wnd& frame, int shrink);

// Runs the panel's FinishLoad once when the scope ends, however the deferred
// load leaves it: every ScheduleLoad is answered by exactly one FinishLoad.
class FinishLoadGuard {
 public:
  explicit FinishLoadGuard(CSettingBase& panel) : panel_(panel) {}
  ~FinishLoadGuard() { panel_.FinishLoad(); }
  FinishLoadGuard(const FinishLoadGuard&) = delete;
  FinishLoadGuard& operator=(const FinishLoadGuard&) = delete;

 private:
  CSettingBase& panel_;
};

// A panel's deferred load (LoadTreeItems after its first step): one
// FinishLoad however it ends, and the wait cursor while it runs (gone
// before the FinishLoad).
class TreeLoad {
 public:
  explicit TreeLoad(CSettingBase& panel) : finish_(panel) {}

 private:
  FinishLoadGuard finish_;
  fw::WaitCursor wait_;
};

}  // namespace panelkit

// ---------------------------------------------------------------------------
// The all-elements choice, the host's reloads of many panels, the tree-edit
// counter, moving controls
// ---------------------------------------------------------------------------

namespace panelkit {

// The target selector's all-elements choice: the ALL button or an
// instrument's all-elements button, as the target page says. Without a
// target page the active target answers: element number 0 under an
// instrument's button, or under the all-instruments choice; no button
// chosen is no choice.
bool IsAllElements();
// The targets of a change to a per-element group: TargetsOf, and with the
// all-elements choice every element 1 to n of each instrument (never for a
// change typed into a tree column).
WriteTargets ElementTargetsOf(int equipment, int element, bool fromTree);

// The host's reloads of many panels at once (after a wiring change, a
// crest-factor change, after an instrument's settings were initialized): by
// default the process's host; a test installs its own.
struct HostReloadCalls {
  std::function<void(int equipment, int element)> syncAll;
  std::function<void(int equipment, int element, const std::vector<int>& keys, bool updateTree, bool highlight)>
      syncReLoad;
};
void SetHostReloadCalls(HostReloadCalls calls);
// SyncLoadData on every panel of both pages.
void SyncAllSettingDialogs(int equipment, int element);
// SyncReLoadData(equipment, element, keys, updateTree, highlight) on the
// panels of the keys on both pages (every panel for no keys). A test's
// HostReloadCalls answer first; with a test's PanelHostCalls::panelOf the
// panels it names for the keys answer, where they have a window.
void SyncReLoadSettingDialogs(int equipment, int element, const std::vector<int>& keys, bool updateTree,
                              bool highlight);

// How many panels of a setting key have already applied the tree edit that
// is running (the host's TreeEditCounts); 0 without a host.
int TreeEditApplyCount(int settingKey);

// A control's rectangle in the panel's client coordinates; all zero when
// the panel has no such control with a window (HasControl tells).
fw::RECT ControlRect(fw::Wnd& panel, int id);
bool HasControl(fw::Wnd& panel, int id);
// Moves each control that exists by dy pixels (negative: up) and makes it
// dHeight taller; a drop-down list keeps its dropped height.
void MoveControls(fw::Wnd& panel, const std::vector<int>& ids, int dy, int dHeight = 0);
// Shows (or hides) and enables (or disables) each control that exists.
void ShowControls(fw::Wnd& panel, const std::vector<int>& ids, bool show);
void EnableControls(fw::Wnd& panel, const std::vector<int>& ids, bool enable);

}  // namespace panelkit

// ---------------------------------------------------------------------------
// The style of a tree cell that cannot be edited now
// ---------------------------------------------------------------------------

namespace panelkit {

// Grey text on white, set whatever the text (mode 1); the tree opens no
// editor on such a cell.
inline constexpr ItemStyle kItemStyleGrey{1, 0x808080, 0xFFFFFF};
// The style of a refreshed cell: grey wins over plain and highlighted.
inline const ItemStyle& CellStyle(bool highlight, bool grey) { return grey ? kItemStyleGrey : CellStyle(highlight); }

}  // namespace panelkit

// ---------------------------------------------------------------------------
// The model kind of a registry index
// ---------------------------------------------------------------------------

namespace panelkit {

// The model kind (EqID) of the index's instrument; -1 when the index holds
// no instrument.
int ModelKindAt(int index);

}  // namespace panelkit

// ---------------------------------------------------------------------------
// Keeping a list's columns inside the list
// ---------------------------------------------------------------------------

namespace fw {
class ListCtrl;
}

namespace panelkit {

// After the columns were sized to their contents: when together they are
// wider than the list beside its vertical scroll bar, the column giveWay
// (-1: the last) narrows by the excess, to minWidth and its title's width at
// least, so the list needs no horizontal scroll bar where it can.
void FitColumnsInside(fw::ListCtrl& list, int giveWay, int minWidth);

}  // namespace panelkit

// ---------------------------------------------------------------------------
// The auto-range worker's window of a panel
// ---------------------------------------------------------------------------

namespace panelkit {

// The window the auto-range worker reports to for a panel of `settingKey`:
// the setting page's copy (the host's, else the one registered for the
// setting page), else `self`.
fw::HWND SettingPageWindow(int settingKey, CSettingBase* registered, CSettingBase& self);

// Whether the auto-range worker goes on reporting to a panel's `window`.
// For each instrument the tree has columns for, in index order, `needs`
// answers which of the panel's worker users (bit n: users[n]) its
// settings want now (an analog input with auto range on); each of them is
// started for the window. The walk ends at the first instrument that wants
// them all. When no instrument wants any, only the window leaves each
// user: another panel in the same user keeps the worker. Logs className
// "_CheckAutoRange" (Debug) first. True while the worker reports to the
// window.
bool KeepAutoRangeWorker(const QString& className, std::span<const int> users, fw::HWND window,
                         const std::function<unsigned(CEquipment& model)>& needs);

// A panel the auto-range worker reports to: the worker's report and the
// host's reload reach it the same way in every such panel.
class AutoRangeListener {
 public:
  virtual ~AutoRangeListener() = default;
  // True while the worker reports to the panel after the call
  // (KeepAutoRangeWorker).
  virtual bool _CheckAutoRange() = 0;
  // The worker moved a range: the panel reads it (under AutoRangeReport).
  virtual void _UpdateAutoRange() = 0;

 protected:
  // The worker's report of a moved range (WM_RANGE_UPDATED) is read when
  // it names one of `bits`; the host's reload (WM_RELOAD_SETTINGS) runs the
  // panel's tree load `loadTree` (lParam 0) or the check. True for either
  // message, which the panel answers with 1.
  bool TakeAutoRangeMessage(fw::UINT message, fw::LPARAM lParam, int bits, const std::function<void()>& loadTree);
};

// A report of the auto-range worker (a range it moved) as a panel takes
// it: the worker's lock is held while the panel reads what moved, and the
// report counts only in the setting mode, where className / method is
// logged (Debug). `Taken` says whether the panel reads it.
class AutoRangeReport {
 public:
  AutoRangeReport(const QString& className, const QString& method);
  ~AutoRangeReport();
  AutoRangeReport(const AutoRangeReport&) = delete;
  AutoRangeReport& operator=(const AutoRangeReport&) = delete;
  bool Taken() const { return taken_; }

 private:
  bool taken_ = false;
};

}  // namespace panelkit

// ---------------------------------------------------------------------------
// Lists whose choice is a record field
// ---------------------------------------------------------------------------

namespace panelkit {

// A drop-down list of a panel bound to a field of its record: the list's
// control id and the field (or the item number) its choice writes.
struct ListChoice {
  int control = 0;
  int field = 0;
};

// Where the list `control` stands in a panel's list table; -1 for a
// control the table does not hold.
int ListChoiceIndex(std::span<const ListChoice> lists, int control);
// The same for the control whose notification is being handled: the one
// handler of a panel's lists finds its list this way.
int SenderListChoice(std::span<const ListChoice> lists);

// The steps every list's selection change starts with: the controls are
// read into the panel's exchange members (so that `index` holds the list's
// choice), then the item takes that choice. With onlyChanged a choice the
// item already has is not taken and the answer is false: nothing to write.
bool TakeListChoice(fw::TemplateWnd& panel, ParamItem& item, const int& index, bool onlyChanged);

}  // namespace panelkit

// ---------------------------------------------------------------------------
// What the panels' templates, locks and cells share
// ---------------------------------------------------------------------------

namespace panelkit {

// The styles of a panel's drop-down lists, its edit boxes and their spin
// buttons.
inline constexpr fw::DWORD kListStyle = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
inline constexpr fw::DWORD kEditStyle = fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP;
inline constexpr fw::DWORD kSpinStyle = fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT;

// The application text of a value outside its limits.
inline constexpr int kTextValueRange = 2019;

// The instrument of the current target.
inline int TargetEquipment() { return CurrentTarget().equipment; }

// A value with ten significant digits, as the panels show numbers.
QString Significant(double v);
// The integer a text starts with (as strtol reads it); 0 when it starts with
// none.
int LeadingInteger(const QString& text);

}  // namespace panelkit
