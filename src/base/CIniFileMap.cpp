/*
 * Edits a settings file in memory and puts it on disk in one go. WriteProfileString loads the
 * file, applies each write to the text and also records it. Unload compares the text with what was
 * loaded and has writeBack store it, replaying the recorded writes if the file changed meanwhile.
 * The section index holds text offsets, so every edit must shift the entries behind it. Writes the
 * map cannot take go to the profile writer.
 */
#include "base/CIniFileMap.h"

#include <QFileInfo>

#include <unistd.h>

#include "base/AppLog.h"
#include "framework/IniCache.h"
#include "framework/IniFile.h"
#include "framework/Profile.h"

namespace {

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

int lineEnd(const QString& t, int pos) {
  while (pos < t.size() && !isLineEnd(t.at(pos))) ++pos;
  return pos;
}

// The start of the line after the one ending at `end` (one CR LF, LF or CR).
int nextLine(const QString& t, int end) {
  // CR and LF are skipped once each, so a blank line stays a line of its own: with "\r\n\r\n" at 5
  // the result is 7, not 9. At the end of the text the result is `end`.
  if (end < t.size() && t.at(end) == u'\r') ++end;
  if (end < t.size() && t.at(end) == u'\n') ++end;
  return end;
}

}  // namespace

CIniFileMap::CIniFileMap() = default;

CIniFileMap::~CIniFileMap() { Unload(); }

bool CIniFileMap::WriteProfileString(const QString& section, const std::optional<QString>& key,
                                     const std::optional<QString>& value, const QString& file) {
  // The profile writer's answer for what it writes in the map's place: a
  // write it refuses is a lost one, which Unload reports.
  const auto direct = [&] {
    const bool written = fw::WritePrivateProfileString(section, key, value, file);
    if (!written) lostWrite_ = true;
    return written;
  };
  // Load also returns true for a name it already holds whose opening failed, so open_ has to be
  // tested as well.
  if (!Load(file) || !open_) return direct();
  if (!key || !value) {
    // The removal is made by the profile writer on the file itself; what
    // this map holds goes to disk first, so the removal comes after the
    // writes before it instead of being undone by them at Unload.
    if (!Unload()) lostWrite_ = true;
    // Unload has cleared the file name, so the next write loads the file afresh and sees the
    // removal.
    return direct();
  }
  if (section.isNull() || !fw::ini::IsWritableSection(section) || !fw::ini::IsWritableKey(*key) || !fw::ini::IsWritableValue(*value)) return false;
  Write w{section, *key, *value};
  apply(w);
  writes_.push_back(std::move(w));
  return true;
}

// findKey leaves three cases: no section (s < 0), a section without the key (p < 0), or the key
// found at p. Each must leave sectionIndex_ matching the edited text, because the next write
// relies on it without a rebuild.
void CIniFileMap::apply(const Write& w) {
  if (indexStale_) UpdateMap(w.section, true);
  int s = -1;
  const int p = findKey(w.section, w.key, s);
  const auto shift = [this](int from, int delta) {
    for (auto it = sectionIndex_.begin(); it != sectionIndex_.end(); ++it)
      if (*it >= from) *it += delta;
  };
  const auto endWithLineEnd = [this] {
    if (!text_.isEmpty() && !isLineEnd(text_.back())) text_ += QLatin1String("\r\n");
  };
  const QString keyLine = w.key + QLatin1Char('=') + w.value + QLatin1String("\r\n");

  if (s < 0) {
    // A text whose last line has no line end gets one first, or the header
    // would be glued to that line.
    endWithLineEnd();
    const int at = int(text_.size());
    text_ += QLatin1Char('[') + w.section + QLatin1String("]\r\n") + keyLine;
    sectionIndex_.insert(fw::ini::Fold(fw::ini::Trim(w.section)), at);
  } else if (p < 0) {
    // Example: in "[A]\r\nx=1\r\n[B]\r\n", writing y=2 to A stops at 10, the header of B. The five
    // characters of "y=2\r\n" go in there and B's index entry moves from 10 to 15, while A stays
    // at 0.
    int at = nextLine(text_, lineEnd(text_, s));
    while (at < text_.size()) {
      const int end = lineEnd(text_, at);
      if (fw::ini::ClassifyLine(QStringView(text_).sliced(at, end - at)).kind == fw::ini::LineKind::Section) break;
      at = nextLine(text_, end);
    }
    if (at == text_.size()) {
      endWithLineEnd();
      // The line end just added may have lengthened the text, so the insert position is taken
      // again.
      at = int(text_.size());
    }
    text_.insert(at, keyLine);
    shift(at, int(keyLine.size()));
  } else {
    int end = lineEnd(text_, p);
    while (end < text_.size() && isLineEnd(text_.at(end))) ++end;
    const QString replacement = w.value + QLatin1String("\r\n");
    text_.replace(p, end - p, replacement);
    // Example: in "[A]\r\nx=1\r\n\r\n[B]", setting x to 20 gives p = 7 and end = 12. Five
    // characters become the four of "20\r\n", so B moves from 12 to 11. The key's own section
    // header lies before p and keeps its place.
    shift(p, int(replacement.size()) - (end - p));
  }
}

bool CIniFileMap::Load(const QString& file) {
  if (file.isEmpty()) return false;
  const QString name = fw::ini::CacheKey(file);
  if (name == fileName_) return true;
  if (!fileName_.isEmpty() && !Unload()) lostWrite_ = true;  // reported by the next Unload
  release();
  // The name is stored before the file is read, so a failed load is remembered and not tried again
  // for every key.
  fileName_ = name;

  QByteArray bytes;
  fw::ini::FileStamp stamp;
  switch (ReadFile(name, bytes, stamp)) {
    case fw::ini::ReadStatus::Ok:
      if (!QFileInfo(name).isWritable()) return fail(QStringLiteral("Create File Error"));
      existed_ = true;
      break;
    case fw::ini::ReadStatus::Missing: {
      // Created at Unload; its folder must exist and take new files.
      const QString folder = QFileInfo(fw::ini::WriteTarget(name)).absolutePath();
      if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return fail(QStringLiteral("Create File Error"));
      break;
    }
    case fw::ini::ReadStatus::TooLarge: return fail(QStringLiteral("File Size Error"));
    case fw::ini::ReadStatus::NotAFile:
    case fw::ini::ReadStatus::Failed: return fail(QStringLiteral("Create File Error"));
  }
  fw::ini::DecodedText decoded = fw::ini::Decode(bytes);
  encoding_ = decoded.encoding;
  droppedZeros_ = decoded.droppedTrailingZeros;
  text_ = std::move(decoded.text);
  // Two copies are kept for two questions: loadedText_ tells Unload whether this map changed
  // anything, loadedBytes_ tells writeBack whether the file on disk changed.
  loadedText_ = text_;
  loadedBytes_ = std::move(bytes);
  open_ = true;
  return true;
}

// Logs the failure and drops the text but keeps fileName_, which together with open_ = false sends
// later writes for this file to the profile writer.
bool CIniFileMap::fail(const QString& description) {
  WriteAppLog(QString(), QStringLiteral("CIniFileMap"), QStringLiteral("Load"), description, fileName_, LogError);
  WriteAppLog(QString(), QStringLiteral("CIniFileMap"), QStringLiteral("Load"), QStringLiteral("Exception"), QString(),
              LogError);
  text_.clear();
  loadedText_.clear();
  loadedBytes_.clear();
  open_ = false;
  return false;
}

bool CIniFileMap::Unload() {
  bool ok = !lostWrite_;
  lostWrite_ = false;
  if (fileName_.isEmpty()) return ok;
  // Writes that leave the text as it was loaded cause no disk write. Trailing zeros dropped in
  // decoding force one, since the text then differs from the file although no key changed.
  if (open_ && (text_ != loadedText_ || droppedZeros_)) {
    // The destructor calls Unload too, and an exception leaving a destructor would end the
    // program, so a throw becomes a false result.
    try {
      const bool written = writeBack();
      ok = ok && written;
      if (!written)
        WriteAppLog(QString(), QStringLiteral("CIniFileMap"), QStringLiteral("Unload"), QStringLiteral("FlushViewMMF"),
                    fileName_, LogError);
    } catch (...) {
      WriteAppLog(QString(), QStringLiteral("CIniFileMap"), QStringLiteral("Unload"), QStringLiteral("Exception"),
                  QString(), LogError);
      ok = false;
    }
  }
  // The file is released after a failed write as well: the edits are gone, and the result and the
  // log are what tells of it.
  release();
  return ok;
}

// Both locks are held from the second read to the replacement, so a writer that takes them cannot
// slip in between the comparison and the new file.
bool CIniFileMap::writeBack() {
  fw::SingleLock lock(fw::ini::EngineLock());
  const QString target = fw::ini::WriteTarget(fileName_);
  fw::ini::FolderLock folderLock(QFileInfo(target).absolutePath());
  if (!folderLock.ok()) return false;

  QByteArray now;
  fw::ini::FileStamp stamp;
  const fw::ini::ReadStatus status = ReadFile(fileName_, now, stamp);
  // A file that cannot be read must not pass for an empty one: the replay would then replace it
  // with this map's keys alone.
  if (status != fw::ini::ReadStatus::Ok && status != fw::ini::ReadStatus::Missing) return false;
  const bool exists = status == fw::ini::ReadStatus::Ok;
  if (exists != existed_ || now != loadedBytes_) {
    // Someone else wrote the file since Load: apply this map's writes to the
    // file as it is now.
    fw::ini::DecodedText current = fw::ini::Decode(now);
    encoding_ = exists ? current.encoding : fw::ini::Encoding::Utf8;
    text_ = std::move(current.text);
    // The offsets belong to the old text. The first apply rebuilds the index and the following
    // ones keep it current; replaying in order lets the last write to a key win.
    indexStale_ = true;
    for (const Write& w : writes_) apply(w);
  }
  const bool ok = fw::ini::ReplaceFile(target, Encode(text_, encoding_), true, nullptr);
  fw::ini::Forget(fileName_);
  return ok;
}

// lostWrite_ is left out on purpose: Load calls this right after setting it, and the flag must
// last until Unload reports it.
void CIniFileMap::release() {
  fileName_.clear();
  open_ = false;
  existed_ = false;
  encoding_ = fw::ini::Encoding::Utf8;
  text_.clear();
  loadedText_.clear();
  loadedBytes_.clear();
  droppedZeros_ = false;
  sectionIndex_.clear();
  indexStale_ = true;
  writes_.clear();
}

void CIniFileMap::UpdateMap(const QString& /*section*/, bool /*replace*/) {
  sectionIndex_.clear();
  int pos = 0;
  while (pos < text_.size()) {
    const int end = lineEnd(text_, pos);
    const fw::ini::LineInfo info = fw::ini::ClassifyLine(QStringView(text_).sliced(pos, end - pos));
    if (info.kind == fw::ini::LineKind::Section) {
      const QString folded = fw::ini::Fold(info.name);
      // QHash::insert would replace an earlier entry, so the test is what keeps the first
      // occurrence.
      if (!sectionIndex_.contains(folded)) sectionIndex_.insert(folded, pos);
    }
    pos = nextLine(text_, end);
  }
  indexStale_ = false;
}

// Needs a current index. sectionPos is set even when the key is missing, which lets apply tell a
// missing key from a missing section. Example: in "[A]\r\nx=1" the line of x starts at 5 with its
// "=" at 1, so the result is 7.
int CIniFileMap::findKey(const QString& section, const QString& key, int& sectionPos) const {
  sectionPos = -1;
  const auto it = sectionIndex_.constFind(fw::ini::Fold(fw::ini::Trim(section)));
  if (it == sectionIndex_.constEnd()) return -1;
  sectionPos = *it;
  const QStringView wanted = fw::ini::Trim(key);
  int pos = nextLine(text_, lineEnd(text_, sectionPos));
  while (pos < text_.size()) {
    const int end = lineEnd(text_, pos);
    const fw::ini::LineInfo info = fw::ini::ClassifyLine(QStringView(text_).sliced(pos, end - pos));
    // Only the first occurrence of a section is searched: any header ends it.
    if (info.kind == fw::ini::LineKind::Section) return -1;
    if (info.kind == fw::ini::LineKind::Key && info.name.compare(wanted, Qt::CaseInsensitive) == 0)
      return pos + int(info.equalsPos) + 1;
    pos = nextLine(text_, end);
  }
  return -1;
}
