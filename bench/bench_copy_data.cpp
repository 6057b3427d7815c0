// How close the copy of every setting group from one instrument to another
// comes to the bare round trips it is made of. Two simulated QX7306E with
// every option are served in this process (QXSim's instruments on a thread
// of their own, over 127.0.0.1); the source's settings are moved away from
// the defaults in every group, the target starts from "*RST". The copy
// CopyData(target, -1) is timed (median of a few, the target reset and
// reloaded before each, untimed) and set against its number of commands,
// counted in the traffic log of a first run, against as many consecutive
// exchanges of one stored-setting query in the same run through the same
// library path. Target: at most 1.5. Run from the build folder: bench/bench_copy_data.
#include <QCoreApplication>

#include "BenchSim.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr const char* kOptions = "G6,DT,FQ,DA,EX,AUX,HS,MTR,CC,EC,PD";

// Settings away from the defaults, at least one in each group the copy
// carries (the E edition measures every frequency: it has no frequency
// items); sent to the source before it loads. The bench reports any the
// instrument refused.
constexpr const char* kSourceSettings[] = {
    ":INP:CFAC 6",
    ":INP:IND 1",
    ":INP:VOLT:AUTO:ELEM1 1",
    ":INP:CURR:AUTO:ELEM2 1",
    ":INP:SYNC:ELEM1 I1",
    ":INP:SYNC:ELEM3 U2",
    ":INP:SCAL:STAT:ELEM1 1",
    ":INP:SCAL:PT:ELEM1 2.0000",
    ":INP:SCAL:CT:ELEM2 3.0000",
    ":INP:SCAL:SFAC:ELEM3 1.5000",
    ":INP:FILT:FREQ:ELEM1 100.0E+00",
    ":MEAS:AVER:STAT 1",
    ":MEAS:AVER:TYPE LIN",
    ":MEAS:DM:MODE MEAN",
    ":MEAS:SFOR MEAN",
    ":MEAS:PHAS 360",
    ":MEAS:FUNC1:STAT 1",
    ":MEAS:FUNC1:NAME \"F1\"",
    ":MEAS:EVEN1:STAT 1",
    ":MEAS:EVEN1:NAME \"E1\"",
    ":MEAS:EFF:ETA1 P1,P2",
    ":INTEG:MODE CONT",
    ":INTEG:ACAL 1",
    ":HARM1:ORD 2,50",
    ":HARM1:THD FUND",
    ":HARM1:PLLS I1",
    ":AOUT:NORM:MODE1 MAN",
    ":AOUT:NORM:RATE1 1.000E+02,-1.000E+02",
    ":DISP:WAVE:GRAT FRAM",
    ":DISP:WAVE:INT LINE",
    ":DISP:WAVE:FORM DUAL",
    ":DISP:VECT:FORM DUAL",
    ":DISP:TREN:FORM DUAL",
    ":DISP:BAR:FORM DUAL",
    ":MOT:SPE:SCAL 2.0000",
    ":MOT:TORQ:SCAL 3.0000",
    ":MOT:POLE 4",
    ":MOT:EANG:STAT 1",
    ":AUX1:SCAL 2.5000",
    ":AUX2:AUTO 1",
    ":AUX1:NAME \"AX\"",
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::CopyRatio<CEqQX7300>({QStringLiteral("/EQ:QX7306E"), QStringLiteral("/EQCOUNT:2"),
                                      QStringLiteral("/OPT:%1").arg(QLatin1String(kOptions))},
                                     14, kSourceSettings);
}
