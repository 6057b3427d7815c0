/*
 * Rebuilds a drop-down menu from the registered instruments just before it opens, and turns the
 * command picked from it into expression text or a new selection. OnLButtonDown refreshes the
 * cached instrument state and builds by menuKind before the base class handles the press;
 * onClicked decodes the result with the same id bases and tables, so builders and decoders have to
 * change together. CreateFunctionMenus must have run before the item menu can show anything, since
 * buildItemMenu just copies its popups. UpdateLayout stands apart and places the button by
 * calculation mode.
 */
#include "controls/CMFCMenuButtonEx.h"

#include "base/AppServices.h"
#include "controls/CalculatorMenuHost.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"


namespace {

// A name's position is its command id offset for both buildFunctionMenu and onClicked, and the
// counts below must equal the array lengths. Basic ids run from 1024 to 1030, trigonometric ones
// from 1031 to 1036.
const char* const kBasicFunctions[] = {"ABS", "NEG", "SQR", "SQRT", "LOG10", "LOG", "EXP"};
const char* const kTrigFunctions[] = {"SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN"};
constexpr fw::UINT kBasicCount = 7;
constexpr fw::UINT kTrigCount = 6;

constexpr fw::UINT kConstantFirst = 33101, kConstantLast = 33105;
constexpr fw::UINT kMathFirst = 33106, kMathLast = 33121;
constexpr fw::UINT kTimeId = 33122;
constexpr fw::UINT kWfFirst = 33153, kWfLast = 33172;

// Returns null without a configuration, an entry at the index or equipment in that entry. The kind
// is written on success alone, so callers preset it.
CEquipment* equipmentAt(int index, int* kind = nullptr) {
  CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!cfg || !cfg->GetEquipmentEntry(index, entry) || !entry.Equipment) return nullptr;
  if (kind) *kind = entry.EqID;
  return entry.Equipment;
}

void clearMenu(fw::Menu& menu) {
  while (menu.GetMenuItemCount() > 0) menu.DeleteMenu(0, fw::MF_BYPOSITION);
}

// A copy of a group popup (its entries are plain commands).
std::unique_ptr<fw::Menu> copyOf(const fw::Menu& from) {
  auto copy = std::make_unique<fw::Menu>();
  copy->CreatePopupMenu();
  for (const fw::Menu::Item& item : from.GetItems()) copy->AppendMenu(item.flags, item.id, item.text);
  return copy;
}

}  // namespace

CMFCMenuButtonEx::CMFCMenuButtonEx(CalculatorMenuHost* host) : host_(host) {
  MapReflectCommand(fw::BN_CLICKED, &CMFCMenuButtonEx::onClicked);
}

CMFCMenuButtonEx::~CMFCMenuButtonEx() = default;

// Each registered slot overwrites the one before, so the model kind, element counts and flags end
// up as those of the highest registered slot, and instrumentCount is that slot's index plus one.
void CMFCMenuButtonEx::refresh() {
  for (int i = 0; i < 4; ++i) {
    int kind = 0;
    CEquipment* eq = equipmentAt(i, &kind);
    if (!eq) continue;
    instrumentCount = i + 1;
    modelKind = kind;
    elementCount = eq->GetElementNum(false);
    sigmaCount = eq->GetSigmaNum();
    harmonicsEnabled = eq->IsHarmonicsEnable();
    deltaEnabled = eq->IsDeltaEnable();
    motorEnabled = eq->IsMotorEnable();
    auxEnabled = eq->IsAuxEnable();
    if (calcmenu::HasMotorChannelRows(calcmenu::MenusOf(kind))) {
      motor2Enabled = eq->IsMotorEnable2();
      aux2Enabled = eq->IsAuxEnable2();
    }
  }
  refreshed = 1;
}

void CMFCMenuButtonEx::CreateFunctionMenus() {
  for (int i = 0; i < 4; ++i) {
    int kind = 0;
    CEquipment* eq = equipmentAt(i, &kind);
    if (!eq || !calcmenu::HasFunctionMenus(kind)) continue;
    const FunctionMenus* menus = calcmenu::MenusOf(kind);
    itemMenus[static_cast<size_t>(i)].clear();
    itemRowMap[static_cast<size_t>(i)].clear();
    itemMenusOf[static_cast<size_t>(i)] = menus;
    if (!menus) continue;
    const bool byMotorChannel = calcmenu::HasMotorChannelRows(menus);
    const auto& rows = calcmenu::Rows(menus);
    // The counter runs on across the groups and is not reset per popup, which keeps command ids
    // unique within one instrument's whole item menu.
    fw::UINT k = 0;
    for (int group : calcmenu::Groups(menus)) {
      auto popup = std::make_unique<fw::Menu>();
      popup->CreatePopupMenu();
      for (size_t r = 0; r < rows.size(); ++r) {
        const calcmenu::FunctionRow& row = rows[r];
        if (row.group != group) continue;
        if (byMotorChannel) {
          const std::uint8_t o = row.option;
          const bool motor1 = eq->IsMotorEnable();
          const bool motor2 = eq->IsMotorEnable2();
          if (((o & calcmenu::kOptionMotor) && !motor1) || ((o & calcmenu::kOptionAux) && !motor1) ||
              ((o & calcmenu::kOptionMotor2) && !motor2) || ((o & calcmenu::kOptionAux2) && !motor2))
            continue;
          // Rows dropped for a missing channel break the match between command id and table row,
          // so the row of each kept entry is recorded: if rows 0 and 1 are dropped, id 2000 stands
          // for row 2 and the map starts with 2. Other families get no map; itemText then takes
          // the id offset as the row, which holds only while their table lists its rows in group
          // order.
          itemRowMap[static_cast<size_t>(i)].push_back(static_cast<int>(r));
        }
        popup->AppendMenu(fw::MF_STRING, kItemBase + k, row.token);
        ++k;
      }
      itemMenus[static_cast<size_t>(i)].push_back(std::move(popup));
    }
  }
}

void CMFCMenuButtonEx::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  refresh();
  switch (menuKind) {
    case kFunction: buildFunctionMenu(); break;
    case kWave: buildWaveMenu(); break;
    case kInstrument:
    case kElement:
    case kOrder: buildChoiceMenu(menuKind); break;
    case kItem: buildItemMenu(); break;
    // The remaining kinds open the menu they already have.
    default: break;
  }
  fw::MenuButton::OnLButtonDown(flags, point);
}

void CMFCMenuButtonEx::buildFunctionMenu() {
  fw::Menu* menu = GetMenu();
  const int mode = host_ ? host_->CalcMode() : 0;
  // In mode 2 the menu stays as it is, and onClicked reads the chosen text from the menu instead
  // of from the name arrays.
  if (!menu || mode == 2) return;
  const bool withTrig = mode == 1 || AbilitiesOf(modelKind).views.trigonometricMenu;
  // Deleting at position keep until the count fits drops trailing groups and leaves the leading
  // ones, so Basic stays at 0 and Trigonometric at 1.
  const int keep = withTrig ? 2 : 1;
  while (menu->GetMenuItemCount() > keep) menu->DeleteMenu(static_cast<fw::UINT>(keep), fw::MF_BYPOSITION);
  // A menu that lost its second group in another mode gets it back.
  while (menu->GetMenuItemCount() < keep) {
    auto popup = std::make_unique<fw::Menu>();
    popup->CreatePopupMenu();
    menu->AppendMenu(fw::MF_POPUP, std::move(popup),
                     menu->GetMenuItemCount() == 0 ? QStringLiteral("Basic") : QStringLiteral("Trigonometric"));
  }
  fw::Menu* basic = menu->GetSubMenu(0);
  if (basic) {
    clearMenu(*basic);
    for (fw::UINT i = 0; i < kBasicCount; ++i) basic->AppendMenu(fw::MF_STRING, kBuiltBase + i, kBasicFunctions[i]);
  }
  if (withTrig)
    if (fw::Menu* trig = menu->GetSubMenu(1)) {
      clearMenu(*trig);
      for (fw::UINT i = 0; i < kTrigCount; ++i)
        trig->AppendMenu(fw::MF_STRING, kBuiltBase + kBasicCount + i, kTrigFunctions[i]);
    }
}

void CMFCMenuButtonEx::buildWaveMenu() {
  fw::Menu* menu = GetMenu();
  // The build may run only once on a menu: it deletes popups by position, so after Motor is gone a
  // second run would take AUX for it. waveMenuBuilt guards this.
  if (!menu || waveMenuBuilt != 0) return;
  const FunctionMenus* menus = calcmenu::MenusOf(modelKind);
  // Ids just need to be unique here, because onClicked fetches the entry's text by id. With three
  // elements U1 to U3 get 1024 to 1026, I1 to I3 get 1027 to 1029, and Speed, if present, gets
  // 1030.
  fw::UINT id = kBuiltBase;
  for (int p = 0; p < 2; ++p)
    if (fw::Menu* popup = menu->GetSubMenu(p)) {
      clearMenu(*popup);
      for (int n = 1; n <= elementCount; ++n)
        popup->AppendMenu(fw::MF_STRING, id++, QStringLiteral("%1%2").arg(QChar(p == 0 ? u'U' : u'I')).arg(n));
    }
  const bool motor = motorEnabled && calcmenu::HasWaveMotor(menus);
  const bool aux = auxEnabled && calcmenu::HasWaveAux(menus);
  // Motor at position 2, AUX at 3; a removed Motor popup moves AUX up.
  int position = 2;
  if (fw::Menu* popup = menu->GetSubMenu(position)) {
    clearMenu(*popup);
    if (motor) {
      popup->AppendMenu(fw::MF_STRING, id++, QStringLiteral("Speed"));
      popup->AppendMenu(fw::MF_STRING, id++, QStringLiteral("Torque"));
      // Step on only when Motor stays; after a deletion AUX has already slid into position 2.
      ++position;
    } else {
      menu->DeleteMenu(static_cast<fw::UINT>(position), fw::MF_BYPOSITION);
    }
  }
  if (fw::Menu* popup = menu->GetSubMenu(position)) {
    clearMenu(*popup);
    if (aux) {
      popup->AppendMenu(fw::MF_STRING, id++, QStringLiteral("AUX1"));
      popup->AppendMenu(fw::MF_STRING, id++, QStringLiteral("AUX2"));
    } else {
      menu->DeleteMenu(static_cast<fw::UINT>(position), fw::MF_BYPOSITION);
    }
  }
  ++waveMenuBuilt;
}

// Plain elements come first, then sigma ones, each limited by both the instrument's count and the
// table's size. The position in this list is the command id offset in buildChoiceMenu and in
// choose: with three plain elements listed, offset 3 is the first sigma entry.
std::vector<calcmenu::ElementToken> CMFCMenuButtonEx::elementChoices() const {
  const FunctionMenus* menus = calcmenu::MenusOf(modelKind);
  std::vector<calcmenu::ElementToken> out;
  const auto plain = calcmenu::PlainElements(menus);
  const auto sigma = calcmenu::SigmaElements(menus);
  for (int i = 0; i < elementCount && i < static_cast<int>(plain.size()); ++i) out.push_back(plain[static_cast<size_t>(i)]);
  for (int i = 0; i < sigmaCount && i < static_cast<int>(sigma.size()); ++i) out.push_back(sigma[static_cast<size_t>(i)]);
  return out;
}

void CMFCMenuButtonEx::buildChoiceMenu(int kind) {
  fw::Menu* menu = GetMenu();
  if (!menu || !host_) return;
  // Instruments can be chosen in mode 1 only; in other modes the menu is not touched.
  if (kind == kInstrument && host_->CalcMode() != 1) return;
  clearMenu(*menu);
  if (kind == kInstrument) {
    for (int k = 0; k < instrumentCount && k < 4; ++k)
      menu->AppendMenu(fw::MF_STRING, kInstrumentBase + static_cast<fw::UINT>(k), QStringLiteral("QX%1").arg(k + 1));
    if (menu->GetMenuItemCount() > 0) menu->CheckMenuItem(0, fw::MF_BYPOSITION | fw::MF_CHECKED);
    const QString selected = host_->SelectedQxId();
    for (int k = 0; k < menu->GetMenuItemCount(); ++k) {
      // The caption itself is compared with the host's selected id, so the "QX1" form here must
      // stay the same as the token that choose stores.
      const bool same = menu->GetMenuString(static_cast<fw::UINT>(k), fw::MF_BYPOSITION) == selected;
      menu->CheckMenuItem(static_cast<fw::UINT>(k), fw::MF_BYPOSITION | (same ? fw::MF_CHECKED : fw::MF_UNCHECKED));
    }
  } else {
    const bool element = kind == kElement;
    const auto choices = element ? elementChoices() : calcmenu::Orders(calcmenu::MenusOf(modelKind));
    const QString selected = element ? host_->SelectedElement() : host_->SelectedOrder();
    const fw::UINT base = element ? kElementBase : kOrderBase;
    for (size_t k = 0; k < choices.size(); ++k) {
      // The token decides the check mark and is what choose stores; the name is only what the user
      // sees.
      const fw::UINT check = choices[k].token == selected ? fw::MF_CHECKED : fw::MF_UNCHECKED;
      menu->AppendMenu(fw::MF_STRING | check, base + static_cast<fw::UINT>(k), choices[k].name);
    }
  }
  host_->AttachButtonMenu(kind, menu, false);
}

void CMFCMenuButtonEx::buildItemMenu() {
  fw::Menu* menu = GetMenu();
  if (!menu) return;
  clearMenu(*menu);
  // Cleared first so that each early return below leaves -1, and itemText then refuses to decode a
  // command.
  shownItemInstrument_ = -1;
  const int t = host_ ? host_->SelectedEquipment() - 1 : -1;
  if (t < 0 || t > 3) return;
  const FunctionMenus* menus = itemMenusOf[static_cast<size_t>(t)];
  const auto& popups = itemMenus[static_cast<size_t>(t)];
  const auto& groups = calcmenu::Groups(menus);
  // One popup was built per group, so equal sizes are what lets g index both lists.
  if (!menus || popups.size() != groups.size()) return;
  shownItemInstrument_ = t;
  // Leaving out a group does not renumber the others: their ids were given in CreateFunctionMenus,
  // so itemText decodes them the same whichever groups are shown.
  for (size_t g = 0; g < groups.size(); ++g) {
    const int group = groups[g];
    const bool harmonics = group == calcmenu::kHarmonicsK || group == calcmenu::kHarmonics;
    if (harmonics && !harmonicsEnabled && !calcmenu::ListsHarmonicsAlways(menus)) continue;
    if (group == calcmenu::kDelta && !deltaEnabled) continue;
    if (group == calcmenu::kMotor && !motorEnabled) continue;
    if (group == calcmenu::kAux && !auxEnabled) continue;
    // The menu takes over the popup it is given, so it gets a copy and the original stays in
    // itemMenus for the next press.
    menu->AppendMenu(fw::MF_POPUP, copyOf(*popups[g]), calcmenu::GroupCaption(group));
  }
}

QString CMFCMenuButtonEx::itemText(fw::UINT command) {
  // The entry is decoded with the menus it was built from, whatever the
  // other registered instruments are.
  const int t = shownItemInstrument_;
  if (t < 0 || t > 3 || command < kItemBase || !host_) return QString();
  const FunctionMenus* menus = itemMenusOf[static_cast<size_t>(t)];
  const auto& rows = calcmenu::Rows(menus);
  size_t row = command - kItemBase;
  if (calcmenu::HasMotorChannelRows(menus)) {
    // Here the offset counts kept entries, not table rows, so it goes through the map before the
    // row check below.
    const auto& map = itemRowMap[static_cast<size_t>(t)];
    if (row >= map.size()) return QString();
    row = static_cast<size_t>(map[row]);
  }
  if (row >= rows.size()) return QString();
  calcmenu::Selection sel{host_->SelectedQxId(), host_->SelectedElement(), host_->SelectedOrder()};
  const calcmenu::Selection before = sel;
  // The call may change the selection it is given. Comparing with the earlier copy sends back just
  // the changed parts and refreshes the controls at most once.
  const QString text = calcmenu::ItemInsertText(menus, rows[row], host_->CalcMode() == 1, sel);
  if (sel.element != before.element) host_->SetSelectedElement(sel.element);
  if (sel.order != before.order) host_->SetSelectedOrder(sel.order);
  if (sel.element != before.element || sel.order != before.order) host_->UpdateControls();
  return text;
}

void CMFCMenuButtonEx::choose(int kind, fw::UINT command) {
  fw::Menu* menu = GetMenu();
  QString token;
  fw::UINT base = 0;
  if (kind == kInstrument) {
    base = kInstrumentBase;
    // Command 2501 gives "QX2". An id outside the range leaves the token empty, and the method
    // returns with the selection unchanged.
    if (command >= base && command < base + 4) token = QStringLiteral("QX%1").arg(command - base + 1);
  } else if (kind == kElement) {
    base = kElementBase;
    const auto choices = elementChoices();
    if (command >= base && command - base < choices.size()) token = choices[command - base].token;
  } else {
    base = kOrderBase;
    const auto orders = calcmenu::Orders(calcmenu::MenusOf(modelKind));
    if (command >= base && command - base < orders.size()) token = orders[command - base].token;
  }
  if (token.isEmpty()) return;
  if (menu)
    for (int k = 0; k < menu->GetMenuItemCount(); ++k) {
      const fw::UINT id = menu->GetMenuItemID(k);
      if (id >= base && id < base + 10)
        menu->CheckMenuItem(static_cast<fw::UINT>(k), fw::MF_BYPOSITION | (id == command ? fw::MF_CHECKED : fw::MF_UNCHECKED));
    }
  if (kind == kInstrument) host_->SetSelectedQxId(token);
  else if (kind == kElement) host_->SetSelectedElement(token);
  else host_->SetSelectedOrder(token);
  host_->UpdateControls();
}

void CMFCMenuButtonEx::onClicked() {
  // Zero means that no command was picked.
  const fw::UINT r = GetMenuResult();
  if (!r || !host_) return;
  // choose looks the command up by the cached model and element counts, so these are brought up to
  // date first.
  refresh();
  QString text;
  switch (menuKind) {
    case kFunction: {
      if (host_->CalcMode() == 2) {
        text = GetMenu() ? GetMenu()->GetMenuString(r, fw::MF_BYCOMMAND) : QString();
      } else if (r >= kBuiltBase && r < kBuiltBase + kBasicCount) {
        text = QString::fromLatin1(kBasicFunctions[r - kBuiltBase]);
      } else if (r >= kBuiltBase + kBasicCount && r < kBuiltBase + kBasicCount + kTrigCount) {
        text = QString::fromLatin1(kTrigFunctions[r - kBuiltBase - kBasicCount]);
      }
      // The name opens a call, so SIN is inserted as "SIN(" and the argument can follow directly.
      if (!text.isEmpty()) text += u'(';
      break;
    }
    case kItem: text = itemText(r); break;
    case kConstant:
      // The host is asked by zero-based index, 0 to 4.
      if (r >= kConstantFirst && r <= kConstantLast) text = host_->Constant(static_cast<int>(r - kConstantFirst));
      break;
    case kMath:
      if (r >= kMathFirst && r <= kMathLast) text = QStringLiteral("MATH%1").arg(r - kMathFirst + 1);
      break;
    case kTime:
      if (r == kTimeId) text = QStringLiteral("T");
      break;
    case kWf:
      // The number is padded to two digits: 33153 gives "WF01" and 33172 gives "WF20".
      if (r >= kWfFirst && r <= kWfLast) text = QStringLiteral("WF%1").arg(r - kWfFirst + 1, 2, 10, QLatin1Char('0'));
      break;
    case kWave: text = GetMenu() ? GetMenu()->GetMenuString(r, fw::MF_BYCOMMAND) : QString(); break;
    case kInstrument:
    case kElement:
    // These kinds change a selection and insert no text, hence the return instead of a break.
    case kOrder: choose(menuKind, r); return;
    default: return;
  }
  if (!text.isEmpty()) host_->InsertText(text);
}

// Each button walks the whole list but moves only itself, adding up the room of the shown entries
// ahead of it. Buttons line up only if they are given the same layoutRect. In mode 2 with top 0
// and height 20, kConstant is fourth and lands at 3 * 23 = 69.
void CMFCMenuButtonEx::UpdateLayout() {
  if (fw::IsRectEmpty(layoutRect) || !GetWidget() || !host_) return;
  struct Entry {
    int kind;
    bool shown;
  };
  const int mode = host_->CalcMode();
  std::vector<Entry> column;
  std::vector<Entry> row;
  if (mode == 0) {
    column = {{kItem, true}, {kFunction, true}, {kConstant, true}, {kWave, false}, {kTime, false}, {kMath, false}, {kWf, false}};
    row = {{kElement, true}, {kOrder, true}, {kInstrument, false}};
  } else if (mode == 1) {
    column = {{kItem, true}, {kFunction, true}, {kConstant, true}, {kWf, true}, {kWave, false}, {kTime, false}, {kMath, false}};
    row = {{kInstrument, true}, {kElement, true}, {kOrder, true}};
  } else {
    column = {{kWave, true}, {kTime, true}, {kFunction, true}, {kConstant, true}, {kMath, true}, {kItem, false}, {kWf, false}};
    row = {{kInstrument, false}, {kElement, false}, {kOrder, false}};
  }
  const int height = fw::Height(layoutRect);
  int y = layoutRect.top;
  for (const Entry& e : column) {
    if (e.kind == menuKind) {
      ShowWindow(e.shown ? fw::SW_SHOW : fw::SW_HIDE);
      if (e.shown) MoveWindow(layoutRect.left, y, fw::Width(layoutRect), height);
    }
    // Hidden entries add nothing, so the column closes up without gaps.
    if (e.shown) y += height + 3;
  }
  int x = layoutRect.left;
  for (const Entry& e : row) {
    if (e.kind == menuKind) {
      ShowWindow(e.shown ? fw::SW_SHOW : fw::SW_HIDE);
      if (e.shown) {
        fw::RECT own;
        GetClientRect(&own);
        // Buttons in the row keep their own width, unlike those in the column, while the step is a
        // fixed 66 pixels; a wider button would reach into the next one.
        MoveWindow(x, layoutRect.top, fw::Width(own), height);
      }
    }
    if (e.shown) x += 66;
  }
}
