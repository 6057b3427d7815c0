#pragma once

#include <QString>

// The program's exception: thrown by value by every instrument command
// operation. `code` is the calling thread's last error value (errno) at the
// moment of construction; `message` is the text given.
class CQxException {
 public:
  explicit CQxException(const QString& text);
  CQxException(const CQxException&) = default;
  CQxException& operator=(const CQxException&) = default;
  virtual ~CQxException() = default;

  int code = 0;
  QString message;
};
