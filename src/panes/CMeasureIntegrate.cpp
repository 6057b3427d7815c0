/*
 * Shows the integration state of one instrument's elements in a grid of buttons and sends the
 * user's choices and commands to it. createElementButtons builds the grid, fills it through
 * Refresh and starts a one-second timer, whose ticks renew the status column. A click goes from
 * OnCommand to onButton, then to sendObjects or runCommand, and ends in another Refresh. States
 * come from the measurement's shared frame or from the instrument under the communication lock.
 * Grid row 0 stands for all elements, while Objects and States count elements from 0, so row r
 * belongs to entry r - 1.
 */
#include "panes/CMeasureIntegrate.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/MeasureFrame.h"

namespace {

const QString kIntegrateClass = QStringLiteral("CMeasureIntegrate");

// The integration record's fields: the object flags and the states.
constexpr int kFieldSelect = 0x400;
constexpr int kFieldState = 0x20;
constexpr int kAllElements = -1;
// Equals the length of Objects and States and, with the All row added, fills the 8 rows of the
// grid. The three sizes have to change together.
constexpr int kIntegrateMaxElements = 7;
// Instruments the panel can show (registry indexes 0 to 4).
constexpr int kLastEquipment = 4;
constexpr fw::UINT kRefreshPeriod = 1000;
constexpr int kBandHeight = 18;
constexpr int kLeft = 7;
constexpr int kMargin = 14;
// The low word of WM_ACTIVATE's wParam is 0 when the window loses activation.
constexpr fw::UINT kInactive = 0;

// Header bands: white on dark red; labels: black on pink, with the banner
// mode word of labels under buttons.
constexpr fw::COLORREF kHeaderText = 0xFFFFFF;
constexpr fw::COLORREF kHeaderBack = 0x150088;
constexpr fw::COLORREF kLabelText = 0;
constexpr fw::COLORREF kLabelBack = 0xA393FF;
constexpr int kLabelMode = 1;

// The array position is the button column, so the order must match the column numbers that
// onButton and Refresh use. An image number of 0 means none; the status column starts that way and
// gets its picture from showStatus.
struct ColumnInfo {
  const char* label;
  int tip;
  int normal;
  int checked;
};
constexpr ColumnInfo kColumnInfo[] = {
    {"Status", 778, 0, 0},   {"Object", 779, 545, 544}, {"Start", 780, 539, 538},
    {"Stop", 781, 541, 540}, {"Reset", 782, 543, 542},
};

// Per state code: the status image and whether start, stop and reset are
// allowed.
struct StateRow {
  int icon;
  int start, stop, reset;
};
// The state code is the index. Code 0 shows image 546 with start flagged, and code 1 shows 549
// with stop and reset flagged. Refresh puts the flags on the buttons as check marks and leaves the
// buttons enabled.
constexpr StateRow kStates[] = {
    {546, 1, 0, 0}, {549, 0, 1, 1}, {547, 0, 1, 0}, {548, 1, 0, 1}, {550, 0, 0, 1}, {551, 0, 0, 1},
};
// A state the table does not know shows no image and allows nothing.
constexpr StateRow kUnknownState = {0, 0, 0, 0};

// The upper bound 5 is the last index of kStates and must grow with the table.
const StateRow& StateOf(int code) { return code >= 0 && code <= 5 ? kStates[code] : kUnknownState; }

// The registry is asked on each use, so the panel keeps no model pointer between calls. Null comes
// back for a negative index, a missing configuration, an unknown entry or an entry without a
// model, and callers test for it.
CEquipment* IntegrateModel(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (index < 0 || !config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

// True means that the body returned 0. The two caught exception kinds are logged under the method
// name and become false, so a failed exchange does not leave the message handler as an exception.
bool IntegrateCall(const char* method, const std::function<int()>& body) {
  try {
    return body() == 0;
  } catch (const CQxException& e) {
    WriteAppLog(QString(), kIntegrateClass, QString::fromLatin1(method), QStringLiteral("Exception"), e.message,
                LogError);
  } catch (const std::exception& e) {
    WriteAppLog(QString(), kIntegrateClass, QString::fromLatin1(method), QStringLiteral("Exception"),
                QString::fromLocal8Bit(e.what()), LogError);
  }
  return false;
}

}  // namespace

// ---- Button -----------------------------------------------------------------------

void CMeasureIntegrate::Button::SetImages(int normal, int checked) {
  normalIcon = normal;
  checkedIcon = checked;
  SetIcons(normal, checked);
}

void CMeasureIntegrate::Button::SetMark(int check) { SetCheck(check ? fw::BST_CHECKED : fw::BST_UNCHECKED); }

// ---- Panel ------------------------------------------------------------------------

CMeasureIntegrate::CMeasureIntegrate() = default;

// The timer is stopped before the rows go, while the window it belongs to can still be reached.
CMeasureIntegrate::~CMeasureIntegrate() {
  stopTimer();
  destroyRows();
}

bool CMeasureIntegrate::CreatePanel(fw::Wnd* parent) {
  // Without a parent window (tests) the panel stands alone.
  if (!Create(parent ? fw::WS_CHILD : fw::WS_POPUP, fw::RECT{0, 0, 1, 1}, parent, 1611)) return false;
  ShowWindow(fw::SW_HIDE);
  OnInitDialog();
  return true;
}

// Returning before restartTimer means that a panel without a model does not start polling.
bool CMeasureIntegrate::OnInitDialog() {
  CEquipment* eq = IntegrateModel(Equipment);
  if (!eq) return false;
  ElementCount = eq->GetElementNum(false);
  // Index -1 never finds a model, so this call just removes existing rows and leaves Equipment
  // alone. The grid appears with a later call that names a registered instrument.
  createElementButtons(-1);
  restartTimer();
  return true;
}

// The grid is stored row by row: row 2, column 3 is slot 13. Null means outside the grid or not
// built, as for row 5 of a four-element instrument.
CMeasureIntegrate::Button* CMeasureIntegrate::ButtonAt(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
  return buttons_[static_cast<size_t>(row * kColumns + column)].get();
}

CSettingBanner* CMeasureIntegrate::LabelAt(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
  return labels_[static_cast<size_t>(row * kColumns + column)].get();
}

CSettingBanner* CMeasureIntegrate::Header(int row) {
  return row >= 0 && row < kRows ? headers_[static_cast<size_t>(row)].get() : nullptr;
}

// Each window is destroyed before its object is released, and the emptied slots make ButtonAt,
// LabelAt and Header return null until the rows are rebuilt.
void CMeasureIntegrate::destroyRows() {
  for (auto& w : headers_) {
    if (w) w->DestroyWindow();
    w.reset();
  }
  for (auto& w : labels_) {
    if (w) w->DestroyWindow();
    w.reset();
  }
  for (auto& b : buttons_) {
    if (b) b->DestroyWindow();
    b.reset();
  }
}

// Needs ButtonWidth to be set. One size serves all captions, so the widest decides: with 36-pixel
// buttons each caption has 26 pixels.
void CMeasureIntegrate::fitLabelFont() {
  // The banner keeps 5 pixels free on each side of its caption.
  constexpr int kCaptionMargins = 10;
  constexpr int kSmallestHeight = 8;
  fw::LOGFONT lf;
  lf.lfFaceName = QStringLiteral("MS Shell Dlg");
  // A negative height is a character height in pixels, so counting up makes the font smaller. The
  // loop ends at -8 without measuring it, and that size is then used even if a caption is still
  // too wide.
  for (lf.lfHeight = -fw::kDialogFontPixelHeight; lf.lfHeight < -kSmallestHeight; ++lf.lfHeight) {
    const QFontMetrics metrics(fw::MakeQFont(lf));
    const bool fits = std::all_of(std::begin(kColumnInfo), std::end(kColumnInfo), [&](const ColumnInfo& c) {
      return metrics.horizontalAdvance(QString::fromLatin1(c.label)) <= ButtonWidth - kCaptionMargins;
    });
    if (fits) break;
  }
  labelFont_.CreateFontIndirect(lf);
}

// Starts a full new period. As OnRefreshTick calls this last, the next tick is counted from the
// end of the work and slow exchanges do not pile up.
void CMeasureIntegrate::restartTimer() {
  KillTimer(kRefreshTimer);
  SetTimer(kRefreshTimer, kRefreshPeriod);
  timerRunning_ = true;
}

void CMeasureIntegrate::stopTimer() {
  // The window may not have been created or may already be gone when the destructor gets here.
  if (GetWidget()) KillTimer(kRefreshTimer);
  timerRunning_ = false;
}

void CMeasureIntegrate::createElementButtons(int equipment) {
  destroyRows();
  // The rows are already gone at this point, so a refused index leaves an empty grid while
  // Equipment and ElementCount keep their former values.
  if (equipment > kLastEquipment || !IntegrateModel(equipment)) return;
  CEquipment* eq = IntegrateModel(equipment);
  // Refresh and the timer read these shared states during a measurement; clearing them keeps the
  // former instrument's states from showing in the new rows.
  for (auto& s : MeasureFrame::Get().ElementIntegrateStates) s = 0;
  Equipment = equipment;
  ElementCount = std::clamp(eq->GetElementNum(false), 0, kIntegrateMaxElements);

  const QImage icon = fw::LoadIconImage(538);
  // Without the image a button is 36 wide and 32 high. The size must be known before fitLabelFont
  // and the row height are worked out.
  ButtonWidth = (icon.isNull() ? 32 : icon.width()) + 4;
  ButtonHeight = icon.isNull() ? 32 : icon.height();
  fitLabelFont();

  // Header, button, a gap of 1, label and a gap of 2: with 32-pixel buttons this is 71, so row 2
  // starts at 142.
  const int rowHeight = kBandHeight + ButtonHeight + 1 + kBandHeight + 2;
  int right = 0;
  int bottom = 0;
  for (int r = 0; r <= ElementCount && r < kRows; ++r) {
    const int top = r * rowHeight;
    auto header = std::make_unique<CSettingBanner>();
    const QString caption = r == 0 ? QStringLiteral("All") : QString::asprintf("Element%d", r);
    header->Create(caption, fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, top, 10, top + kBandHeight}, this,
                   static_cast<fw::UINT>(kFirstHeader + r));
    header->textColor = kHeaderText;
    header->startColor = kHeaderBack;
    header->endColor = kHeaderBack;
    headers_[static_cast<size_t>(r)] = std::move(header);
    const int buttonTop = top + kBandHeight;
    for (int c = 0; c < kColumns; ++c) {
      // Buttons and labels share this index: row 1, column 2 is 7, giving command 2008 and label
      // 2048. The 40 slots exactly fill the id range between kFirstCommand and kFirstLabel, so
      // more rows or columns need new id bases.
      const int index = r * kColumns + c;
      const int x = kLeft + c * (ButtonWidth + 1);
      auto b = std::make_unique<Button>();
      const fw::DWORD style =
          fw::WS_CHILD | fw::WS_VISIBLE | (c == 0 ? fw::BS_PUSHBUTTON : fw::BS_AUTOCHECKBOX | fw::BS_PUSHLIKE);
      b->row = r;
      b->column = c;
      b->command = kFirstCommand + index;
      b->flatStyle = CMFCButtonEx::StyleSemiFlat;
      b->Create(style, fw::RECT{x, buttonTop, x + ButtonWidth, buttonTop + ButtonHeight}, this,
                static_cast<fw::UINT>(b->command));
      b->SetImages(kColumnInfo[c].normal, kColumnInfo[c].checked);
      if (QWidget* w = b->GetWidget()) {
        w->setToolTip(GetLangText(5, kColumnInfo[c].tip));
        w->setFont(fw::DialogFont());
      }
      right = std::max(right, x + ButtonWidth);
      buttons_[static_cast<size_t>(index)] = std::move(b);

      auto label = std::make_unique<CSettingBanner>();
      const int labelTop = buttonTop + ButtonHeight + 1;
      label->Create(QString::fromLatin1(kColumnInfo[c].label), fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_CENTER,
                    fw::RECT{x, labelTop, x + ButtonWidth, labelTop + kBandHeight}, this,
                    static_cast<fw::UINT>(kFirstLabel + index));
      label->mode = kLabelMode;
      // The label holds a pointer to the member, so labelFont_ must outlive it. It is declared
      // before labels_ and therefore destroyed after them.
      label->font = &labelFont_;
      label->SetFont(&labelFont_, false);  // the window's font is the one its caption is drawn in
      label->textFormat = fw::DT_CENTER;
      label->textColor = kLabelText;
      label->startColor = kLabelBack;
      label->endColor = kLabelBack;
      labels_[static_cast<size_t>(index)] = std::move(label);
      bottom = std::max(bottom, labelTop + kBandHeight);
    }
  }
  pageWidth = right + kMargin;
  pageHeight = bottom + kMargin;
  // The headers were made 10 wide and get their real width now that the last column's edge is
  // known.
  for (int r = 0; r < kRows; ++r)
    if (CSettingBanner* h = Header(r)) h->MoveWindow(0, r * rowHeight, pageWidth, kBandHeight);
  MoveWindow(0, 0, pageWidth, pageHeight);
  Refresh();
  restartTimer();
}

void CMeasureIntegrate::showStatus(int row) {
  Button* status = ButtonAt(row, 0);
  if (!status) return;
  // Rows 0 and 1 both read entry 0, so the All row shows the state of the first element.
  const int code = States[static_cast<size_t>(std::max(row, 1) - 1)];
  const int icon = StateOf(code).icon;
  status->SetImages(icon, icon);
  status->EnableWindow(true);
  status->Invalidate();
}

void CMeasureIntegrate::Refresh() {
  CEquipment* eq = IntegrateModel(Equipment);
  if (!eq || ElementCount <= 0) return;
  IntegrateGroup r;
  r.Mask = kFieldState | kFieldSelect;
  r.Element = kAllElements;
  // The states are the auto-range thread's to write while the measure mode
  // runs (docs/threads-and-ipc.md, rule 4): read under CommLock, after the
  // operator's command or the panel's setting up. While a measurement runs
  // the window does not wait behind its exchanges: with the lock taken the
  // selections shown stand and the states are the ones the measurement
  // thread hands over.
  const bool read = static_cast<bool>(
      WindowReadWithCommLock([&] { IntegrateCall("Refresh", [&] { return eq->GetIntegrate(&r); }); }));
  // OnInitDialog stores the element count without a limit, so it is cut to the array length here.
  const int n = std::min(ElementCount, kIntegrateMaxElements);
  const bool measuring = AppState::Get().MeasureState.load() == 1;
  bool all = true;
  for (int e = 0; e < n; ++e) {
    const auto i = static_cast<size_t>(e);
    // With the lock both selections and states are taken over. Without it a running measurement
    // supplies the states alone, and otherwise both arrays keep what was last shown.
    if (read) {
      Objects[i] = r.ElementSelect[i] != 0 ? 1 : 0;
      States[i] = r.States[i];
    } else if (measuring) {
      States[i] = MeasureFrame::Get().ElementIntegrateStates[i].load();
    }
    all = all && Objects[i] != 0;
  }
  AllObject = all ? 1 : 0;
  for (int row = 0; row <= n && row < kRows; ++row) {
    showStatus(row);
    const StateRow& s = StateOf(States[static_cast<size_t>(std::max(row, 1) - 1)]);
    // The order is that of columns 1 to 4, hence marks[c - 1] below. An element in state 1 gets
    // its object mark, then 0, 1, 1; the All row has start, stop and reset marked whatever the
    // states are.
    const int marks[] = {row == 0 ? AllObject : Objects[static_cast<size_t>(row - 1)], row == 0 ? 1 : s.start,
                         row == 0 ? 1 : s.stop, row == 0 ? 1 : s.reset};
    for (int c = 1; c < kColumns; ++c) {
      Button* b = ButtonAt(row, c);
      if (!b) continue;
      b->SetMark(marks[c - 1]);
      b->EnableWindow(true);
      b->Invalidate();
    }
  }
}

// Renews States and the status pictures. Object, start, stop and reset marks stay as they are
// until the next Refresh.
void CMeasureIntegrate::OnRefreshTick() {
  CEquipment* eq = IntegrateModel(Equipment);
  if (eq && ElementCount > 0) {
    const int n = std::min(ElementCount, kIntegrateMaxElements);
    // During a measurement the states come from the shared frame, so the tick needs neither the
    // lock nor an exchange with the instrument.
    if (AppState::Get().MeasureState.load() == 1) {
      for (int e = 0; e < n; ++e)
        States[static_cast<size_t>(e)] = MeasureFrame::Get().ElementIntegrateStates[static_cast<size_t>(e)].load();
    } else {
      IntegrateGroup r;
      r.Mask = kFieldState | kFieldSelect;
      r.Element = kAllElements;
      // The auto-range thread writes the states too: read under CommLock
      // when it is free; while another thread's exchange holds it the
      // states shown stand until the next tick.
      if (TryWithCommLock([&] { IntegrateCall("OnTimer", [&] { return eq->GetIntegrate(&r); }); }))
        for (int e = 0; e < n; ++e) States[static_cast<size_t>(e)] = r.States[static_cast<size_t>(e)];
    }
    for (int row = 0; row <= n && row < kRows; ++row) showStatus(row);
  }
  // Runs even when no model was found, so polling goes on and picks up an instrument registered
  // later.
  restartTimer();
}

void CMeasureIntegrate::OnTimer(fw::UINT_PTR id) {
  if (id == kRefreshTimer) {
    OnRefreshTick();
    return;
  }
  CSettingBarChild::OnTimer(id);
}

// The base class handles the message first, then the panel hides. With the timer stopped a hidden
// panel causes no exchanges; createElementButtons starts it again.
fw::LRESULT CMeasureIntegrate::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  const fw::LRESULT result = CSettingBarChild::WindowProc(message, wParam, lParam);
  if (message == fw::WM_ACTIVATE && fw::LOWORD(wParam) == kInactive) {
    stopTimer();
    ShowWindow(fw::SW_HIDE);
  }
  return result;
}

void CMeasureIntegrate::OnDestroy() {
  stopTimer();
  CSettingBarChild::OnDestroy();
}

bool CMeasureIntegrate::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (fw::HIWORD(wParam) == fw::BN_CLICKED && id >= kFirstCommand && id < kFirstCommand + kRows * kColumns) {
    // Reverses the numbering of createElementButtons: id 2014 is index 13, so row 2, column 3, the
    // stop button.
    const int index = id - kFirstCommand;
    if (Button* b = ButtonAt(index / kColumns, index % kColumns)) onButton(*b);
    return true;
  }
  return CSettingBarChild::OnCommand(wParam, lParam);
}

// The record carries the whole Objects array even when element names a single one. The mask limits
// the write to the selection field.
void CMeasureIntegrate::sendObjects(int element) {
  CEquipment* eq = IntegrateModel(Equipment);
  if (!eq) return;
  IntegrateGroup r;
  r.Mask = kFieldSelect;
  r.Element = element;
  r.ElementSelect = Objects;
  IntegrateCall("SetIntegrate", [&] { return eq->SetIntegrate(&r); });
}

// Selects the wanted elements on the instrument, has the main window act on them, then restores
// the panel's selection. For element 2 of 4 the record holds 0, 1, 0, 0. Objects is not touched,
// which is what makes the restoring possible.
void CMeasureIntegrate::runCommand(fw::UINT message, int element) {
  CEquipment* eq = IntegrateModel(Equipment);
  if (!eq) return;
  IntegrateGroup r;
  r.Mask = kFieldSelect;
  r.Element = kAllElements;
  for (int e = 1; e <= std::min(ElementCount, kIntegrateMaxElements); ++e)
    r.ElementSelect[static_cast<size_t>(e - 1)] = element == kAllElements || e == element ? 1 : 0;
  IntegrateCall("SetIntegrate", [&] { return eq->SetIntegrate(&r); });
  // SendMessage returns after the main window has handled the command. A posted message would be
  // handled after the selection had been put back and would act on the wrong elements.
  if (const fw::HWND main = AppState::Get().MainWindow)
    fw::SendMessage(main, message, static_cast<fw::WPARAM>(Equipment), 0);
  // The objects chosen in the panel are marked again.
  sendObjects(kAllElements);
}

void CMeasureIntegrate::onButton(const Button& b) {
  // Status buttons and a seventh element's row carry no command.
  if (b.column == 0 || b.row >= kIntegrateMaxElements || !IntegrateModel(Equipment)) return;
  const int element = b.row == 0 ? kAllElements : b.row;
  if (b.column == 1) {
    // The button has already toggled itself, so this is the new value. On the All row it is copied
    // to each element.
    const std::uint8_t check = b.GetCheck() ? 1 : 0;
    if (b.row == 0) {
      for (int e = 0; e < std::min(ElementCount, kIntegrateMaxElements); ++e) Objects[static_cast<size_t>(e)] = check;
    } else {
      Objects[static_cast<size_t>(b.row - 1)] = check;
    }
    sendObjects(element);
  } else {
    // Columns 2, 3 and 4 are start, stop and reset, so the column less 2 is the index.
    const fw::UINT messages[] = {fw::WM_INTEG_START, fw::WM_INTEG_STOP, fw::WM_INTEG_RESET};
    runCommand(messages[b.column - 2], element);
  }
  // The click toggled the button's own check; this sets the marks again from the states and
  // selections.
  Refresh();
}
