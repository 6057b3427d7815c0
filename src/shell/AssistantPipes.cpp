// The assistant's side-tool pipes: two pipe pairs per tool, the answers to
// the tools' requests, the language and closing notices, and the network
// monitor's shared block. The tools are separate programs of this user; the
// pipes serve them however they were started.
#include <QFileInfo>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Process.h"
#include "framework/WindowHandles.h"
#include "shell/CFormViewAssistant.h"

namespace {

// Pipe codes.
constexpr int kAskLanguageMonitor = 2;
constexpr int kReopenMonitor = 3;
constexpr int kAskLanguageFtp = 4;
constexpr int kReopenFtp = 5;
constexpr int kAskLanguageNetDrive = 6;
constexpr int kReopenNetDrive = 7;
constexpr int kViewerClosing = 10;
constexpr int kLanguageNotice = 11;

// The readers' callbacks: a message of a pipe A (wParam 1) or B (0).
void PipeCallbackA(fw::HWND owner, const unsigned char* message) {
  fw::SendMessage(owner, fw::WM_PIPE_MESSAGE, 1, reinterpret_cast<fw::LPARAM>(message));
}
void PipeCallbackB(fw::HWND owner, const unsigned char* message) {
  fw::SendMessage(owner, fw::WM_PIPE_MESSAGE, 0, reinterpret_cast<fw::LPARAM>(message));
}

int currentLanguage() {
  const CConfigData* config = AppServices::Get().Config();
  return config ? config->Settings.SelectedLanguage : 0;
}

}  // namespace

const char* CFormViewAssistant::ToolPipeWord(int tool) {
  static const char* const words[kSideTools] = {"FTPCLIENT", "NETDRIVE", "MONITOR", "READER"};
  return tool >= 0 && tool < kSideTools ? words[tool] : "";
}

void CFormViewAssistant::openToolPipes(int tool) {
  if (tool < 0 || tool >= kSideTools) return;
  toolOpen_[tool] = false;
  const QString word = QString::fromLatin1(ToolPipeWord(tool));
  CPelmoraPipe& a = pipesA_[tool];
  CPelmoraPipe& b = pipesB_[tool];
  a.SetName(word + QStringLiteral("PELMORA"), QStringLiteral("."));
  b.SetName(word, QStringLiteral("."));
  if (a.Create(&PipeCallbackA, tool, GetSafeHwnd())) {
    if (b.Create(&PipeCallbackB, tool, GetSafeHwnd()))
      toolOpen_[tool] = true;
    else
      a.Close();
  }
  // The monitor's block exists whether or not its pipes could be made.
  if (tool == kToolMonitor) monitor_.Open();
}

void CFormViewAssistant::closeToolPipes(int tool) {
  if (tool < 0 || tool >= kSideTools || !toolOpen_[tool]) return;
  pipesA_[tool].Close();
  pipesB_[tool].Close();
  if (tool == kToolMonitor) monitor_.Close();
  toolOpen_[tool] = false;
}

void CFormViewAssistant::sendToolNotice(int tool, int code) {
  if (!ToolPipesOpen(tool)) return;
  PipeMessage message;
  message.Code = code;
  if (code == kLanguageNotice) message.Language = currentLanguage();
  pipesA_[tool].Write(message);
}

void CFormViewAssistant::onPipeMessage(const unsigned char* message) {
  // The tool a request concerns is given by its code, not by its pipe.
  const auto reopen = [this](int tool) {
    closeToolPipes(tool);
    openToolPipes(tool);
  };
  switch (PipeMessage::CodeOf(message)) {
    case kAskLanguageMonitor: sendToolNotice(kToolMonitor, kLanguageNotice); break;
    case kReopenMonitor:
      monitor_.Close();
      reopen(kToolMonitor);
      break;
    case kAskLanguageFtp: sendToolNotice(kToolFtpClient, kLanguageNotice); break;
    case kReopenFtp: reopen(kToolFtpClient); break;
    case kAskLanguageNetDrive: sendToolNotice(kToolNetDrive, kLanguageNotice); break;
    case kReopenNetDrive: reopen(kToolNetDrive); break;
    default: break;
  }
}

void CFormViewAssistant::closeAllToolPipes() {
  for (int tool = 0; tool < kSideTools; ++tool) {
    if (toolOpen_[tool]) {
      sendToolNotice(tool, kViewerClosing);
      pipesA_[tool].Close();
      pipesB_[tool].Close();
    }
    if (tool == kToolMonitor) monitor_.Close();
    toolOpen_[tool] = false;
  }
}

fw::LRESULT CFormViewAssistant::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_PIPE_MESSAGE:
      if (lParam) onPipeMessage(reinterpret_cast<const unsigned char*>(lParam));
      return 1;
    case fw::WM_PIPE_CLOSED: {
      const int tool = static_cast<int>(lParam);
      WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QStringLiteral("WindowProc"),
                  QStringLiteral("WM_PIPE_CLOSED"), QString::number(tool), LogDebug);
      closeToolPipes(tool);
      openToolPipes(tool);
      return 1;
    }
    default: return fw::Wnd::WindowProc(message, wParam, lParam);
  }
}

void CFormViewAssistant::OnDestroy() {
  closeAllToolPipes();
  fw::Wnd::OnDestroy();
}

bool CFormViewAssistant::StartSideTool(fw::UINT command) {
  const CConfigData* config = AppServices::Get().Config();
  if (!config || config->ProgramFolder.isEmpty()) return false;
  QString program;
  switch (command) {
    case 32897: program = QStringLiteral("PelmoraNetDrive"); break;
    case 32898: program = QStringLiteral("PelmoraFTPClient"); break;
    case 32899: program = QStringLiteral("PelmoraMonitor"); break;
    case 32903:
      program = currentLanguage() == 1 ? QStringLiteral("FileReader/Japanese/K42FileReader")
                                       : QStringLiteral("FileReader/English/K42FileReader");
      break;
    default: return false;
  }
  // Only a program of the program folder starts, with no arguments and no
  // shell; a missing one gives no message.
  const QFileInfo file(config->ProgramFolder + program);
  if (!file.isFile() || !file.isExecutable()) {
    WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QStringLiteral("StartSideTool"),
                QStringLiteral("File Not Found"), file.filePath(), LogDebug);
    return false;
  }
  return fw::Process::StartDetached(file.absoluteFilePath(), {}) != 0;
}
