#pragma once

#include "framework/CriticalSection.h"
#include "framework/IniDocument.h"
#include "framework/IniFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The engine's in-process cache of parsed INI files. A cached document is
// used while the file's stamp is unchanged; while the file's modification
// time is recent enough that a rewrite in place could keep the stamp, the
// file's content is compared as well.
namespace fw::ini {

// The one lock of the INI engine. Every profile function holds it; the batch
// writer holds it while it writes a file back. Re-entrant.
CriticalSection& EngineLock();

// The form of a file name the cache is keyed by (absolute, cleaned).
QString CacheKey(const QString& file);

// The document as the file is on disk now; a file that cannot be read gives
// an empty document and its reason in `status`. Call with EngineLock held.
std::shared_ptr<const Document> CurrentDocument(const QString& key, ReadStatus* status = nullptr);

// Records what a writer has just put on disk. Call with EngineLock held.
void Remember(const QString& key, std::shared_ptr<const Document> doc, const QByteArray& bytes,
              const FileStamp& stamp);
void Forget(const QString& key);

// How many times the cache has read a file whole, since the start (tests
// count the reads a load costs).
quint64 FileReads();

}  // namespace fw::ini
