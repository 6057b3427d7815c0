#pragma once

// A fake USB-TMC device tree in the test's own world: the "sys" and "dev"
// folders of testenv::makeDir, where the tests point the communication
// library with BlkSetDeviceRoots.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

#include "support/TestEnv.h"

namespace testusb {

inline void WriteTreeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

// USB-TMC interface n: USB device 1-(n+1) with vendor id 0b21 and product
// id 0x25 + n. An empty serial leaves the serial number out (the device
// cannot be addressed); an empty node leaves /dev/usbtmc<n> out, else it
// links to node (a pseudo-terminal playing the instrument).
inline void AddUsbTmc(int n, const QByteArray& serial, const std::string& node) {
  const QString sys = testenv::makeDir(QStringLiteral("sys"));
  const QString usbDev = sys + QStringLiteral("/devices/usb1/1-%1").arg(n + 1);
  const QString intf = usbDev + QStringLiteral("/1-%1:1.0").arg(n + 1);
  QDir().mkpath(intf);
  WriteTreeFile(usbDev + "/idVendor", "0b21\n");
  WriteTreeFile(usbDev + "/idProduct", QByteArray::number(0x25 + n, 16).rightJustified(4, '0') + "\n");
  if (!serial.isEmpty()) WriteTreeFile(usbDev + "/serial", serial + "\n");
  const QString cls = sys + QStringLiteral("/class/usbmisc/usbtmc%1").arg(n);
  QDir().mkpath(cls);
  // A tree built again in the same test replaces its links.
  QFile::remove(cls + "/device");
  ASSERT_TRUE(QFile::link(intf, cls + "/device"));
  const QString devNode = testenv::makeDir(QStringLiteral("dev")) + QStringLiteral("/usbtmc%1").arg(n);
  QFile::remove(devNode);
  if (!node.empty()) {
    ASSERT_TRUE(QFile::link(QString::fromStdString(node), devNode));
  }
}

}  // namespace testusb
