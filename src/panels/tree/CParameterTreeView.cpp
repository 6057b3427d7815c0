/*
 * Shows setting values in a tree whose row text holds the label and then one cell per column,
 * joined by kTreeCellSeparator. Rows are found by setting key and item id through groups_ and
 * children_, so a group must be added before its items and a parent before its children. Panels
 * write cells through the public calls, while a typed value goes the other way, from
 * ApplyEditedValue through the ParameterTreeHost to the panels with that key. Cell colours,
 * highlights_ and two timers mark changed values. The instruments must be read before the columns
 * are built, because titles and column numbers come from them.
 */
#include "panels/tree/CParameterTreeView.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/ThemedDraw.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"
#include "panels/kit/PanelKit.h"
#include "panels/tree/CMultiHeaderCtrl.h"

namespace {

constexpr fw::COLORREF kWhite = fw::RGB(255, 255, 255);
constexpr int kStateImageSize = 16;
constexpr int kStateImageCount = 7;

fw::COLORREF windowText() { return fw::GetSysColor(fw::COLOR_WINDOWTEXT); }
fw::COLORREF windowBack() { return fw::GetSysColor(fw::COLOR_WINDOW); }

// The check-box state images of the tree: 0 blank; 1 to 3 unchecked,
// checked, mixed; 4 to 6 the same three greyed (drawn alike).
std::unique_ptr<fw::ImageList> createStateImageList(fw::DC* dc) {
  fw::DC memory;
  if (!memory.CreateCompatibleDC(dc)) return nullptr;
  fw::Bitmap strip;
  // One strip holds all images side by side, 7 * 16 = 112 pixels wide, with image k starting at x
  // = 16 * k.
  if (!strip.CreateCompatibleBitmap(dc, kStateImageSize * kStateImageCount, kStateImageSize)) return nullptr;
  auto list = std::make_unique<fw::ImageList>();
  if (!list->Create(kStateImageSize, kStateImageSize, fw::ILC_COLOR32, kStateImageCount, 1)) return nullptr;
  const fw::UINT looks[3] = {fw::DFCS_BUTTONCHECK, fw::DFCS_BUTTONCHECK | fw::DFCS_CHECKED,
                             fw::DFCS_BUTTONCHECK | fw::DFCS_CHECKED | fw::DFCS_INACTIVE};
  fw::Bitmap* old = memory.SelectObject(&strip);
  // The fill gives every image the window background; image 0 gets nothing drawn over it and so
  // stays blank.
  memory.FillSolidRect(fw::RECT{0, 0, kStateImageSize * kStateImageCount, kStateImageSize}, windowBack());
  for (int k = 1; k < kStateImageCount; ++k) {
    fw::RECT box{kStateImageSize * k, 0, kStateImageSize * k + kStateImageSize - 1, kStateImageSize - 1};
    // The index repeats the three looks: k = 1 and k = 4 both take looks[0], k = 3 and k = 6 both
    // take looks[2].
    fw::DrawFrameControl(&memory, &box, fw::DFC_BUTTON, looks[(k - 1) % 3] | fw::DFCS_FLAT);
  }
  // The strip is taken out of the memory DC before its pixels are copied, and the DC gets its
  // former bitmap back before either is destroyed.
  memory.SelectObject(old);
  for (int k = 0; k < kStateImageCount; ++k)
    if (list->Add(strip.image().copy(kStateImageSize * k, 0, kStateImageSize, kStateImageSize)) < 0) return nullptr;
  return list;
}

// Item data packs both numbers into 32 bits, the setting key above the item id: key 5 with item
// 258 is 0x00050102. An id of -1 is stored as 0xFFFF.
int settingKeyOf(fw::UINT_PTR data) { return static_cast<int>((data >> 16) & 0xFFFF); }
int itemIdOf(fw::UINT_PTR data) { return static_cast<int>(data & 0xFFFF); }

}  // namespace

CParameterTreeView::CParameterTreeView() : CTreeViewEx(std::make_unique<CMultiHeaderCtrl>()) {
  headerFont_.CreatePointFont(190, QStringLiteral("MS Serif"));
  // Every new row starts with these colours in all its columns; they are the system's window
  // colours at the time of construction.
  defaultColors_.fill(CellColor{windowText(), windowBack()});
}

CParameterTreeView::~CParameterTreeView() { UnregisterParameterTreeView(this); }

void CParameterTreeView::OnDestroy() {
  UnregisterParameterTreeView(this);
  // The timers stop and the highlights go before the base class tears the window down, since fade
  // and blink work on item handles that are valid only while the tree has its rows.
  KillTimer(kFadeTimer);
  KillTimer(kBlinkTimer);
  highlights_.clear();
  CTreeViewEx::OnDestroy();
}

// ---- First update and columns ------------------------------------------------------------------

void CParameterTreeView::OnInitialUpdate() {
  CTreeViewEx::OnInitialUpdate();
  RegisterParameterTreeView(this);
  Tree().editHost = this;

  CConfigData* config = AppServices::Get().Config();
  for (int i = 0; i < kInstruments; ++i) {
    Instrument& slot = instruments_[static_cast<size_t>(i)];
    // The slot is reset first, so an instrument that is no longer configured leaves neither an
    // entry nor an element count behind. Only a slot with a non-null Equipment becomes present,
    // and columnTitle relies on that when it asks the instrument for an element's number.
    slot = Instrument{};
    if (config && config->GetEquipmentEntry(i, slot.entry) && slot.entry.Equipment) {
      slot.present = true;
      slot.elements = slot.entry.Equipment->GetElementNum(false);
    }
  }

  Tree().ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT);
  // The view owns the image list and hands the tree a plain pointer, so stateImages_ has to stay
  // alive as long as the tree uses it. A failed creation leaves the tree without state images.
  if (!stateImages_) stateImages_ = createStateImageList(nullptr);
  if (stateImages_) Tree().SetImageList(stateImages_.get(), fw::TVSIL_STATE);
  if (Header().GetWidget()) Header().SetFont(&headerFont_, false);

  // All bits set means that every column is shown until a mask is changed.
  columnMasks_.fill(0xFFFFFFFFu);
  setupColumns();
}

// Element 0 is the instrument's common column; other elements are titled by their display number.
// The prefix counts instruments from 1, so equipment 1 gets "QX2" on the first line. It appears
// under the same condition that makes the header multi-line, and the two must agree or the line
// break would not be drawn as one.
QString CParameterTreeView::columnTitle(int equipment, int element) const {
  const Instrument& slot = instruments_[static_cast<size_t>(equipment)];
  QString title = element == 0 ? GetLangText(3, 561)
                               : GetLangText(3, 562) + QString::number(slot.entry.Equipment->ElementToDisplay(element));
  const CConfigData* config = AppServices::Get().Config();
  if (config && config->GetEquipmentCount() >= 2) title = QStringLiteral("QX%1\n").arg(equipment + 1) + title;
  return title;
}

void CParameterTreeView::setupColumns() {
  root_ = Tree().InsertItem(GetLangText(3, 13), 0, 0, fw::TVI_ROOT);
  giveColorRow(root_);

  CConfigData* config = AppServices::Get().Config();
  const std::vector<int> saved = config ? config->TreeColumnWidths : std::vector<int>{};
  // Saved widths are indexed by the header's column number, label included. Columns beyond the
  // saved list, for instance after an instrument was added, fall back to the default.
  const auto savedWidth = [&](int column, int otherwise) {
    return column < static_cast<int>(saved.size()) ? saved[static_cast<size_t>(column)] : otherwise;
  };
  fw::HDITEM label;
  label.mask = fw::HDI_WIDTH | fw::HDI_TEXT | fw::HDI_FORMAT;
  label.cxy = savedWidth(0, kDefaultLabelWidth);
  Header().InsertItem(0, &label);

  instrumentCount_ = 0;
  instrumentColumns_.fill(0);
  int column = 1;
  for (int i = 0; i < kInstruments; ++i) {
    const Instrument& slot = instruments_[static_cast<size_t>(i)];
    // Building stops at the first absent instrument, so instrumentCount_ is also the length of an
    // unbroken run from slot 0, which GetColumnTarget depends on.
    if (!slot.present) break;
    // Each instrument takes one common column plus one per element, so four elements make five
    // columns. The loop ends early at kTreeMaxColumns, and instrumentColumns_ counts the columns
    // really inserted rather than the elements.
    for (int k = 0; k <= slot.elements && column < kTreeMaxColumns; ++k, ++column) {
      fw::HDITEM item;
      item.mask = fw::HDI_WIDTH | fw::HDI_TEXT | fw::HDI_FORMAT;
      item.text = columnTitle(i, k);
      item.cxy = savedWidth(column, kDefaultColumnWidth);
      Header().InsertItem(column, &item);
      ++instrumentColumns_[static_cast<size_t>(i)];
    }
    ++instrumentCount_;
  }
  // Titles of two lines ("QX1" over "Common") need a second line of height.
  if (config && config->GetEquipmentCount() >= 2)
    SetHeaderHeight(GetHeaderHeight() + QFontMetrics(Tree().GetQFont()).height());
  UpdateColumnWidths(true);
}

void CParameterTreeView::updateColumns() {
  if (root_) Tree().SetItemText(root_, GetLangText(3, 13));
  int column = 1;
  for (int i = 0; i < kInstruments; ++i) {
    const Instrument& slot = instruments_[static_cast<size_t>(i)];
    if (!slot.present) continue;
    for (int k = 0; k <= slot.elements; ++k, ++column) {
      fw::HDITEM item;
      item.mask = fw::HDI_TEXT;
      // Asking for the item first passes over columns the header does not have, which can happen
      // because setupColumns stops at kTreeMaxColumns.
      if (!Header().GetItem(column, &item)) continue;
      item.text = columnTitle(i, k);
      Header().SetItem(column, &item);
    }
  }
  Header().Invalidate(true);
}

int CParameterTreeView::InstrumentColumns(int equipment) const {
  return equipment >= 0 && equipment < kInstruments ? instrumentColumns_[static_cast<size_t>(equipment)] : 0;
}

// Column 0 is the label, so values start at 1. With five columns for instrument 0, element 2 of
// instrument 1 is in column 1 + 5 + 2 = 8.
int CParameterTreeView::GetColumnIndex(int equipment, int element) {
  int column = 1;
  for (int i = 0; i < std::min(equipment, kInstruments); ++i) column += instrumentColumns_[static_cast<size_t>(i)];
  return column + element;
}

void CParameterTreeView::GetColumnTarget(int column, int* equipment, int* element) {
  // This reverses GetColumnIndex: for column 8 the rest is 7, instrument 0 takes away its 5
  // columns, and the remaining 2 is the element of instrument 1. Either pointer may be null, and a
  // column past the last instrument leaves both targets untouched.
  int rest = column - 1;
  for (int i = 0; i < instrumentCount_; ++i) {
    const int count = instrumentColumns_[static_cast<size_t>(i)];
    if (rest < count) {
      if (equipment) *equipment = i;
      if (element) *element = rest;
      return;
    }
    rest -= count;
  }
}

void CParameterTreeView::GetColumnTarget(int column, int& equipment, int& element) {
  // Both results are zeroed first because the pointer form writes nothing for a column past the
  // end; the caller then gets the common column of instrument 0.
  equipment = 0;
  element = 0;
  GetColumnTarget(column, &equipment, &element);
}

void CParameterTreeView::ShowColumn(int column, bool visible) {
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  if (!Header().GetItem(column, &item)) return;
  // Hiding a column means giving it width 0; it keeps its number, so cell positions in the row
  // texts stay valid. Showing it sets the default width, not the width it had before.
  item.cxy = visible ? kDefaultColumnWidth : 0;
  Header().SetItem(column, &item);
  // A width set from code notifies nobody: take it over as a drag would.
  UpdateColumnWidths(true);
  Tree().Invalidate(true);
}

void CParameterTreeView::ApplyColumnMask() {
  int column = 1;
  for (int i = 0; i < kInstruments; ++i) {
    const Instrument& slot = instruments_[static_cast<size_t>(i)];
    if (!slot.present) continue;
    // Bit 0 stands for the common column and bit k for element k: a mask of 5 shows the common
    // column and element 2 and hides element 1. After bit 31 the rotation starts again at bit 0.
    std::uint32_t bit = 1;
    for (int k = 0; k <= slot.elements; ++k, ++column) {
      ShowColumn(column, (columnMasks_[static_cast<size_t>(i)] & bit) != 0);
      bit = bit << 1 | bit >> 31;
    }
  }
}

// ---- Locating items ----------------------------------------------------------------------------

fw::HTREEITEM CParameterTreeView::GroupItem(int settingKey) const {
  const auto it = groups_.find(settingKey);
  return it == groups_.end() ? nullptr : it->second;
}

fw::HTREEITEM CParameterTreeView::FindChildItem(fw::HTREEITEM parent, int itemId) const {
  // Ids outside 16 bits cannot match, because item data keeps only the low 16 bits.
  if (!parent || itemId < 0 || itemId > 0xFFFF) return nullptr;
  const auto it = children_.find({parent, itemId});
  if (it != children_.end()) return it->second;
  // Rows put in by other means than this view's own insertion.
  const CTreeCtrlEx& tree = treeCtrl();
  for (fw::HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
    if (itemIdOf(tree.GetItemData(c)) == itemId) return c;
  return nullptr;
}

fw::HTREEITEM CParameterTreeView::locate(int settingKey, int parentId, int itemId) const {
  fw::HTREEITEM parent = GroupItem(settingKey);
  // A parentId of -1 means that the item stands directly under its group.
  if (parent && parentId != -1) parent = FindChildItem(parent, parentId);
  return parent ? FindChildItem(parent, itemId) : nullptr;
}

fw::HTREEITEM CParameterTreeView::locatePath(int settingKey, const Path& path, int itemId) const {
  fw::HTREEITEM parent = GroupItem(settingKey);
  for (const int id : path) {
    if (!parent) break;
    // Steps of -1 are skipped, so the path {3, -1, 7} leads from the group to row 3 and on to row
    // 7, where itemId is looked up. One missing step makes the whole search fail.
    if (id != -1) parent = FindChildItem(parent, id);
  }
  return parent ? FindChildItem(parent, itemId) : nullptr;
}

// Adding rows, appending cells and colouring ask with false and need the setting mode to be the
// current one. Captions and value updates ask with true and also pass while a setting view exists
// in the background.
bool CParameterTreeView::guarded(bool allowOpenView) const {
  const CAppInterface* app = CAppInterface::Get();
  if (!app) return false;
  if (app->CurrentMode == AppModeSetting) return true;
  return allowOpenView && app->ModeViewWindow(AppModeSetting, 0, 0) != 0;
}

// ---- Rows ----------------------------------------------------------------------------------------

void CParameterTreeView::giveColorRow(fw::HTREEITEM item) { CellColors()[item] = defaultColors_; }

fw::HTREEITEM CParameterTreeView::AddGroupItem(QString text, int settingKey) {
  // A second group for the same key is refused with null instead of returning the first one,
  // unlike insertItem, which returns the existing row.
  if (!guarded(false) || !root_ || groups_.count(settingKey)) return nullptr;
  Tree().SetRedraw(false);
  const fw::HTREEITEM group = Tree().InsertItem(text, root_);
  // A group carries 0 as its data, the same as key 0 with item 0. Groups are therefore found
  // through groups_, not by their item data.
  Tree().SetItemData(group, 0);
  groups_[settingKey] = group;
  giveColorRow(group);
  // The tree opens its new branch itself; that is not the operator's choice
  // of expansion, which the settings keep and the end of the panels' load
  // puts back. Recorded here, the still empty group would be saved as
  // collapsed and stay so after the load.
  const bool recording = Tree().recordExpansion;
  Tree().recordExpansion = false;
  Tree().Expand(group, fw::TVE_EXPAND);
  Tree().Expand(root_, fw::TVE_EXPAND);
  Tree().recordExpansion = recording;
  Tree().SetRedraw(true);
  return group;
}

fw::HTREEITEM CParameterTreeView::insertItem(int settingKey, int itemId, fw::HTREEITEM parent, const QString& label) {
  if (!parent) return nullptr;
  // Adding a row twice gives back the first one with its label and cells unchanged, so a panel can
  // repeat its load without doubling rows.
  if (const fw::HTREEITEM existing = FindChildItem(parent, itemId)) return existing;
  const fw::HTREEITEM item = Tree().InsertItem(label, parent);
  const auto data = static_cast<fw::UINT_PTR>((static_cast<std::uint32_t>(settingKey) & 0xFFFFu) << 16 |
                                              (static_cast<std::uint32_t>(itemId) & 0xFFFFu));
  Tree().SetItemData(item, data);
  giveColorRow(item);
  // Only the low 16 bits are ever compared: an id beyond them is not found
  // again, and the first row with an id keeps it.
  children_.emplace(std::make_pair(parent, itemIdOf(data)), item);
  return item;
}

fw::HTREEITEM CParameterTreeView::AddItem(int settingKey, int itemId, int parentId, QString label) {
  if (!guarded(false)) return nullptr;
  fw::HTREEITEM parent = GroupItem(settingKey);
  if (parent && parentId != -1) parent = FindChildItem(parent, parentId);
  return insertItem(settingKey, itemId, parent, label);
}

fw::HTREEITEM CParameterTreeView::AddItemPath(int settingKey, int itemId, Path path, QString label) {
  if (!guarded(false)) return nullptr;
  fw::HTREEITEM parent = GroupItem(settingKey);
  for (const int id : path) {
    if (!parent) break;
    if (id != -1) parent = FindChildItem(parent, id);
  }
  return insertItem(settingKey, itemId, parent, label);
}

QString CParameterTreeView::ReplaceColumnText(const QString& itemText, const QString& newText, int column) {
  QStringList parts = itemText.split(kTreeCellSeparator);
  // With "|" for the separator, putting "30V" in column 2 of "Range|10V|20V" gives
  // "Range|10V|30V". A column outside the row adds a single cell at the end whatever its number,
  // so rows have to be filled from left to right before cells are addressed by column.
  if (column < 0 || column >= parts.size()) return itemText + kTreeCellSeparator + newText;
  parts[column] = newText;
  return parts.join(kTreeCellSeparator);
}

bool CParameterTreeView::replaceColumn(fw::HTREEITEM item, int column, const QString& text, bool redraw) {
  if (!item) return false;
  if (redraw) Tree().SetRedraw(false);
  Tree().SetItemText(item, ReplaceColumnText(Tree().GetItemText(item), text, column));
  if (redraw) Tree().SetRedraw(true);
  return true;
}

bool CParameterTreeView::appendColumn(fw::HTREEITEM item, const QString& text, bool redraw) {
  if (!item) return false;
  if (redraw) Tree().SetRedraw(false);
  // A panel may append the cells of several columns at once.
  QStringList cells = text.split(kTreeCellSeparator);
  for (QString& cell : cells) cell = panelkit::ShownChoiceText(cell);
  Tree().SetItemText(item, Tree().GetItemText(item) + kTreeCellSeparator + cells.join(kTreeCellSeparator));
  if (redraw) Tree().SetRedraw(true);
  return true;
}

bool CParameterTreeView::SetItemLabel(int settingKey, int parentId, int itemId, QString label, bool redraw) {
  return guarded(false) && replaceColumn(locate(settingKey, parentId, itemId), 0, label, redraw);
}

bool CParameterTreeView::SetItemLabelPath(int settingKey, Path path, int itemId, QString label, bool redraw) {
  return guarded(false) && replaceColumn(locatePath(settingKey, path, itemId), 0, label, redraw);
}

bool CParameterTreeView::AppendItemColumn(int settingKey, int parentId, int itemId, QString text, bool redraw) {
  return guarded(false) && appendColumn(locate(settingKey, parentId, itemId), text, redraw);
}

bool CParameterTreeView::AppendItemColumnPath(int settingKey, Path path, int itemId, QString text, bool redraw) {
  return guarded(false) && appendColumn(locatePath(settingKey, path, itemId), text, redraw);
}

void CParameterTreeView::SetItemCaption(int settingKey, int itemId, int parentId, QString text) {
  if (!guarded(true)) return;
  // Both ids -1 address the group row itself; otherwise the item is looked up under its group or
  // parent.
  const fw::HTREEITEM item =
      itemId == -1 && parentId == -1 ? GroupItem(settingKey) : locate(settingKey, parentId, itemId);
  replaceColumn(item, 0, text, false);
}

void CParameterTreeView::SetItemCaptionPath(int settingKey, int itemId, Path path, QString text) {
  if (!guarded(true)) return;
  replaceColumn(locatePath(settingKey, path, itemId), 0, text, false);
}

bool CParameterTreeView::PreTranslateMessage(fw::MSG* msg) {
  // When this returns true, the message counts as handled and neither the tree nor its editor sees
  // it.
  if (panelkit::ReadUnknownSettingsFirst(*msg)) return true;
  return CTreeViewEx::PreTranslateMessage(msg);
}

// ---- Cells -------------------------------------------------------------------------------------

void CParameterTreeView::setCellColor(fw::HTREEITEM item, int column, fw::COLORREF text, fw::COLORREF back) {
  if (!item || column < 0 || column >= kTreeMaxColumns) return;
  auto it = CellColors().find(item);
  // A row without colours of its own first gets the default set, so setting one column leaves the
  // others in the window colours.
  if (it == CellColors().end()) it = CellColors().emplace(item, defaultColors_).first;
  it->second[static_cast<size_t>(column)] = CellColor{text, back};
}

void CParameterTreeView::GetCellColor(fw::HTREEITEM item, int column, fw::COLORREF& text, fw::COLORREF& back) {
  CTreeViewEx::GetCellColor(item, column, text, back);
}

bool CParameterTreeView::updateValue(fw::HTREEITEM item, int equipment, int element, const QString& text,
                                     const ItemStyle* style, bool redraw) {
  const int column = GetColumnIndex(equipment, element);
  // Settings not known: their cells show it (greyed, no editor).
  const bool unknown = !text.isEmpty() && panelkit::SettingsUnknown(equipment);
  const QString shown = unknown ? panelkit::kUnknownValue : panelkit::ShownChoiceText(text);
  if (unknown) style = &panelkit::kItemStyleGrey;
  // A cell still fading or blinking keeps its colour here; resetting it would cut the highlight
  // short at the next refresh.
  if (!highlights_.count({item, column})) setCellColor(item, column, windowText(), windowBack());
  const QString old = Tree().GetItemText(item);
  const QString next = ReplaceColumnText(old, shown, column);
  const bool changed = next != old;
  const int mode = style ? style->mode : -1;
  // Mode 1 goes on even when the text is the same, since its colours may have to be applied. Modes
  // 0, 2 and 3 stop here, so an unchanged value is not highlighted.
  if ((mode == 0 || mode == 2 || mode == 3) && !changed) return true;
  // No style counts as mode -1 and ends here, before the text is written, though the call still
  // returns true.
  if (mode < 0 || mode > 3) return true;

  if (redraw) Tree().SetRedraw(false);
  Tree().SetItemText(item, next);
  // Modes 0 and 1 colour the cell at once and for good; mode 2 starts a fade and mode 3 a blink.
  if (mode <= 1) {
    setCellColor(item, column, style->text, style->back);
  } else {
    HighlightCell(item, column, style->text, style->back);
    // When the row sits in a closed branch, the label of a collapsed row above it is highlighted
    // too, so the change can be noticed without opening the branch.
    if (const fw::HTREEITEM hider = GetVisibleItem(Tree().GetParentItem(item)))
      HighlightCell(hider, 0, style->text, style->back);
    if (mode == 2)
      SetTimer(kFadeTimer, kFadeElapse);
    else
      SetTimer(kBlinkTimer, kBlinkElapse);
  }
  if (redraw) Tree().SetRedraw(true);
  return true;
}

bool CParameterTreeView::UpdateItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                         QString text, const ItemStyle* style, bool redraw) {
  if (!guarded(true)) return false;
  const fw::HTREEITEM item = locate(settingKey, parentId, itemId);
  return item && updateValue(item, equipment, element, text, style, redraw);
}

bool CParameterTreeView::UpdateItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                             QString text, const ItemStyle* style, bool redraw) {
  if (!guarded(true)) return false;
  const fw::HTREEITEM item = locatePath(settingKey, path, itemId);
  return item && updateValue(item, equipment, element, text, style, redraw);
}

bool CParameterTreeView::setColor(fw::HTREEITEM item, int equipment, int element, const ItemStyle* style) {
  if (!item || !style) return false;
  const int column = GetColumnIndex(equipment, element);
  // Only mode 1 brings its own colours; any other mode puts the cell back to the window colours.
  // Text and highlights_ are left alone.
  if (style->mode == 1)
    setCellColor(item, column, style->text, style->back);
  else
    setCellColor(item, column, windowText(), windowBack());
  return true;
}

bool CParameterTreeView::SetItemColor(int settingKey, int parentId, int itemId, int equipment, int element,
                                      const ItemStyle* style) {
  return guarded(false) && setColor(locate(settingKey, parentId, itemId), equipment, element, style);
}

bool CParameterTreeView::SetItemColorPath(int settingKey, Path path, int itemId, int equipment, int element,
                                          const ItemStyle* style) {
  return guarded(false) && setColor(locatePath(settingKey, path, itemId), equipment, element, style);
}

bool CParameterTreeView::SetItemColorsPath(int settingKey, const Path& path, int itemId, int equipment, int first,
                                           int last, const ItemStyle* style) {
  if (!guarded(false)) return false;
  const fw::HTREEITEM item = locatePath(settingKey, path, itemId);
  if (!item) return false;
  // The row is located once for the whole range, and both ends are included: first 1 and last 3
  // colour three cells.
  for (int element = first; element <= last; ++element) setColor(item, equipment, element, style);
  return true;
}

bool CParameterTreeView::getValue(fw::HTREEITEM item, int equipment, int element, QString* out) {
  if (!item) return false;
  const QStringList parts = Tree().GetItemText(item).split(kTreeCellSeparator);
  const int column = GetColumnIndex(equipment, element);
  // The panels read the choice the cell shows in the words of their lists.
  if (out) *out = column >= 0 && column < parts.size() ? panelkit::ChoiceOfShownText(parts[column]) : QString();
  return true;
}

bool CParameterTreeView::GetItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                      QString* out) {
  return getValue(locate(settingKey, parentId, itemId), equipment, element, out);
}

bool CParameterTreeView::GetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                          QString* out) {
  return getValue(locatePath(settingKey, path, itemId), equipment, element, out);
}

bool CParameterTreeView::setValue(fw::HTREEITEM item, int equipment, int element, const QString& text) {
  if (!item) return false;
  const int column = GetColumnIndex(equipment, element);
  // The new text is in the row before EditItem is called for the same cell.
  Tree().SetItemText(item, ReplaceColumnText(Tree().GetItemText(item), panelkit::ShownChoiceText(text), column));
  Tree().EditItem(item, column, false);
  return true;
}

bool CParameterTreeView::SetItemValue(int settingKey, int parentId, int itemId, int equipment, int element,
                                      QString text) {
  return setValue(locate(settingKey, parentId, itemId), equipment, element, text);
}

bool CParameterTreeView::SetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element,
                                          QString text) {
  return setValue(locatePath(settingKey, path, itemId), equipment, element, text);
}

void CParameterTreeView::SetRedraw(bool redraw) { Tree().SetRedraw(redraw); }

// ---- Showing rows --------------------------------------------------------------------------------

void CParameterTreeView::EnsureItemVisible(fw::HTREEITEM item) {
  // Nothing is scrolled while the root is collapsed, because none of its rows is on show then.
  if (!item || !root_ || !(Tree().GetItemState(root_, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED)) return;
  // The row is wanted at the top of the view; plain visibility is the fallback if that selection
  // fails.
  if (!Tree().Select(item, fw::TVGN_FIRSTVISIBLE)) Tree().EnsureVisible(item);
}

void CParameterTreeView::ShowItem(int settingKey, int itemId, int parentId) {
  if (!guarded(false) || groups_.empty()) return;
  const fw::HTREEITEM group = GroupItem(settingKey);
  if (!group) return;
  const bool groupOpen = (Tree().GetItemState(group, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED) != 0;
  // An itemId of 0 stands for the group itself. A closed group is not opened for its item: the
  // group row is shown instead. In an open group an unknown item scrolls nothing.
  if (itemId != 0 && groupOpen) {
    if (const fw::HTREEITEM item = locate(settingKey, parentId, itemId)) EnsureItemVisible(item);
    return;
  }
  EnsureItemVisible(group);
}

void CParameterTreeView::RestoreExpansion(const std::vector<bool>& savedStates) {
  CTreeCtrlEx& tree = Tree();
  if (!root_) return;
  // Without saved states the whole tree is opened.
  if (savedStates.empty()) {
    tree.ExpandAll();
    return;
  }
  tree.SetRedraw(false);
  // Recording is off while the states are put back, so that the restoring does not count as the
  // operator's own choice.
  tree.recordExpansion = false;
  // The index is passed by reference and moves on through savedStates as the recursion goes down
  // the tree, so the states must come in the order of that walk.
  int index = 0;
  tree.RestoreExpandState(root_, savedStates, index);
  tree.recordExpansion = true;
  tree.SelectSetFirstVisible(root_);
  tree.SetRedraw(true);
  tree.SelectItem(root_);
  tree.SetFocus();
}

// Looks at no more than the item and its parent and returns whichever is collapsed, or null if
// both are open. For the root's direct children the item is tested before the root; deeper down
// the parent is tested first, as it hides the item as well.
fw::HTREEITEM CParameterTreeView::GetVisibleItem(fw::HTREEITEM item) const {
  if (!item) return nullptr;
  const CTreeCtrlEx& tree = treeCtrl();
  const auto collapsed = [&](fw::HTREEITEM i) {
    return !(tree.GetItemState(i, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED);
  };
  const fw::HTREEITEM parent = tree.GetParentItem(item);
  if (!parent) return collapsed(item) ? item : nullptr;
  if (!tree.GetParentItem(parent)) {
    if (collapsed(item)) return item;
    return collapsed(parent) ? parent : nullptr;
  }
  if (collapsed(parent)) return parent;
  return collapsed(item) ? item : nullptr;
}

// ---- Highlights --------------------------------------------------------------------------------

void CParameterTreeView::HighlightCell(fw::HTREEITEM item, int column, fw::COLORREF text, fw::COLORREF back) {
  setCellColor(item, column, text, back);
  // Marking a cell that is already highlighted starts its count afresh.
  highlights_[{item, column}] = kHighlightCount;
}

int CParameterTreeView::HighlightCount(fw::HTREEITEM item, int column) const {
  const auto it = highlights_.find({item, column});
  return it == highlights_.end() ? -1 : it->second;
}

void CParameterTreeView::fade() {
  for (auto it = highlights_.begin(); it != highlights_.end();) {
    const auto [item, column] = it->first;
    fw::COLORREF text = 0, back = 0;
    GetCellColor(item, column, text, back);
    const int step = it->second;
    // Each channel rises by the cell's step and stops at 255, so with a step of 10 a value of 250
    // becomes 255. The step stays the same between ticks, and the text colour is kept.
    const auto channel = [step](int value) { return std::min(255, value + step); };
    back = fw::RGB(channel(fw::GetRValue(back)), channel(fw::GetGValue(back)), channel(fw::GetBValue(back)));
    setCellColor(item, column, text, back);
    // Setting the text again repaints the row, not the tree.
    Tree().SetItemText(item, Tree().GetItemText(item));
    // A cell leaves the map once its background is white. erase returns the next entry, which
    // keeps the loop valid while entries are removed.
    it = back == kWhite ? highlights_.erase(it) : std::next(it);
  }
  if (highlights_.empty()) KillTimer(kFadeTimer);
}

void CParameterTreeView::blink() {
  for (auto it = highlights_.begin(); it != highlights_.end();) {
    const auto [item, column] = it->first;
    fw::COLORREF text = 0, back = 0;
    GetCellColor(item, column, text, back);
    // Odd counts show white and even ones BlinkColor. From 3 the cell goes white, BlinkColor,
    // white and is then removed, so a blink ends on white.
    setCellColor(item, column, text, it->second % 2 ? kWhite : BlinkColor);
    Tree().SetItemText(item, Tree().GetItemText(item));
    it = --it->second <= 0 ? highlights_.erase(it) : std::next(it);
  }
  if (highlights_.empty()) KillTimer(kBlinkTimer);
}

void CParameterTreeView::OnTimer(fw::UINT_PTR id) {
  if (id == kFadeTimer)
    fade();
  else if (id == kBlinkTimer)
    blink();
  else
    CTreeViewEx::OnTimer(id);
}

// ---- Typed values and leaving --------------------------------------------------------------------

int CParameterTreeView::ApplyEditedValue(fw::HTREEITEM item, int column, const QString& itemText,
                                         const QString& newText) {
  if (!item) return 0;
  const fw::UINT_PTR data = Tree().GetItemData(item);
  const int settingKey = settingKeyOf(data);
  const int itemId = itemIdOf(data);
  const QStringList parts = itemText.split(kTreeCellSeparator);
  const bool unchanged = column >= 0 && column < parts.size() && parts[column] == newText;
  // Confirming the same text still reaches the panels; this one scaling item is the exception and
  // returns without a write.
  if (unchanged && settingKey == kScalingKey && itemId == kScalingUnchangedItem) return 0;

  // The cell takes the typed text before any panel is called, because the panels get the setting
  // key and item id but not the text, and read it back from the row.
  Tree().SetItemText(item, ReplaceColumnText(itemText, newText, column));
  int equipment = 0, element = 0;
  GetColumnTarget(column, &equipment, &element);

  ParameterTreeHost* host = GetParameterTreeHost();
  if (!host) return 0;
  int* counts = host->TreeEditCounts();
  // The counts cover this one edit: all are zeroed, then the entry of the edited key grows by one
  // for each panel that received it.
  if (counts) std::fill(counts, counts + kSettingKeyCount, 0);
  int pending = 0;
  bool refused = false;
  for (int n = 0; n < host->PanelCount(); ++n) {
    // More than one panel may carry the same key, so the loop does not stop at the first match.
    // Each is asked to apply the value and then whether an edit is still pending.
    if (host->PanelSettingKey(n) != settingKey) continue;
    if (host->PanelApplyTreeEdit(n, equipment, element, settingKey, itemId) == kTreeEditRefused) refused = true;
    if (host->PanelIsEditPending(n, equipment, element, settingKey, itemId)) pending = 1;
    if (counts && settingKey < kSettingKeyCount) ++counts[settingKey];
  }
  // A refusal is never reported as the success a write's 0 would be.
  return refused ? kTreeEditRefused : pending;
}

std::optional<int> CParameterTreeView::GetControlEditMode(int equipment, int element, int settingKey, int itemId,
                                                          ControlEditMode& mode) {
  ParameterTreeHost* host = GetParameterTreeHost();
  if (!host) return std::nullopt;
  const std::optional<int> kind = host->GetControlEditMode(equipment, element, settingKey, itemId, mode);
  // The editor offers the choices in the words the cells show.
  for (QString& choice : mode.choices) choice = panelkit::ShownChoiceText(choice);
  return kind;
}

bool CParameterTreeView::GetSettingEquipment(EquipmentEntry& entry) {
  // The host's answer is final when there is one. Only without a host does the application's
  // selected instrument serve, and then it must have a non-null Equipment.
  if (ParameterTreeHost* host = GetParameterTreeHost()) return host->GetSettingEquipment(entry);
  const CConfigData* config = AppServices::Get().Config();
  return config && config->GetEquipmentEntry(AppServices::Get().SettingEquipment(), entry) && entry.Equipment;
}

bool CParameterTreeView::QueryLeave() {
  // The view's own data is taken over first; if that fails, no panel is asked. After that the
  // first panel to refuse ends the round and keeps the view open.
  if (!UpdateData(true)) return false;
  ParameterTreeHost* host = GetParameterTreeHost();
  if (!host) return true;
  for (int n = 0; n < host->PanelCount(); ++n)
    if (!host->PanelQueryLeave(n)) return false;
  return true;
}

void CParameterTreeView::relabelShownChoices() {
  // The cells and the panels' lists show the program's own choice words in
  // the language they were filled in; the instrument's values are the same.
  const panelkit::ShownWords before = shownWords_;
  shownWords_ = panelkit::CurrentShownWords();
  CTreeCtrlEx& tree = Tree();
  std::function<void(fw::HTREEITEM)> walk = [&](fw::HTREEITEM parent) {
    for (fw::HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
      QStringList cells = tree.GetItemText(item).split(kTreeCellSeparator);
      bool changed = false;
      // Counting starts at 1 because cell 0 is the row's label, not a choice.
      for (int c = 1; c < cells.size(); ++c)
        if (const QString text = panelkit::RelabelShownChoice(cells[c], before); text != cells[c]) {
          cells[c] = text;
          changed = true;
        }
      if (changed) tree.SetItemText(item, cells.join(kTreeCellSeparator));
      walk(item);
    }
  };
  if (root_) walk(root_);
  // The panels' lists are reached through the host's window; without a host, or with one that is
  // no window, only the tree is relabelled.
  if (auto* host = dynamic_cast<fw::Wnd*>(GetParameterTreeHost())) panelkit::RelabelShownChoices(host->GetWidget(), before);
}

fw::LRESULT CParameterTreeView::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_QUERY_LEAVE: return QueryLeave() ? 1 : 0;
    // The message ends here with 1 and is not passed to the base class. Row labels are not
    // touched; they change through the caption calls.
    case fw::WM_LANGUAGE_CHANGED:
      updateColumns();
      relabelShownChoices();
      return 1;
    case kRepaintMessage:
      ShowWindow(fw::SW_HIDE);
      ShowWindow(fw::SW_SHOW);
      return 1;
    // These messages are answered with 1 and go no further, so the base class does not act on
    // them.
    case fw::WM_LISTEDIT_COMMIT:
    case fw::WM_LISTEDIT_END:
    case fw::WM_RANGE_UPDATED:
    case fw::WM_EQUIPMENT_CHANGED:
    case fw::WM_BAR_ACTIVATE:
    case fw::WM_OPEN_VIEW_SETUP:
    case fw::WM_MEASURE_END:
    case fw::WM_MEASURE_FAIL:
    case fw::WM_EQUIPMENT_EXCEPTION:
    case fw::WM_PRIVATE_6058:
    case fw::WM_PRIVATE_6059: return 1;
    default: return CTreeViewEx::WindowProc(message, wParam, lParam);
  }
}
