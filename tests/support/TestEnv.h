#pragma once

#include <QString>

// Every test runs in a private world: its own HOME, XDG folders and runtime
// folder, made fresh before the test starts and removed after it ends. The
// shared test main installs this for every test of every test program.
namespace testenv {

// Root folder of the current test's private world.
QString root();
// The private HOME, XDG_RUNTIME_DIR (mode 0700) and XDG_CONFIG_HOME.
QString home();
QString runtimeDir();
QString configDir();
// A folder inside the test's world, created on demand.
QString makeDir(const QString& relative);
// The program folder of the build (where every program is built).
QString binDir();
// The tests' fixture folder in the source tree (read only).
QString fixturesDir();

// Every library's message boxes reach the window layer's box, whose test
// hook the tests script, as the application installs it (the shared main
// calls it once; FakeApp again when it goes).
void installWindowMessageBoxes();

// Called by the shared main; tests do not call these.
void enterTest();
void leaveTest();

}  // namespace testenv
