/*
 * Maps COM numbers to device paths and opens them as raw serial lines. The table is built afresh
 * for each open, from the program's pins, then the map file, then the devices found on the system,
 * so a device plugged in or removed can shift the automatic numbers. Open sets up the line
 * completely before it hands the descriptor to a transport, which then owns it.
 */
#include "brimlink/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include <QSettings>
#include <QString>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "brimlink/LibrarySettings.h"
#include "brimlink/brimlink.h"

namespace brimlink {
namespace fs = std::filesystem;
namespace {

// The first variable that is set and not empty decides; with none of them the path is empty and no
// map file is read.
std::string MapFilePath() {
  if (const char* env = std::getenv("BRIMLINK_SERIAL_MAP"); env && *env) return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.config";
  else
    return {};
  return base + "/brimlink/serial-ports.ini";
}

void ReadMapFile(std::map<int, std::string>& table) {
  const std::string path = MapFilePath();
  if (path.empty() || !fs::exists(path)) return;
  QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SERIAL"));
  for (const QString& key : ini.childKeys()) {
    if (!key.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) continue;
    bool ok = false;
    const int com = key.mid(3).toInt(&ok);
    const std::string device = ini.value(key).toString().trimmed().toStdString();
    // emplace leaves an existing entry alone, which is what lets a pin made by the program
    // override the file.
    if (ok && com >= 1 && com <= 255 && !device.empty()) table.emplace(com, device);  // pins win
  }
}

// Built-in UARTs that exist: the serial core reports type 0 for a port
// without hardware.
std::vector<std::string> BuiltInPorts() {
  // Paired with the number so that sorting is numeric: ttyS2 comes before ttyS10, which a sort by
  // name would reverse.
  std::vector<std::pair<long, std::string>> ports;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(SysRoot()) / "class" / "tty", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("ttyS", 0) != 0) continue;
    char* numEnd = nullptr;
    const long k = std::strtol(name.c_str() + 4, &numEnd, 10);
    // Refuses names without a number or with text after it, such as "ttyS" or "ttyS1a".
    if (numEnd == name.c_str() + 4 || *numEnd != '\0') continue;
    std::ifstream in(it->path() / "type");
    int type = 0;
    if (!(in >> type) || type == 0) continue;
    const fs::path node = fs::path(DevRoot()) / name;
    if (fs::exists(node, ec)) ports.emplace_back(k, node.string());
  }
  std::sort(ports.begin(), ports.end());
  std::vector<std::string> list;
  for (auto& p : ports) list.push_back(p.second);
  return list;
}

std::vector<std::string> ByIdPorts() {
  std::vector<std::string> list;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(DevRoot()) / "serial" / "by-id", ec), end; !ec && it != end;
       it.increment(ec))
    list.push_back(it->path().string());
  std::sort(list.begin(), list.end());
  return list;
}

// A rate that is not listed falls back to 115200.
speed_t SpeedOf(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
  }
}

}  // namespace

// Automatic ports fill the gaps between the pins. With COM2 pinned elsewhere, ttyS0 and ttyS1
// become COM1 and COM3. A path already in the table gets no second number; paths are compared as
// text.
std::map<int, std::string> SerialPortTable() {
  std::map<int, std::string> table = PinnedSerialPorts();
  ReadMapFile(table);
  std::set<std::string> taken;
  for (const auto& [com, path] : table) taken.insert(path);
  std::vector<std::string> automatic = BuiltInPorts();
  for (std::string& p : ByIdPorts()) automatic.push_back(std::move(p));
  int next = 1;
  for (const std::string& path : automatic) {
    if (taken.count(path)) continue;
    while (table.count(next)) ++next;
    if (next > 255) break;
    table.emplace(next, path);
  }
  return table;
}

int SerialTransport::Open(const SerialAddress& address, std::unique_ptr<Transport>& out, int& osError) {
  const auto table = SerialPortTable();
  const auto it = table.find(address.com);
  if (it == table.end()) {
    osError = ENODEV;
    return BLK_ERR_NO_DEVICE;
  }
  // O_NOCTTY keeps the port from becoming the controlling terminal of the process, and O_NONBLOCK
  // keeps open from waiting for a carrier signal.
  const int fd = ::open(it->second.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    osError = errno;
    return BLK_ERR_NO_DEVICE;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    osError = errno;
    ::close(fd);
    return BLK_ERR_NO_DEVICE;  // not a terminal
  }
  ::cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines, so a cable without them works; CREAD enables the
  // receiver.
  tio.c_cflag |= CLOCAL | CREAD;
  // Starts from one stop bit, no parity and no hardware flow control, whatever the port was left
  // with. Format 1 then adds even parity and format 2 odd; other values keep none.
  tio.c_cflag &= ~(CSTOPB | PARENB | PARODD | CRTSCTS);
  if (address.format == 1) tio.c_cflag |= PARENB;
  if (address.format == 2) tio.c_cflag |= PARENB | PARODD;
  // One byte minimum: with the descriptor non-blocking an empty line reads
  // as "nothing yet" (EAGAIN), never as the end of the stream.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, SpeedOf(address.baud));
  ::cfsetospeed(&tio, SpeedOf(address.baud));
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    // Saved before close, which may change errno.
    osError = errno;
    ::close(fd);
    return BLK_ERR_IO;
  }
  ::tcflush(fd, TCIOFLUSH);
  // From here the transport owns the descriptor; the failure paths above had to close it
  // themselves.
  out = std::make_unique<SerialTransport>(fd);
  osError = 0;
  return BLK_OK;
}

// Empties the kernel's input queue, then reads away whatever still arrives. Output not yet sent is
// kept, and nothing is transmitted to the device.
int SerialTransport::Clear() {
  ::tcflush(fd(), TCIFLUSH);
  FdTransport::DiscardInput();
  return BLK_OK;
}

}  // namespace brimlink
