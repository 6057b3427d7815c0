#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// IPv4 texts. "Network order" is the four octets in transmission order in
// memory (the form of the socket functions); callers convert to and from
// the host-order form of the records (first octet most significant) with
// htonl and ntohl.

// Dotted text (at most 65 characters are looked at) to an address in
// network order; 1 on success, 0 (output unchanged) otherwise.
int TextToAddress(const char* text, std::uint32_t* address);
// The same for a text object; 0 when the text is not an address.
std::uint32_t TextToAddressValue(const QByteArray& text);
// The dotted text of an address in network order into buffer (room for 22
// characters); returns buffer, or nullptr when the conversion fails.
char* AddressToText(const std::uint32_t* address, char* buffer);
// The dotted text as a wide string; empty when the conversion fails.
QString AddressToString(const std::uint32_t* address);
