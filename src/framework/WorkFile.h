#pragma once

#include <QString>

// The hidden work files a file is written into before they take its place in
// one rename: ".<name>.<pid>.<n>.tmp" beside the file. The writer's process
// id in the name keeps two writers of one file (two program instances) apart
// and tells whose a file left behind is: a writer killed during its save
// leaves its work file, and the next writer of that file in any instance
// removes it once that process is gone. Work files of a writer that still
// runs are never touched.
namespace fw::workfile {

// The name of work file `n` of this process for `target` (a full path).
QString Name(const QString& target, unsigned n);

// Creates an empty work file of this process beside `target` (exclusive
// creation, mode 0666 under the umask) and returns its path; empty on failure
// with errno set. Stale work files of `target` are removed first.
QString Create(const QString& target);

// Removes the work files of `target` whose writer process has gone; done once
// per target and process (later calls return at once). Returns how many went.
int RemoveStale(const QString& target);

// Whether `fileName` (a name in the target's folder) is a work file of the
// target named `targetName` left by a process that no longer runs: one of
// its own, or one that a writer of an older version made of such a work file
// (".<work file>.<pid>.<n>.tmp", at any depth), judged by its outermost
// writer.
bool IsStale(const QString& fileName, const QString& targetName);

// Whether `path` names a work file of this process. Such a file is private
// to its writer until it is renamed over its target, so it is written in
// place, never through a work file of its own.
bool IsOwn(const QString& path);

}  // namespace fw::workfile
