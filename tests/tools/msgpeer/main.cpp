// pe_msgpeer: the other process of the cross-process tests.
//   serve               publish a window, print its handle ("%08X"), print
//                       "MSG <message> <wParam> <lParam>" for every message,
//                       end on WM_CLOSE (or after 60 s)
//   post H M W L        post to handle H; exit 0 when the post was accepted
//   probe H             exit 0 when IsWindow(H)
//   lock NAME           take the single-instance lock NAME, print LOCKED or
//                       BUSY, then hold it until killed (or 60 s)
//   args A...           print every argument on its own line
//   exit N              exit with code N
//   sleep MS            sleep, then exit 0
#include "framework/Messages.h"
#include "framework/SingleInstance.h"
#include "framework/WindowHandles.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class PeerWindow : public QObject, public fw::MessageTarget {
 public:
  PeerWindow() { RegisterHandle(this); }
  ~PeerWindow() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    std::printf("MSG %u %llu %lld\n", message, static_cast<unsigned long long>(wParam),
                static_cast<long long>(lParam));
    std::fflush(stdout);
    if (message == fw::WM_CLOSE) QCoreApplication::quit();
    return 1;
  }
};

fw::HWND parseHandle(const char* text) {
  return static_cast<fw::HWND>(std::strtoul(text, nullptr, 16));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString mode = args.value(1);
  QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });

  if (mode == QLatin1String("serve")) {
    PeerWindow window;
    if (!window.Publish()) return 3;
    std::printf("%08X\n", window.GetSafeHwnd());
    std::fflush(stdout);
    return app.exec();
  }
  if (mode == QLatin1String("post") && argc >= 6) {
    const bool ok = fw::PostMessage(parseHandle(argv[2]), static_cast<fw::UINT>(std::strtoul(argv[3], nullptr, 10)),
                                    static_cast<fw::WPARAM>(std::strtoull(argv[4], nullptr, 10)),
                                    static_cast<fw::LPARAM>(std::strtoll(argv[5], nullptr, 10)));
    return ok ? 0 : 1;
  }
  if (mode == QLatin1String("probe") && argc >= 3) return fw::IsWindow(parseHandle(argv[2])) ? 0 : 1;
  if (mode == QLatin1String("lock") && argc >= 3) {
    fw::SingleInstanceLock lock;
    const bool held = lock.Acquire(args.value(2));
    std::printf(held ? "LOCKED\n" : "BUSY\n");
    std::fflush(stdout);
    if (!held) return 1;
    return app.exec();
  }
  if (mode == QLatin1String("args")) {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
  }
  if (mode == QLatin1String("exit") && argc >= 3) return std::atoi(argv[2]);
  if (mode == QLatin1String("sleep") && argc >= 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  std::fprintf(stderr, "usage: pe_msgpeer serve|post|probe|lock|args|exit|sleep ...\n");
  return 64;
}
