// View settings sections: the view-setting records of both sides carried to
// and from the application settings file, settings files and the
// last-condition file.
//
// Records that exist once per equipment index use the bare section name for
// index 0 and the name followed by index + 1 for the others; the analyze
// side puts "ANALYZE" in front of every section name.

#include "base/AppInterface.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"

#include "base/CIniFileMap.h"
#include "core/ConfigModelAccess.h"
#include "core/ConfigText.h"
#include "core/SettingsFile.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "core/ViewSettingDefaults.h"

#include <QFileInfo>

#include <cstring>

namespace {

const QString kSystem = QStringLiteral("SYSTEM");
const QString kFileSetup = QStringLiteral("FILESETUP");
const QString kSettingInfo = QStringLiteral("SETTINGINFO");
// The file name the connect pane's "New Connection" loads from: it names no
// file, so every value takes its default.
const QString kDummy = QStringLiteral("dummy");
// A path that can never name a file (its parent is no folder): reading it
// gives every default.
const QString kNoFile = QStringLiteral("/dev/null/dummy");

constexpr unsigned kIconError = 0x10;
constexpr int kAppTextVersion = 501;
// Item positions of the numeric setup block: 4 + 6P plus a gap.
constexpr int kSetupBlockSize = 6026;
constexpr int kSetupBlockItems = 1000;

QString sectionName(const QString& prefix, const char* base, int index) {
  QString s = prefix + QString::fromLatin1(base);
  if (index > 0) s += QString::number(index + 1);
  return s;
}

QString key(const char* base, int n) { return QString::fromLatin1(base) + QString::number(n); }

// The INI reads of one file, with the value formats of the view sections.
struct Reader {
  QString file;

  int Int(const QString& section, const QString& k, int def) const {
    return fw::GetPrivateProfileInt(section, k, def, file);
  }
  int Int(const QString& section, const char* k, int def) const { return Int(section, QString::fromLatin1(k), def); }
  int Flag(const QString& section, const QString& k, int def) const { return Int(section, k, def) != 0 ? 1 : 0; }
  int Flag(const QString& section, const char* k, int def) const { return Flag(section, QString::fromLatin1(k), def); }
  double Real(const QString& section, const QString& k, const char* def) const {
    QString text;
    fw::GetPrivateProfileString(section, k, QString::fromLatin1(def), text, 199, file);
    return fw::atof(text);
  }
  QString Text(const QString& section, const QString& k, const QString& def) const {
    QString text;
    fw::GetPrivateProfileString(section, k, def, text, 259, file);
    return text;
  }
  QString Text(const QString& section, const char* k, const QString& def) const {
    return Text(section, QString::fromLatin1(k), def);
  }
};

// Line breaks cannot stand in an INI value; a text written as one line keeps
// its breaks as tabs.
QString oneLine(const QString& text) {
  QString s = CommentToLine(text);
  s.replace(QLatin1Char('\r'), QLatin1Char('\t'));
  s.replace(QLatin1Char('\n'), QLatin1Char('\t'));
  return s;
}

// The INI writes of one file through one batch writer.
struct Writer {
  CIniFileMap& map;
  QString file;

  void Text(const QString& section, const QString& k, const QString& value) {
    map.WriteProfileString(section, k, oneLine(value), file);
  }
  void Int(const QString& section, const QString& k, int value) { Text(section, k, QString::number(value)); }
  void Int(const QString& section, const char* k, int value) { Int(section, QString::fromLatin1(k), value); }
  void Flag(const QString& section, const QString& k, int value) { Int(section, k, value != 0 ? 1 : 0); }
  void Flag(const QString& section, const char* k, int value) { Flag(section, QString::fromLatin1(k), value); }
  void Real(const QString& section, const QString& k, const char* format, double value) {
    Text(section, k, QString::asprintf(format, value));
  }
};

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// ----- style keys -----------------------------------------------------------

void readNumericStyle(const Reader& r, const QString& sec, NumericViewSetting& v, const QString& dataFolder) {
  v.Font = WidenFontValue(r.Int(sec, "Font", 3));
  v.TextColor = r.Int(sec, "TextColor", 0);
  v.BackColor = r.Int(sec, "BackColor", 16777215);
  const QString savePath = r.Text(sec, "SavePath", dataFolder);
  if (folderExists(savePath)) v.SavePath = savePath;
  v.FileName = r.Text(sec, "FileName", QStringLiteral("DEFAULT"));
  v.LineCount = r.Int(sec, "LineCount", 100000);
  v.AutoNaming = r.Flag(sec, "AutoNaming", 1);
  v.AutoSaving = r.Int(sec, "AutoSaving", 1);
  int rate[2] = {0, 0};
  if (ScanIntList(r.Text(sec, "UpdateRate", QStringLiteral("0,0")), rate, 2) != 2) {
    rate[0] = 0;
    rate[1] = 1;
  }
  if (rate[1] == 0) rate[1] = 1;
  v.UpdateRate[0] = rate[0];
  v.UpdateRate[1] = rate[1];
  v.StopTimer = r.Int(sec, "StopTimer", 0);
  v.Comment = r.Text(sec, "Comment", QString());
  for (int n = 0; n < 12; ++n) v.ColWidth[n] = r.Int(sec, key("ColWidth", n + 1), -1);
}

void readColorsAndFont(const Reader& r, const QString& sec, int& font, int& text, int& back) {
  font = WidenFontValue(r.Int(sec, "Font", 3));
  text = r.Int(sec, "TextColor", 0);
  back = r.Int(sec, "BackColor", 16777215);
}

void readListStyle(const Reader& r, const QString& sec, NumericListViewSetting& v) {
  readColorsAndFont(r, sec, v.Font, v.TextColor, v.BackColor);
  for (int n = 0; n < 8; ++n) v.ColWidth[n] = r.Int(sec, key("ColWidth", n + 1), -1);
}

void readMatrixStyle(const Reader& r, const QString& sec, MatrixViewSetting& v) {
  readColorsAndFont(r, sec, v.Font, v.TextColor, v.BackColor);
  for (int n = 0; n < 12; ++n) v.ColWidth[n] = r.Int(sec, key("ColWidth", n + 1), -1);
}

template <typename Graph>
void readGraphStyle(const Reader& r, const QString& sec, Graph& v) {
  v.AutoRange = r.Flag(sec, "AutoRange", 1);
  v.Graticule = r.Int(sec, "Graticule", 1);
  v.YScale = r.Flag(sec, "YScale", 1);
}

// ----- the rest of each section --------------------------------------------

void readListLines(const Reader& r, const QString& sec, NumericListViewSetting& v) {
  v.Fuction = r.Int(sec, "Fuction", 1);
  v.Element = r.Int(sec, "Element", 1);
  v.QXID = r.Int(sec, "QXID", 1);
  for (int n = 0; n < 5; ++n) {
    v.FuncTrace[n] = r.Flag(sec, key("FuncTrace", n + 1), n < 3 ? 1 : 0);
    v.FuncFunction[n] = r.Int(sec, key("FuncFunction", n + 1), n);
    v.FuncElement[n] = r.Int(sec, key("FuncElement", n + 1), 0);
  }
  for (int n = 0; n < 2; ++n) {
    v.OrderTrace[n] = r.Flag(sec, key("OrderTrace", n + 1), 1);
    v.OrderFunction[n] = r.Int(sec, key("OrderFunction", n + 1), n);
    v.OrderElement[n] = r.Int(sec, key("OrderElement", n + 1), 0);
  }
  v.OrderDataIndex[0] = v.OrderDataIndex[1] = -1;
}

void readWaveChannels(const Reader& r, const QString& sec, WaveViewSetting& v) {
  v.Windows = r.Int(sec, "Windows", 0);
  for (int c = 0; c < kWaveChannels; ++c) {
    const int n = c + 1;
    v.Ch[c] = r.Flag(sec, key("Ch", n), n <= 2 ? 1 : 0);
    v.QXID[c] = r.Int(sec, key("QXID", n), 0);
    v.Upper[c] = r.Real(sec, key("Upper", n), "1.000");
    v.Lower[c] = r.Real(sec, key("Lower", n), "-1.000");
    v.Position[c] = float(r.Real(sec, key("Position", n), "0.000"));
    v.Color[c] = r.Int(sec, key("Color", n), DefaultTraceColor(c));
    v.Window[c] = r.Int(sec, key("Window", n), 0);
    v.VZoom[c] = float(r.Real(sec, key("VZoom", n), "1.00"));
  }
}

void readTrendTraces(const Reader& r, const QString& sec, TrendViewSetting& v) {
  v.Windows = r.Int(sec, "Windows", 0);
  for (int t = 0; t < kTrendTraces; ++t) {
    const int n = t + 1;
    v.Trace[t] = r.Flag(sec, key("Trace", n), n <= 3 ? 1 : 0);
    v.Function[t] = r.Int(sec, key("Function", n), t);
    v.Element[t] = r.Int(sec, key("Element", n), 0);
    v.Order[t] = r.Int(sec, key("Order", n), 0);
    v.QXID[t] = r.Int(sec, key("QXID", n), 0);
    v.Upper[t] = r.Real(sec, key("Upper", n), "1.000");
    v.Lower[t] = r.Real(sec, key("Lower", n), "-1.000");
    v.Color[t] = r.Int(sec, key("Color", n), DefaultTraceColor(t));
    v.Window[t] = r.Int(sec, key("Window", n), 0);
  }
}

void readBarTraces(const Reader& r, const QString& sec, BarViewSetting& v) {
  for (int t = 0; t < kBarTraces; ++t) {
    const int n = t + 1;
    v.Trace[t] = r.Flag(sec, key("Trace", n), n <= 2 ? 1 : 0);
    v.Function[t] = r.Int(sec, key("Function", n), t);
    v.Element[t] = r.Int(sec, key("Element", n), 0);
    v.VZoom[t] = float(r.Real(sec, key("VZoom", n), "1.00"));
    v.YScaleType[t] = r.Int(sec, key("YScaleType", n), 0);
    v.Color[t] = r.Int(sec, key("Color", n), DefaultTraceColor(t));
  }
}

void readVectorTraces(const Reader& r, const QString& sec, VectorViewSetting& v) {
  for (int t = 0; t < kVectorTraces; ++t) {
    const int n = t + 1;
    v.Trace[t] = r.Flag(sec, key("Trace", n), n == 1 ? 1 : 0);
    v.Object[t] = r.Int(sec, key("Object", n), 0);
    v.UMag[t] = float(r.Real(sec, key("UMag", n), "1.00"));
    v.IMag[t] = float(r.Real(sec, key("IMag", n), "1.00"));
  }
  v.Window = r.Int(sec, "Window", 0);
}

// The bar view's order bounds against the instrument's limits.
void clampBarOrders(const Reader& r, const QString& sec, BarViewSetting& v, CEquipment* model) {
  ConfigModelAccess& m = ConfigModelAccess::Get();
  const unsigned lowStart = model ? unsigned(m.GetFunctionIndex217(*model)) : 0u;
  const unsigned highStart = model ? unsigned(m.GetFunctionIndex218(*model)) : 40u;
  const unsigned lowEnd = model ? unsigned(m.GetFunctionIndex219(*model)) : 10u;
  const unsigned highEnd = model ? unsigned(m.GetFunctionIndex220(*model)) : 50u;
  unsigned start = unsigned(r.Int(sec, "StartOrder", int(lowStart)));
  unsigned end = unsigned(r.Int(sec, "EndOrder", int(highEnd)));
  if (start > end) std::swap(start, end);
  if (start < lowStart || start > highStart) start = lowStart;
  if (end < lowEnd || end > highEnd) end = highEnd;
  if (end - start < 10) end = start + 9;
  v.StartOrder = int(start);
  v.EndOrder = int(end);
}

}  // namespace

// ---------------------------------------------------------------------------
// The loading and saving of one side
// ---------------------------------------------------------------------------

// What differs between the measure side and the analyze side, and the steps
// they share.
class ViewSettingsIo {
 public:
  ViewSettingsIo(CConfigData& cfg, bool analyze)
      : ViewSettingsIo(cfg, analyze, analyze ? QStringLiteral("ANALYZE") : QString(),
                       analyze ? cfg.AnalyzeViews : cfg.MeasureViews) {}
  // The sections of `prefix` read into `set` (the analyze records can take
  // the measure sections of a file).
  ViewSettingsIo(CConfigData& cfg, bool analyze, const QString& prefix, ViewSettingSet& set)
      : cfg_(cfg), analyze_(analyze), prefix_(prefix), set_(set) {}

  // The file a path names: the application settings file when empty, no
  // file at all for "dummy".
  QString Source(const QString& path) const { return path == kDummy ? kNoFile : cfg_.TargetFile(path); }

  // False (and the message shown) when the file is from a newer program;
  // `oldNumbering` tells whether it is older than 1.01.
  bool CheckVersion(const Reader& r, fw::Wnd* owner, bool* oldNumbering) const {
    const double version = fw::atof(fw::GetPrivateProfileString(kSystem, QStringLiteral("Version"), QStringLiteral("1.01"), r.file));
    if (version > 1.01) {
      ShowMessageBox(CAppInterface::AppText(kAppTextVersion), kIconError, owner);
      return false;
    }
    if (oldNumbering) *oldNumbering = version >= 1.00 && version < 1.01;
    return true;
  }

  void ReadCalcConst(const Reader& r) {
    systemsettings::SplitCalcConst(
        fw::GetPrivateProfileString(kSystem, QStringLiteral("CalcConstVal"), QStringLiteral("1,1,1,1,1"), r.file),
        cfg_.Settings.CalcConstVal);
  }

  CEquipment* Model(int index) const {
    EquipmentEntry e;
    return cfg_.GetEquipmentEntry(index, e) ? e.Equipment : nullptr;
  }

  CEquipment* FirstModel() const {
    for (int i = 0; i < kMaxEquipments; ++i)
      if (CEquipment* m = Model(i)) return m;
    return nullptr;
  }

  QString Sec(const char* base, int index = 0) const { return sectionName(prefix_, base, index); }

  void ReadStyle(const Reader& r, int kind) {
    switch (kind) {
      case ViewKindNumeric: readNumericStyle(r, Sec("NUMERIC"), set_.Numeric, cfg_.DataFolder); break;
      case ViewKindNumericList:
        for (int i = 0; i < kViewEquipments; ++i) readListStyle(r, Sec("NUMERICLIST", i), set_.NumericList[i]);
        break;
      case ViewKindMatrix:
        for (int i = 0; i < kViewEquipments; ++i) readMatrixStyle(r, Sec("NUMERICMATRIX", i), set_.Matrix[i]);
        break;
      case ViewKindTrend: readGraphStyle(r, Sec("TREND"), set_.Trend); break;
      case ViewKindVector:
        for (int i = 0; i < kViewEquipments; ++i) set_.Vector[i].Numeric = r.Flag(Sec("VECTOR", i), "Numeric", 1);
        break;
      case ViewKindWave:
        for (int i = 0; i < kViewEquipments; ++i) readGraphStyle(r, Sec("WAVE", i), set_.Wave[i]);
        break;
      default: break;
    }
  }

  bool LoadStyle(int kind, const QString& path, fw::Wnd* owner) {
    const Reader r{Source(path)};
    if (!CheckVersion(r, owner, nullptr)) return false;
    ReadCalcConst(r);
    ReadStyle(r, kind);
    return true;
  }

  // The "NUMERIC" keys after the style ones, into `v`.
  void ReadNumericSelection(const Reader& r, const QString& sec, NumericViewSetting& v, bool oldColumns) {
    v.MeasureStarted = 0;
    v.ChangeFlags = 0;
    v.Items = r.Int(sec, "Items", 0);
    v.FuctionMode = r.Int(sec, "FuctionMode", -1);
    for (int n = 0; n < 26; ++n) v.FuctionColum[n] = CConfigData::ReadFunctionColumn(sec, n, oldColumns, r.file);
    v.ElementMode = r.Flag(sec, "ElementMode", 1);
    v.Element = r.Int(sec, "Element", -1);
    v.Sigmat = r.Int(sec, "Sigmat", -1);
    v.OrderMode = r.Flag(sec, "OrderMode", 1);
    v.StartOrder = r.Int(sec, "StartOrder", 0);
    v.EndOrder = r.Int(sec, "EndOrder", v.StartOrder);
    v.QXIDMode = r.Flag(sec, "QXIDMode", 0);
    const int registered = qBound(0, cfg_.GetEquipmentCount(), kMaxEquipments);
    v.QXID = r.Int(sec, "QXID", (1 << registered) - 1);
    v.StartPosition = r.Int(sec, "StartPosition", 1);
  }

  // The numeric items of the file go to each instrument.
  void SendNumericItems(const Reader& r, bool oldNumbering) {
    ConfigModelAccess& m = ConfigModelAccess::Get();
    const QString sec = Sec("NUMERIC");
    for (int i = 0; i < kMaxEquipments; ++i) {
      CEquipment* model = Model(i);
      if (!model) continue;
      int count = fw::atoi(r.Text(sec, "NumNormItemNum", QStringLiteral("0")));
      if (count == 0) continue;
      const bool extend = m.IsNumericItemExtend(*model);
      const int limit = m.GetNumNormItemLimit(*model);
      if (oldNumbering && extend) count = limit;
      // The count comes from the file; the instrument takes no more items
      // than its limit.
      count = qBound(0, count, qMax(0, limit));
      const bool block = m.IsNotKindQX7300R(*model);
      QByteArray buffer(kSetupBlockSize, '\0');
      auto put16 = [&buffer](int offset, int value) {
        const auto v = static_cast<std::uint16_t>(value);
        buffer[offset] = char(v & 0xFF);
        buffer[offset + 1] = char(v >> 8);
      };
      if (block) {
        put16(0, count);
      } else {
        ConfigGroupValues g(1u << cfgfield::NumericCount, 0);
        g[cfgfield::NumericCount] = count;
        m.SetGroup(*model, ConfigGroup::Numeric, g);
      }
      const int max = m.GetNumNormItemMax(*model);
      for (int j = 1; j <= count; ++j) {
        const int p = j - 1;
        int number = j;
        if (oldNumbering && extend) {
          if (j >= 201 && j <= 255) number = j + max - 200;
          else if (j > max && j <= limit) number = j - max + 200;
        }
        int item[3] = {-1, -1, -1};
        ScanIntList(r.Text(sec, key("NumNormItem", number), QStringLiteral("-1,-1,-1")), item, 3);
        if (block) {
          if (p >= kSetupBlockItems) continue;
          const int gap = p <= 254 ? 0 : p <= 595 ? 18 : p <= 744 ? 20 : 22;
          const int at = 4 + 6 * p + gap;
          for (int k = 0; k < 3; ++k) put16(at + 2 * k, item[k]);
        } else {
          ConfigGroupValues g(1u << cfgfield::NumericItem, p);
          for (int k = 0; k < 3; ++k) g.Values[cfgfield::NumericItem][k] = item[k];
          if (m.SetGroup(*model, ConfigGroup::Numeric, g) != 0) break;
        }
      }
      if (block) m.SetNumericSetup(*model, buffer, 0, count);
    }
  }

  void ReadLists(const Reader& r) {
    ConfigModelAccess& m = ConfigModelAccess::Get();
    for (int i = 0; i < kViewEquipments; ++i) {
      NumericListViewSetting& v = set_.NumericList[i];
      readListLines(r, Sec("NUMERICLIST", i), v);
      if (CEquipment* model = Model(i)) {
        const int elements = m.GetElementNum(*model, false);
        int bit = 0;
        for (int b = 0; b < elements && b < 32; ++b)
          if (v.Element & (1 << b)) {
            bit = b;
            break;
          }
        if (!m.IsElementValid(*model, bit, true)) v.Element = 1;
      }
    }
  }

  void ReadMatrices(const Reader& r) {
    for (int i = 0; i < kViewEquipments; ++i) {
      const QString sec = Sec("NUMERICMATRIX", i);
      set_.Matrix[i].QXID = r.Int(sec, "QXID", 1);
      set_.Matrix[i].MeasureMode = r.Int(sec, "MeasureMode", 0);
    }
  }

  void ReadWaves(const Reader& r, bool askColors) {
    for (int i = 0; i < kViewEquipments; ++i) {
      const QString sec = Sec("WAVE", i);
      readWaveChannels(r, sec, set_.Wave[i]);
      if (askColors && r.Int(sec, "Color1", -1) < 0)
        if (CEquipment* model = Model(i)) ConfigModelAccess::Get().InitializeColor(*model, i, analyze_ ? 1 : 0);
    }
  }

  void ReadTrend(const Reader& r, CEquipment& first) {
    ConfigModelAccess& m = ConfigModelAccess::Get();
    std::vector<ConfigFunctionRow> functions;
    m.GetFunctionList(first, functions, 32, 1);
    TrendViewSetting& v = set_.Trend;
    readTrendTraces(r, Sec("TREND"), v);
    const bool harmonics = m.IsHarmonicsEnable(first);
    const int registered = cfg_.GetEquipmentCount();
    for (int t = 0; t < kTrendTraces; ++t) {
      if (!harmonics) {
        const int f = v.Function[t];
        if (f < 0 || f >= int(functions.size()) || (functions[std::size_t(f)].Flags & 0xC000u) != 0) v.Function[t] = t;
      }
      if (!m.IsElementValid(first, v.Element[t], true)) v.Element[t] = 0;
      if (v.QXID[t] < 0 || v.QXID[t] >= registered) v.QXID[t] = 0;
    }
  }

  void ReadBars(const Reader& r) {
    for (int i = 0; i < kViewEquipments; ++i) {
      const QString sec = Sec("BAR", i);
      BarViewSetting& v = set_.Bar[i];
      readBarTraces(r, sec, v);
      CEquipment* model = Model(i);
      if (model)
        for (int t = 0; t < kBarTraces; ++t)
          if (!ConfigModelAccess::Get().IsElementValid(*model, v.Element[t], true)) v.Element[t] = 0;
      clampBarOrders(r, sec, v, model);
    }
  }

  // The harmonic items each instrument measures: the numeric list's order
  // lines and the bar view's traces that are on.
  void RebuildHarmonicItems() {
    for (int i = 0; i < kViewEquipments; ++i) {
      NumericListViewSetting& list = set_.NumericList[i];
      list.HarmonicItemSet.clear();
      list.HarmonicItemLayout.clear();
      for (int n = 0; n < 2; ++n)
        if (list.OrderTrace[n] == 1) list.HarmonicItemSet.insert(HarmonicItemKey(list.OrderFunction[n], list.OrderElement[n]));
      const BarViewSetting& bar = set_.Bar[i];
      for (int t = 0; t < kBarTraces; ++t)
        if (bar.Trace[t] == 1) list.HarmonicItemSet.insert(HarmonicItemKey(bar.Function[t], bar.Element[t]));
    }
  }

  void ReadVectors(const Reader& r) {
    for (int i = 0; i < kViewEquipments; ++i) readVectorTraces(r, Sec("VECTOR", i), set_.Vector[i]);
  }

  void ReadFileSetup(const Reader& r) {
    const QString location = r.Text(kFileSetup, "Location", cfg_.DataFolder);
    if (folderExists(location)) cfg_.FileLocation = location;
    cfg_.AutoNaming = r.Int(kFileSetup, "AutoNaming", 1) != 0 ? 1 : 0;
    for (int n = 0; n < 10; ++n) cfg_.ColumnWidths[n] = r.Int(kFileSetup, key("ColumnWidth", n + 1), -1);
    cfg_.FileComment = fw::GetPrivateProfileString(kFileSetup, QStringLiteral("Comment"), QString(), r.file);
    cfg_.CopyResult = fw::atoi(r.Text(kSettingInfo, "CopyResult", QStringLiteral("1")));
  }

  bool Load(const QString& path, bool withLayout, fw::Wnd* owner) {
    const Reader r{Source(path)};
    bool oldNumbering = false;
    if (!CheckVersion(r, owner, &oldNumbering)) return false;
    bool oldColumns = false;
    CConfigData::IsOldQX9600File(r.file, oldColumns);
    ReadCalcConst(r);
    CEquipment* first = FirstModel();
    if (!first) return false;

    ReadStyle(r, ViewKindNumeric);
    ReadNumericSelection(r, Sec("NUMERIC"), set_.Numeric, oldColumns);
    if (!analyze_) SendNumericItems(r, oldNumbering);
    ReadStyle(r, ViewKindNumericList);
    ReadLists(r);
    ReadStyle(r, ViewKindMatrix);
    ReadMatrices(r);
    ReadStyle(r, ViewKindWave);
    ReadWaves(r, true);
    ReadStyle(r, ViewKindTrend);
    ReadTrend(r, *first);
    if (!analyze_) {
      const int registered = qMin(cfg_.GetEquipmentCount(), kMaxEquipments);
      for (int i = 0; i < registered; ++i)
        if (CEquipment* model = Model(i)) ConfigModelAccess::Get().TrendToNumeric(*model, i);
    }
    ReadBars(r);
    RebuildHarmonicItems();
    if (!analyze_)
      if (CEquipment* model = Model(cfg_.MeasureEquipmentIndex())) ConfigModelAccess::Get().SetNumericListParam(*model);
    ReadStyle(r, ViewKindVector);
    ReadVectors(r);
    ReadFileSetup(r);
    if (withLayout) LoadLayoutFile(path);
    const QString toolbar = prefix_ + QStringLiteral("VIEWLAYOUT0");
    cfg_.ToolBarText = fw::atoi(r.Text(toolbar, "ToolBarText", QStringLiteral("1")));
    return true;
  }

  bool LoadLayoutFile(const QString& path) {
    const int current = analyze_ ? cfg_.AnalyzeEquipmentIndex() : cfg_.MeasureEquipmentIndex();
    auto read = [this](const QString& f, int n) {
      return analyze_ ? cfg_.ReadAnalyzeViewLayout(f, n) : cfg_.ReadViewLayout(f, n);
    };
    auto write = [this](const QString& f, int n) {
      return analyze_ ? cfg_.WriteAnalyzeViewLayout(f, n) : cfg_.WriteViewLayout(f, n);
    };
    read(Source(path), current);
    if (!path.isEmpty() && path != kDummy) {
      if (analyze_) cfg_.DeleteAnalyzeViewLayout(QString());
      else cfg_.DeleteViewLayout(QString());
      for (int n = 0; n < kMaxEquipments; ++n) {
        if (!read(path, n)) break;
        write(QString(), n);
      }
      read(QString(), current);
    }
    return true;
  }

  void Save(const QString& path) {
    ConfigModelAccess& m = ConfigModelAccess::Get();
    const QString target = cfg_.TargetFile(path);
    const int configType = fw::GetPrivateProfileInt(kSystem, QStringLiteral("ConfigType"), 0, target);
    {
      CIniFileMap map;
      Writer w{map, target};
      w.Text(kSystem, QStringLiteral("Version"), QStringLiteral("1.01"));
      w.Int(kSystem, "ConfigType", configType | 1);
      w.Text(kSystem, QStringLiteral("Simulator"), QStringLiteral("PelmoraEfree"));
      w.Text(kSystem, QStringLiteral("AppVersion"), QStringLiteral("PelmoraEfree Version 1.71"));
      w.Text(kSystem, QStringLiteral("CalcConstVal"), systemsettings::JoinCalcConst(cfg_.Settings.CalcConstVal));

      const QString num = Sec("NUMERIC");
      const NumericViewSetting& n = set_.Numeric;
      w.Int(num, "Items", n.Items);
      w.Int(num, "Font", n.Font);
      w.Int(num, "TextColor", n.TextColor);
      w.Int(num, "BackColor", n.BackColor);
      w.Text(num, QStringLiteral("SavePath"), n.SavePath);
      w.Text(num, QStringLiteral("FileName"), n.FileName);
      w.Int(num, "LineCount", n.LineCount);
      w.Flag(num, "AutoNaming", n.AutoNaming);
      w.Int(num, "AutoSaving", n.AutoSaving);
      w.Text(num, QStringLiteral("UpdateRate"), QStringLiteral("%1,%2").arg(n.UpdateRate[0]).arg(n.UpdateRate[1]));
      w.Int(num, "StopTimer", n.StopTimer);
      w.Text(num, QStringLiteral("Comment"), n.Comment);
      w.Int(num, "FuctionMode", n.FuctionMode);
      for (int c = 0; c < 26; ++c) w.Int(num, key("FuctionColum", c + 1), n.FuctionColum[c]);
      w.Flag(num, "ElementMode", n.ElementMode);
      w.Int(num, "Element", n.Element);
      w.Int(num, "Sigmat", n.Sigmat);
      w.Flag(num, "OrderMode", n.OrderMode);
      w.Int(num, "StartOrder", n.StartOrder);
      w.Int(num, "EndOrder", n.EndOrder);
      w.Flag(num, "QXIDMode", n.QXIDMode);
      w.Int(num, "QXID", n.QXID);
      w.Int(num, "StartPosition", n.StartPosition);
      for (int c = 0; c < 12; ++c) w.Int(num, key("ColWidth", c + 1), n.ColWidth[c]);

      if (CEquipment* model = Model(cfg_.MeasureEquipmentIndex())) {
        ConfigGroupValues countRecord(1u << cfgfield::NumericCount, 0);
        m.GetGroup(*model, ConfigGroup::Numeric, countRecord);
        // The count is the instrument's; no more items than it can hold.
        const int count = qBound(0, int(countRecord[cfgfield::NumericCount]), qMax(0, m.GetNumNormItemLimit(*model)));
        w.Int(num, "NumNormItemNum", count);
        for (int p = 0; p < count; ++p) {
          ConfigGroupValues item(1u << cfgfield::NumericItem, p);
          m.GetGroup(*model, ConfigGroup::Numeric, item);
          const double* v = item.Values[cfgfield::NumericItem];
          w.Text(num, key("NumNormItem", p + 1), QStringLiteral("%1,%2,%3").arg(int(v[0])).arg(int(v[1])).arg(int(v[2])));
        }
      }

      for (int i = 0; i < kViewEquipments; ++i) {
        const QString sec = Sec("NUMERICLIST", i);
        const NumericListViewSetting& v = set_.NumericList[i];
        w.Int(sec, "Font", v.Font);
        w.Int(sec, "TextColor", v.TextColor);
        w.Int(sec, "BackColor", v.BackColor);
        w.Int(sec, "Fuction", v.Fuction);
        w.Int(sec, "Element", v.Element);
        w.Int(sec, "QXID", v.QXID);
        for (int c = 0; c < 8; ++c) w.Int(sec, key("ColWidth", c + 1), v.ColWidth[c]);
        for (int t = 0; t < 5; ++t) {
          w.Flag(sec, key("FuncTrace", t + 1), v.FuncTrace[t]);
          w.Int(sec, key("FuncFunction", t + 1), v.FuncFunction[t]);
          w.Int(sec, key("FuncElement", t + 1), v.FuncElement[t]);
        }
        for (int t = 0; t < 2; ++t) {
          w.Flag(sec, key("OrderTrace", t + 1), v.OrderTrace[t]);
          w.Int(sec, key("OrderFunction", t + 1), v.OrderFunction[t]);
          w.Int(sec, key("OrderElement", t + 1), v.OrderElement[t]);
        }
      }
      for (int i = 0; i < kViewEquipments; ++i) {
        const QString sec = Sec("NUMERICMATRIX", i);
        const MatrixViewSetting& v = set_.Matrix[i];
        w.Int(sec, "Font", v.Font);
        w.Int(sec, "TextColor", v.TextColor);
        w.Int(sec, "BackColor", v.BackColor);
        w.Int(sec, "QXID", v.QXID);
        for (int c = 0; c < 12; ++c) w.Int(sec, key("ColWidth", c + 1), v.ColWidth[c]);
        w.Int(sec, "MeasureMode", v.MeasureMode);
      }
      for (int i = 0; i < kViewEquipments; ++i) {
        const QString sec = Sec("WAVE", i);
        const WaveViewSetting& v = set_.Wave[i];
        w.Flag(sec, "AutoRange", v.AutoRange);
        w.Int(sec, "Windows", v.Windows);
        w.Int(sec, "Graticule", v.Graticule);
        w.Flag(sec, "YScale", v.YScale);
        for (int c = 0; c < kWaveChannels; ++c) {
          const int k = c + 1;
          w.Flag(sec, key("Ch", k), v.Ch[c]);
          w.Int(sec, key("QXID", k), v.QXID[c]);
          w.Real(sec, key("Upper", k), "%.3f", v.Upper[c]);
          w.Real(sec, key("Lower", k), "%.3f", v.Lower[c]);
          w.Real(sec, key("Position", k), "%.4f", v.Position[c]);
          w.Int(sec, key("Color", k), v.Color[c]);
          w.Int(sec, key("Window", k), v.Window[c]);
          w.Real(sec, key("VZoom", k), "%.4f", v.VZoom[c]);
        }
      }
      {
        const QString sec = Sec("TREND");
        const TrendViewSetting& v = set_.Trend;
        w.Flag(sec, "AutoRange", v.AutoRange);
        w.Int(sec, "Windows", v.Windows);
        w.Int(sec, "Graticule", v.Graticule);
        w.Flag(sec, "YScale", v.YScale);
        for (int t = 0; t < kTrendTraces; ++t) {
          const int k = t + 1;
          w.Flag(sec, key("Trace", k), v.Trace[t]);
          w.Int(sec, key("Function", k), v.Function[t]);
          w.Int(sec, key("Element", k), v.Element[t]);
          w.Int(sec, key("Order", k), v.Order[t]);
          w.Int(sec, key("QXID", k), v.QXID[t]);
          w.Real(sec, key("Upper", k), "%.3f", v.Upper[t]);
          w.Real(sec, key("Lower", k), "%.3f", v.Lower[t]);
          w.Int(sec, key("Color", k), v.Color[t]);
          w.Int(sec, key("Window", k), v.Window[t]);
        }
      }
      for (int i = 0; i < kViewEquipments; ++i) {
        const QString sec = Sec("BAR", i);
        const BarViewSetting& v = set_.Bar[i];
        for (int t = 0; t < kBarTraces; ++t) {
          const int k = t + 1;
          w.Flag(sec, key("Trace", k), v.Trace[t]);
          w.Int(sec, key("Function", k), v.Function[t]);
          w.Int(sec, key("Element", k), v.Element[t]);
          w.Real(sec, key("VZoom", k), "%.4f", v.VZoom[t]);
          w.Int(sec, key("YScaleType", k), v.YScaleType[t]);
          w.Int(sec, key("Color", k), v.Color[t]);
        }
        w.Int(sec, "StartOrder", v.StartOrder);
        w.Int(sec, "EndOrder", v.EndOrder);
      }
      for (int i = 0; i < kViewEquipments; ++i) {
        const QString sec = Sec("VECTOR", i);
        const VectorViewSetting& v = set_.Vector[i];
        for (int t = 0; t < kVectorTraces; ++t) {
          const int k = t + 1;
          w.Flag(sec, key("Trace", k), v.Trace[t]);
          w.Int(sec, key("Object", k), v.Object[t]);
          w.Real(sec, key("UMag", k), "%.3f", v.UMag[t]);
          w.Real(sec, key("IMag", k), "%.3f", v.IMag[t]);
        }
        w.Int(sec, "Window", v.Window);
        w.Flag(sec, "Numeric", v.Numeric);
      }
      w.Text(kFileSetup, QStringLiteral("Location"), cfg_.FileLocation);
      w.Int(kFileSetup, "AutoNaming", cfg_.AutoNaming == 1 ? 1 : 0);
      for (int c = 0; c < 10; ++c) w.Int(kFileSetup, key("ColumnWidth", c + 1), cfg_.ColumnWidths[c]);
      map.Unload();
    }

    QString comment = CommentToLine(cfg_.FileComment);
    comment.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    fw::WritePrivateProfileString(kFileSetup, QStringLiteral("Comment"), oneLine(comment), target);
    fw::WritePrivateProfileString(kSettingInfo, QStringLiteral("CopyResult"), QString::number(cfg_.CopyResult), target);

    const int current = analyze_ ? cfg_.AnalyzeEquipmentIndex() : cfg_.MeasureEquipmentIndex();
    if (analyze_) cfg_.WriteAnalyzeViewLayout(target, current);
    else cfg_.WriteViewLayout(target, current);
    if (!path.isEmpty()) {
      cfg_.SaveLanguageSelection(path);
      // The copy takes every instrument's layout from the application
      // settings file and reloads the current one from there: the layout on
      // screen goes there first, so neither the copy nor the screen gets an
      // older one.
      if (analyze_) {
        cfg_.WriteAnalyzeViewLayout(QString(), current);
        cfg_.CopyAnalyzeViewLayouts(path);
      } else {
        cfg_.WriteViewLayout(QString(), current);
        cfg_.CopyViewLayouts(path);
      }
    }
    fw::WritePrivateProfileString(prefix_ + QStringLiteral("VIEWLAYOUT0"), QStringLiteral("ToolBarText"),
                                  QString::number(cfg_.ToolBarText), target);
  }

 private:
  CConfigData& cfg_;
  bool analyze_;
  QString prefix_;
  ViewSettingSet& set_;
};

bool CConfigData::LoadMeasureViewSettings(const QString& path, bool withLayout, fw::Wnd* owner) {
  return ViewSettingsIo(*this, false).Load(path, withLayout, owner);
}

bool CConfigData::LoadAnalyzeViewSettings(const QString& path, bool withLayout, fw::Wnd* owner) {
  return ViewSettingsIo(*this, true).Load(path, withLayout, owner);
}

bool CConfigData::LoadMeasureViewStyle(int kind, const QString& path, fw::Wnd* owner) {
  return ViewSettingsIo(*this, false).LoadStyle(kind, path, owner);
}

bool CConfigData::LoadAnalyzeViewStyle(int kind, const QString& path, fw::Wnd* owner) {
  return ViewSettingsIo(*this, true).LoadStyle(kind, path, owner);
}

bool CConfigData::LoadMeasureLayoutFile(const QString& path) { return ViewSettingsIo(*this, false).LoadLayoutFile(path); }

bool CConfigData::LoadAnalyzeLayoutFile(const QString& path) { return ViewSettingsIo(*this, true).LoadLayoutFile(path); }

void CConfigData::SaveMeasureViewSettings(const QString& path) { ViewSettingsIo(*this, false).Save(path); }

void CConfigData::SaveAnalyzeViewSettings(const QString& path) { ViewSettingsIo(*this, true).Save(path); }

bool CConfigData::LoadDisplaySettings(const QString& path) {
  if (path.isEmpty()) return false;
  // The measure-side sections of the file, into the analyze records.
  ViewSettingsIo io(*this, true, QString(), AnalyzeViews);
  const Reader r{io.Source(path)};
  io.ReadCalcConst(r);
  CEquipment* first = io.FirstModel();
  if (!first) return false;
  const QString num = QStringLiteral("NUMERIC");
  NumericViewSetting& n = AnalyzeViews.Numeric;
  n.Items = r.Int(num, "Items", 0);
  readColorsAndFont(r, num, n.Font, n.TextColor, n.BackColor);
  const QString savePath = r.Text(num, "SavePath", DataFolder);
  if (folderExists(savePath)) n.SavePath = savePath;
  for (int kind : {ViewKindNumericList, ViewKindMatrix, ViewKindWave, ViewKindTrend, ViewKindVector})
    io.ReadStyle(r, kind);
  io.ReadLists(r);
  io.ReadMatrices(r);
  io.ReadWaves(r, false);
  io.ReadTrend(r, *first);
  io.ReadBars(r);
  io.RebuildHarmonicItems();
  io.ReadVectors(r);
  return true;
}

int CConfigData::ReadFunctionColumn(const QString& section, int column, bool oldColumns, const QString& file) {
  int number = column + 1;
  if (oldColumns) {
    // Files of older QX9600 programs lack the column numbered 23.
    if (column == 22) return -1;
    if (column > 22) number = column;
  }
  return fw::GetPrivateProfileInt(section, QStringLiteral("FuctionColum%1").arg(number), -1, file);
}
