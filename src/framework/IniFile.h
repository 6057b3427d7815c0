#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// File access of the INI engine: bounded reads that know which version of
// the file they read, a lock that serialises writers of one folder across
// processes, and replacement of a file through a temporary file and a
// rename, so that a reader sees either the old or the new file, never a
// half-written one.
namespace fw::ini {

// INI files above this size are not settings files: they read as empty and
// are never rewritten.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// What identifies one version of a file on disk. A writer that replaces the
// file gives it a new inode; one that rewrites it in place changes its
// modification time (nanoseconds where the file system keeps them).
struct FileStamp {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  std::int64_t size = -1;
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };

// Reads the whole file. `stamp` describes the very file that was read (taken
// from the open descriptor), also when the path is replaced meanwhile.
ReadStatus ReadFile(const QString& path, QByteArray& bytes, FileStamp& stamp);

// The stamp of the file now at `path`; false when there is no such file.
bool StatFile(const QString& path, FileStamp& stamp);

// True while a file's modification time is so recent that a rewrite in place
// within the same clock tick would leave the stamp unchanged; such a version
// must also be checked by content.
bool IsRecent(const FileStamp& stamp);

// Tests: pretend the file system keeps whole seconds only, as some do, so
// that rewrites within one second leave the stamp unchanged.
void SetWholeSecondTimestamps(bool on);

// Tests: the disk under the files this engine writes, failing as a full or
// a read-only one would (a test run as root cannot make a folder read-only
// by its mode). With `readOnly` no file can be created (EROFS); with
// `bytesFree` >= 0 a replacement of more bytes runs out of space (ENOSPC)
// after writing that many. The default limit changes nothing.
struct DiskLimit {
  bool readOnly = false;
  qint64 bytesFree = -1;
};
void SetDiskLimit(const DiskLimit& limit);

// The path a write must replace: the target of a symbolic link, else the
// absolute path.
QString WriteTarget(const QString& path);

// An exclusive advisory lock on a folder (flock on the folder itself, so no
// lock file is left behind), held by writers of INI files in that folder for
// the whole read-modify-write. Waits at most `timeoutMs`.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder, int timeoutMs = 5000);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // False only when another writer held the lock for the whole wait.
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = true;
};

// Replaces the file at `path` (an absolute path, not a link) with `bytes`:
// writes a temporary file in the same folder, gives it the old file's mode,
// optionally syncs it to the disk, and renames it into place. On success
// `stamp` is the new file's stamp. Nothing is changed on failure. A work file
// of this process (workfile::IsOwn) is written in place instead; one that
// fails is removed, and one that is gone is not made again.
bool ReplaceFile(const QString& path, const QByteArray& bytes, bool sync, FileStamp* stamp);

}  // namespace fw::ini
