#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The traffic log of the test hooks: one line per command, reply and login
// result, stamped with the time, the instrument number and the peer. A
// password is never written (login lines say only whether they passed).
namespace sim {

class TrafficLog {
 public:
  // Appends to path; false when it cannot be opened.
  bool openFile(const QString& path);
  void setStderr(bool on) { toStderr_ = on; }
  bool enabled() const { return toFile_ || toStderr_; }

  // direction: '>' received, '<' sent, '-' an event.
  void write(int instrument, const QByteArray& peer, char direction, const QByteArray& text);

 private:
  QFile file_;
  bool toFile_ = false;
  bool toStderr_ = false;
};

}  // namespace sim
