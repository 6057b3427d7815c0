#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "sim/Instrument.h"
#include "sim/Session.h"
#include "sim/TrafficLog.h"

// The simulated instruments and their listeners: instrument i on port
// firstPort + i of 127.0.0.1 with the simulator login and, when asked, as a
// networked instrument on netPort of networkBase + i.
namespace sim {

struct ServerOptions {
  QList<InstrumentConfig> instruments;
  quint16 firstPort = 50001;   // 0: free ports
  bool network = false;
  quint32 networkBase = 0;     // IPv4, host order
  quint16 netPort = 5025;      // 0: free ports
  QByteArray password;
};

struct ListenerAddress {
  QHostAddress address;
  quint16 port = 0;
  int instrument = 0;
};

class SimServer : public QObject {
  Q_OBJECT
 public:
  explicit SimServer(QObject* parent = nullptr);
  ~SimServer() override;
  // Creates the instruments and opens every listener; false with *error set
  // when one cannot listen (nothing stays open then).
  bool start(const ServerOptions& options, QString* error);
  QList<ListenerAddress> listeners() const { return addresses_; }
  QList<Instrument*> instruments() const { return instruments_; }
  int unknownCommands() const;
  TrafficLog& trafficLog() { return log_; }

 private:
  bool listen(const QHostAddress& address, quint16 port, int instrument, const SessionSetup& setup,
              QString* error);

  QList<Instrument*> instruments_;
  QList<QTcpServer*> servers_;
  QList<ListenerAddress> addresses_;
  TrafficLog log_;
};

}  // namespace sim
