/*
 * Shows the D/A output channels of an instrument as an editable list and as channel nodes with
 * field rows in the parameter tree, and writes changed fields back. A press in the list picks the
 * editor for that cell; the commit and end messages then store the choice or number in record_ and
 * send it through applyListChange to SetData. A tree edit reaches the same SetData through
 * ApplyTreeEdit with a scratch record. After a successful write SetData reloads record_ from the
 * target and redraws the tree, and the caller refreshes the list cells. ChannelCount and Available
 * of record_ decide which rows and columns exist, so the list is rebuilt when either changes.
 */
#include "panels/settings/CSettingDAOutput.h"

#include <algorithm>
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
#include "panels/base/ParameterTree.h"

namespace {

using fw::CtlKind;

const QString kDAOutputClassName = QStringLiteral("CSettingDAOutput");
const QString kDashes = QStringLiteral("---");

// Tree masks of a change (bit n: field n of the channel).
constexpr int kMaskFunction =
    (1 << CSettingDAOutput::kFunction) | (1 << CSettingDAOutput::kElement) | (1 << CSettingDAOutput::kOrder);
// A change of the range mode redraws Max and Min too, because they switch between a number and
// "---" with it.
constexpr int kMaskRange =
    (1 << CSettingDAOutput::kRangeMode) | (1 << CSettingDAOutput::kMax) | (1 << CSettingDAOutput::kMin);

// The list loses this many pixels for 4 and for 12 channels.
constexpr int kShrink4 = 270;
constexpr int kShrink12 = 136;

const fw::DlgTemplate kDAOutput1575{
    CSettingDAOutput::kTemplateId,
    fw::WS_CHILD,
    200,
    275,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "D/A Output", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 262},
        {CSettingDAOutput::kChannelList, CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 8, 22,
         172, 240},
    }};

// Language ids of the field labels (group 3), by field number.
constexpr int kFieldLabel[CSettingDAOutput::kFields + 1] = {0, 226, 227, 232, 233, 234, 235};

// Item ids run from 1 through the fields of channel 0, then on through channel 1. With six fields,
// item 8 is channel (8 - 1) / 6 = 1. Test the id with isFieldItem first: 0 would also come out as
// channel 0.
int channelOf(int itemId) { return (itemId - 1) / CSettingDAOutput::kFields; }
// Taking 1 off before the remainder keeps the last field in its own channel: with six fields, item
// 6 gives 5 % 6 + 1 = 6 and item 8 gives 7 % 6 + 1 = 2.
int fieldOf(int itemId) { return (itemId - 1) % CSettingDAOutput::kFields + 1; }
bool isFieldItem(int itemId) {
  return itemId >= 1 && itemId <= CSettingDAOutput::kChannels * CSettingDAOutput::kFields;
}
// The tree addresses a field row by its parent node as well as its own id, and this derives the
// node from the id.
int parentOf(int itemId) { return CSettingDAOutput::kFirstChannelNode + channelOf(itemId); }

// The function entry of a channel; null when its index lies outside the
// list (negative or past its end).
const DAFunctionEntry* functionOf(const DAOutputParam& r, int ch) {
  const int index = r.Channel[static_cast<size_t>(ch)].Function.current;
  if (index < 0 || index >= static_cast<int>(r.FunctionList.size())) return nullptr;
  return &r.FunctionList[static_cast<size_t>(index)];
}

// A number outside the listed fields ends up at Min, so callers must have checked the field
// number.
const ParamItem& fieldItem(const DAChannelParam& c, int field) {
  switch (field) {
    case CSettingDAOutput::kFunction: return c.Function;
    case CSettingDAOutput::kElement: return c.Element;
    case CSettingDAOutput::kOrder: return c.Order;
    case CSettingDAOutput::kRangeMode: return c.RangeMode;
    case CSettingDAOutput::kMax: return c.Max;
    default: return c.Min;
  }
}
// Casting the const away is allowed because the channel came in as a non-const reference.
ParamItem& fieldItem(DAChannelParam& c, int field) {
  return const_cast<ParamItem&>(fieldItem(static_cast<const DAChannelParam&>(c), field));
}

// Only modes 1 and 2 let the operator set Max and Min. In the others both show "---", get no
// editor and are left out of the check on leaving.
bool manualRange(const DAChannelParam& c) { return c.RangeMode.current == 1 || c.RangeMode.current == 2; }

// The list's and the tree's words for the choices: the program's own
// words ("None", "Element<n>") in the language in use.
QStringList choiceTexts(const ParamItem& item) {
  // The order of the choices is kept, so a position found in this list can be stored directly as
  // the item's current index.
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << panelkit::ShownChoiceText(item.GetChoiceText(i));
  return out;
}

// Runs parallel to FunctionList, so a position in it is a valid value for Function.current.
QStringList functionNames(const DAOutputParam& r) {
  QStringList out;
  for (const DAFunctionEntry& f : r.FunctionList) out << panelkit::ShownChoiceText(f.Name);
  return out;
}

// The index of the text among the choices; compared exactly or ignoring
// case; -1 when none has it.
int findText(const QStringList& texts, const QString& text, Qt::CaseSensitivity cs) {
  // The first match wins, so of two equal texts the later one cannot be picked by its text.
  for (int i = 0; i < texts.size(); ++i)
    if (texts[i].compare(text, cs) == 0) return i;
  return -1;
}

// The text of a list choice for a current index that may be negative (read
// as 0) or past the list (empty).
QString choiceAt(const ParamItem& item, int index) { return item.GetChoiceText(std::max(index, 0)); }

}  // namespace

panelkit::InstanceSlots<CSettingDAOutput> CSettingDAOutput::s_instances;

CSettingDAOutput::CSettingDAOutput(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingDAOutput;
  // The editor depends on the cell, not only on its column, so it has to be chosen at each press
  // before the list acts on it. The hook captures this, and list_ is a member, so it does not
  // outlive the panel.
  list_.beforePress = [this](fw::POINT point) { OnClickChannelList(point); };
}

CSettingBase::NotifyCallback CSettingDAOutput::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingDAOutput::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kChannelList, list_);
}

bool CSettingDAOutput::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The record comes first because the list's height, its columns and its rows are taken from
  // ChannelCount and Available.
  LoadData(&record_, target(), 0, 0, 0, false);
  UpdateCaptions();
  resizeChannelList();
  buildChannelList();
  refreshListCells(-1, -1);
  return true;
}

fw::LRESULT CSettingDAOutput::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RELOAD_SETTINGS: LoadTreeItems(2); return 1;
    // For the two edit messages wParam is the list row and lParam the column. Choices are handled
    // at the commit, typed Max and Min values at the end of the edit.
    case fw::WM_LISTEDIT_COMMIT: OnListEditCommit(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_LISTEDIT_END: OnListEditEnd(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingDAOutput::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingDAOutput::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ---------------------------------------------------------------

int CSettingDAOutput::ChannelCountOf(const DAOutputParam& record) {
  // Keeps loops over channels inside the record's array whatever the instrument reports: -1
  // becomes 0, and a count above kChannels becomes kChannels.
  return std::clamp(record.ChannelCount, 0, kChannels);
}

// Takes a channel node id or a field item id; any other id is unused. Both kinds need their
// channel to lie below the record's channel count.
bool CSettingDAOutput::RowUsed(const DAOutputParam& record, int itemId) {
  if (itemId >= kFirstChannelNode && itemId < kFirstChannelNode + kChannels)
    return itemId - kFirstChannelNode < ChannelCountOf(record);
  if (!isFieldItem(itemId) || channelOf(itemId) >= ChannelCountOf(record)) return false;
  // In the tree only the order row depends on its Available bit. The list tests the bit for every
  // field column, so the two can show different sets of fields.
  return fieldOf(itemId) != kOrder || (record.Available & (1 << kOrder)) != 0;
}

// Gives the text of one tree cell. It answers false only for an id that is no field; a value that
// cannot be shown is true with an empty text. If a mask is passed, the bit of this field is
// cleared in it, even for an element other than 0.
bool CSettingDAOutput::GetFieldText(int itemId, const DAOutputParam& r, int element, QString& text, int* treeMask) {
  text.clear();
  if (!isFieldItem(itemId)) return false;
  const int ch = channelOf(itemId);
  const int field = fieldOf(itemId);
  if (treeMask) *treeMask &= ~(1 << field);
  if (element != 0) return true;
  const DAChannelParam& c = r.Channel[static_cast<size_t>(ch)];
  const DAChannelParam& first = r.Channel[0];
  const DAFunctionEntry* f = functionOf(r, ch);
  switch (field) {
    case kFunction:
      // The kind of channel 0's function item decides for the whole column whether names are
      // shown; the name itself comes from this channel's own index.
      if (first.Function.kind != 0 && f) text = f->Name;
      break;
    case kElement:
      if (c.Element.kind != 0 && f) text = f->HasElement ? choiceAt(c.Element, c.Element.current) : kDashes;
      break;
    case kOrder:
      // The choice texts of the order are taken from channel 0, while the index is the channel's
      // own. The range mode below works the same way, but the element uses its own channel's
      // texts.
      if (first.Order.kind != 0 && f) text = f->HasOrder ? choiceAt(first.Order, c.Order.current) : kDashes;
      break;
    case kRangeMode:
      if (first.RangeMode.kind != 0) text = first.RangeMode.GetChoiceText(c.RangeMode.current);
      break;
    default: {
      const ParamItem& item = fieldItem(c, field);
      if (!manualRange(c))
        text = kDashes;
      else if (item.kind != 0)
        text = FormatExponent(item.GetRealValue());
      break;
    }
  }
  return true;
}

int CSettingDAOutput::LoadData(DAOutputParam* record, int equipment, int field, int treeMask, int channel,
                               bool highlight) {
  // Without an instrument the answer is -1 and the record stays as it was.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kDAOutputClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  record->Mask = panelkit::FieldMask32(field);
  model->GetDAOutputParam(record, 0, 0, 0);
  // A zero mask or a channel outside the range means that only the record is wanted, and the tree
  // is left alone.
  if (treeMask == 0 || channel < 0 || channel >= kChannels) return 0;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int n = 1; n <= kFields; ++n) {
    // Bit n stands for field n of the given channel. With kMaskRange and channel 1, the cells
    // redrawn are kFields + kRangeMode, kFields + kMax and kFields + kMin.
    if (!(treeMask & (1 << n))) continue;
    const int itemId = kFields * channel + n;
    // A row the record does not use has no value to show, such as the order of an instrument
    // without it.
    if (!RowUsed(*record, itemId)) continue;
    QString text;
    GetFieldText(itemId, *record, 0, text, nullptr);
    tree->UpdateItemValue(kSettingDAOutput, parentOf(itemId), itemId, equipment, 0, text,
                          &panelkit::CellStyle(highlight), false);
  }
  tree->SetRedraw(true);
  return 0;
}

// The arguments have two readings. From the list, channelNumber counts from 1 and itemOrField is a
// field number. From the tree, itemOrField is an item id and channelNumber is ignored, since the
// channel is worked out from the id. A refused tree entry and a failed write both return before
// record_ is reloaded.
int CSettingDAOutput::SetData(DAOutputParam* record, int equipment, int channelNumber, int itemOrField, bool fromTree,
                              bool highlight) {
  int treeMask = 0;
  int channel = channelNumber - 1;
  if (fromTree) {
    if (!isFieldItem(itemOrField)) return panelkit::kEntryRefused;
    const int ch = channelOf(itemOrField);
    const int field = fieldOf(itemOrField);
    QString text;
    if (!GetParameterTreeView()->GetItemValue(kSettingDAOutput, parentOf(itemOrField), itemOrField, equipment, 0,
                                              &text))
      return panelkit::kEntryRefused;
    text = panelkit::ShownChoiceText(text);  // in the words of the lists below
    DAChannelParam& c = record->Channel[static_cast<size_t>(ch)];
    const DAChannelParam& first = record->Channel[0];
    switch (field) {
      case kFunction:
        // A text that matches no name gives -1, which is raised to 0, so the first function is
        // chosen.
        c.Function.current = std::max(findText(functionNames(*record), text, Qt::CaseSensitive), 0);
        // The function decides whether element and order apply at all, so their cells are redrawn
        // with it.
        treeMask = kMaskFunction;
        break;
      case kElement:
        c.Element.current = std::max(findText(choiceTexts(c.Element), text, Qt::CaseSensitive), 0);
        treeMask = 1 << kElement;
        break;
      case kOrder:
        c.Order.current = std::max(findText(choiceTexts(first.Order), text, Qt::CaseSensitive), 0);
        treeMask = 1 << kOrder;
        break;
      case kRangeMode:
        c.RangeMode.current = std::max(findText(choiceTexts(first.RangeMode), text, Qt::CaseSensitive), 0);
        treeMask = kMaskRange;
        break;
      default: {
        // Drops the mark of an earlier refused entry, so that only the present one can hold up the
        // next leave query.
        pendingTreeEdit_.Clear();
        const double number = fw::atof(text);
        const QString normalised = FormatExponent(number);
        // The limits are the edited instrument's (the scratch record's).
        const DAOutputParam saved = record_;
        // checkLimitValue reads its limits from record_, so the edited channel is put there for
        // the length of the check. The saved copy must go back before the result is examined,
        // because the refusal branch returns.
        record_.Channel[static_cast<size_t>(ch)] = c;
        const int check = checkLimitValue(itemOrField, normalised, QString(), true);
        record_ = saved;
        if (check != panelkit::kCheckValid) {
          QString old;
          GetFieldText(itemOrField, *record, 0, old, nullptr);
          // The cell shows the value again with its editor open; the next
          // leave query refuses once.
          pendingTreeEdit_.Set();
          GetParameterTreeView()->SetItemValue(kSettingDAOutput, parentOf(itemOrField), itemOrField, equipment, 0, old);
          return panelkit::kEntryRefused;
        }
        // Stores the number as parsed; the formatted text serves only for the limit check.
        fieldItem(c, field).SetRealValue(number);
        treeMask = 1 << field;
        break;
      }
    }
    // From here on the tree edit looks like a list edit: the write needs the channel counted from
    // 1, the reload needs it counted from 0.
    channel = ch;
    channelNumber = ch + 1;
  }
  // Brings an item id or a field number down to a field number. With six fields, item 8 gives 2
  // and item 12 gives 6 instead of 0; numbers 1 to 6 stay as they are, and 0 stays 0.
  const int f = itemOrField == 0 ? 0 : (itemOrField % kFields == 0 ? kFields : itemOrField % kFields);
  const int result = panelkit::WriteToInstruments(kDAOutputClassName, panelkit::TargetsOf(equipment, 0, fromTree),
                                                  [&](CEquipment& model, int, int) {
                                                    // The mask is set before each write because the load
                                                    // left its own value in the record.
                                                    record->Mask = panelkit::FieldMask32(f);
                                                    return model.SetDAOutputParam(record, channelNumber, 0, 0);
                                                  });
  if (result != 0) return result;
  // When the change came from the list, record is record_ itself, so this replaces the value just
  // entered with what the target now reports.
  LoadData(&record_, target(), 0, treeMask, channel, highlight);
  UpdateAllTreeItems(highlight);
  return 0;
}

// Only Max and Min are checked; other fields and items without real limits count as valid. The
// limits are those in record_, so the caller must see to it that record_ holds the right
// instrument's channel.
int CSettingDAOutput::checkLimitValue(int itemId, const QString& newText, const QString& oldText, bool showMessage) {
  if (!isFieldItem(itemId) || (fieldOf(itemId) != kMax && fieldOf(itemId) != kMin)) return panelkit::kCheckValid;
  // Comparing texts rather than numbers means that a difference too small to appear in the
  // formatted text counts as no change.
  if (newText == oldText) return panelkit::kCheckUnchanged;
  const ParamItem& item = fieldItem(record_.Channel[static_cast<size_t>(channelOf(itemId))], fieldOf(itemId));
  if (!panelkit::HasRealLimits(item)) return panelkit::kCheckValid;
  double value = 0, lower = 0, upper = 0;
  item.GetRealLimits(&value, &lower, &upper);
  return panelkit::CheckLimits(
      newText, oldText, lower, upper, [](double v) { return FormatExponent(v); }, showMessage);
}

void CSettingDAOutput::UpdateAllTreeItems(bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    DAOutputParam r;
    // All bits set asks for the whole record, not for a single field.
    r.Mask = -1;
    panelkit::EquipmentAt(index)->GetDAOutputParam(&r, 0, 0, 0);
    for (int itemId = 1; itemId <= kChannels * kFields; ++itemId) {
      // The panel's own record decides which rows are visited, since the rows of the tree were
      // laid out from it. The instrument's record decides only whether its cell has a text.
      if (!RowUsed(record_, itemId)) continue;
      // Every instrument has its cell on every row; empty where its own
      // record lacks the row.
      QString text;
      if (RowUsed(r, itemId)) GetFieldText(itemId, r, 0, text, nullptr);
      tree->UpdateItemValue(kSettingDAOutput, parentOf(itemId), itemId, index, 0, text, &panelkit::CellStyle(highlight),
                            false);
    }
  }
  tree->SetRedraw(true);
}

void CSettingDAOutput::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    // The rows: channel node, then its fields, for the panel's own record.
    for (int ch = 0; ch < kChannels; ++ch) {
      const int node = kFirstChannelNode + ch;
      if (!RowUsed(record_, node)) continue;
      // The channel names are consecutive language ids: channel 0 has 236 and channel 3 has 239.
      tree->AddItem(kSettingDAOutput, node, -1, GetLangText(3, 236 + ch));
      for (int n = 1; n <= kFields; ++n) {
        const int itemId = kFields * ch + n;
        if (RowUsed(record_, itemId)) tree->AddItem(kSettingDAOutput, itemId, node, GetLangText(3, kFieldLabel[n]));
      }
    }
    // The cells of every instrument, each by its own record.
    std::vector<QString> texts(kChannels * (kFields + 1));
    // Each channel takes kFields + 1 places in texts: the first for its node, the next ones for
    // its fields. With six fields, field 3 of channel 2 is at 2 * 7 + 3 = 17. The instruments
    // append in turn, so their order here is the order of their cells.
    for (int index : panelkit::LeadingInstrumentIndexes()) {
      CEquipment* model = panelkit::EquipmentAt(index);
      DAOutputParam r;
      r.Mask = -1;
      model->GetDAOutputParam(&r, 0, 0, 0);
      // One separator closes each cell, and an instrument has one cell more than it has elements.
      // With 3 elements that makes 4 separators, and a text put before them lands in the first
      // cell.
      const QString separators(model->GetElementNum(false) + 1, kTreeCellSeparator);
      for (int ch = 0; ch < kChannels; ++ch) {
        texts[static_cast<size_t>(ch * (kFields + 1))] += separators;
        for (int n = 1; n <= kFields; ++n) {
          const int itemId = kFields * ch + n;
          QString text;
          if (RowUsed(r, itemId)) GetFieldText(itemId, r, 0, text, nullptr);
          // The separators are added even when the instrument lacks the row. Without them the
          // cells of the following instruments would move to the left.
          texts[static_cast<size_t>(ch * (kFields + 1) + n)] += text + separators;
        }
      }
    }
    tree->SetRedraw(false);
    for (int ch = 0; ch < kChannels; ++ch) {
      const int node = kFirstChannelNode + ch;
      // The same test as when the rows were added, so that texts are appended only to rows that
      // exist.
      if (!RowUsed(record_, node)) continue;
      tree->AppendItemColumn(kSettingDAOutput, -1, node, texts[static_cast<size_t>(ch * (kFields + 1))], false);
      for (int n = 1; n <= kFields; ++n) {
        const int itemId = kFields * ch + n;
        if (RowUsed(record_, itemId))
          tree->AppendItemColumn(kSettingDAOutput, node, itemId, texts[static_cast<size_t>(ch * (kFields + 1) + n)],
                                 false);
      }
    }
    tree->SetRedraw(true);
  }
  LoadData(&record_, target(), 0, 0, 0, false);
  UpdateData(false);
  rebuildListIfShapeChanged();
}

// Tells the tree how a cell may be edited, from a fresh reading of that instrument. Where the
// function has no element or order, or the range is not manual, mode keeps what the caller put in
// it and its kind is returned unchanged.
int CSettingDAOutput::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  DAOutputParam r;
  const int loaded = LoadData(&r, equipment, 0, 0, 0, false);
  panelkit::LogEquipment(kDAOutputClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  (void)element;
  if (loaded != 0 || !mode || !isFieldItem(itemId)) return 0;
  const int ch = channelOf(itemId);
  const DAChannelParam& c = r.Channel[static_cast<size_t>(ch)];
  const DAChannelParam& first = r.Channel[0];
  const DAFunctionEntry* f = functionOf(r, ch);
  // Kind and texts are passed separately because they can come from different channels: the order
  // and the range mode take their kind from the edited channel and their texts from channel 0.
  auto list = [&](const ParamItem& kindOf, const QStringList& texts) {
    mode->kind = kindOf.kind;
    mode->choices = texts;
  };
  switch (fieldOf(itemId)) {
    case kFunction: list(c.Function, functionNames(r)); break;
    case kElement:
      if (f && f->HasElement) list(c.Element, choiceTexts(c.Element));
      break;
    case kOrder:
      if (f && f->HasOrder) list(c.Order, choiceTexts(first.Order));
      break;
    case kRangeMode: list(c.RangeMode, choiceTexts(first.RangeMode)); break;
    default:
      if (manualRange(c)) {
        const ParamItem& item = fieldItem(c, fieldOf(itemId));
        mode->kind = item.kind;
        double value = 0, lower = 0, upper = 0;
        item.GetRealLimits(&value, &lower, &upper);
        mode->realValues = {value, lower, upper};
      }
      break;
  }
  return mode->kind;
}

void CSettingDAOutput::ApplyTreeEdit(int equipment, int, int, int itemId) {
  fw::WaitCursor wait;
  DAOutputParam scratch;
  LoadData(&scratch, equipment, 0, 0, 0, false);
  // The channel number is 0 here because SetData derives the channel from the item id for a tree
  // edit.
  if (SetData(&scratch, equipment, 0, itemId, true, false) != 0) return;
  if (!isFieldItem(itemId)) return;
  // A field may have no column in the list, in which case there is no cell to refresh.
  const int column = ColumnOf(fieldOf(itemId));
  if (column >= 0) refreshListCells(channelOf(itemId), column);
}

void CSettingDAOutput::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kDAOutputClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  LoadData(&record_, equipment, 0, 0, 0, false);
  // The columns have to fit the new record before single cells are written, since updateListCell
  // finds its field through columnKinds_.
  rebuildListIfShapeChanged();
  refreshListCells(-1, -1);
}

void CSettingDAOutput::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kDAOutputClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  // Reads the target again; the equipment argument goes only to the log.
  LoadData(&record_, target(), 0, 0, 0, false);
  rebuildListIfShapeChanged();
  refreshListCells(-1, -1);
  if (mode != 0) UpdateAllTreeItems(highlight != 0);
}

void CSettingDAOutput::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  const QString title = GetLangText(3, kTitleKey);
  if (!title.isEmpty()) SetDlgItemText(kPanelTitleStripId, title);
  // The column headings are set only when the columns are inserted, so a change of language needs
  // the list built anew.
  buildChannelList();
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(kSettingDAOutput, -1, -1, title);
  for (int ch = 0; ch < kChannels; ++ch) {
    const int node = kFirstChannelNode + ch;
    if (!RowUsed(record_, node)) continue;
    tree->SetItemCaption(kSettingDAOutput, node, -1, GetLangText(3, 236 + ch));
    for (int n = 1; n <= kFields; ++n)
      if (RowUsed(record_, kFields * ch + n))
        tree->SetItemCaption(kSettingDAOutput, kFields * ch + n, node, GetLangText(3, kFieldLabel[n]));
  }
}

// Answers false to keep the operator on the panel. A refused tree entry is asked about first;
// after that the Max and Min cells of channels with a manual range are checked against their
// limits.
bool CSettingDAOutput::QueryLeave() {
  if (!pendingTreeEdit_.QueryLeave()) return false;
  if (!list_.GetSafeHwnd()) return true;
  for (int row = 0; row < list_.GetItemCount() && row < kChannels; ++row) {
    // A fixed range shows "---" in place of Max and Min: nothing to check.
    if (!manualRange(record_.Channel[static_cast<size_t>(row)])) continue;
    for (int kind : {kMax, kMin}) {
      const int column = ColumnOf(kind);
      if (column < 0) continue;
      const ParamItem& item = fieldItem(record_.Channel[static_cast<size_t>(row)], kind);
      const QString oldText = FormatExponent(item.GetRealValue());
      // The cell is parsed and formatted like the stored value, so another spelling of the same
      // number compares as unchanged and does not hold the operator back.
      const QString newText = FormatExponent(fw::atof(list_.GetItemText(row, column)));
      // No message is shown at this point; the refusal shows only in the answer.
      if (checkLimitValue(kFields * row + kind, newText, oldText, false) == panelkit::kCheckRefused) return false;
    }
  }
  return true;
}

// ---- The channel list -------------------------------------------------------------

int CSettingDAOutput::ColumnOf(int kind) const {
  // Columns are left out when the instrument lacks a field, so a column's position is not its
  // field number. With columnKinds_ holding 0, 1, 2, 4, kind 4 is column 3 and kind 3 gives -1.
  for (size_t c = 0; c < columnKinds_.size(); ++c)
    if (columnKinds_[c] == kind) return static_cast<int>(c);
  return -1;
}

// The list's counterpart of GetFieldText. It puts function, element and order into the words of
// the language in use, which the commit handler later looks up again, and it does not consult the
// items' kinds for showing a value.
QString CSettingDAOutput::ListCellText(const DAOutputParam& r, int channel, int kind) {
  if (channel < 0 || channel >= kChannels) return QString();
  const DAChannelParam& c = r.Channel[static_cast<size_t>(channel)];
  const DAChannelParam& first = r.Channel[0];
  const int fn = c.Function.current;
  const DAFunctionEntry* f = functionOf(r, channel);
  switch (kind) {
    case kCh: return QString::number(channel + 1);
    case kFunction: return f ? panelkit::ShownChoiceText(f->Name) : QString();
    case kElement:
    case kOrder: {
      // A negative function index or an empty function list gives "---", whereas an index past the
      // end gives an empty cell.
      if (r.FunctionList.empty() || fn < 0) return kDashes;
      if (!f) return QString();  // an index past the list
      const bool applies = kind == kElement ? f->HasElement : f->HasOrder;
      if (!applies) return kDashes;
      const ParamItem& texts = kind == kElement ? c.Element : first.Order;
      const int index = kind == kElement ? c.Element.current : c.Order.current;
      return index < 0 ? QString() : panelkit::ShownChoiceText(texts.GetChoiceText(index));
    }
    case kRangeMode: return first.RangeMode.GetChoiceText(c.RangeMode.current);
    case kMax:
    case kMin: return manualRange(c) ? FormatExponent(fieldItem(c, kind).GetRealValue()) : kDashes;
    default: return QString();
  }
}

void CSettingDAOutput::resizeChannelList() {
  if (!list_.GetSafeHwnd() || resized_) return;
  // Set before the channel count is examined, so the height is settled once. A second pass would
  // take the pixels off the already shortened list.
  resized_ = true;
  const int count = record_.ChannelCount;
  // With 12 channels the list and its frame lose 136 pixels, with 4 they lose 270; other counts
  // keep the height of the template.
  const int shrink = count == 4 ? kShrink4 : count == 12 ? kShrink12 : 0;
  if (shrink == 0) return;
  fw::RECT r;
  list_.GetWindowRect(&r);
  // The window rectangle comes in screen coordinates, but a child window is moved in those of its
  // parent.
  ScreenToClient(&r);
  list_.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top - shrink);
  panelkit::ShrinkFrame(*this, frame_, shrink);
}

// Builds columns and rows from record_ from scratch. columnKinds_ is filled in step with the
// columns and is what the other list methods use to tell which field a column shows, so columns
// must not be added elsewhere without it.
void CSettingDAOutput::buildChannelList() {
  if (!list_.GetSafeHwnd()) return;
  const int rows = ChannelCountOf(record_);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_DOUBLEBUFFER);
  list_.SetRedraw(false);
  list_.listKind = CListCtrlEx::kAnalogOut;
  list_.notifyWnd = this;
  list_.editColumns = 0;
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.DeleteAllItems();
  columnKinds_.clear();
  for (int n = 0; n <= kFields; ++n) {
    // The channel number column is always there; a field column needs its Available bit.
    if (n != 0 && !(record_.Available & (1 << n))) continue;
    // The alignment: the channel number right; a column that shows "---"
    // centred; Max and Min right while the last row shows a value.
    int format = fw::LVCFMT_LEFT;
    if (n == kCh) format = fw::LVCFMT_RIGHT;
    // Each row may overwrite the alignment, so the last row that sets one decides.
    for (int row = 0; row < rows; ++row) {
      const QString text = ListCellText(record_, row, n);
      if (text == kDashes)
        format = fw::LVCFMT_CENTER;
      else if ((n == kMax || n == kMin) && !text.isEmpty())
        format = fw::LVCFMT_RIGHT;
    }
    const QString title = n == kCh ? QStringLiteral("Ch") : GetLangText(3, kFieldLabel[n]);
    list_.InsertColumn(list_.GetColumnCount(), title, format, 40);
    list_.SetComboList(list_.GetColumnCount() - 1, {});
    columnKinds_.push_back(n);
  }
  for (int row = 0; row < rows; ++row) {
    list_.InsertItem(row, QString::number(row + 1));
    // Starts at column 1 because InsertItem has already put the channel number into column 0.
    for (size_t c = 1; c < columnKinds_.size(); ++c)
      list_.SetItemText(row, static_cast<int>(c), ListCellText(record_, row, columnKinds_[c]));
  }
  // The count is kept as reported, not clamped, because rebuildListIfShapeChanged compares it with
  // the raw value. A clamped one could differ each time and cause a rebuild on each load.
  builtCount_ = record_.ChannelCount;
  builtAvailable_ = record_.Available;
  list_.SetRedraw(true);
  // The widths are fitted last, when headings and cell texts are in place.
  list_.AdjustColumnWidth(-1);
}

void CSettingDAOutput::rebuildListIfShapeChanged() {
  if (record_.ChannelCount != builtCount_ || record_.Available != builtAvailable_) buildChannelList();
}

void CSettingDAOutput::updateListCell(int row, int column) {
  // Column 0 is turned away along with positions outside the list, because the channel number does
  // not depend on the values.
  if (row < 0 || row >= list_.GetItemCount() || column <= 0 || column >= static_cast<int>(columnKinds_.size())) return;
  list_.SetItemText(row, column, ListCellText(record_, row, columnKinds_[static_cast<size_t>(column)]));
}

// A row and column of -1 together mean the whole list. For one cell, the cells that depend on it
// are redrawn as well: element and order with the function, Max and Min with the range mode.
void CSettingDAOutput::refreshListCells(int row, int column) {
  if (!list_.GetSafeHwnd()) return;
  list_.SetRedraw(false);
  if (row == -1 && column == -1) {
    for (int r = 0; r < list_.GetItemCount(); ++r)
      for (int c = 1; c < static_cast<int>(columnKinds_.size()); ++c) updateListCell(r, c);
  } else {
    updateListCell(row, column);
    const int kind =
        column >= 0 && column < static_cast<int>(columnKinds_.size()) ? columnKinds_[static_cast<size_t>(column)] : -1;
    std::vector<int> also;
    if (kind == kFunction) also = {kElement, kOrder};
    if (kind == kRangeMode) also = {kMax, kMin};
    for (int k : also)
      if (ColumnOf(k) >= 0) updateListCell(row, ColumnOf(k));
  }
  list_.SetRedraw(true);
}

int CSettingDAOutput::OnClickChannelList(fw::POINT point) {
  int column = -1;
  const int row = list_.CellHitTest(point, &column);
  // Answers 1 for a press outside the cells, which leaves the present editor settings untouched,
  // and 0 once an editor has been considered.
  if (row < 0 || column < 0 || column >= static_cast<int>(columnKinds_.size())) return 1;
  chooseCellEditor(row, column);
  return 0;
}

void CSettingDAOutput::chooseCellEditor(int row, int column) {
  // Cleared before any test, so that a cell without an editor does not inherit the one chosen for
  // the previous press.
  list_.editColumns = 0;
  list_.editKind = 0;
  if (row < 0 || row >= ChannelCountOf(record_) || column < 0 || column >= static_cast<int>(columnKinds_.size()))
    return;
  list_.SetComboList(column, {});
  const DAChannelParam& c = record_.Channel[static_cast<size_t>(row)];
  const DAFunctionEntry* f = functionOf(record_, row);
  QStringList choices;
  switch (columnKinds_[static_cast<size_t>(column)]) {
    case kFunction: choices = functionNames(record_); break;
    case kElement:
      if (f && f->HasElement) choices = choiceTexts(c.Element);
      break;
    case kOrder:
      if (f && f->HasOrder) choices = choiceTexts(record_.Channel[0].Order);
      break;
    case kRangeMode: choices = choiceTexts(record_.Channel[0].RangeMode); break;
    case kMax:
    case kMin:
      if (manualRange(c)) {
        // Kind 3 is the typed entry used for Max and Min; the choice columns use kind 0 with a
        // combo list.
        list_.editKind = 3;
        // editColumns holds one bit for each column, so column 5 gives 32 and only the pressed
        // column can be edited.
        list_.editColumns = 1u << column;
      }
      return;
    default: return;
  }
  // A list without choices gets no editor (nothing could be chosen).
  if (choices.isEmpty()) return;
  list_.editKind = 0;
  list_.editColumns = 1u << column;
  list_.SetComboList(column, choices);
}

// Sets up the typed entry itself instead of relying on the last press, because this runs at the
// end of an edit and not from a click.
void CSettingDAOutput::reopenCellEdit(int row, int column) {
  list_.editKind = 3;
  list_.editColumns = 1u << column;
  list_.SetComboList(column, {});
  list_.EditCell(row, column);
}

bool CSettingDAOutput::applyListChange(int row, int field) {
  // The row counts from 0 and the channel number from 1, hence row + 1. The target is read once,
  // so that the notice and the write name the same instrument.
  const int eq = target();
  return panelkit::ApplyControlChange(this, kSettingDAOutput, {eq, row + 1, field, 0, true, kFirstChannelNode + row, -1},
                                      [&] { return SetData(&record_, eq, row + 1, field, false, true); });
}

void CSettingDAOutput::OnListEditCommit(int row, int column) {
  if (row < 0 || row >= ChannelCountOf(record_) || column < 0 || column >= static_cast<int>(columnKinds_.size()))
    return;
  const QString text = list_.GetItemText(row, column);
  // A reference into record_, so the index set through it below is what applyListChange sends.
  DAChannelParam& c = record_.Channel[static_cast<size_t>(row)];
  const int kind = columnKinds_[static_cast<size_t>(column)];
  int* current = nullptr;
  int found = -1;
  switch (kind) {
    case kFunction:
      current = &c.Function.current;
      // Function names must match exactly, so two that differ only in case stay apart; the other
      // lists ignore case.
      found = findText(functionNames(record_), text, Qt::CaseSensitive);
      break;
    case kElement:
      current = &c.Element.current;
      found = findText(choiceTexts(c.Element), text, Qt::CaseInsensitive);
      break;
    case kOrder:
      current = &c.Order.current;
      found = findText(choiceTexts(record_.Channel[0].Order), text, Qt::CaseInsensitive);
      break;
    case kRangeMode:
      current = &c.RangeMode.current;
      found = findText(choiceTexts(record_.Channel[0].RangeMode), text, Qt::CaseInsensitive);
      break;
    default: return;
  }
  // The choice already made sends nothing.
  if (found == *current) return;
  if (found >= 0) *current = found;
  if (!applyListChange(row, kind)) return;
  // SetData has reloaded record_, so the cell and those depending on it show what the instrument
  // accepted.
  refreshListCells(row, column);
}

void CSettingDAOutput::OnListEditEnd(int row, int column) {
  if (row < 0 || row >= ChannelCountOf(record_) || column < 0 || column >= static_cast<int>(columnKinds_.size()))
    return;
  const int kind = columnKinds_[static_cast<size_t>(column)];
  // The other columns were dealt with at the commit.
  if (kind != kMax && kind != kMin) return;
  ParamItem& item = fieldItem(record_.Channel[static_cast<size_t>(row)], kind);
  const QString oldText = FormatExponent(item.GetRealValue());
  const double number = fw::atof(list_.GetItemText(row, column));
  const QString newText = FormatExponent(number);
  // The old text is passed along, so an entry that formats to the same text is reported as
  // unchanged and is not sent.
  const int result = checkLimitValue(kFields * row + kind, newText, oldText, true);
  if (result == panelkit::kCheckValid) {
    item.SetRealValue(number);
    if (!applyListChange(row, kind)) return;
  }
  // Writes the cell from record_: the accepted value in its standard form, or the old value after
  // a refusal. It must come before reopening, so that the editor starts from the restored value.
  updateListCell(row, column);
  if (result == panelkit::kCheckRefused) reopenCellEdit(row, column);
}

void RegisterSettingDAOutput() {
  fw::RegisterDialogTemplate(kDAOutput1575);
  RegisterPanelFactory(kSettingDAOutput, [] { return std::make_unique<CSettingDAOutput>(); });
}
