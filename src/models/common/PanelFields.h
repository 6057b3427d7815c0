#pragma once

// The field numbers of the panel records (instrument/SettingRecords.h):
// bit n of a record's mask selects field n, the same for every model that
// fills the record. Pairs and their tests name the fields by these.

namespace panel {

namespace motor {  // MotorParam (64-bit mask)
enum Field : int {
  SpeedScaling = 1, SpeedUnit, TorqueScaling, TorqueUnit, PmScaling, PmUnit,
  SenseTypeSpeed, SenseTypeTorque, AutoRangeSpeed, AutoRangeTorque, RangeSpeed, RangeTorque,
  LineFilter, SyncSource,
  EAngleState = 18, EAngleCorrection, EAngleCorrectionClear, EAngleAutoEnterExecute, EAngleAutoEnterTarget,
  // The items of the speed and torque blocks (PulseItems), 23 + item.
  Pole, SyncSpeedSource, LinearA, LinearB, LinearP1X, LinearP1Y, LinearP2X, LinearP2Y,
  PulseNumber, RatedUpper, RatedFreqUpper, RatedLower, RatedFreqLower, PulseRangeUpper, PulseRangeLower,
};
}  // namespace motor

namespace aux {  // AuxParam: fields of AUX1, AUX2 in turn
enum Field : int {
  Name1 = 1, Name2, Scaling1, Scaling2, Unit1, Unit2, AutoRange1, AutoRange2, Range1, Range2, LineFilter,
  // The linear scaling of the channel the Set names.
  LinearA = 14, LinearB, LinearP1X, LinearP1Y, LinearP2X, LinearP2Y,
};
}  // namespace aux

namespace measure {  // MeasureParam
enum Field : int { SFormula = 1, SQFormula, Phase, PcFormula, PcP1, PcP2, Sampling, MaxHold };
}

namespace frequency {  // FrequencyParam
enum Field : int { Frequency1 = 1, Frequency2, Frequency3 };
}

namespace averaging {  // AveragingParam
enum Field : int { State = 1, Type, Count };
}

namespace displaywave {  // DisplayWaveParam
enum Field : int {
  Format = 1, TimeDiv, TriggerMode, TriggerSource, TriggerSlope, TriggerLevel,
  Interpolate, Graticule, ScaleValue, TraceLabel,
};
}

namespace wave {  // WaveParam
enum Field : int { TimeDiv = 1, TriggerMode, TriggerSource, TriggerSlope, TriggerLevel };
}

namespace displaytrend {  // DisplayTrendParam
enum Field : int { Format = 1, TimeDiv, Clear, Interpolate, Graticule, ScaleValue, TraceLabel };
}

namespace displaybar {  // DisplayBarParam
enum Field : int { Format = 1, StartOrder, EndOrder };
}

namespace displayvector {  // DisplayVectorParam
enum Field : int { Format = 1, Numeric };
}

}  // namespace panel
