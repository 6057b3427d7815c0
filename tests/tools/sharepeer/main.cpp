// pe_sharepeer: the other process of the shared parameter block tests.
//   loglevel N   writes N as the block's LogLevel (bytes 0-3), signals
//                "ShareParamSend" and waits up to 10 s for "ShareParamRecv";
//                exit 0 when it came, 2 when there is no block, 3 when the
//                program did not answer
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/SharedBlock.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "loglevel") == 0) {
    fw::SharedBlock block;
    fw::NamedSemaphore send, recv;
    if (!block.Open(QStringLiteral("ShareParameter"), 80) || !send.Open(QStringLiteral("ShareParamSend")) ||
        !recv.Open(QStringLiteral("ShareParamRecv")))
      return 2;
    const auto value = static_cast<std::uint32_t>(std::atoi(argv[2]));
    for (int i = 0; i < 4; ++i) block.Data()[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    recv.Reset();
    send.Set();
    return recv.Wait(10000) ? 0 : 3;
  }
  std::fprintf(stderr, "usage: pe_sharepeer loglevel N\n");
  return 1;
}
