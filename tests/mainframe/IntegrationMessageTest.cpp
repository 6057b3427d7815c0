// The integration result messages: the instrument's own error text follows
// the message of a start it refused.
#include <gtest/gtest.h>

#include "base/AppState.h"
#include "shell/CMainFrame.h"

TEST(IntegrationMessage, ARefusedStartShowsTheInstrumentsErrorAfterTwoLineFeeds) {
  AppState::Get().SetInstrumentErrorText(QStringLiteral("762,\"Integration busy\""));
  const QString refused = CMainFrame::GetIntegrateErrorText(3);
  EXPECT_TRUE(refused.endsWith(QStringLiteral("\n\n762,\"Integration busy\""))) << refused.toStdString();
  EXPECT_GT(refused.size(), QStringLiteral("\n\n762,\"Integration busy\"").size());
  EXPECT_FALSE(CMainFrame::GetIntegrateErrorText(4).contains(QStringLiteral("762")));
  AppState::Get().SetInstrumentErrorText(QString());
  EXPECT_EQ(CMainFrame::GetIntegrateErrorText(3) + QStringLiteral("\n\n762,\"Integration busy\""), refused);
}
