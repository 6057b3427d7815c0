#pragma once

constexpr int kWaveChannels = 22;

// Settings of a wave view: one record per equipment index and side.
struct WaveViewSetting {
  int Changed = 0;         // 1 after the setup dialog changed the settings
  int AutoRange = 0;       // "AutoRange": bounds from the instrument's ranges
  int TimeDivIndex = 0;    // the instrument's time-per-division setting (not in the files)
  double TimeDivMs = 0.0;  // the same in milliseconds, also read as the observation time (not in the files)
  int Windows = 0;         // "Windows": graph windows minus 1 (0 to 5)
  int Graticule = 0;       // "Graticule"
  int YScale = 0;          // "YScale"
  int Ch[kWaveChannels] = {};           // "Ch1".."Ch22": trace shown
  int QXID[kWaveChannels] = {};         // "QXID%d": equipment index
  double Upper[kWaveChannels] = {};     // "Upper%d"
  double Lower[kWaveChannels] = {};     // "Lower%d"
  float Position[kWaveChannels] = {};   // "Position%d": percent of half the span
  int Color[kWaveChannels] = {};        // "Color%d"
  int Window[kWaveChannels] = {};       // "Window%d": graph window, from 0
  float VZoom[kWaveChannels] = {};      // "VZoom%d"
};
