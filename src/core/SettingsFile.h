#pragma once

#include <QString>

// Readers with which the file pane inspects a settings file without loading
// it, and the comment helpers. `n` is the instrument index (0 to 3); the
// sections read carry n + 1.

QString ReadEqModel(int n, const QString& file);
QString ReadEqOption(int n, const QString& file);
QString ReadEqSerial(int n, const QString& file);
// EQVERSION<n+1> EqType; 19 when absent.
int ReadEqType(int n, const QString& file);
// Element count of the model that EQUIPMENT<n+1> Model names; 0 when the
// name is no known model.
int ReadEquipmentModel(int n, const QString& file);
// The input module code (-1 when none) and module serial number of element
// e of a QX9600 that EQUIPMENT<n+1> names; -1 and empty for other models
// and elements beyond the model's count.
int ReadInputModule(int n, int e, const QString& file);
QString ReadInputModuleSerial(int n, int e, const QString& file);
// [FILESETUP] Comment, else [SYSTEM] Comment, with doubled quotes undone.
QString ReadFileComment(const QString& file);

// Every CR LF becomes a tab (a comment stored on one line).
QString CommentToLine(const QString& text);
// Every tab becomes a blank (a comment shown on one line).
QString ReplaceTabs(const QString& text);
