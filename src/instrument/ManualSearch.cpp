// The manual device search: the operator's addresses or ranges of one
// interface, opened and identified with the sequence every search shares.
#include "instrument/ManualSearch.h"

#include <QRegularExpression>

#include <arpa/inet.h>

#include <algorithm>

#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "base/ShowMessageBox.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "instrument/Ipv4Text.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/SearchInternal.h"
#include "instrument/SearchSettings.h"

namespace {

// The operator may enter the ends of a range in either order: 7 and 3 give low 3 and high 7. The
// inputs are copies, so an output may be the same variable as an input.
void Ordered(std::uint32_t a, std::uint32_t b, std::uint32_t& low, std::uint32_t& high) {
  low = std::min(a, b);
  high = std::max(a, b);
}

// Compares as unsigned, so a value above INT_MAX becomes high instead of turning negative in the
// cast; low must not be negative for this to hold. With limits 1 and 127, 0 gives 1 and 200 gives
// 127.
int Clamp(std::uint32_t v, int low, int high) {
  return v < static_cast<std::uint32_t>(low) ? low : (v > static_cast<std::uint32_t>(high) ? high : static_cast<int>(v));
}

// The question before the login sweep over a large range. The language text
// carries one "%d"; a text that does not is replaced by the built-in one, so
// that no language file can make the program format with its text.
bool ConfirmLargeRange() {
  static const QString kBuiltIn =
      QStringLiteral("Search range of Ethernet exceeds the reviews %d.\nAre you sure you want to search?");
  QString text = GetLangText(17, 935);
  static const QRegularExpression anyPercent(QStringLiteral("%"));
  // One percent sign in all and one "%d" together mean that the only percent sign is the
  // placeholder's. "50% of %d" has two signs and is replaced.
  if (text.count(anyPercent) != 1 || text.count(QStringLiteral("%d")) != 1) text = kBuiltIn;
  text.replace(QStringLiteral("%d"), QString::number(kManualEtherConfirmRange));
  // Only Yes confirms; any other result of the box skips the sweep.
  return ShowMessageBox(text, fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES;
}

}  // namespace

namespace {

// The model mask's bits whose instruments the manual search looks for by
// their numbers as well.
std::uint32_t ByNumberModels() {
  // Built from the filter box table, so a box given this road there is searched by number without
  // a change here.
  return ModelFilterMask([](const ModelFilterBox& box) { return box.road == ManualSearchRoad::ByNumber; });
}

}  // namespace

std::uint32_t ManualSearchDefaultModels() {
  return ModelFilterMask([](const ModelFilterBox& box) { return box.manualSearch; });
}

// Whether the mask selects a box whose instruments the library's own device
// searches find (the USB search by serial number runs for them).
bool CEquipment::selectsLibrarySearchedModels(ManualSearchParams params) {
  return (params.ModelMask &
          ModelFilterMask([](const ModelFilterBox& box) { return box.road == ManualSearchRoad::Library; })) != 0;
}

// Works in two stages inside RunSearch: the switch collects candidate addresses for one interface,
// then RunEntries goes through them and fills the list. wireKind picks the interface and indexes
// params.Mode: 0 USB, 1 Ethernet, 2 GP-IB, 3 RS-232.
bool CEquipment::SearchEquipmentManual(std::vector<ConnectionSetting>& list, int wireKind, ManualSearchParams params,
                                       fw::HWND /*window*/) {
  const char* method = "SearchEquipmentManual";
  AppState& app = AppState::Get();
  return searchdetail::RunSearch(*this, method, list, [&](const SearchSettings& settings, int etherTimeout) {
    const int baud = searchdetail::BaudCode(app.SearchBaudIndex.load());
    const bool byNumber = (params.ModelMask & ByNumberModels()) != 0;
    const bool others = selectsLibrarySearchedModels(params);

    searchdetail::AddressList addresses(searchdetail::kManualCapacity);
    int count = 0;
    int result = 0;
    int interfaceWire = 0;
    bool rangeCheck = false;
    // No entry index reaches INT_MAX, so unless the Ethernet range search sets it, no entry counts
    // as added by the login sweep.
    int addedFrom = INT_MAX;
    std::uint32_t rangeFrom = 0, rangeTo = 0;
    switch (wireKind) {
      case 0: {
        interfaceWire = BLK_WIRE_USB_ID;
        const bool direct = params.Mode[0] == 0;
        std::uint32_t low = params.Usb.Direct[0], high = params.Usb.Direct[0];
        if (!direct) Ordered(params.Usb.From, params.Usb.To, low, high);
        // A direct id of 0 means none was given. Leaving here keeps result and count at 0, so the
        // search ends empty rather than with the exception below. In a range, 0 is raised to 1 by
        // Clamp.
        if (direct && low == 0) break;
        if (others) result = BlkSearchDevicesUSB(addresses.rows(), addresses.wires(), searchdetail::kUsbCapacity, &count);
        if (byNumber) {
          int ids = 0;
          // Appends behind what the library search found, within the capacity left, so it must run
          // second. With 2 found before and 3 ids here, rows 2 to 4 are filled and count becomes
          // 5.
          result = BlkSearchDevicesUSB8500(addresses.rowsFrom(count), searchdetail::kUsbCapacity - count, &ids, Clamp(low, 1, 127),
                                           Clamp(high, 1, 127));
          // This search is given no wire array, so the wires of its rows are filled in by hand.
          for (int j = count; j < count + ids; ++j) addresses.wires()[j] = BLK_WIRE_USB_ID;
          count += ids;
        }
        break;
      }
      case 1: {
        interfaceWire = BLK_WIRE_TCP;
        if (params.Mode[1] == 0) {
          HostIpInfo host;
          GetHostIpInfo(host);
          for (const std::uint32_t v : params.Ether.Direct) {
            if (app.SearchCancelRequested.load()) break;
            if ((v & 255u) == 0 || v == host.HostAddress) continue;
            // The parameters hold host order, while AddressToString reads network order.
            const std::uint32_t network = htonl(v);
            addresses.set(count++, AddressToString(&network).toLatin1());
          }
        } else {
          Ordered(params.Ether.From, params.Ether.To, rangeFrom, rangeTo);
          // Mode 1 alone asks for found addresses to be checked against the range; other nonzero
          // modes search the same range without that check.
          rangeCheck = params.Mode[1] == 1;
          result = LibraryEtherSearch(rangeFrom, rangeTo, addresses, searchdetail::kManualCapacity, &count);
          int added = 0;
          if (byNumber) {
            if (rangeTo - rangeFrom < kManualEtherConfirmRange || ConfirmLargeRange()) {
              result = BlkSearchDevicesEther(addresses.rows(), count, searchdetail::kManualCapacity, &added, rangeFrom, rangeTo);
              count += added;
            }
          }
          // What the login sweep added answered the login already: it is
          // opened with it (the plain socket is the same port here).
          addedFrom = count - added;
          // The two blocks are handled separately and count stays as it is, so addedFrom still
          // marks the border. With 5 found and 3 added, the blocks are rows 0 to 4 and 5 to 7.
          RemoveInUse(addresses, 0, count - added);
          RemoveInUse(addresses, count - added, added);
        }
        break;
      }
      case 2: {
        interfaceWire = BLK_WIRE_GPIB;
        if (params.Mode[2] == 0) {
          // 0 means no direct address here, and a range likewise starts at 1 at the lowest.
          if (params.Gpib.Direct[0] != 0) addresses.set(count++, QByteArray::number(params.Gpib.Direct[0]));
        } else {
          std::uint32_t low = 0, high = 0;
          Ordered(params.Gpib.From, params.Gpib.To, low, high);
          result = BlkSearchDevicesGPIB(addresses.rows(), searchdetail::kManualCapacity, &count, Clamp(low, 1, 30),
                                        Clamp(high, 1, 30));
        }
        break;
      }
      case 3: {
        interfaceWire = BLK_WIRE_RS232;
        if (params.Mode[3] == 0) {
          if (params.Rs232.Direct[0] != 0)
            addresses.set(count++, QString::asprintf("%u,%d,0,2", params.Rs232.Direct[0], baud).toLatin1());
        } else {
          std::uint32_t low = 0, high = 0;
          Ordered(params.Rs232.From, params.Rs232.To, low, high);
          // A range may start at 0, unlike a direct COM number, where 0 means none.
          result = BlkSearchDevicesRS232Ex(addresses.rows(), searchdetail::kManualCapacity, &count, Clamp(low, 0, 255),
                                           Clamp(high, 0, 255));
        }
        break;
      }
      default:
        searchdetail::Log(method, QStringLiteral("Interface"), QString::asprintf("no interface %d", wireKind), LogError);
        // With count still 0, this makes the check after the switch throw.
        result = 1;
        break;
    }
    // An error is fatal only when nothing was found; addresses collected before or despite it are
    // still tried. An empty result without an error goes on, so simulators can still be listed.
    if (result != 0 && count == 0)
      throw CQxException(QStringLiteral("SearchEquipmentManual : BlkSearchDevices Error"));
    searchdetail::Log(method, QStringLiteral("BlkSearchDevices"), QString::asprintf("Number=%d", count), LogDebug);

    searchdetail::EntryLoop loop;
    loop.method = method;
    loop.manual = true;
    loop.wireKind = wireKind;
    loop.interfaceWire = interfaceWire;
    loop.searchOption = settings.SearchOption;
    loop.etherTimeout = etherTimeout;
    // Applies to Ethernet alone, and only when a model searched by number is selected.
    loop.loginRetry = wireKind == 1 && byNumber;
    loop.addedFrom = addedFrom;
    loop.rangeCheck = rangeCheck;
    loop.rangeFrom = rangeFrom;
    loop.rangeTo = rangeTo;
    searchdetail::FirstNames first;
    // Has to come before the simulator search, which is passed the names held in first.
    RunEntries(*this, addresses, count, list, loop, first);

    if (wireKind == 1 && (settings.IsAdmin == 1 || settings.DemoActive != 0))
      BlkSearchDevicesSimulator(list, UINT_MAX, first.model, first.option);
  });
}
