/*
 * Lays out and fills the about box: a constant template fixes its size and controls, and
 * OnInitDialog sets the title and the labels each time the box opens.
 */
#include "panes/CAboutDlg.h"

namespace {

const fw::DlgTemplate kAbout100{
    100,
    fw::DS_MODALFRAME,
    235,
    62,
    "About PelmoraEfree",
    {
        {1473, fw::CtlKind::Static, fw::SS_LEFT, "PelmoraEfree version information", 12, 8, 160, 8},
        {1760, fw::CtlKind::Static, fw::SS_LEFT, "PelmoraEfree Version", 12, 20, 160, 8},
        {1761, fw::CtlKind::Static, fw::SS_LEFT, "", 12, 32, 210, 8},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 178, 42, 50, 14},
    }};

}  // namespace

const fw::DlgTemplate& CAboutDlg::Template() { return kAbout100; }

CAboutDlg::CAboutDlg(fw::Wnd* parent) : fw::Dialog(100, parent) {}

bool CAboutDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetWindowText(QStringLiteral("About PelmoraEfree"));
  SetDlgItemText(1473, QStringLiteral("PelmoraEfree version information"));
  SetDlgItemText(1760, QStringLiteral("PelmoraEfree Version 1.71"));
  // Control 1761 is empty in the template and gets its text here, just as the label above gets its
  // version number.
  SetDlgItemText(1761, QStringLiteral("Copyright (C) Ostrinel. All rights reserved."));
  return true;
}
