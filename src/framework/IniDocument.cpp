/*
 * Keeps an INI text as a list of lines and answers lookups from an index of line numbers built
 * over it. The constructor splits the decoded text, then reindex classifies the lines; find
 * resolves a section for the lookups and edits. Edits change the lines directly and call reindex
 * whenever lines were added or removed, because the stored numbers would then point at the wrong
 * lines. Serialize writes from the lines alone.
 */
#include "framework/IniDocument.h"

namespace fw::ini {

Document::Document(const DecodedText& decoded) : encoding_(decoded.encoding) {
  const QString& t = decoded.text;
  qsizetype start = 0;
  const qsizetype n = t.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = t.at(i);
    if (c != u'\n' && c != u'\r') continue;
    lines_.append(t.sliced(start, i - start));
    // CR LF counts as one break, while a lone CR or LF also ends a line.
    if (c == u'\r' && i + 1 < n && t.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  // Text that ends in a break adds no empty last line, so Serialize does not add one on each save.
  if (start < n) lines_.append(t.sliced(start));
  reindex();
}

void Document::reindex() {
  // The first occurrence of a section, and of a key inside it, is the one
  // that counts: later duplicates never enter the index.
  sections_.clear();
  sectionIndex_.clear();
  for (int i = 0; i < lines_.size(); ++i) {
    const LineInfo info = ClassifyLine(lines_.at(i));
    if (info.kind == LineKind::Section) {
      // A section ends where the next header starts: with headers at 0 and 4, the first gets end 4
      // and the last keeps the line count.
      if (!sections_.isEmpty()) sections_.last().end = i;
      Section s;
      s.name = info.name.toString();
      s.header = i;
      s.end = int(lines_.size());
      const QString folded = Fold(s.name);
      if (!sectionIndex_.contains(folded)) sectionIndex_.insert(folded, int(sections_.size()));
      sections_.append(std::move(s));
    } else if (info.kind == LineKind::Key && !sections_.isEmpty()) {
      // Key lines above the first header belong to no section and stay out of the index.
      const QString folded = Fold(info.name);
      QHash<QString, int>& keys = sections_.last().keys;
      if (!keys.contains(folded)) keys.insert(folded, i);
    }
  }
}

const Document::Section* Document::find(QStringView section) const {
  const auto it = sectionIndex_.constFind(Fold(Trim(section)));
  return it == sectionIndex_.constEnd() ? nullptr : &sections_.at(*it);
}

std::optional<QString> Document::Value(QStringView section, QStringView key) const {
  const Section* s = find(section);
  if (!s) return std::nullopt;
  const auto it = s->keys.constFind(Fold(Trim(key)));
  if (it == s->keys.constEnd()) return std::nullopt;
  // The value is parsed from the line on each call, so Set can replace a line without reindexing.
  return ClassifyLine(lines_.at(*it)).value.toString();
}

QStringList Document::SectionNames() const {
  QStringList names;
  for (int i = 0; i < sections_.size(); ++i)
    if (sectionIndex_.value(Fold(sections_.at(i).name)) == i) names.append(sections_.at(i).name);
  return names;
}

QList<std::pair<QString, QString>> Document::Entries(QStringView section) const {
  QList<std::pair<QString, QString>> out;
  const Section* s = find(section);
  if (!s) return out;
  for (int i = s->header + 1; i < s->end; ++i) {
    const LineInfo info = ClassifyLine(lines_.at(i));
    // A repeated key maps to its first line, so its later lines fail this test.
    if (info.kind == LineKind::Key && s->keys.value(Fold(info.name)) == i)
      out.append({info.name.toString(), info.value.toString()});
  }
  return out;
}

bool Document::Set(QStringView section, QStringView key, QStringView value) {
  const Section* s = find(section);
  if (!s) {
    lines_.append(QLatin1Char('[') + Trim(section).toString() + QLatin1Char(']'));
    lines_.append(key.toString() + QLatin1Char('=') + value.toString());
    reindex();
    return true;
  }
  const auto it = s->keys.constFind(Fold(Trim(key)));
  if (it != s->keys.constEnd()) {
    QString& line = lines_[*it];
    const LineInfo info = ClassifyLine(line);
    // Keep the key as the file spells it; only the value is replaced.
    QString replaced = line.first(info.equalsPos + 1) + value.toString();
    // The blanks after the "=" are not kept: "  Key = old" set to "new" becomes "  Key =new".
    // Whole lines are compared.
    if (replaced == line) return false;
    line = std::move(replaced);
    return true;
  }
  int at = s->header + 1;
  for (int i = s->end - 1; i > s->header; --i) {
    if (!Trim(lines_.at(i)).isEmpty()) {
      at = i + 1;
      break;
    }
  }
  lines_.insert(at, key.toString() + QLatin1Char('=') + value.toString());
  reindex();
  return true;
}

bool Document::DeleteKey(QStringView section, QStringView key) {
  const Section* s = find(section);
  if (!s) return false;
  const QString folded = Fold(Trim(key));
  bool changed = false;
  // Going upwards keeps the numbers of the lines still to be checked valid after a removal.
  for (int i = s->end - 1; i > s->header; --i) {
    const LineInfo info = ClassifyLine(lines_.at(i));
    if (info.kind == LineKind::Key && Fold(info.name) == folded) {
      lines_.removeAt(i);
      changed = true;
    }
  }
  if (changed) reindex();
  return changed;
}

bool Document::DeleteSection(QStringView section) {
  const QString folded = Fold(Trim(section));
  bool changed = false;
  // Last section first, so the header and end of earlier ones still hold.
  for (int s = int(sections_.size()) - 1; s >= 0; --s) {
    const Section& sec = sections_.at(s);
    if (Fold(sec.name) != folded) continue;
    lines_.remove(sec.header, sec.end - sec.header);
    changed = true;
  }
  if (changed) reindex();
  return changed;
}

QByteArray Document::Serialize() const {
  QString text;
  qsizetype total = 0;
  for (const QString& l : lines_) total += l.size() + 2;
  text.reserve(total);
  for (const QString& l : lines_) {
    text += l;
    text += QLatin1String("\r\n");
  }
  return Encode(text, encoding_);
}

}  // namespace fw::ini
