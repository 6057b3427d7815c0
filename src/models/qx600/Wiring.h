#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The QX600's wiring: a text lists the wiring units in element order
// ("P1W2,P3W3"); a unit of two or three elements is a sigma group (A, B, C
// in text order).
namespace qx600 {

// Codes 0 "P1W2", 1 "P1W3", 2 "P3W3", 3 "P3W4", 4 "V3A3"; -1 otherwise.
int WiringCode(const QString& token);
int WiringElements(int code);        // 1, 2, 2, 3, 3; 0 outside
const char* WiringToken(int code);   // "" outside
const char* WiringLabel(int code);   // "---", "1P3W", ...; "" outside

// Every wiring text for the element count, depth first in code order.
QStringList CreateWiringTable(int elements);

// The first element (from 0) of sigma groups A, B, C; -1 when absent.
std::array<int, 3> SigmaStartElements(const QString& wiring);

// The sigma group (0..2) that holds the element; -1 for a single-element
// unit or an element beyond the text.
int WiringUnitOf(const QString& wiring, int element);

}  // namespace qx600
