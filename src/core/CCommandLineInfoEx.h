#pragma once

#include <QString>

#include <cstdint>

#include "core/CCommandLineInfo.h"

// The program's command-line record with the switches of the windowless
// batch mode. Every word is tested against every switch, whether or not it
// was written as a flag; a switch is recognised by its beginning without
// regard to case, and the rest of the word is its value (an empty rest stores
// an empty value). A repeated switch: the last one wins.
//
//   PARAM:<path>        m_strParam             parameter file
//   CONFIG:<path>       m_strConfig            settings file to send
//   EQUIPMENT:<model>   m_strEquipment         model name
//   INTERFACE:<k>=<v>   m_strInterface, m_strInterfaceAddress
//   HWND:<hex>          m_nHwnd                window for the result message
//   RESULT:<path>       m_strResult            result file
//   S...                m_strProductID         first three characters, logged
//
// Paths on this system begin with "/", so only a word whose text after its
// leading "/" or "-" begins with one of these switch names counts as a flag
// (for S: a word without a further "/", so "/srv/x.cfg" stays a path); any
// other word, whatever its first character, is a plain word (a file to open).
class CCommandLineInfoEx : public CCommandLineInfo {
 public:
  void ParseParam(const QString& param, bool flag, bool last) override;
  bool IsFlag(const QString& word) const override;

  // True when the record asks for the windowless batch mode.
  bool IsBatch() const { return !m_strParam.isEmpty() || !m_strConfig.isEmpty(); }

  // The HWND switch's value: hexadecimal digits read after converting to
  // lower case, in 32 bits, up to the first other character (no prefix is
  // skipped: "0x1A" gives 0).
  // (Inline, so that the application object can read handles without
  // linking the shell.)
  static std::uint32_t ParseHexHandle(const QString& value) {
    std::uint32_t result = 0;
    for (const QChar c : value.toLower()) {
      const char16_t u = c.unicode();
      std::uint32_t digit;
      if (u >= u'0' && u <= u'9')
        digit = static_cast<std::uint32_t>(u - u'0');
      else if (u >= u'a' && u <= u'f')
        digit = static_cast<std::uint32_t>(u - u'a' + 10);
      else
        break;
      result = result * 16u + digit;
    }
    return result;
  }

  QString m_strParam;
  QString m_strConfig;
  QString m_strEquipment;
  QString m_strInterface;
  QString m_strInterfaceAddress;
  std::uint32_t m_nHwnd = 0;
  QString m_strResult;
  QString m_strProductID;
};
