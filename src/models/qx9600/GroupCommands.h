#pragma once

// The command helpers several setting groups share: a command from its
// template, a question or a setting whose failure carries the operation's
// own text, and the token of a table row.

#include <QString>

#include <vector>

#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"

class CEquipment;

namespace qx9600::groupio {

inline QString Cmd(const char* tmpl, const std::vector<groups::Arg>& args) { return groups::FormatCommand(tmpl, args); }

inline QString Ask(CEquipment& eq, int id, const QString& command, const char* failure) {
  return groups::Ask(eq, id, command, QString::fromLatin1(failure));
}

inline void Send(CEquipment& eq, int id, const QString& command, const char* failure) {
  groups::Send(eq, id, command, QString::fromLatin1(failure));
}

// The token of a table row; a row outside it throws the set's parameter
// error before anything is sent.
inline const char* RowToken(groups::Tokens tokens, int row, const char* setName, const char* field) {
  const char* token = groups::TokenAt(tokens, row);
  if (token == nullptr) groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(row));
  return token;
}

// The token of a stored row as text; a row without a token (a settings-file
// value) throws the set's parameter error, so it is not sent.
inline QString TokenOf(const char* name, groups::Tokens tokens, int row, const QString& field) {
  const char* token = groups::TokenAt(tokens, row);
  if (token == nullptr) groups::ThrowValue(name, field, QString::number(row));
  return QString::fromLatin1(token);
}

}  // namespace qx9600::groupio
