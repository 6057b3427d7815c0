#include "base/CQxException.h"

#include <cerrno>

CQxException::CQxException(const QString& text) : message(text) {
  // The error value is taken after the message is stored, so a failure of the
  // string copy itself would be what is reported.
  code = errno;
}
