/*
 * Builds the two button bars from static tables: a row gives a button's kind, command id, default
 * caption and text id, and the analyze table is the measure table with other ids. A subclass
 * constructor caches the language texts, then LoadToolBar registers the templates, sets and
 * measures captions and creates empty image lists, and SetToolBarImages fills those lists and
 * places the group labels. These steps must run in that order, with m_bShowText chosen before
 * LoadToolBar. Labels and drop-down arrows wait for an instrument model, and
 * UpdateToolBarButtonSize tries again as long as there is no label.
 */
#include "shell/CModeToolBar.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"

namespace {

constexpr fw::COLORREF kTransparent = fw::RGB(255, 0, 255);
constexpr int kLangGroupToolbar = 5;

// The measure commands; the analyze toolbar has its own ids in the same
// places (see analyzeRows).
const std::vector<ToolBarButtonRow>& measureRows() {
  // Row order is button order, and analyzeRows pairs its ids with these rows by position, so a row
  // added, removed or moved here needs the same change in that array.
  static const std::vector<ToolBarButtonRow> rows = {
      {0, 32774, "View", 755},    {1, 32775, "Num", 756},      {1, 32776, "List", 757},   {1, 32777, "Matrix", 758},
      {1, 32783, "Wave", 759},    {1, 32784, "Trend", 760},    {1, 32785, "Bar", 761},    {1, 32852, "Vector", 762},
      {6, 0, "", 0},              {1, 32779, "Cascade", 763},  {1, 32781, "Tile", 764},   {6, 0, "", 0},
      {0, 32782, "Measure", 765}, {1, 32787, "Start", 766},    {1, 32788, "Stop", 767},   {1, 32789, "Update", 768},
      {6, 0, "", 0},              {0, 32790, "Integ", 769},    {1, 32792, "Start", 770},  {1, 32793, "Stop", 771},
      {1, 32794, "Reset", 772},   {1, 32795, "Setup", 773},    {6, 0, "", 0},             {5, 32875, "NULL", 774},
      {6, 0, "", 0},              {5, 32799, "ViewSet", 775},  {5, 32796, "Snapshot", 776}, {6, 0, "", 0},
      {2, 32778, "Toolbar", 777}};
  return rows;
}

const std::vector<ToolBarButtonRow>& analyzeRows() {
  static const std::vector<ToolBarButtonRow> rows = [] {
    // Zeros fall on the six separators. Index 12, for example, turns the Measure label from 32782
    // into 33028, while Cascade and Tile at 9 and 10 keep the ids they have in the measure table.
    static const fw::UINT ids[29] = {33020, 33021, 33022, 33023, 33024, 33025, 33026, 33027, 0,     32779,
                                     32781, 0,     33028, 33029, 33030, 33031, 0,     33032, 33033, 33034,
                                     33035, 33036, 0,     33037, 0,     33038, 33039, 0,     33040};
    std::vector<ToolBarButtonRow> r = measureRows();
    for (size_t i = 0; i < r.size(); ++i) r[i].command = ids[i];
    return r;
  }();
  return rows;
}

std::vector<fw::UINT> commandsOf(const std::vector<ToolBarButtonRow>& rows) {
  std::vector<fw::UINT> ids;
  for (const ToolBarButtonRow& r : rows) ids.push_back(r.command);
  return ids;
}

// Gives how far right of its button's left edge a captioned group label starts; a command not
// listed, such as that of View, gets no shift and leaves offset untouched.
bool isLabelOffsetCommand(fw::UINT command, int& offset) {
  switch (command) {
    case 32782:
    case 33028: offset = 45; return true;
    case 32790:
    case 33032: offset = 65; return true;
    default: return false;
  }
}

QString currentLanguageName() {
  CConfigData* cfg = AppServices::Get().Config();
  if (!cfg || !cfg->LanguageHooks.SelectedLanguageName) return QString();
  return cfg->LanguageHooks.SelectedLanguageName(*cfg);
}

}  // namespace

void RegisterModeToolBarResources() {
  using fw::MenuItemTemplate;
  fw::RegisterToolBarTemplate({214, 32, 32, commandsOf(measureRows())});
  fw::RegisterToolBarTemplate({215, 32, 32, commandsOf(analyzeRows())});
  // The menu table keeps a pointer to each template: they live as long as
  // the program.
  static const std::vector<fw::MenuTemplate> menus = [] {
    auto item = [](fw::UINT id, const char* text) { return MenuItemTemplate{fw::MF_STRING, id, text, {}}; };
    const MenuItemTemplate separator{fw::MF_SEPARATOR, 0, nullptr, {}};
    auto popup = [](const char* text, std::vector<MenuItemTemplate> items) {
      return MenuItemTemplate{fw::MF_POPUP, 0, text, std::move(items)};
    };
    // Both view setup menus share this layout: ids 0 to 7 are the views, 8 saves a layout, and 9
    // and 10 form the load submenu. An array of another length does not compile.
    auto viewSetup = [&](const fw::UINT(&ids)[11]) {
      return std::vector<MenuItemTemplate>{
          item(ids[0], "Numeric - Detail"), item(ids[1], "Numeric - Item Setting"), item(ids[2], "Numeric List"),
          item(ids[3], "Numeric Matrix"), item(ids[4], "Wave"), item(ids[5], "Trend"), item(ids[6], "Bar"),
          item(ids[7], "Vector"), separator, item(ids[8], "Save Layout..."),
          popup("Load Layout", {item(ids[9], "Samples Folder..."), item(ids[10], "User Folder...")})};
    };
    static const fw::UINT measureSetup[11] = {32844, 32845, 32815, 32802, 32803, 32804,
                                              32805, 32874, 32817, 33203, 33204};
    static const fw::UINT analyzeSetup[11] = {32904, 32913, 32905, 32906, 32907, 32908,
                                              32909, 32910, 32911, 33200, 33201};
    return std::vector<fw::MenuTemplate>{
        {467, {popup("ViewSet", viewSetup(measureSetup))}},
        {468, {popup("ViewSet", viewSetup(analyzeSetup))}},
        {233,
         {popup("Snapshot", {item(32808, "Numeric"), item(32816, "NumericList"), item(32810, "NumericMatrix"),
                             item(32811, "Wave"), item(32812, "Trend"), item(32813, "Bar"), item(32872, "Vector"),
                             item(32814, "Screen"), separator, item(32820, "Wave Data(CSV)...")})}},
        {465, {popup("NULL", {item(32877, "Off"), item(32876, "On"), separator, item(32900, "Setup")})}}};
  }();
  for (const fw::MenuTemplate& tpl : menus) fw::RegisterMenuTemplate(tpl);
}

CEquipment* ModeToolBarEquipment(int index) {
  CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->GetEquipmentModel(index) : nullptr;
}

// ---- CModeToolBar -----------------------------------------------------------------------------

CModeToolBar::~CModeToolBar() { ReleaseResources(); }

int CModeToolBar::OnCreate() {
  const int r = fw::ToolBarCtrl::OnCreate();
  SetExtendedStyle(fw::TBSTYLE_EX_DRAWDDARROWS);
  return r;
}

// Runs in the subclass constructors, because ButtonTable is pure virtual and cannot be called
// while the base is being built. A text the language lacks is not stored, so GetCommandText
// returns empty and its callers fall back to the table's caption.
void CModeToolBar::BuildCommandTexts() {
  texts_.clear();
  for (const ToolBarButtonRow& row : ButtonTable()) {
    if (row.kind == 6) continue;
    const QString text = GetLangText(kLangGroupToolbar, row.textId);
    if (!text.isEmpty()) texts_.emplace(row.command, text);
  }
}

QString CModeToolBar::GetCommandText(fw::UINT command) const {
  const auto it = texts_.find(command);
  return it == texts_.end() ? QString() : it->second;
}

QString CModeToolBar::defaultCaption(fw::UINT command) const {
  for (const ToolBarButtonRow& row : ButtonTable())
    if (row.command == command && (row.kind == 1 || row.kind == 2 || row.kind == 5))
      return QString::fromLatin1(row.caption);
  return QString();
}

bool CModeToolBar::LoadToolBar(int resourceId) {
  RegisterModeToolBarResources();
  if (!fw::ToolBarCtrl::LoadToolBar(resourceId)) return false;
  fw::RECT first;
  GetItemRect(0, &first);
  for (int i = GetButtonCount() - 1; i >= 0; --i) {
    const Button& b = GetButton(i);
    if ((b.style & fw::TBSTYLE_SEP) || b.id == 0) continue;
    QString caption = GetCommandText(b.id);
    if (caption.isEmpty()) caption = defaultCaption(b.id);
    if (!caption.isEmpty() && m_bShowText == 1) SetButtonText(i, caption);
  }
  m_nMaxButtonWidth = 0;
  int maxHeight = 0;
  for (int i = 0; i < GetButtonCount(); ++i) {
    fw::RECT r;
    GetItemRect(i, &r);
    m_nMaxButtonWidth = std::max(m_nMaxButtonWidth, r.right - r.left + 6);
    maxHeight = std::max(maxHeight, r.bottom - r.top);
  }
  // The caption's share of the height, plus 8: with the first button 38 high before the captions
  // and the tallest 52 after them, this gives 52 - 38 + 8 = 22.
  m_nTextHeight = maxHeight - (first.bottom - first.top) + 8;
  // The image lists come after this call: on a first load normal_ is still null here, which keeps
  // UpdateToolBarButtonSize from making labels early.
  UpdateToolBarButtonSize();
  normal_ = std::make_unique<fw::ImageList>();
  disabled_ = std::make_unique<fw::ImageList>();
  normal_->Create(32, 32, fw::ILC_MASK | fw::ILC_COLOR32, GetButtonCount(), 10);
  disabled_->Create(32, 32, fw::ILC_MASK | fw::ILC_COLOR32, GetButtonCount(), 10);
  return true;
}

bool CModeToolBar::SetToolBarImages(int normalId, int disabledId) {
  if (!normal_ || !disabled_) return false;
  const QImage normal = fw::LoadBitmapImage(normalId);
  const QImage disabled = fw::LoadBitmapImage(disabledId);
  // Both strips are checked before either list is touched, so a missing picture leaves the toolbar
  // as it was.
  if (normal.isNull() || disabled.isNull()) return false;
  normal_->Add(normal, kTransparent);
  disabled_->Add(disabled, kTransparent);
  normalId_ = normalId;
  disabledId_ = disabledId;
  SetImageList(normal_.get());
  SetDisabledImageList(disabled_.get());
  CreateGroupLabels();
  UpdateToolBarButtonSize();
  return true;
}

void CModeToolBar::CreateGroupLabels() {
  // Restarting the count makes CreateGroupLabel reuse the slots from the first one, replacing the
  // labels there.
  labelCount_ = 0;
  // Without an instrument the buttons stay plain: no labels, no arrows.
  if (!ModeToolBarEquipment(EquipmentIndex())) return;
  for (const ToolBarButtonRow& row : ButtonTable()) {
    if (row.kind == 0) {
      QString text = GetCommandText(row.command);
      if (text.isEmpty()) text = QString::fromLatin1(row.caption);
      CreateGroupLabel(row.command, text);
    } else if (row.kind == 5) {
      SetExtendedStyle(fw::TBSTYLE_EX_DRAWDDARROWS);
      const int index = CommandToIndex(row.command);
      SetButtonStyle(index, static_cast<fw::BYTE>(GetButtonStyle(index) | fw::TBSTYLE_DROPDOWN));
    }
  }
}

// Places a static control over the command's button, in the next free slot. There are three slots,
// one for each group label row of a table; a call beyond that does nothing.
void CModeToolBar::CreateGroupLabel(fw::UINT command, const QString& text) {
  if (labelCount_ >= static_cast<int>(labels_.size())) return;
  const size_t slot = static_cast<size_t>(labelCount_);
  fw::LOGFONT lf;
  if (fw::Font* stock = fw::GetStockFont(fw::DEFAULT_GUI_FONT)) stock->GetLogFont(&lf);
  if (currentLanguageName() == QLatin1String("Russian")) {
    lf.lfHeight = -11;
    lf.lfFaceName = QStringLiteral("MS Shell Dlg 2");
  }
  fw::RECT rc;
  const int index = CommandToIndex(command);
  GetItemRect(index, &rc);
  if (m_bShowText == 1) {
    int offset = 0;
    // The label spans the whole captioned button height. With the button's left edge at 300, the
    // Measure label starts at 345 and, 50 wide, ends at 395.
    if (isLabelOffsetCommand(command, offset)) rc.left += offset;
    rc.bottom = rc.top + 38 + m_nTextHeight;
  }
  rc.right = rc.left + 50;
  // Over the icons the label never covers the button after it; a text wider
  // than what is left takes a smaller font.
  if (m_bShowText != 1 && index + 1 < GetButtonCount()) {
    fw::RECT next;
    GetItemRect(index + 1, &next);
    // A next button that does not lie further right, as after a line wrap, would give a zero or
    // negative width, so it is ignored.
    if (next.left > rc.left) rc.right = std::min(rc.right, next.left);
  }
  constexpr int kSmallestHeight = 8;
  // A height of 0 means the default size and would end the loop below at once, so it gets a
  // concrete value first.
  if (lf.lfHeight == 0) lf.lfHeight = -fw::kDialogFontPixelHeight;
  // Moves the height one step towards zero, whatever its sign, until the text fits or the size is
  // 8: -11 may go to -10, -9 and -8, but no further.
  while (std::abs(lf.lfHeight) > kSmallestHeight &&
         QFontMetrics(fw::MakeQFont(lf)).horizontalAdvance(text) > rc.right - rc.left)
    lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
  fonts_[slot] = std::make_unique<fw::Font>();
  fonts_[slot]->CreateFontIndirect(lf);

  if (labels_[slot] && labels_[slot]->GetWidget()) labels_[slot]->DestroyWindow();
  labels_[slot] = std::make_unique<fw::Static>();
  fw::Static& label = *labels_[slot];
  // If the window is not created the count stays, so the next label takes this same slot.
  if (!label.Create(fw::WS_VISIBLE | fw::WS_CHILD | fw::SS_CENTER | fw::SS_CENTERIMAGE, rc, this, command,
                    QStringLiteral("\n%1").arg(text)))
    return;
  label.ShowWindow(fw::SW_SHOW);
  label.SetFont(fonts_[slot].get());
  ++labelCount_;
}

// Captioned buttons are at least 39 wide: a measured 36 becomes 39, 62 stays 62, and a text height
// of 22 makes them 60 high.
void CModeToolBar::UpdateToolBarButtonSize() {
  if (m_bShowText == 1)
    SetButtonSize(fw::SIZE{m_nMaxButtonWidth < 40 ? 39 : m_nMaxButtonWidth, m_nTextHeight + 38});
  else
    SetButtonSize(fw::SIZE{39, 38});
  SetBitmapSize(fw::SIZE{32, 32});
  AutoSize();
  // An instrument connected since the toolbar was made gives it its labels
  // and drop-down arrows now.
  if (normal_ && labelCount_ == 0) CreateGroupLabels();
  RedrawWindow();
}

// The toolbar lets go of the image lists before they are freed, and the label windows go before
// the fonts they draw with. The owning pointers end up null, so a second call finds nothing to
// free and LoadToolBar can build the lists again.
void CModeToolBar::ReleaseResources() {
  SetImageList(nullptr);
  SetDisabledImageList(nullptr);
  normal_.reset();
  disabled_.reset();
  for (auto& label : labels_) {
    if (label && label->GetWidget()) label->DestroyWindow();
    label.reset();
  }
  for (auto& font : fonts_) font.reset();
  labelCount_ = 0;
}

// ---- The two classes --------------------------------------------------------------------------

const std::vector<ToolBarButtonRow>& CMeasureToolBar::ButtonTable() const { return measureRows(); }

int CMeasureToolBar::EquipmentIndex() const {
  const CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->MeasureEquipmentIndex() : 0;
}

const std::vector<ToolBarButtonRow>& CAnalyzeToolBar::ButtonTable() const { return analyzeRows(); }

int CAnalyzeToolBar::EquipmentIndex() const {
  const CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->AnalyzeEquipmentIndex() : 0;
}
