#pragma once

// How the FieldReaders of this thread treat a settings file's keys while a
// scope of this kind lives (scopes nest; the innermost holds). Outside any
// scope a missing key reads as its default and a number is read as the
// profile functions read it (bounded to an int, never wrapped).

#include <QString>

#include <functional>

namespace inifields {

class ReadPolicyScope {
 public:
  // `keepMissing`: a key the section lacks leaves its value as it is (a
  // record that holds what the instrument reports keeps that value where a
  // file was cut short). `refused`, when given: a number key whose text is
  // no number its field can hold (text, "nan", an integer beyond an int, a
  // fraction such as "0.000000000000001" for an integer) leaves its value
  // as it is, and `refused` is told the key and the text.
  ReadPolicyScope(bool keepMissing, std::function<void(const QString& key, const QString& text)> refused);
  ~ReadPolicyScope();
  ReadPolicyScope(const ReadPolicyScope&) = delete;
  ReadPolicyScope& operator=(const ReadPolicyScope&) = delete;

  // The innermost scope of this thread, or null.
  static const ReadPolicyScope* Current();

  bool keepMissing;
  std::function<void(const QString&, const QString&)> refused;

 private:
  const ReadPolicyScope* outer_;
};

}  // namespace inifields
