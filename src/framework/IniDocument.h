#pragma once

#include "framework/IniText.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace fw::ini {

// One INI file as the profile functions see it: its lines, kept verbatim so
// that a write changes nothing but the line it concerns, and an index of the
// first occurrence of every section and of every key inside it (later
// duplicates are never seen, as readers have always found the first).
class Document {
 public:
  Document() = default;
  explicit Document(const DecodedText& decoded);

  Encoding encoding() const { return encoding_; }

  // The trimmed value of the key (quotes not yet removed), or none.
  std::optional<QString> Value(QStringView section, QStringView key) const;
  QStringList SectionNames() const;
  // The keys of the section with their trimmed values, in file order.
  QList<std::pair<QString, QString>> Entries(QStringView section) const;

  // Each returns whether the text changed.
  // Replaces the key's line; a new key goes after the last non-blank line of
  // its section; a new section is appended at the end.
  bool Set(QStringView section, QStringView key, QStringView value);
  // Removes every line of the key in the section that readers see.
  bool DeleteKey(QStringView section, QStringView key);
  // Removes every occurrence of the section with its lines.
  bool DeleteSection(QStringView section);

  // The text with CR LF after every line, in the document's encoding.
  QByteArray Serialize() const;

 private:
  struct Section {
    QString name;
    int header = 0;  // line of the "[...]"
    int end = 0;     // first line after the section
    QHash<QString, int> keys;  // folded key -> line of its first occurrence
  };
  void reindex();
  const Section* find(QStringView section) const;

  Encoding encoding_ = Encoding::Utf8;
  QStringList lines_;
  QList<Section> sections_;
  QHash<QString, int> sectionIndex_;  // folded name -> first section
};

}  // namespace fw::ini
