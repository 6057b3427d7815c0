/*
 * Builds the modal baud rate choice: the template lays out the controls, OnInitDialog puts in
 * translated texts and fills the list, and the data exchange carries the list index to and from
 * Selected. That index stands for an entry of kBaudRateTexts, so the list must keep the array's
 * order.
 */
#include "panes/CSelectBaudrate.h"

#include "base/LangText.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"

const char* const kBaudRateTexts[4] = {"9600", "19200", "38400", "57600"};

namespace {

const fw::DlgTemplate kSelectBaudrate359{
    359,
    fw::DS_MODALFRAME,
    170,
    62,
    "Select BaudRate",
    {
        {1443, fw::CtlKind::Static, fw::SS_LEFT, "Baud rate selection for device search", 10, 10, 150, 10},
        {1038, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_TABSTOP | fw::WS_VSCROLL, "", 10, 24, 90, 60},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 110, 40, 50, 14},
    },
};

}  // namespace

const fw::DlgTemplate& CSelectBaudrate::Template() { return kSelectBaudrate359; }

CSelectBaudrate::CSelectBaudrate(fw::Wnd* parent) : fw::Dialog(kSelectBaudrate359, parent) {}

void CSelectBaudrate::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_CBIndex(pDX, 1038, Selected); }

bool CSelectBaudrate::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // An empty translation leaves the template's English text in place.
  if (const QString t = GetLangText(2, 55); !t.isEmpty()) SetWindowText(t);
  if (const QString t = GetLangText(2, 56); !t.isEmpty()) SetDlgItemText(1443, t);
  if (const QString t = GetLangText(16, 912); !t.isEmpty()) SetDlgItemText(fw::IDOK, t);
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(1038))) {
    for (const char* text : kBaudRateTexts) combo->AddString(QString::fromLatin1(text));
  }
  // The list must be filled by now: UpdateData(false) selects entry Selected, and index 0 needs an
  // entry to select.
  Selected = 0;
  UpdateData(false);
  return true;
}
