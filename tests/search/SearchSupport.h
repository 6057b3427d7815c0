#pragma once

// What the search tests share: a fixture that gives every test a settings
// file, empty device trees and the loopback guard, and refuses to run an
// Ethernet search whose network is not a loopback prefix the tests own;
// instruments on pseudo-terminals; QXSim (support/SimProcess.h).

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../brimlink/Pty.h"
#include "support/TestLog.h"
#include "brimlink/AddressText.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "instrument/ManualSearch.h"
#include "instrument/SearchSettings.h"
#include "support/NetPrefixes.h"
#include "support/SimProcess.h"
#include "support/StandInFilterBoxes.h"
#include "support/StandInOptionWords.h"
#include "support/TestEnv.h"

namespace searchtest {

inline std::uint32_t Ip(int a, int b, int c, int d) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

inline bool IsLoopback(std::uint32_t ip) { return (ip >> 24) == 127; }

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::RegisterFilterBoxes();
    testlog::Start();
    BlkSetLoopbackOnly(1);
    settings_ = testenv::root() + QStringLiteral("/PelmoraEfree.ini");
    AppState::Get().SetSettingsFilePath(settings_);
    // Short opens on Ethernet: nothing here is farther than loopback.
    Set("DEBUG", "EtherInitializeTimeout", "20");
    const QString sys = testenv::makeDir(QStringLiteral("sys"));
    dev_ = testenv::makeDir(QStringLiteral("dev"));
    BlkSetDeviceRoots(sys.toUtf8().constData(), dev_.toUtf8().constData());
  }
  void TearDown() override {
    AppState& a = AppState::Get();
    a.SearchCancelRequested = false;
    a.SearchBaudIndex = 0;
    a.SetSettingsFilePath(QString());
    BlkSetDeviceRoots(nullptr, nullptr);
    for (int com = 1; com <= 16; ++com) BlkSetSerialPort(com, nullptr);
    BlkSetEtherSearchRange(0, 0);
    SetSearchSettingsSource(nullptr);
    SetHostIpSource(nullptr);
    SetCommSettingReader(nullptr);
  }

  void Set(const char* section, const char* key, const QString& value) {
    ASSERT_TRUE(fw::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                              settings_));
  }
  void SetOption(int searchOption) {
    SetSearchSettingsSource([searchOption] {
      SearchSettings s;
      s.SearchOption = searchOption;
      return s;
    });
  }

  // The network this test sweeps: one of the tests' own loopback prefixes.
  void UseNetwork(const char* prefix) {
    bool listed = false;
    for (const char* p : testnet::kSearchPrefixes) listed = listed || std::string(p) == prefix;
    ASSERT_TRUE(listed) << prefix << " is not in tests/support/NetPrefixes.h";
    Set("SYSTEM", "MaskOption", QString::fromLatin1(prefix));
  }

  // The automatic search; an Ethernet search runs only over a loopback
  // network the tests own.
  bool Search(CEquipment& eq, std::vector<ConnectionSetting>& list, int wireKind, unsigned maxCount = UINT_MAX,
              bool readSettings = false) {
    if (wireKind == 1 && !EtherNetworkIsOwned()) {
      ADD_FAILURE() << "refused: the Ethernet search would leave the tests' loopback prefixes";
      return false;
    }
    return eq.SearchEquipment(list, wireKind, readSettings, maxCount);
  }

  bool Manual(CEquipment& eq, std::vector<ConnectionSetting>& list, int wireKind, const ManualSearchParams& p) {
    if (wireKind == 1) {
      const bool direct = p.Mode[1] == 0;
      bool inside = direct || (IsLoopback(p.Ether.From) && IsLoopback(p.Ether.To));
      for (const std::uint32_t v : p.Ether.Direct) inside = inside && (v == 0 || IsLoopback(v));
      if (!inside) {
        ADD_FAILURE() << "refused: the manual Ethernet search would leave loopback";
        return false;
      }
    }
    return eq.SearchEquipmentManual(list, wireKind, p, 0);
  }

  QString settings_;
  QString dev_;

 private:
  bool EtherNetworkIsOwned() {
    const QString mask = searchsettings::MaskOption();
    bool listed = false;
    for (const char* p : testnet::kSearchPrefixes) listed = listed || mask == QLatin1String(p);
    const QString override = searchsettings::QX8500Ip();
    std::uint32_t ip = 0;
    return listed && (override.isEmpty() || (brimlink::ParseIpv4(override.toStdString(), ip) && IsLoopback(ip)));
  }
};

// An instrument on a pseudo-terminal: the library opens the slave side (a
// COM number or a USB-TMC node), the instrument answers on the master side
// from a table. A hook sees every line first.
class PtyInstrument {
 public:
  // A hook's lifetime: while it lives the instrument's thread calls the
  // hook with each line; once it is gone the hook is called no more and no
  // call is still running. A hook that captures a test's locals is kept
  // in that test's body, so that the instrument's thread, which outlives
  // the body, never reaches its frame after the body returned.
  class Hook {
   public:
    explicit Hook(PtyInstrument& instrument) : instrument_(&instrument) {}
    Hook(Hook&& other) noexcept : instrument_(std::exchange(other.instrument_, nullptr)) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    Hook& operator=(Hook&&) = delete;
    ~Hook() {
      if (instrument_) instrument_->EndHook();
    }

   private:
    PtyInstrument* instrument_;
  };

  explicit PtyInstrument(std::string identification, std::string option = "")
      : ident_(std::move(identification)), option_(std::move(option)) {
    if (!pty_.ok()) return;
    pty_.HoldSlaveRaw();
    thread_ = std::thread([this] { Run(); });
  }
  ~PtyInstrument() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  PtyInstrument(const PtyInstrument&) = delete;
  PtyInstrument& operator=(const PtyInstrument&) = delete;

  bool ok() const { return pty_.ok(); }
  const std::string& slave() const { return pty_.slave(); }
  [[nodiscard]] Hook OnLine(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
    return Hook(*this);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l == line;
    return n;
  }

 private:
  // Ends the hook: waits for a call in progress (the hook may call
  // Lines()).
  void EndHook() {
    std::lock_guard calling(hookCall_);
    std::lock_guard lock(mutex_);
    hook_ = nullptr;
  }

  void Run() {
    std::string line;
    while (!stop_) {
      if (!pty_.ReadLine(line, 20)) continue;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      {
        std::lock_guard calling(hookCall_);
        std::function<void(const std::string&)> hook;
        {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
          hook = hook_;
        }
        if (hook) hook(line);
      }
      if (line == "*IDN?") pty_.Write(ident_ + "\n");
      if (line == "*OPT?") pty_.Write(option_ + "\n");
    }
  }

  testpty::Pty pty_;
  std::string ident_;
  std::string option_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::mutex hookCall_;  // held while the hook runs
  std::function<void(const std::string&)> hook_;
  std::vector<std::string> lines_;
};

}  // namespace searchtest
