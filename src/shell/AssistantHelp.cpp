// The assistant's help button and its menu's commands: the manuals, the
// about box, the language choice and the language editor.
#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/EquipmentManuals.h"
#include "core/LanguageList.h"
#include "core/ViewManager.h"
#include "panes/CAboutDlg.h"
#include "shell/CFormViewAssistant.h"
#include "shell/CStaticHelp.h"
#include "shell/ViewManagerClasses.h"

namespace {

constexpr fw::UINT kCmdLanguageLast = 29100;

bool isToolCommand(fw::UINT id) { return id == 32897 || id == 32898 || id == 32899 || id == 32903; }

}  // namespace

int CFormViewAssistant::currentStepPage() const {
  const CConfigData* config = AppServices::Get().Config();
  // The store keeps the pages of connect, setting, measure, analyze, file
  // and exit.
  static constexpr int kPageOfMode[7] = {0, 1, 2, 3, 4, -1, 5};
  if (!config || currentStep_ < 0 || currentStep_ > 6 || kPageOfMode[currentStep_] < 0) return 1;
  return config->ManualPages[kPageOfMode[currentStep_]];
}

void CFormViewAssistant::openManual(const char* handler, int manual, int page) {
  const CConfigData* config = AppServices::Get().Config();
  if (!config || config->ManualFiles.value(manual).isEmpty()) {
    WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QString::fromLatin1(handler),
                QStringLiteral("File Not Found"), QStringLiteral("Error"), LogError);
    return;
  }
  if (CAppInterface* app = CAppInterface::Get())
    app->OpenManual(config->ManualFolder + config->ManualFiles[manual], page);
}

void CFormViewAssistant::OnStnClickedAssistHelp() { openManual("OnStnClickedAssistHelp", 0, currentStepPage()); }

void CFormViewAssistant::OnHelpUser() { openManual("OnHelpUser", 0, -1); }

void CFormViewAssistant::OnHelpUserf1(int help) {
  if (help != 1) {
    OnHelpUser();
    return;
  }
  openManual("OnHelpUserf1", 0, currentStepPage());
}

void CFormViewAssistant::OnHelpAlt() { openManual("OnHelpAlt", 1, -1); }

void CFormViewAssistant::OnHelpComm(int manual) { openManual("OnHelpComm", manual, -1); }

void CFormViewAssistant::OnAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CFormViewAssistant::OnLanguageEditor() {
  // The editor belongs to the windows below the shell; the program installs
  // the hook that opens it (modeless, owned by the hook's side).
  if (const auto& show = GetViewManagerClasses().ShowLanguageEditor) {
    show(this);
    return;
  }
  WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QStringLiteral("OnLanguageEditor"),
              QStringLiteral("No Editor"), QString(), LogDebug);
}

void CFormViewAssistant::OnLanguageSelect(fw::UINT command) {
  CConfigData* config = AppServices::Get().Config();
  if (!config) return;
  LanguageSelection selection{config->Settings.SelectedLanguage, config->Settings.CurrentLanguageFile};
  // A command without a list entry changes nothing.
  if (!SelectLanguageCommand(static_cast<int>(command), config->Languages, selection)) return;
  config->Settings.SelectedLanguage = selection.SelectedLanguage;
  config->Settings.CurrentLanguageFile = selection.CurrentLanguageFile;
  config->LoadLanguageFile(selection.CurrentLanguageFile);
  // Relabels every window; the main frame's relabelling reaches LoadTexts,
  // which tells the side tools.
  if (CAppInterface* app = CAppInterface::Get()) app->ResetLanguage(false);
}

bool CFormViewAssistant::onHelpCommand(fw::UINT id) {
  if (id == CStaticHelp::kCmdUsersManual) {
    OnHelpUser();
  } else if (id == CStaticHelp::kCmdAlterations) {
    OnHelpAlt();
  } else if (FindEquipmentManual(id)) {
    OnHelpComm(EquipmentManualIndex(id));
  } else if (id == CStaticHelp::kCmdAbout) {
    OnAbout();
  } else if (id == CStaticHelp::kCmdLanguageEditor) {
    OnLanguageEditor();
  } else if (id >= static_cast<fw::UINT>(kLanguageMenuIdBase) && id <= kCmdLanguageLast) {
    OnLanguageSelect(id);
  } else if (isToolCommand(id)) {
    StartSideTool(id);
  } else {
    return false;
  }
  return true;
}
