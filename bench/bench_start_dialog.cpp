// From the start of the program to its first window on the screen (the demo
// start dialog when demo mode is on), against a reference measured in the
// same run: bench_start_reference, a Qt Widgets program that shows one
// dialog and does nothing else. The two are started alternately; each start
// is timed from the spawn to the MapNotify of its first top-level window on
// the X display, and ended there. It prints the medians, the processor time
// each had taken when its window appeared, and the ratio of the medians
// (the program's start over the reference's). It needs an X display:
//   xvfb-run -a build/bench/bench_start_dialog [starts]
// The program runs with settings of its own (a temporary folder) that turn
// demo mode on and a demo folder seeded as scripts/run seeds it (by
// ../tests/demoseed); PelmoraEfree is taken from $PE_BIN_DIR or ../bin.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTarget.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double seconds = -1;  // spawn to the first window mapped
  double cpu = -1;      // processor time of the program by then
  std::string title;
};

double ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::size_t at = close + 2;
  while (at < text.size()) {
    const std::size_t end = text.find(' ', at);
    fields.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() < 13) return -1;  // utime and stime are the 14th and 15th fields
  return double(std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str())) / double(::sysconf(_SC_CLK_TCK));
}

void End(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    ::usleep(50000);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

Start Run(Display* display, const std::string& program, std::vector<std::string> env) {
  Start result;
  while (XPending(display)) {  // events of the run before
    XEvent e;
    XNextEvent(display, &e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string a0 = program;
  char* argv[] = {a0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1 /*O_WRONLY*/, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1, 0);
  pid_t pid = -1;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  const auto deadline = start + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    if (!XPending(display)) {
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != MapNotify || e.xmap.override_redirect) continue;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpu = ProcessCpu(pid);
    char* name = nullptr;
    if (XFetchName(display, e.xmap.window, &name) && name) {
      result.title = name;
      XFree(name);
    }
    break;
  }
  End(pid);
  return result;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string SelfDir() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, std::size_t(n)) : std::string(".");
  return path.erase(path.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display (run it under xvfb-run -a)\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const char* binEnv = std::getenv("PE_BIN_DIR");
  const std::string bin = binEnv && *binEnv ? std::string(binEnv) : SelfDir() + "../bin";
  const std::string program = bin + "/PelmoraEfree";
  const std::string reference = SelfDir() + "bench_start_reference";

  // Settings of the program's own: demo mode on at the start, as
  // scripts/run sets it, the administrator signed in.
  char folder[] = "/tmp/bench_start_XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string config = folder;
  ::mkdir((config + "/Ostrinel").c_str(), 0700);
  ::mkdir((config + "/Ostrinel/PelmoraEfree").c_str(), 0700);
  for (const char* sub : {"/Documents", "/data", "/cache", "/state", "/runtime"}) ::mkdir((config + sub).c_str(), 0700);
  std::ofstream(config + "/Ostrinel/PelmoraEfree/PelmoraEfree.ini")
      << "[SYSTEM]\r\nMaskOption=127.0.0\r\nStartDemo=1\r\nAdministratorWord=bench\r\nUser=bench\r\n";
  std::ofstream(config + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << config << "/Documents\"\n";
  // The demo folder holds one package per model, as scripts/run seeds it
  // (demoseed, built with the tests), so that the dialog lists them.
  const std::string seed = SelfDir() + "../tests/demoseed";
  if (::access(seed.c_str(), X_OK) == 0)
    std::system(("'" + seed + "' '" + config + "/Documents/Ostrinel/PelmoraEfree/SIMDATA' >/dev/null").c_str());
  else
    std::printf("no %s: the demo folder stays empty\n", seed.c_str());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_", 4) != 0) env.emplace_back(*e);
  env.push_back("XDG_CONFIG_HOME=" + config);
  env.push_back("XDG_DATA_HOME=" + config + "/data");
  env.push_back("XDG_CACHE_HOME=" + config + "/cache");
  env.push_back("XDG_STATE_HOME=" + config + "/state");
  // A runtime folder of its own: the single-instance lock of a program
  // already running elsewhere on the machine does not end these starts.
  env.push_back("XDG_RUNTIME_DIR=" + config + "/runtime");

  double load[3] = {};
  ::getloadavg(load, 3);
  std::printf("load at the start %.2f\n", load[0]);
  std::fflush(stdout);
  Run(display, reference, env);  // warm-up: the page cache holds both
  Run(display, program, env);
  std::vector<double> refTime, refCpu, progTime, progCpu, ratios;
  std::string title;
  for (int i = 0; i < starts; ++i) {
    const Start r = Run(display, reference, env);
    const Start p = Run(display, program, env);
    if (r.seconds < 0 || p.seconds < 0) {
      std::fprintf(stderr, "no window within 30 s (%s)\n", r.seconds < 0 ? "reference" : "program");
      return 1;
    }
    refTime.push_back(r.seconds);
    refCpu.push_back(r.cpu);
    progTime.push_back(p.seconds);
    progCpu.push_back(p.cpu);
    ratios.push_back(p.seconds / r.seconds);
    title = p.title;
  }
  ::getloadavg(load, 3);
  std::printf("load at the end %.2f\n", load[0]);
  std::printf("%d starts each, alternating; medians\n", starts);
  std::printf("reference (one Qt dialog)   %7.3f s, processor %6.3f s\n", Median(refTime), Median(refCpu));
  std::printf("program to \"%s\" %7.3f s, processor %6.3f s\n", title.c_str(), Median(progTime), Median(progCpu));
  std::printf("ratio_start_to_reference %.2f (median of the pairs %.2f)\n", Median(progTime) / Median(refTime),
              Median(ratios));
  std::system(("rm -rf '" + config + "'").c_str());
  XCloseDisplay(display);
  const double ratio = Median(progTime) / Median(refTime);
  return bench::ReportFigure("start to the demo dialog over one Qt dialog", ratio, Median(refTime), "at most 2",
                             ratio <= 2.0);
}
