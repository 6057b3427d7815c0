/*
 * Builds the warning dialog from a fixed template, replaces its texts with those of the selected
 * language as it opens, and turns the check box into the result on OK.
 */
#include "panes/CConnectMessageBox.h"

#include <QApplication>
#include <QStyle>

#include "base/LangText.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/Static.h"

namespace {

const fw::DlgTemplate kConnectMessage233{
    233,
    fw::DS_MODALFRAME,
    265,
    67,
    "PelmoraEfree",
    {
        {1301, fw::CtlKind::Static, fw::SS_ICON, "", 10, 10, 21, 20},
        {1469, fw::CtlKind::Static, fw::SS_LEFT, "", 40, 10, 215, 26},
        {1302, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Do not show again.", 40, 46, 150, 10},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 205, 44, 50, 14},
    },
};

}  // namespace

const fw::DlgTemplate& CConnectMessageBox::Template() { return kConnectMessage233; }

CConnectMessageBox::CConnectMessageBox(fw::Wnd* parent) : fw::Dialog(kConnectMessage233, parent) {}

void CConnectMessageBox::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_Check(pDX, 1302, Check); }

bool CConnectMessageBox::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // The cast gives null when the control is absent or of another class; the dialog then opens
  // without an icon.
  if (auto* icon = dynamic_cast<fw::Static*>(GetDlgItem(1301))) 
    icon->SetBitmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32).toImage());
  SetWindowText(QStringLiteral("PelmoraEfree"));
  // The text already in the control goes in as the fallback for a missing translation.
  for (int id : {1469, 1302}) SetDlgItemText(id, GetLangTextOr(17, id == 1469 ? 933 : 934, GetDlgItemText(id)));
  return true;
}

void CConnectMessageBox::OnOK() {
  // Must come before the test below, which would otherwise read Check as it was before the
  // operator's click.
  UpdateData(true);
  EndDialog(Check ? fw::IDOK : fw::IDCANCEL);
}
