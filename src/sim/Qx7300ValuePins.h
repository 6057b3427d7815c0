#pragma once

#include <QByteArray>

#include <optional>

// Test pins of measured values: ":SIMulator:VALue <item>,<value>" makes
// every block that carries the item send a chosen 32-bit word for it (a
// number, or one of the instrument's special words) until "AUTO" returns it
// to the value rule.
namespace sim::qx7300 {

class Model;

// The word every special value of a pin stands for.
inline constexpr quint32 kPinErrorWord = 0xFFFFFFFE;
inline constexpr quint32 kPinNanWord = 0x7FC00000;

// The item key of a function, element and order as the blocks ask the
// value rule for them: functions without element drop it, an empty element
// is element 1, functions without order drop it and an empty order is
// "TOT".
QByteArray PinKey(const QByteArray& function, const QByteArray& element, const QByteArray& order);

// A pin value as the command takes it: "NODATA", "ERROR", "INF", "-INF",
// "NAN" or a number within single precision; std::nullopt in *word for
// "AUTO". False: none of these.
bool ParsePinValue(const QByteArray& text, std::optional<quint32>* word);
// The text the query answers for a pinned word.
QByteArray PinText(quint32 word);

// Registers ":SIMulator:VALue" and its query and provides Model::pinned.
void InstallValuePins(Model& model);

}  // namespace sim::qx7300
