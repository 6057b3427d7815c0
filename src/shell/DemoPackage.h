#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "controls/CListCtrlDemo.h"

namespace fw {
class Archive;
}

// Demo packages: one ".demo" file of the demo folder per demonstration,
// carrying its title, the simulated model and count and three embedded
// files (a measurement recording, the recording's ".ini" and an icon).
//
// The file, in the binary archive encoding (fw::Archive):
//   data file path, icon file path, title       strings
//   title index, format, equipment count, model int32 each
//   the recording's 32-bit words, walked by its record tags
//     ({0x11111111 or 0x22222222, value, n, n words}; any other word alone),
//     ended by the end word 0x33333333
//   the icon file                               int64 length, bytes
//   the recording's ".ini"                      int64 length, bytes
//
// Every count and length read from a file is bounded by what is left of
// that file; a package that is cut short or claims more than it holds is
// reported as failed, never read past.
namespace demopackage {

constexpr std::uint32_t kNumericTag = 0x11111111;
constexpr std::uint32_t kWaveTag = 0x22222222;
constexpr std::uint32_t kEndWord = 0x33333333;
constexpr int kMaxTitles = 100;  // title indexes 0 to 99
constexpr int kMaxEntries = 100;

// "*.demo" files of a folder that a scan takes, in name order: names that
// are empty or begin with "." or "[" are passed over.
QStringList ListPackages(const QString& folder);
// The recording's ".ini": the path with its last three characters replaced
// by "ini".
QString IniCompanion(const QString& dataFile);
// The extracted file of the package at enumeration position n:
// <folder>~$demodata<n>.<ext>.
QString ExtractedFile(const QString& folder, int n, const QString& ext);

// The header's texts and numbers into the entry. False when the header is
// cut short or a number is out of range (title index 0-99, equipment count
// 1-4, model index 0-8); the fields read before the fault are kept.
bool ReadDemoHeader(const QString& packagePath, DemoEntry& entry);
bool ReadDemoHeader(fw::Archive& ar, DemoEntry& entry);

// The recording's words (up to its end, a record whose count runs past the
// end, or an end word at a record's start), then the end word. A recording
// that cannot be opened is written as the end word alone.
void CopyRecordWords(const QString& dataFile, fw::Archive& ar);
// The file's length and bytes; a file that cannot be read is the length 0.
void AppendFileBlob(const QString& file, fw::Archive& ar);

// Writes the entry's package (PackagePath) through a temporary file that
// replaces the old package only when it is complete. False when it could
// not be written (the old package is then unchanged).
bool WriteDemoPackage(const DemoEntry& entry);

// Extracts the package into the recording, icon and ".ini" files of
// position n in `folder`, fills the entry's header fields, its icon and its
// extracted data path, and sets Startable when the whole package was read.
// A package that fails ends its extraction there.
bool ExtractDemoPackage(const QString& packagePath, int n, const QString& folder, DemoEntry& entry);

// Whether the simulated model of a model index can be connected: the
// device search finds the simulated instrument only when the program's
// identification table names its kind (the simulated RG2600 is never
// identified, so its demo could show nothing).
bool CanConnect(int modelIndex);

// Extracts every package of the folder (ListPackages order) into entries,
// then sorts them by title index.
std::vector<DemoEntry> ScanAndExtract(const QString& folder);

// Deletes the extracted files ("~$demodata*") of the folder.
void DeleteDemoDataFiles(const QString& folder);

// The entries sorted by title index (ties keep their order).
void SortByTitle(std::vector<DemoEntry>& entries);

// The demo folder of the configuration (empty while there is none).
QString DemoFolder();

}  // namespace demopackage
