/*
 * Dotted IPv4 texts are turned into four octets in network order and back; the value and string
 * forms call the two pointer forms, which leave parsing and printing to the socket library.
 */
#include "instrument/Ipv4Text.h"

#include <cstring>

#include <arpa/inet.h>

int TextToAddress(const char* text, std::uint32_t* address) {
  if (!text || !address) return 0;
  char buffer[66];
  std::strncpy(buffer, text, 65);
  // strncpy writes no terminator when the text has 65 characters or more.
  buffer[65] = '\0';
  in_addr a{};
  if (::inet_pton(AF_INET, buffer, &a) != 1) return 0;
  std::memcpy(address, &a.s_addr, sizeof a.s_addr);
  return 1;
}

std::uint32_t TextToAddressValue(const QByteArray& text) {
  std::uint32_t value = 0;
  return TextToAddress(text.constData(), &value) ? value : 0;
}

char* AddressToText(const std::uint32_t* address, char* buffer) {
  if (!address || !buffer) return nullptr;
  in_addr a{};
  std::memcpy(&a.s_addr, address, sizeof a.s_addr);
  return ::inet_ntop(AF_INET, &a, buffer, 22) ? buffer : nullptr;
}

QString AddressToString(const std::uint32_t* address) {
  char buffer[22];
  const char* text = AddressToText(address, buffer);
  return text ? QString::fromLatin1(text) : QString();
}
