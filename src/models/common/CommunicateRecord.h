#pragma once

#include <QString>

#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace records {

// The instrument's remote-interface reply settings and its communication
// status, as the instrument reports them. Other models' communication
// groups embed this record and use its queries and its file operations.
struct CommunicateRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CCommunicate";

  int Overlap = 0;  // overlapped-command setting
  int Header = 0;   // 1 when replies carry the command header
  int Verbose = 0;  // 1 when replies use the long command form
  int Status = 0;   // communication status (read only)
};

// The operations on the record: no option gate, no index. Queries throw
// their "::Error" texts; Load and Save catch and log a failure and answer
// 1, but never report it to the main window.
namespace communicate {
int QueryHeader(CEquipment& eq, int id, CommunicateRecord& r);
int QueryOverlap(CEquipment& eq, int id, CommunicateRecord& r);
int QueryVerbose(CEquipment& eq, int id, CommunicateRecord& r);
// `className`: the group's name in the log lines of a failure.
int Load(CEquipment& eq, int id, CommunicateRecord& r, const char* className = CommunicateRecord::kClassName);
// Sends header, overlap and verbose, whatever the mask. The program reads
// every reply without its header and in the short form, so header and
// verbose always go out as 0; a 1 held (from a settings file) is logged.
int Save(CEquipment& eq, int id, CommunicateRecord& r, int mask,
         const char* className = CommunicateRecord::kClassName);
// Section "EQCOMMUNICATE" + n: "Overlap", "Header", "Verbose", "Status".
void EquipmentToFile(CommunicateRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(CommunicateRecord& r, const QString& file, const QString& section);
}  // namespace communicate

}  // namespace records
