#pragma once

#include <QString>

// The folders the program works in, on this platform's conventions:
//   documents              -> XDG documents folder (~/Documents)
//   roaming application data -> XDG config home (~/.config)
//   local application data -> XDG data home (~/.local/share)
//   program folder         -> the folder of the running executable
//   runtime folder         -> $XDG_RUNTIME_DIR/pelmora, or a private
//                             <temp>/pelmora-<uid> when XDG_RUNTIME_DIR is unset
//                             or unusable; user-only (0700), checked before use
// Every path is joined with QDir, never with backslashes.
namespace fw {

QString GetDocumentsFolder();
QString GetAppDataFolder();
QString GetLocalAppDataFolder();
QString GetProgramFolder();
QString GetTempFolder();

// The per-user folder for locks, sockets and shared blocks. Created on demand
// with mode 0700; an existing folder must be a real directory owned by this
// user (a looser mode is tightened). Empty when no such folder can be had.
QString GetRuntimeFolder();

// Creates (mode 0700) or checks a user-only folder as GetRuntimeFolder does.
// The parent must exist. False when the path is a symbolic link, not a
// directory, owned by someone else, or cannot be made private.
bool EnsurePrivateFolder(const QString& path);

// folder + "/" + name, cleaned; an absolute name is returned as it is.
QString JoinPath(const QString& folder, const QString& name);

}  // namespace fw
