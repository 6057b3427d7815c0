// The integration panel's messages to the main window: one instrument is
// addressed only when some instrument integrates element by element;
// otherwise a message does what the toolbar command does.
#include "MainFrameWorld.h"
#include "instrument/SettingRecordsGroups.h"

namespace integration_target_test_names {

using namespace mainframetest;

namespace {

// An instrument that records the integration commands it gets.
class Integrator : public Instrument {
 public:
  Integrator(const QString& name, bool targeted) : Instrument(name), targeted_(targeted) {}
  bool IsIntegTimerExtend() const override { return true; }
  bool IsIndependentIntegration() const override { return targeted_; }
  int SetIntegrate(IntegrateGroup* r) override {
    masks.push_back(r->Mask);
    return 0;
  }
  std::vector<int> masks;

 private:
  bool targeted_;
};

class IntegrationTargets : public MainFrameWorld {
 public:
  void Pair(bool secondTargeted) {
    for (int i = 0; i < 2; ++i) {
      eq[i] = new Integrator(QStringLiteral("eq%1").arg(i + 1), i == 1 && secondTargeted);
      eq[i]->Connected = true;
      EquipmentEntry e;
      e.Enable = true;
      e.EqID = 7;
      e.Equipment = eq[i];
      cfg.PutEquipmentEntry(i, e);
    }
  }
  std::vector<int> Got(int i) const { return eq[i]->masks; }
  Integrator* eq[2] = {};
};

}  // namespace

TEST_F(IntegrationTargets, ATargetedStartStopAndResetReachOnlyTheirInstrument) {
  Pair(true);
  ASSERT_TRUE(CMainFrame::IsTargetedIntegrationAvailable());
  Send(fw::WM_INTEG_START, 1);
  EXPECT_TRUE(Got(0).empty());
  ASSERT_EQ(Got(1).size(), 1u);
  EXPECT_EQ(frame->IntegrateState, 4);
  Send(fw::WM_INTEG_STOP, 1);
  Send(fw::WM_INTEG_RESET, 1);
  EXPECT_TRUE(Got(0).empty());
  EXPECT_EQ(Got(1).size(), 3u);
  EXPECT_EQ(frame->IntegrateState, 0) << "the panel's reset ends idle";
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 0);

  Send(fw::WM_INTEG_START, static_cast<fw::WPARAM>(-1));
  EXPECT_EQ(Got(0).size(), 1u);
  EXPECT_EQ(Got(1).size(), 4u);
  EXPECT_EQ(Got(0).front(), Got(1).front()) << "the same start command";
}

TEST_F(IntegrationTargets, WithoutElementWiseIntegrationAMessageAddressesEveryInstrument) {
  Pair(false);
  ASSERT_FALSE(CMainFrame::IsTargetedIntegrationAvailable());
  Send(fw::WM_INTEG_START, 1);
  EXPECT_EQ(Got(0).size(), 1u);
  EXPECT_EQ(Got(1).size(), 1u);
  EXPECT_EQ(frame->IntegrateState, 4);
  // A reset while idle and a stop while stopped are not sent.
  Send(fw::WM_INTEG_STOP, 1);
  Send(fw::WM_INTEG_STOP, 1);
  EXPECT_EQ(Got(0).size(), 2u);
  Send(fw::WM_INTEG_RESET, 0);
  EXPECT_EQ(frame->IntegrateState, 0);
  Send(fw::WM_INTEG_RESET, 0);
  EXPECT_EQ(Got(0).size(), 3u);
  EXPECT_EQ(Got(1).size(), 3u);
}

}  // namespace integration_target_test_names
