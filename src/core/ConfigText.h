#pragma once

#include <QString>

// Reading the comma-separated number lists of the settings files the way
// the C library's scanf reads "%d,%d,%d" and "%lf,%lf,%lf": blanks before a
// number are skipped, each number is the longest leading number, and the
// numbers must be separated by exactly one comma. Returns how many numbers
// were read; the outputs past that keep their values.
int ScanIntList(const QString& text, int* out, int count);
int ScanDoubleList(const QString& text, double* out, int count);
