// What several panes and their dialogs share: a child window's rectangle in
// its parent's client coordinates, an address's dotted text, and the file
// pane's log lines and row status.
#pragma once

#include <QString>

#include <climits>
#include <cstdint>

#include "base/AppLog.h"
#include "framework/WinTypes.h"
#include "framework/ui/Wnd.h"

inline fw::RECT ChildRect(fw::Wnd* item, fw::Wnd* parent) {
  fw::RECT r;
  item->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

// An instrument search without a cap on the instruments it finds.
inline constexpr unsigned kNoSearchCap = UINT_MAX;

// The dotted text of a host-order address.
inline QString DottedAddress(std::uint32_t ip) {
  return QString::asprintf("%d.%d.%d.%d", int(ip >> 24 & 0xFF), int(ip >> 16 & 0xFF), int(ip >> 8 & 0xFF),
                           int(ip & 0xFF));
}

inline void LogAssistantFile(const QString& method, const QString& text, LogLevel level = LogInformation) {
  WriteAppLog(QString(), QStringLiteral("CAssistantFile"), method, text, QString(), level);
}

// A file row's status as the list keeps it in its item data (sign-extended).
inline std::int32_t DataStatus(fw::UINT_PTR data) { return std::int32_t(fw::LPARAM(data)); }
