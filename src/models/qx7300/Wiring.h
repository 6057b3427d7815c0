#pragma once

#include <QString>
#include <QStringList>
#include <array>

// Wiring texts: comma-separated unit tokens that group the input elements,
// in element order from element 1. "P1W2" takes one element, "P1W3" and
// "P3W3" two, "P3W4" and "V3A3" three; every unit of more than one element is
// a sigma unit, named A, B and C in the order of the text.
namespace qx7300 {

constexpr int kWiringKinds = 5;

// The token of a wiring code 0 to 4 ("P1W2", "P1W3", "P3W3", "P3W4",
// "V3A3"); empty for any other code.
QString WiringToken(int code);
// Elements taken by a unit of the code (1, 2, 2, 3, 3; 0 for other codes).
int WiringElements(int code);
// The code of a token compared exactly, or -1.
int WiringCode(const QString& token);

// Every wiring text whose units use exactly `elementCount` elements, depth
// first in token order: for two elements "P1W2,P1W2", "P1W3", "P3W3".
QStringList BuildWiringTable(int elementCount);

// The entry of the wiring table at `wiring`, or the empty text when the
// position (from a file or a setup block) lies outside the table.
QString PresentWiringText(const QStringList& table, int wiring);

// The first element (from 0) of sigma units A, B and C, -1 where the unit
// does not exist.
std::array<int, 3> GetSigmaFirstElements(const QString& wiringText);

// 0, 1 or 2 when the element (from 0) belongs to sigma unit A, B or C; -1 for
// a "P1W2" unit or no unit.
int GetSigmaOfElement(const QString& wiringText, int element);

// The element masks of the sigma units: bit c for each element c of unit A,
// B, C in words 0, 1, 2. A token that is not "P1W2", "P1W3" or "P3W3"
// counts as a three-element unit.
std::array<int, 3> ParseWiring(const QString& wiringText);

// A display index x: below the element count an element (wiring code 0);
// from the count on sigma unit x - count, resolved to the unit's first
// element and its wiring code. A unit that does not exist gives the element
// count, with the code of the last wiring token seen. At most six tokens are
// walked; tokens compare without regard to case.
int GetElementRange(const QString& wiringText, int elementCount, int index, int* wiringCode);

// The element numbers in wiring order ("1", "2", ...), each sigma unit
// followed by its sigma name when asked.
void GetWiringSigmaName(const QString& wiringText, QStringList& out, bool withSigma);

// "1" .. "N", then N / 2 sigma names "SIGMA", "SIGMB", ... when asked.
void GetElementSigmaNameList(int elementCount, QStringList& out, bool withSigma);

}  // namespace qx7300
