// The driver-package launcher: runs the steps of this machine's section of
// setup.conf (beside the launcher) one after the other, each program by its
// path with its arguments as a list (no shell, no search path), waiting for
// each, and reports every step on its standard output. It ends with 0 when
// every step ran and ended with 0, else 1.
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/setup/SetupSteps.h"

extern char** environ;

namespace {

void PrintError(const char* call, int code) { std::printf("ERROR: %s: 0x%X: %s\n", call, code, std::strerror(code)); }

std::string LauncherFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string text(path);
  const auto slash = text.rfind('/');
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

// Runs one step and waits for it; true when it ran and ended with 0.
bool Run(const setupsteps::Step& step, const std::string& folder) {
  const std::string program = setupsteps::ProgramPath(step.program, folder);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : step.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (started != 0) {
    PrintError("CreateProcess()", started);
    std::printf("No process created\n");
    return false;
  }
  std::printf("CreateProcess succeeded\n");
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    PrintError("WaitForSingleObject", errno);
    return false;
  }
  std::printf("Process finished.\n");
  if (!WIFEXITED(status)) {
    PrintError("GetExitCodeProcess()", ECHILD);
    return false;
  }
  std::printf("Process exit code = 0x%X\n", static_cast<unsigned>(WEXITSTATUS(status)));
  return WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  std::printf("Running dpinst depending on the underlying platform\n");
  utsname name{};
  const std::string machine = uname(&name) == 0 ? name.machine : "";
  const bool wide = machine.find("64") != std::string::npos || machine == "s390x";
  std::printf(wide ? "We are on a 64 bit OS.\n" : "We are on a 32 bit OS.\n");
  const std::string folder = LauncherFolder();
  std::ifstream config(folder + "/setup.conf");
  bool found = false;
  const std::vector<setupsteps::Step> steps = setupsteps::ReadSteps(config, machine, &found);
  if (!config.is_open() || !found) {
    std::printf("ERROR: no steps for %s in %s/setup.conf\n", machine.c_str(), folder.c_str());
    return 1;
  }
  // The steps run in the launcher's folder, so that their arguments name
  // the package's files relative to it.
  if (chdir(folder.c_str()) != 0) PrintError("SetCurrentDirectory()", errno);
  bool ok = true;
  for (const setupsteps::Step& step : steps) ok = Run(step, folder) && ok;
  std::fflush(stdout);
  return ok ? 0 : 1;
}
