#pragma once

// Hostile settings files through a driver's whole-file frame
// (FileToEquipment / EquipmentToFile). The round trip starts from a model
// in step with its instrument: the model's own file is loaded first, so
// that the scripted instrument (which keeps what it is sent and answers a
// query with it, "0" for what it was never sent) holds what the model
// holds. The input then drops, duplicates, swaps and cuts the file's
// sections; the driver loads that, whatever it answers. Afterwards the
// model must still be in step: the file it writes now loads back whole. A
// file that does not is reported and ends the program (the files land in
// the working folder as fuzz-read.ini and fuzz-again.ini).

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "FileFuzz.h"
#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"

namespace replyfuzz {

namespace framefuzz {

// The file's sections ("[NAME]" and its lines up to the next one) dropped,
// duplicated, swapped with the next or cut inside as the input says.
inline QByteArray MutateSections(const QByteArray& text, Input& in) {
  QList<QByteArray> sections;
  for (const QByteArray& line : text.split('\n')) {
    if (line.startsWith('[') || sections.isEmpty()) sections.append(QByteArray());
    sections.last() += line + '\n';
  }
  QByteArray out;
  for (qsizetype k = 0; k < sections.size(); ++k) {
    if (in.Done()) {
      out += sections[k];
      continue;
    }
    switch (in.Byte() % 8) {
      case 0: break;  // dropped
      case 1: out += sections[k] + sections[k]; break;
      case 2:
        if (k + 1 < sections.size()) {
          out += sections[k + 1] + sections[k];
          ++k;
        } else {
          out += sections[k];
        }
        break;
      case 3: {  // cut inside: the file ends there
        const QByteArray& s = sections[k];
        return out + s.left(s.isEmpty() ? 0 : in.Byte() % s.size());
      }
      default: out += sections[k];
    }
  }
  return out;
}

}  // namespace framefuzz

template <class Driver>
void RunFrame(const std::function<void(Driver&, std::uint8_t)>& shape, int kind, const std::uint8_t* data,
              std::size_t size) {
  Input in(data, size);
  QTemporaryDir dir;
  if (!dir.isValid()) return;
  // Every box answers No, as the windowless batch mode's default does.
  SetMessageBoxHandler([](const QString&, const QString&, fw::UINT, fw::Wnd*) { return 7; });
  ScriptedTransport inst;
  std::map<std::string, std::string> kept;
  inst.Handle([&kept](const std::string& command) -> std::optional<std::string> {
    const std::size_t space = command.find(' ');
    if (command.find('?') == std::string::npos) {
      if (space != std::string::npos) kept[command.substr(0, space)] = command.substr(space + 1);
      return std::nullopt;
    }
    const auto it = kept.find(command.substr(0, command.find('?')));
    return it != kept.end() ? it->second : std::string("0");
  });
  const int id = inst.Open(1);
  if (id < 0) return;
  Driver driver;
  shape(driver, in.Byte());
  driver.DeviceId = id;
  CConfigData config;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = kind;
  entry.Kind = 1;
  entry.Wire = 8;
  entry.Model = driver.GetModel();
  entry.Equipment = &driver;
  config.EquipmentRegistry[0] = entry;
  config.SettingsFilePath = dir.filePath(QStringLiteral("app.ini"));
  AppServices::Get().SetConfig(&config);
  // The registry does not own the driver: it is let go before the
  // configuration goes.
  struct Unset {
    CConfigData& config;
    ~Unset() {
      AppServices::Get().SetConfig(nullptr);
      config.EquipmentRegistry.clear();
    }
  } unset{config};

  const QString own = dir.filePath(QStringLiteral("own.ini"));
  const QString hostile = dir.filePath(QStringLiteral("hostile.ini"));
  const QString again = dir.filePath(QStringLiteral("again.ini"));
  const bool trace = std::getenv("PE_FUZZ_TRACE") != nullptr;
  // In step: the instrument takes the model's own file.
  if (!driver.EquipmentToFile(0, own) || !driver.FileToEquipment(0, 0, own, false, 0)) {
    if (trace) std::fprintf(stderr, "the model's own file does not load: nothing to learn\n");
    return;
  }
  const QByteArray read = framefuzz::MutateSections(filefuzz::ReadAll(own), in);
  filefuzz::WriteAll(hostile, read);
  const bool loaded = driver.FileToEquipment(0, 0, hostile, false, 0);
  if (trace) std::fprintf(stderr, "hostile file of %lld bytes: %s\n", static_cast<long long>(read.size()),
                          loaded ? "loaded" : "refused or not fully applied");
  // Still in step: what the model writes now loads back whole.
  if (driver.EquipmentToFile(0, again) && driver.FileToEquipment(0, 0, again, false, 0)) return;
  filefuzz::WriteAll(QStringLiteral("fuzz-read.ini"), read);
  filefuzz::WriteAll(QStringLiteral("fuzz-again.ini"), filefuzz::ReadAll(again));
  std::fprintf(stderr, "settings frame: the model's file after a hostile load does not load back whole\n");
  std::fflush(stderr);
  std::abort();
}

}  // namespace replyfuzz
