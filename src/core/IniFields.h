#pragma once

// One list of fields per record. A record that is read from and written to
// INI files has one function template
//
//   template <class IO> void Fields(IO& io, Record& r);
//
// that names each of its keys once, with the key's default and the form of
// its value, in the order a new file gets them. FieldReader walks the list
// to fill the record from a file, FieldWriter to put the record into a file,
// so reading and writing can never disagree on a key. A step that belongs
// to one direction only (a value checked after it is read, a key that is
// only ever read) tests IO::kReading. A walk may cover a slice of the list:
// the list marks its slices with `io.Walks(slice)` and the walker is built
// with the slices it takes.

#include <QString>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "instrument/UnreadValues.h"

class CIniFileMap;

namespace inifields {

// A key name: a literal, or a base name and a number ("ColWidth", 3 is
// "ColWidth3").
struct Key {
  QString name;
  Key(const char* text) : name(QString::fromLatin1(text)) {}  // NOLINT: keys are spelt as literals
  Key(QString text) : name(std::move(text)) {}                // NOLINT
  Key(const char* base, int number) : name(QString::fromLatin1(base) + QString::number(number)) {}
};

// Every slice of a list.
constexpr unsigned kAllSlices = ~0u;

// Longest texts a reader takes, as buffer sizes with the terminating zero
// (0: any length): `text` for texts and number lists, `real` for single
// real numbers.
struct TextSizes {
  int text = 0;
  int real = 0;
};

// What both walkers share: the file, the slices of a list they walk, and
// the section of the keys that follow.
class FieldWalk {
 public:
  const QString& File() const { return file_; }
  bool Walks(unsigned slice) const { return (slices_ & slice) != 0; }
  void Section(const QString& name) { section_ = name; }

 protected:
  FieldWalk(QString file, unsigned slices) : file_(std::move(file)), slices_(slices) {}

  QString file_;
  unsigned slices_;
  QString section_;
};

// While it lives, every value the FieldReaders of this thread put into the
// object it watches (a model and the records it holds as members) is noted
// with the value it replaced, so that the records can be given back as they
// were before a file was read into them (a load that could not send all of
// it). What lies outside the object (a reader's own locals, storage a
// container holds elsewhere) is not noted. Journals nest; the innermost
// notes.
class ReadJournal {
 public:
  ReadJournal(const void* object, std::size_t size);
  ~ReadJournal();
  ReadJournal(const ReadJournal&) = delete;
  ReadJournal& operator=(const ReadJournal&) = delete;

  // Notes `value` as it is now, before a reader replaces it. A value a
  // file gives is read from then on (unread::Given), even where it is the
  // one the record held.
  template <class T>
  static void Note(T& value) {
    unread::Given(&value);
    ReadJournal* j = Current();
    if (j && j->Watches(&value, sizeof(T))) j->undo_.push_back([&value, kept = value] { value = kept; });
  }
  // Every noted value back as it was, the latest first; the journal is
  // empty after.
  void RollBack();

 private:
  static ReadJournal* Current();
  bool Watches(const void* at, std::size_t size) const;
  ReadJournal* outer_;
  const char* begin_;
  const char* end_;
  std::vector<std::function<void()>> undo_;
};

// Reads the fields of one file.
class FieldReader : public FieldWalk {
 public:
  static constexpr bool kReading = true;

  explicit FieldReader(QString file, TextSizes sizes = {}, unsigned slices = kAllSlices)
      : FieldWalk(std::move(file), slices), sizes_(sizes) {}

  // A writer removes the section's keys before it writes the section anew.
  void ClearSection() {}
  // True when the keys go to the instrument together (one command) and the
  // thread's policy keeps what a cut file lacks, but the section holds
  // only some of them: read alone they would give the instrument a
  // combination in no file, so none of them is read.
  bool CutShort(std::initializer_list<Key> keys) const;

  // An integer as the profile functions read it (`def` when the key is
  // missing or empty).
  void Int(const Key& key, int& value, int def);
  // 1 for any number but 0.
  void Flag(const Key& key, int& value, int def);
  // A real number written with the printf `format`; read as C's atof reads
  // the text (`def` when the key is missing).
  void Real(const Key& key, double& value, const char* def, const char* format);
  void Real(const Key& key, float& value, const char* def, const char* format);
  void Text(const Key& key, QString& value, const QString& def);
  // "%d,%d,..." into the integers given; the numbers read (the others keep
  // their values).
  int Ints(const Key& key, std::initializer_list<int*> values, const char* def);
  // "%lf,%lf,..." into the reals given; the numbers read.
  int Reals(const Key& key, std::initializer_list<double*> values, const char* def, const char* format);
  // A value in a form of its own: `Form::Read(text, value)` and
  // `Form::Write(value)`; a form with `kAnyLength` takes texts of any length.
  template <class Form, class T>
  void Value(const Key& key, T& value, const char* def) {
    int size = sizes_.text;
    if constexpr (requires { Form::kAnyLength; }) size = 0;
    const QString text = Read(key, QString::fromLatin1(def), size);
    ReadJournal::Note(value);
    Form::Read(text, value);
  }

 private:
  QString Read(const Key& key, const QString& def, int size) const;

  TextSizes sizes_;
};

// Writes the fields into one file, through a batch writer when one is given
// (the caller unloads it) or else key by key through the profile writer.
// Texts never hold line breaks in a file: CR LF, CR and LF become tabs. A
// value no reply gave (unread::Is) is none the instrument holds: its key
// stays out of the file, and a list key with such a value in it with it (a
// key an older file of the same name holds is taken out).
class FieldWriter : public FieldWalk {
 public:
  static constexpr bool kReading = false;

  FieldWriter(CIniFileMap& map, QString file, unsigned slices = kAllSlices)
      : FieldWalk(std::move(file), slices), map_(&map) {}
  explicit FieldWriter(QString file, unsigned slices = kAllSlices) : FieldWalk(std::move(file), slices) {}

  void ClearSection();
  // Every key is written.
  bool CutShort(std::initializer_list<Key>) const { return false; }
  // The key out of the section (a value the file must not hold, which an
  // older file written to the same name may).
  void Remove(const Key& key);

  void Int(const Key& key, int& value, int def);
  void Flag(const Key& key, int& value, int def);
  void Real(const Key& key, double& value, const char* def, const char* format);
  void Real(const Key& key, float& value, const char* def, const char* format);
  void Text(const Key& key, QString& value, const QString& def);
  int Ints(const Key& key, std::initializer_list<int*> values, const char* def);
  int Reals(const Key& key, std::initializer_list<double*> values, const char* def, const char* format);
  template <class Form, class T>
  void Value(const Key& key, T& value, const char*) {
    if constexpr (requires { unread::Is(value); })
      if (unread::Is(value)) {
        Remove(key);
        return;
      }
    Write(key, Form::Write(value));
  }

 private:
  void Write(const Key& key, const QString& text);

  CIniFileMap* map_ = nullptr;
};

// A text with its line breaks as tabs (a text stored on one line).
QString OneLine(const QString& text);

// The real as a file holds it: written with the printf `format`, unless
// that text reads back as zero for a value that is not ("%f" writes 1e-15
// as "0.000000"); then in the shortest form that reads back as the value,
// so that a file saved from what an instrument holds never turns a small
// value into another setting.
QString RealText(double value, const char* format);

// Forms of Value.
// An integer read as C's atoi reads the text (an empty value is 0, not the
// default).
struct AtoiForm {
  static void Read(const QString& text, int& value);
  static QString Write(int value) { return QString::number(value); }
};

}  // namespace inifields
