#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/CMFCButtonEx.h"
#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"

// The measure mode's integration pop-up (1611): for one instrument a row
// per element (and an "All" row) with the element's integration state and
// buttons to choose the integration objects and to start, stop and reset.
// Start, stop and reset go to the main window (WM_INTEG_START / STOP /
// RESET) with only the row's elements marked as objects; the panel puts the
// object marks back afterwards. It hides itself when it loses activation.
class CMeasureIntegrate : public CSettingBarChild {
 public:
  CMeasureIntegrate();
  ~CMeasureIntegrate() override;
  QString GetClassName() const override { return QStringLiteral("CMeasureIntegrate"); }

  // One button of the panel: its row (0 All, 1 to N elements), column
  // (0 status, 1 object, 2 start, 3 stop, 4 reset), command and images.
  class Button : public CMFCButtonEx {
   public:
    // The pictures shown unchecked and checked (0: none).
    void SetImages(int normal, int checked);
    // The check that the state table gives; the picture follows it.
    void SetMark(int check);
    int row = 0;
    int column = 0;
    int command = 0;
    int normalIcon = 0;
    int checkedIcon = 0;
  };

  // Creates the hidden panel as a child of `parent` and initialises it.
  bool CreatePanel(fw::Wnd* parent);
  // False when the registry has no model at the panel's instrument.
  bool OnInitDialog();
  // Builds the rows for the instrument with that registry index.
  void createElementButtons(int equipment);
  // Reads the instrument and shows its objects and states.
  void Refresh();
  // The timer's work: the states again (from the measurement while it
  // runs), the status images, the timer restarted.
  void OnRefreshTick();

  bool IsRefreshTimerRunning() const { return timerRunning_; }
  Button* ButtonAt(int row, int column);
  CSettingBanner* LabelAt(int row, int column);
  CSettingBanner* Header(int row);

  static constexpr fw::UINT_PTR kRefreshTimer = 6047;
  static constexpr int kFirstCommand = 2001;
  static constexpr int kFirstLabel = 2041;
  static constexpr int kFirstHeader = 2081;
  static constexpr int kRows = 8;
  static constexpr int kColumns = 5;

  int Equipment = 0;
  int ElementCount = 0;
  std::uint8_t AllObject = 0;
  int ButtonWidth = 0;
  int ButtonHeight = 0;
  std::array<std::uint8_t, 7> Objects{};
  std::array<int, 7> States{};

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnTimer(fw::UINT_PTR id) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void destroyRows();
  // The labels' font: the dialog font, or a smaller one (down to 8 pixels)
  // where a caption would not fit between the banner's margins.
  void fitLabelFont();
  void restartTimer();
  void stopTimer();
  void showStatus(int row);
  void onButton(const Button& b);
  void sendObjects(int element);
  void runCommand(fw::UINT message, int element);

  fw::Font labelFont_;
  std::array<std::unique_ptr<CSettingBanner>, kRows> headers_;
  std::array<std::unique_ptr<Button>, kRows * kColumns> buttons_;
  std::array<std::unique_ptr<CSettingBanner>, kRows * kColumns> labels_;
  bool timerRunning_ = false;
};
