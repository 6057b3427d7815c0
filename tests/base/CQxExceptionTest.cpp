#include "base/CQxException.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(CQxException, CarriesMessageAndTheLastErrorAtConstruction) {
  errno = 0;
  errno = ENOENT;
  CQxException e(QStringLiteral("SetRange Error"));
  errno = EACCES;  // later errors do not change a built exception
  EXPECT_EQ(e.message, QStringLiteral("SetRange Error"));
  EXPECT_EQ(e.code, ENOENT);
  const CQxException copy = e;
  EXPECT_EQ(copy.message, e.message);
  EXPECT_EQ(copy.code, e.code);
  try {
    throw e;
  } catch (const CQxException& caught) {
    EXPECT_EQ(caught.message, QStringLiteral("SetRange Error"));
  }
}
