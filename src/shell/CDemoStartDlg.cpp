#include "shell/CDemoStartDlg.h"

#include <QDir>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "base/LangText.h"

namespace {

fw::DlgItem RowButton(int row) {
  const int column = row % 2;
  const int line = row / 2;
  return {CDemoStartDlg::kFirstRowButton + row, fw::CtlKind::PushButton, fw::WS_TABSTOP, CAppInterface::SimulatorModelName(row),
          17 + column * 154, 70 + line * 38, 146, 30};
}

const fw::DlgTemplate kDemoStart383{
    383,
    fw::DS_MODALFRAME,
    334,
    425,
    "PelmoraPlus(DEMO)",
    {
        {1014, fw::CtlKind::Static, fw::SS_CENTER, "", 0, 0, 334, 60},
        RowButton(0),
        RowButton(1),
        RowButton(2),
        RowButton(3),
        RowButton(4),
        RowButton(5),
        RowButton(6),
        RowButton(7),
        RowButton(8),
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Exit PelmoraPlus", 97, 395, 140, 20},
    }};

QString DemoFolder() {
  const CConfigData* config = AppServices::Get().Config();
  return config ? config->SimDataFolder : QString();
}

}  // namespace

const fw::DlgTemplate& CDemoStartDlg::Template() { return kDemoStart383; }

CDemoStartDlg::CDemoStartDlg(int kind, fw::Wnd* parent) : fw::Dialog(383, parent), Kind(kind) {
  for (int i = 0; i < kRowCount; ++i) Entries.push_back({QString::fromLatin1(CAppInterface::SimulatorModelName(i)), QString(), 1, i});
}

bool CDemoStartDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  UpdateTexts(true);
  return true;
}

void CDemoStartDlg::UpdateTexts(bool) {
  const QString exitText = GetLangText(21, 1041);
  if (!exitText.isEmpty()) SetDlgItemText(fw::IDCANCEL, CAppInterface::WithProgramName(exitText));
  for (int row = 0; row < static_cast<int>(Entries.size()) && row < kRowCount; ++row) {
    const QString title = GetLangText(21, 1042 + row);
    SetDlgItemText(kFirstRowButton + row, title.isEmpty() ? Entries[static_cast<size_t>(row)].Title : title);
  }
}

bool CDemoStartDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (fw::HIWORD(wParam) == fw::BN_CLICKED && id >= kFirstRowButton &&
      id < kFirstRowButton + static_cast<int>(Entries.size())) {
    ChosenRow = id - kFirstRowButton;
    EndDialog(fw::IDOK);
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

void CDemoStartDlg::DeleteDemoDataFiles() {
  const QString folder = DemoFolder();
  if (folder.isEmpty()) return;
  QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral("~$demodata*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('['))) continue;
    dir.remove(name);
  }
}
