#pragma once

// Hostile settings files through a driver's whole-file frame
// (FileToEquipment / EquipmentToFile), against a simulated instrument of the
// driver's kind in strict mode (SimInstrument.h). The driver connects as
// the program does, so the model starts from the instrument's own state,
// which its own file carries back whole. The input then drops, duplicates,
// swaps and cuts the file's sections; the driver loads that, whatever it
// answers. Afterwards: the instrument refused nothing the driver sent,
// nothing sent was NaN or infinite, and the instrument holds what it held
// (every value of such a file is one it holds); an input may also plant
// hostile values in the file's keys, so that the setup block a model
// composes from them is hostile too (the instrument judges every field of
// it). The model's file has no
// non-finite value and loads back whole without moving a setting. A fault is reported and ends the program (the files
// land in the working folder as fuzz-read.ini and fuzz-again.ini).

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "FileFuzz.h"
#include "SimInstrument.h"
#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "support/SimProfileNeeds.h"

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

// Values no setting of a setup block holds, or only at its very edge: one
// a 16-bit word would wrap, one a 32-bit word would, a negative count, NaN.
inline constexpr const char* kHostileValues[] = {"99999",      "-99999", "65535", "32768", "-32769",
                                                 "2147483648", "-1",     "nan",   "1e300", "0.0000001"};

// The values of the file's keys replaced as the input says (each part of a
// list alike), so that what the driver composes from them (the setup block
// of a model that sends one, the commands of the others) carries hostile
// fields.
inline QByteArray PlantValues(const QByteArray& text, Input& in) {
  QList<QByteArray> out;
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype eq = line.indexOf('=');
    const std::uint8_t b = in.Done() ? 1 : in.Byte();
    if (eq <= 0 || line.startsWith('[') || b % 4 != 0) {
      out << line;
      continue;
    }
    const QByteArray value = kHostileValues[(b / 4) % std::size(kHostileValues)];
    QList<QByteArray> parts;
    for (qsizetype n = line.mid(eq + 1).count(',') + 1; n > 0; --n) parts << value;
    out << line.left(eq + 1) + parts.join(',') + (line.endsWith('\r') ? "\r" : "");
  }
  return out.join('\n');
}

// The command sent since `from` (the scripted instrument's log) with a
// NaN or infinite parameter; empty when none.
inline std::string NonFiniteSent(const ScriptedTransport& inst, std::size_t from) {
  const std::vector<std::string> all = inst.Commands();
  for (std::size_t k = from; k < all.size(); ++k)
    if (NonFiniteParameter(all[k])) return all[k].substr(0, 200);
  return {};
}

// The settings of `after` that differ from `before`, as "HEADER before ->
// after", at most a few; empty when none. The instrument's clock moves by
// itself, and a block is told by its digest only (its fields are the
// settings of the commands that read them).
inline std::string Moved(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) {
  std::string out;
  int shown = 0;
  const auto compared = [](const std::string& header, const std::string& value) {
    return header != "SYST:TIME" && header != "SYST:DATE" && (value.empty() || value[0] != '#');
  };
  std::map<std::string, std::string> all = before;
  all.insert(after.begin(), after.end());
  for (const auto& [header, unused] : all) {
    const auto b = before.find(header);
    const auto a = after.find(header);
    const std::string was = b == before.end() ? "<none>" : b->second;
    const std::string is = a == after.end() ? "<none>" : a->second;
    if (was == is || !compared(header, was) || !compared(header, is)) continue;
    if (++shown > 5) {
      out += " ...";
      break;
    }
    out += (out.empty() ? "" : "; ") + header + ' ' + was + " -> " + is;
  }
  return out;
}

// The exit status of a frame target whose family has no simulated
// instrument (CTest counts its seed replay as skipped).
constexpr int kSkipped = 77;

// Reports a failed check and ends the program, leaving the files in the
// working folder.
[[noreturn]] inline void Fail(const char* what, const std::string& detail, const QByteArray& read, const QString& again) {
  filefuzz::WriteAll(QStringLiteral("fuzz-read.ini"), read);
  filefuzz::WriteAll(QStringLiteral("fuzz-again.ini"), filefuzz::ReadAll(again));
  std::fprintf(stderr, "settings frame: %s: %s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace framefuzz

// The driver connects to a simulated instrument of one of its model kinds
// (the input's second byte picks it; its first whether every option is on
// or none) as the program does (Initialize, Load): the
// model then holds the instrument's state, and its own file loads back whole. The hostile file made from it
// may fail to load, but whatever the driver sends the instrument takes
// (nothing out of range, of no list, non-finite), and the file it saves
// afterwards has no non-finite value and loads back whole. An input that
// never got past the model's own file taught nothing: the replay of a
// corpus fails when no input did (LearnedInputs).
// The model object of `kind` (a family whose kinds share one model class
// builds the kind's own object; the object's elements and lists are the
// kind's).
template <class Driver>
std::unique_ptr<Driver> FrameDriver(int /*kind*/) {
  return std::make_unique<Driver>();
}

template <class Driver>
void RunFrame(std::initializer_list<int> kinds, const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  QTemporaryDir dir;
  if (!dir.isValid()) return;
  if (LearnedInputs() < 0) LearnedInputs() = 0;
  // Every box answers No, as the windowless batch mode's default does.
  SetMessageBoxHandler([](const QString&, const QString&, fw::UINT, fw::Wnd*) { return 7; });
  const std::uint8_t how = in.Byte();
  const int kind = kinds.begin()[in.Byte() % kinds.size()];
  SimInstrument instrument(kind, (how & 0x80) == 0);
  if (!instrument.Valid()) {
    // A family the simulator serves no profile of says so, with why, in
    // its test folder's profiles (the only declarations this program
    // links): its frame has no instrument to be judged against.
    if (const std::vector<simprofiles::WithoutProfile>& declared = simprofiles::DeclaredWithoutProfile();
        !declared.empty()) {
      std::fprintf(stdout, "settings frame: skipped, %s has no simulated instrument: %s\n", declared.front().kind,
                   declared.front().why);
      std::fflush(stdout);
      std::exit(framefuzz::kSkipped);
    }
    std::fprintf(stderr, "settings frame: no simulated instrument of kind %d\n", kind);
    std::abort();
  }
  ScriptedTransport inst;
  inst.Handle([&instrument](const std::string& command) { return instrument.Answer(command); });
  const int id = inst.Open(1);
  if (id < 0) return;
  const std::unique_ptr<Driver> owned = FrameDriver<Driver>(kind);
  Driver& driver = *owned;
  driver.DeviceId = id;
  CConfigData config;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = kind;
  entry.Kind = 1;
  entry.Wire = 8;
  entry.Model = driver.GetModel();
  entry.Equipment = &driver;
  config.PutEquipmentEntry(0, entry);
  config.SettingsFilePath = dir.filePath(QStringLiteral("app.ini"));
  AppServices::Get().SetConfig(&config);
  // The registry does not own the driver: it is let go before the
  // configuration goes.
  struct Unset {
    CConfigData& config;
    Driver& driver;
    ~Unset() {
      AppServices::Get().SetConfig(nullptr);
      config.DropEquipmentEntries();
      driver.DeviceId = -1;
    }
  } unset{config, driver};

  const QString own = dir.filePath(QStringLiteral("own.ini"));
  const QString hostile = dir.filePath(QStringLiteral("hostile.ini"));
  const QString again = dir.filePath(QStringLiteral("again.ini"));
  const bool trace = std::getenv("PE_FUZZ_TRACE") != nullptr;
  // Connected: the model holds what the instrument holds.
  if (driver.Initialize(1) != 0 || driver.Load() != 0) {
    std::fprintf(stderr, "settings frame: the driver does not connect to the simulated instrument: %s\n",
                 instrument.FirstRefused().c_str());
    std::abort();
  }
  // In step: the instrument takes the model's own file.
  if (!driver.EquipmentToFile(0, own) || !driver.FileToEquipment(0, 0, own, false, 0)) {
    if (trace)
      std::fprintf(stderr, "the model's own file does not load (%s): nothing to learn\n",
                   instrument.FirstRefused().c_str());
    return;
  }
  ++LearnedInputs();
  // A first byte of 0x40 (or 0xC0) also plants hostile values in the file's
  // keys (the other first bytes keep the meaning the stored inputs were made
  // with): the instrument may then take a planted value that is valid for
  // it, so what it holds afterwards is not compared with what it held.
  const bool planted = (how & 0x7F) == 0x40;
  QByteArray read = framefuzz::MutateSections(filefuzz::ReadAll(own), in);
  if (planted) read = framefuzz::PlantValues(read, in);
  const auto fail = [&](const char* what, const std::string& detail) {
    framefuzz::Fail(what, detail, read, again);
  };
  if (instrument.Refused() != 0)
    fail("the instrument refused the connect or the model's own file", instrument.FirstRefused());
  // Every value of the hostile file is one the instrument holds now: what
  // the load leaves in it is what it holds, also where a key is cut (the
  // record keeps the instrument's value, never a value of no file).
  const std::map<std::string, std::string> held = instrument.State();
  filefuzz::WriteAll(hostile, read);
  const qint64 refused = instrument.Refused();
  instrument.ForgetRefused();
  const std::size_t sent = inst.Commands().size();
  const bool loaded = driver.FileToEquipment(0, 0, hostile, false, 0);
  if (trace) std::fprintf(stderr, "hostile file of %lld bytes: %s\n", static_cast<long long>(read.size()),
                          loaded ? "loaded" : "refused or not fully applied");
  if (instrument.Refused() != refused)
    fail("the instrument refused what the hostile load sent", instrument.FirstRefused());
  if (const std::string bad = framefuzz::NonFiniteSent(inst, sent); !bad.empty()) fail("a NaN was sent", bad);
  // (A file cut inside a value ends in a shorter number, one the
  // instrument may take.)
  const QByteArray last = read.mid(read.lastIndexOf('\n') + 1);
  const bool valueCut = last.contains('=') && !last.mid(last.indexOf('=') + 1).trimmed().isEmpty();
  const std::map<std::string, std::string> loadedState = instrument.State();
  if (const std::string moved = framefuzz::Moved(held, loadedState); !valueCut && !planted && !moved.empty())
    fail("the hostile load left the instrument holding a value of no file", moved);
  // Still in step: what the model writes now holds only finite values and
  // loads back whole, and the instrument takes all of it without a setting
  // moving (the model's record is what the instrument holds).
  if (!driver.EquipmentToFile(0, again)) fail("the model's file cannot be saved", {});
  if (const std::string bad = filefuzz::NonFiniteSaved(filefuzz::ReadAll(again), filefuzz::ReadAll(own));
      !bad.empty())
    fail("a non-finite value was saved", bad);
  const qint64 before = instrument.Refused();
  instrument.ForgetRefused();
  if (!driver.FileToEquipment(0, 0, again, false, 0))
    fail("the model's file after a hostile load does not load back whole", {});
  if (instrument.Refused() != before)
    fail("the instrument refused the model's file after a hostile load", instrument.FirstRefused());
  if (const std::string moved = framefuzz::Moved(loadedState, instrument.State()); !moved.empty())
    fail("the model's file after a hostile load moved a setting of the instrument", moved);
}

}  // namespace replyfuzz
