#pragma once

#include <QByteArray>

// The header words the simulated instruments know, in their long form with
// the short form in upper case ("COMMunicate" -> short COMM, long
// COMMUNICATE). A received word is recognised when it is the short or the long
// form (any case); words not listed keep the text they were sent with, so a set
// and its query still meet as long as the client spells them the same way.
// Adding a mnemonic is one line in Mnemonics.cpp.
namespace sim {

struct MnemonicForms {
  QByteArray shortForm;  // upper case
  QByteArray longForm;   // upper case
  bool known = false;
};

// word: one header word without its numeric suffix.
MnemonicForms LookupMnemonic(const QByteArray& word);

}  // namespace sim
