// How close the copy of every setting group from a QX9607 (both motor
// units, D/A outputs, mixed input modules) to a QX9604 (the first motor
// unit) comes to the bare round trips it is made of. Both simulated
// instruments are served in this process (QXSim's instruments on a thread
// of their own, over 127.0.0.1); the source's settings are moved away from
// the defaults in most groups, the target starts from "*RST". The copy
// CopyData(target, -1) is timed (median of a few, the target reset and
// reloaded before each, untimed) and set against its number of commands,
// counted in the traffic log of a first run, against as many consecutive
// exchanges of one stored-setting query in the same run through the same
// library path. Target: at most 1.5. Run from the build folder: bench/bench_qx9600_copy.
#include <QCoreApplication>

#include "BenchSim.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// Settings away from the defaults, sent to the source before it loads. The
// bench reports any the instrument refused.
constexpr const char* kSourceSettings[] = {
    ":INP:WIR P1W3,P1W3,P1W2,P1W2,P1W2",
    ":INP:CFAC 6",
    ":INP:VOLT:AUTO:ELEM1 1",
    ":INP:CURR:AUTO:ELEM2 1",
    ":INP:SYNC:ELEM1 I1",
    ":INP:SCAL:STAT:ELEM1 1",
    ":INP:SCAL:PT:ELEM1 2.0000",
    ":INP:SCAL:CT:ELEM2 3.0000",
    ":INP:FILT:LINE:AAF:ELEM3 ON",
    ":MEAS:AVER:STAT 1",
    ":MEAS:AVER:TYPE LIN",
    ":MEAS:DM:MODE MEAN",
    ":MEAS:PHAS 360",
    ":MEAS:FUNC1:STAT 1",
    ":MEAS:FUNC1:NAME \"F1\"",
    ":MEAS:EVEN1:STAT 1",
    ":MEAS:EVEN1:NAME \"E1\"",
    ":INTEG:MODE CONT",
    ":INTEG:ACAL 1",
    ":HARM1:ORD 0,50",
    ":HARM1:THD FUND",
    ":UPD:MODE TRIG",
    ":DISP:CONF WAVE",
    ":DISP:BAR1:FORM DUAL",
    ":DISP:TREN1:FORM DUAL",
    ":MOT1:SPE:SCAL 2.0000",
    ":MOT1:TORQ:SCAL 3.0000",
    ":MOT1:POLE 4",
    ":AUX1:SCAL 2.5000",
    ":AUX1:NAME \"AX\"",
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::CopyRatio<CEqQX9600>(
      {QStringLiteral("/EQ:QX9607,QX9604"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2|G7,MTR1"),
       QStringLiteral("/MODULES:531901,531901,531902,531902,531901,531903,531903")},
      CEqQX9600::kKind, kSourceSettings);
}
