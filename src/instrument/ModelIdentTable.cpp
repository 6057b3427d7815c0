/*
 * Answers for a kind number from the registered rows: the identification rows tell whether a reply
 * can name it, the kind rows give its name.
 */
#include "instrument/ModelIdentTable.h"

#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"

bool IsIdentifiableKind(int kind) {
  for (const ModelIdentRow& row : ModelIdentRows())
    if (row.ModelKind == kind) return true;
  return false;
}

const char* GetModelKindName(int kind) {
  const ModelKindRow* row = FindModelKind(kind);
  return row ? row->Name : "";
}

bool modelkind::IsModel(int kind) { return FindModelKind(kind) != nullptr; }
