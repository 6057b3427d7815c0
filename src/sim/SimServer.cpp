#include "sim/SimServer.h"

#include <memory>
#include <vector>

namespace sim {
namespace {

// A listener that hands each accepted connection over as a descriptor:
// sessions work on the socket themselves.
class DescriptorServer : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;
  std::function<void(int)> accepted;

 protected:
  void incomingConnection(qintptr fd) override { accepted(int(fd)); }
};

}  // namespace

SimServer::SimServer(QObject* parent) : QObject(parent) {}

SimServer::~SimServer() {
  // Sessions close first: each tells its instrument and may write to the
  // traffic log, and both must still be there.
  qDeleteAll(findChildren<Session*>(Qt::FindDirectChildrenOnly));
  qDeleteAll(servers_);
  servers_.clear();
}

int SimServer::unknownCommands() const {
  int n = 0;
  for (const Instrument* i : instruments_) n += i->unknownCount();
  return n;
}

namespace {

// The default ports of the simulated instruments (firstPort's default and the
// ports after it, one per instrument a simulator can hold).
bool IsDefaultSimulatorPort(quint16 port) {
  const int first = ServerOptions().firstPort;
  return port >= first && port < first + 64;
}

}  // namespace

bool SimServer::listen(const QHostAddress& address, quint16 port, int instrument,
                       const SessionSetup& setup, QString* error) {
  auto* server = new DescriptorServer(this);
  if (!server->listen(address, port)) {
    *error = QStringLiteral("cannot listen on %1:%2: %3")
                 .arg(address.toString())
                 .arg(port)
                 .arg(server->errorString());
    delete server;
    return false;
  }
  // A free port is never one of the default simulator ports: a simulator on
  // free ports must not take the ports a default one (the demo mode's) needs.
  // The ports passed over stay open until a good one is found, so the system
  // does not offer them again.
  std::vector<std::unique_ptr<DescriptorServer>> passedOver;
  while (port == 0 && IsDefaultSimulatorPort(server->serverPort()) && passedOver.size() < 64) {
    passedOver.emplace_back(server);
    server = new DescriptorServer(this);
    if (!server->listen(address, 0)) {
      *error = QStringLiteral("cannot listen on %1:0: %2").arg(address.toString(), server->errorString());
      delete server;
      return false;
    }
  }
  Instrument* inst = instruments_[instrument];
  server->accepted = [this, inst, setup](int fd) { new Session(fd, inst, setup, &log_, this); };
  servers_.append(server);
  addresses_.append({address, server->serverPort(), instrument});
  return true;
}

bool SimServer::start(const ServerOptions& options, QString* error) {
  for (int i = 0; i < options.instruments.size(); ++i)
    instruments_.append(new Instrument(i, options.instruments[i], this));
  bool ok = true;
  for (int i = 0; ok && i < instruments_.size(); ++i) {
    SessionSetup setup;
    setup.login = LoginMode::Password;
    setup.password = options.password;
    setup.serial = "Simulator";
    const quint16 port = options.firstPort ? quint16(options.firstPort + i) : 0;
    ok = listen(QHostAddress(QHostAddress::LocalHost), port, i, setup, error);
  }
  for (int i = 0; ok && options.network && i < instruments_.size(); ++i) {
    SessionSetup setup;
    setup.login = instruments_[i]->profile().networkLogin ? LoginMode::NetworkAnonymous
                                                          : LoginMode::None;
    setup.serial = instruments_[i]->chosenSerial();
    if (setup.serial.isEmpty()) setup.serial = "NET" + QByteArray::number(i + 1).rightJustified(4, '0');
    ok = listen(QHostAddress(options.networkBase + quint32(i)), options.netPort, i, setup, error);
  }
  if (!ok) {
    qDeleteAll(servers_);
    servers_.clear();
    addresses_.clear();
  }
  return ok;
}

}  // namespace sim
