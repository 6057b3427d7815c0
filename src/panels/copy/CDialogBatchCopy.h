#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "base/HandedConnectWork.h"
#include "framework/WinTypes.h"
#include "framework/ui/Dialog.h"

class CEquipment;
struct BatchCopyJob;

// The batch copy's answers by ModelKind, from the kind's row
// (instrument/ModelKindTable.h; a kind without a row gives the empty
// answer).
namespace batchcopy {

// The setting groups copied for a model kind, in copying order.
std::vector<int> Groups(int modelKind);
// The dialog's icon and name of a model kind (0 and "" for none).
int ModelIcon(int modelKind);
QString ModelName(int modelKind);
// The name of a setting group in the log ("" for none).
QString GroupName(int settingKey);
// "QX<n>:<name>".
QString Label(int number, int modelKind);

}  // namespace batchcopy

// CDialogBatchCopy: the modal "Batch Copy" dialog (template 528). It shows
// the source and its destinations with their model icons and, on Execute,
// copies the model's setting groups one by one on a worker thread, writing
// one log line per group and telling the setting window to reload each
// destination when it is done.
//
// The worker never touches a window: it reads a shared stop flag, hands its
// log lines and slot changes to the dialog through a queue the dialog
// drains on posted messages, and posts the reloads to the host window taken
// on the user-interface thread. Closing the dialog during a copy stops after
// the current group and waits for the worker within a bound.
class CDialogBatchCopy : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 528;
  enum : int {
    kQuestion = 1764,
    kSourceBox = 1770,
    kSourceIcon = 1768,
    kSourceLabel = 1771,
    kDestinationBox = 1772,
    kDestIcon1 = 1774,
    kDestIcon2 = 1775,
    kDestIcon3 = 1777,
    kDestLabel1 = 1773,
    kDestLabel2 = 1776,
    kDestLabel3 = 1778,
    kAnimation = 1784,
    kCopyResult = 1763,
    kLogFrame = 1766,
    kLog = 1735,
    kExecute = 1298,
  };
  // The time the user-interface thread waits for the worker on closing.
  static constexpr int kCloseWaitMs = 10000;
  static constexpr fw::COLORREF kFailureColor = fw::RGB(255, 0, 0);

  // source 1..4; destination 1..4, or 0 for every other instrument.
  CDialogBatchCopy(int source, int destination, int equipmentCount, fw::Wnd* parent = nullptr);
  ~CDialogBatchCopy() override;
  QString GetClassName() const override { return QStringLiteral("CDialogBatchCopy"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  void OnExecute();
  void OnCopyResultClicked();

  // What tests read.
  bool IsRunning() const { return running_; }
  int ModelKind() const { return modelKind_; }
  bool LogIsRed() const { return red_; }
  QString LogText() const;
  int CopyResult = 1;  // dialog data of 1763

 protected:
  void OnDestroy() override;
  void OnTimer(fw::UINT_PTR id) override;

 private:
  void applyCaptions();
  void setupLabels();
  void applyResultLayout();
  void drainEvents();
  void appendLog(const QString& text);
  void setIdle();
  // Ends the worker: stop request, then a bounded wait; then the copy's
  // work, and the host reloads the destinations the copy wrote.
  void stopWorker();

  int source_;
  int destination_;
  int equipmentCount_;
  int modelKind_ = 8;
  bool red_ = false;
  bool running_ = false;
  // The copy writes the destinations' models while the window's idle
  // passes run: a work of rule 3 (docs/threads-and-ipc.md) until this
  // thread has taken the worker's end.
  HandedConnectWork copyWork_;
  std::shared_ptr<BatchCopyJob> job_;
  int animationStep_ = 0;
  // Saved rectangles: the dialog's client area, and in client coordinates the
  // log frame, Execute, Cancel and the log.
  fw::RECT dialogRect_{}, frameRect_{}, executeRect_{}, cancelRect_{}, logRect_{};
};
