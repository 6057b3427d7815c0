/*
 * Builds and runs the modal detail dialog for the two motor units. Opening it reads both units'
 * records from the current instrument, chooses and places one page per unit from the modes in
 * those records, adds the electrical angle page when a unit needs it, and then shortens everything
 * to fit the screen. The pages get the dialog itself as their host and work on its records, so the
 * dialog and the pages share one pair of data. Apply passes the writing to the owner panel and
 * then reads the records back. The templates must be registered before a dialog or page is
 * created.
 */
#include "panels/motor/CMtrDetailDlg2.h"

#include <QGuiApplication>
#include <QScreen>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Edit.h"
#include "instrument/CEquipment.h"
#include "panels/kit/PanelKit.h"
#include "panels/motor/CAuxDetail.h"
#include "panels/motor/CEAngleDetail.h"
#include "panels/motor/CMotorDetail.h"
#include "panels/motor/MotorAuxItemTable.h"

void RegisterMotorDetailTemplate();
void RegisterAuxDetailTemplate();
void RegisterEAngleDetailTemplate();

namespace {

using fw::CtlKind;
const QString kMtrDetailClassName = QStringLiteral("CMtrDetailDlg2");
// The pages stand this far below the top of the tab's display area.
constexpr int kPageTop = 17;

const fw::DlgTemplate kDetail10106{
    CMtrDetailDlg2::kTemplateId,
    fw::WS_POPUP | fw::WS_CAPTION | fw::WS_SYSMENU,
    620,
    449,
    "MTR Detail Setting",
    {
        {CMtrDetailDlg2::kTab, CtlKind::Tab, fw::WS_TABSTOP, nullptr, 7, 7, 606, 410},
        {fw::IDOK, CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 443, 427, 50, 14},
        {fw::IDCANCEL, CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 499, 427, 50, 14},
        {CMtrDetailDlg2::kApply, CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 555, 427, 50, 14},
    }};

}  // namespace

// ---- The dialog ----

CMtrDetailDlg2::CMtrDetailDlg2(MtrDetailOwner* owner, int initialTab, std::array<MotorAuxParam, 2>* records)
    : fw::Dialog(kTemplateId, owner ? &owner->OwnerWindow() : nullptr),
      owner_(owner),
      initialTab_(initialTab),
      records_(records ? *records : ownRecords_) {
  MapNotify(kTab, fw::TCN_SELCHANGE, &CMtrDetailDlg2::OnSelChangeTab);
  MapCommand(kApply, fw::BN_CLICKED, &CMtrDetailDlg2::OnBnClickedApplyNow);
}

// Defined here and not in the header, where the page classes are only forward-declared: unique_ptr
// needs the complete types to delete the pages.
CMtrDetailDlg2::~CMtrDetailDlg2() = default;

void CMtrDetailDlg2::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kTab, tab_);
}

// Reads both units from the current target's instrument. Units count from 1 at the instrument and
// from 0 in the array. Without an instrument the error is logged under the caller's name, the
// records stay untouched and the result is false.
bool CMtrDetailDlg2::ReadRecords(const QString& method) {
  CEquipment* model = panelkit::EquipmentAt(panelkit::CurrentTarget().equipment);
  if (!model) {
    WriteAppLog(QString(), kMtrDetailClassName, method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"),
                LogError);
    return false;
  }
  for (int u = 0; u < 2; ++u) {
    // The mask is filled before each read so that the call asks for the whole record.
    records_[static_cast<size_t>(u)].Mask.fill(MotorAuxParam::kAll);
    model->GetMotorAuxParam(&records_[static_cast<size_t>(u)], u + 1, 0, 0);
  }
  return true;
}

bool CMtrDetailDlg2::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // Without an instrument the dialog still opens, but with no pages and with the template's own
  // captions.
  if (!ReadRecords(QStringLiteral("OnInitDialog"))) return true;
  UpdateCaptions();
  SetModified(0);
  CreatePages();
  // Comes after CreatePages because it shortens the pages too, and they must exist by then.
  FitToWorkArea();
  return true;
}

void CMtrDetailDlg2::UpdateCaptions() {
  // An empty language text leaves the template's caption in place. The same holds for the two
  // buttons below.
  if (const QString title = GetLangText(3, 420); !title.isEmpty()) SetWindowText(title);
  if (const QString cancel = GetLangText(16, 913); !cancel.isEmpty()) SetDlgItemText(fw::IDCANCEL, cancel);
  if (const QString apply = GetLangText(16, 914); !apply.isEmpty()) SetDlgItemText(kApply, apply);
}

void CMtrDetailDlg2::SetModified(int modified) {
  modified_ = modified;
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(modified != 0);
}

void CMtrDetailDlg2::CreatePages() {
  // The tabs draw themselves (CTabCtrlEx); the pages are added unseen.
  tab_.ModifyStyle(0, fw::TCS_OWNERDRAWFIXED);
  tab_.SetRedraw(false);
  fw::RECT d;
  tab_.GetWindowRect(&d);
  ScreenToClient(&d);
  tab_.AdjustRect(false, &d);
  const int top = d.top + kPageTop, height = d.bottom - top;
  // The modes and the option flags of both units are taken from the first record; the second
  // record is not consulted for the layout.
  const MotorAuxParam& r = records_[0];
  const int m1 = r.MtrConfig[0].current, m2 = r.MtrConfig[1].current;
  const bool e1 = r.MotorOption, e2 = r.MotorOption2;
  // With two units each page gets half the width. The second takes the remainder, so an odd width
  // loses no pixel: 601 splits into 300 and 301.
  const int half = (d.right - d.left) / 2;
  // Creates the page of one unit: the AUX page in mode 3, a motor page in any other mode. The page
  // object is kept in its array even when its window can't be created; the null result tells the
  // caller of the failure.
  const auto make = [&](int unit, int mode, int x, int width) -> fw::Wnd* {
    fw::Dialog* page = nullptr;
    if (mode == 3) {
      auxPages_[static_cast<size_t>(unit - 1)] = std::make_unique<CAuxDetail>(unit, *this);
      page = auxPages_[static_cast<size_t>(unit - 1)].get();
    } else {
      motorPages_[static_cast<size_t>(unit - 1)] = std::make_unique<CMotorDetail>(unit, *this);
      page = motorPages_[static_cast<size_t>(unit - 1)].get();
    }
    if (!page->Create()) return nullptr;
    page->MoveWindow(x, top, width, height, false);
    return page;
  };
  fw::Wnd* first = make(1, m1, d.left, e2 ? half : d.right - d.left);
  if (e2) make(2, m2, d.left + half, d.right - (d.left + half));
  // The angle page is wanted as soon as one present unit is in mode 0. Unit 1 gets its page in any
  // case, but counts here only with its option set.
  const bool wantAngle = (e1 && m1 == 0) || (e2 && m2 == 0);
  if (wantAngle && first) {
    eanglePage_ = std::make_unique<CEAngleDetail>(*this);
    if (eanglePage_->Create())
      eanglePage_->MoveWindow(d.left, top, d.right - d.left, height, false);
    else
      eanglePage_.reset();
  }
  // No tab is inserted unless unit 1's page and, if wanted, the angle page were created.
  if (!first || (wantAngle && !eanglePage_)) return;
  if (tab_.InsertItem(0, GetLangText(3, 412)) < 0) return;
  if (eanglePage_ && tab_.InsertItem(1, GetLangText(3, 382)) < 0) return;
  tab_.SetCurSel(0);
  tab_.SetRedraw(true);
  // A starting tab other than 0 is honoured only when the second tab exists.
  if (initialTab_ != 0 && eanglePage_) tab_.SetCurSel(initialTab_);
  fw::LRESULT ignored = 0;
  // The handler is called directly so that the pages, created unseen, follow the selection made in
  // code.
  OnSelChangeTab(nullptr, &ignored);
}

// Tab 0 shows the pages of both units side by side, tab 1 the angle page. A unit has either a
// motor or an AUX page, so one of its two pointers is null.
void CMtrDetailDlg2::ShowTab(int tab) {
  for (size_t u = 0; u < 2; ++u) {
    if (motorPages_[u]) motorPages_[u]->ShowWindow(tab == 0 ? fw::SW_SHOW : fw::SW_HIDE);
    if (auxPages_[u]) auxPages_[u]->ShowWindow(tab == 0 ? fw::SW_SHOW : fw::SW_HIDE);
  }
  if (eanglePage_) eanglePage_->ShowWindow(tab == 1 ? fw::SW_SHOW : fw::SW_HIDE);
}

void CMtrDetailDlg2::OnSelChangeTab(fw::NMHDR*, fw::LRESULT* result) {
  ShowTab(tab_.GetCurSel());
  tab_.SetCurFocus(tab_.GetCurSel());
  if (result) *result = 0;
}

namespace {
// A function-local static, so the source is constructed on first use, whatever the order in which
// other statics are initialized. It starts empty, which selects the primary screen.
CMtrDetailDlg2::WorkAreaSource& workAreaSource() {
  static CMtrDetailDlg2::WorkAreaSource source;
  return source;
}
}  // namespace

void CMtrDetailDlg2::SetWorkAreaSource(WorkAreaSource source) { workAreaSource() = std::move(source); }

int CMtrDetailDlg2::WorkAreaHeight() {
  if (workAreaSource()) return workAreaSource()();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the height is 0, which ExcessHeight treats as a dialog that fits.
  return screen ? screen->availableGeometry().height() : 0;
}

int CMtrDetailDlg2::ExcessHeight() const {
  const int work = WorkAreaHeight();
  if (work <= 0 || !GetSafeHwnd()) return 0;
  fw::RECT self;
  GetWindowRect(&self);
  const int height = self.bottom - self.top;
  // For example, a dialog 800 high on a work area of 768 gives 800 - 768 + 5 = 37 and ends up 763
  // high. At exactly 768 the result is 0.
  return height > work ? height - work + 5 : 0;
}

void CMtrDetailDlg2::FitToWorkArea() {
  // Taken once, before anything moves, so that tab, pages, buttons and dialog change by the same
  // amount. A second call finds the dialog below the work area's height and does nothing.
  const int d = ExcessHeight();
  if (d <= 0) return;
  fw::RECT self;
  GetWindowRect(&self);
  const auto shorten = [this, d](fw::Wnd* w) {
    if (!w || !w->GetSafeHwnd()) return;
    fw::RECT r;
    w->GetWindowRect(&r);
    // Child windows are placed in client coordinates while GetWindowRect gives screen coordinates.
    // The dialog itself is moved in screen coordinates at the end.
    ScreenToClient(&r);
    w->MoveWindow(r.left, r.top, r.right - r.left, std::max(0, r.bottom - r.top - d));
  };
  const auto raise = [this, d](fw::Wnd* w) {
    if (!w) return;
    fw::RECT r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->MoveWindow(r.left, r.top - d, r.right - r.left, r.bottom - r.top);
  };
  shorten(&tab_);
  for (size_t u = 0; u < 2; ++u) {
    shorten(motorPages_[u].get());
    shorten(auxPages_[u].get());
  }
  shorten(eanglePage_.get());
  for (int id : {static_cast<int>(fw::IDOK), static_cast<int>(fw::IDCANCEL), kApply}) raise(GetDlgItem(id));
  MoveWindow(self.left, self.top, self.right - self.left, self.bottom - self.top - d);
}

void CMtrDetailDlg2::OnBnClickedApplyNow() {
  if (!panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) {
    WriteAppLog(QString(), kMtrDetailClassName, QStringLiteral("OnBnClickedApplyNow"), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  SetModified(0);
  // SendMessage returns only after the owner has handled the message, so the read that follows
  // comes after the owner's work and not before it.
  if (owner_) owner_->OwnerWindow().SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
  ReadRecords(QStringLiteral("OnBnClickedApplyNow"));
  for (size_t u = 0; u < 2; ++u)
    if (motorPages_[u]) motorPages_[u]->ReloadFromHost();
  if (eanglePage_) eanglePage_->ReloadFromHost();
  UpdateData(false);
}

fw::LRESULT CMtrDetailDlg2::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RANGE_UPDATED) {
    for (size_t u = 0; u < 2; ++u) {
      // The range bits choose the receivers: 0xC goes to motor pages, 0x30 to AUX pages. A value
      // of 0x14 has a bit of both and reaches whichever page each unit has. The messages are
      // posted, so the pages handle them after this call has returned.
      if ((lParam & 0xC) && motorPages_[u]) motorPages_[u]->PostMessage(message, wParam, lParam);
      if ((lParam & 0x30) && auxPages_[u]) auxPages_[u]->PostMessage(message, wParam, lParam);
    }
    return 1;
  }
  // Only commands with a zero lParam are passed on. A click that carries its control's handle
  // takes the normal route through the message map.
  if (message == fw::WM_COMMAND && fw::HIWORD(wParam) == fw::BN_CLICKED) {
    const int id = static_cast<int>(fw::LOWORD(wParam));
    // The electrical angle's actions run at the owner panel.
    if ((id == 1123 || id == 1124 || (id >= 1614 && id <= 1617)) && lParam == 0) {
      if (owner_) owner_->OwnerWindow().SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0);
      return 0;
    }
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

void RegisterMtrDetailDialog() {
  fw::RegisterDialogTemplate(kDetail10106);
  RegisterMotorDetailTemplate();
  RegisterAuxDetailTemplate();
  RegisterEAngleDetailTemplate();
  // The dialog lives on the stack for one modal run and edits the caller's records in place, so
  // the changes are there when the runner returns the closing button's code.
  SetMtrDetailRunner([](MtrDetailOwner& owner, int page, std::array<MotorAuxParam, 2>& records) {
    CMtrDetailDlg2 dialog(&owner, page, &records);
    return static_cast<int>(dialog.DoModal());
  });
}
