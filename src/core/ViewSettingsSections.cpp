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
#include "core/GroupMasks.h"
#include "core/SettingsFile.h"
#include "core/SettingsFileFields.h"
#include "core/ViewSettingDefaults.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ModelAbilities.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace {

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

// The view sections' texts are read up to 258 characters, their real
// numbers up to 198.
constexpr inifields::TextSizes kViewTextSizes{259, 199};

// Slices of the view-setting lists: the keys a style load takes, the others,
// and the numeric keys that the display settings take.
constexpr unsigned kStyle = 1, kContent = 2, kDisplayCopy = 4;

QString sectionName(const QString& prefix, const char* base, int index) {
  QString s = prefix + QString::fromLatin1(base);
  if (index > 0) s += QString::number(index + 1);
  return s;
}

// ----- the field lists of the view records ----------------------------------

template <class IO>
void colorsAndFont(IO& io, int& font, int& text, int& back) {
  io.Int("Font", font, 3);
  if constexpr (IO::kReading) font = WidenFontValue(font);
  io.Int("TextColor", text, 0);
  io.Int("BackColor", back, 16777215);
  // Text in its background's colour cannot be read (a file written from
  // records never loaded holds 0 for both): the view takes its default
  // colours instead.
  if constexpr (IO::kReading) {
    if (text == back) {
      text = 0;
      back = 16777215;
    }
  }
}

template <class IO, std::size_t N>
void columnWidths(IO& io, int (&widths)[N]) {
  for (std::size_t n = 0; n < N; ++n) io.Int(inifields::Key("ColWidth", int(n) + 1), widths[n], -1);
}

// What the numeric record's defaults and key numbers depend on.
struct NumericDefaults {
  QString dataFolder;       // SavePath
  int qxid = 0;             // QXID: every registered instrument
  bool oldColumns = false;  // a settings file of an older QX9600 program
};

// The key number of function column c (from 0), 0 when the file has no such
// key: files of older QX9600 programs lack the column numbered 23.
int functionColumnNumber(int c, bool oldColumns) {
  if (!oldColumns) return c + 1;
  if (c == 22) return 0;
  return c > 22 ? c : c + 1;
}

template <class IO>
void Fields(IO& io, NumericViewSetting& v, const NumericDefaults& d) {
  if (io.Walks(kContent | kDisplayCopy)) io.Int("Items", v.Items, 0);
  if (io.Walks(kStyle | kDisplayCopy)) {
    colorsAndFont(io, v.Font, v.TextColor, v.BackColor);
    QString savePath = v.SavePath;
    io.Text("SavePath", savePath, d.dataFolder);
    if (IO::kReading && inifields::FolderExists(savePath)) v.SavePath = savePath;
  }
  if (io.Walks(kStyle)) {
    io.Text("FileName", v.FileName, QStringLiteral("DEFAULT"));
    io.Int("LineCount", v.LineCount, 100000);
    // The detail page takes 1 to 100000 lines per file; anything else is
    // no count an operator gave.
    if constexpr (IO::kReading) {
      if (v.LineCount < 1 || v.LineCount > 100000) v.LineCount = 100000;
    }
    io.Flag("AutoNaming", v.AutoNaming, 1);
    io.Int("AutoSaving", v.AutoSaving, 1);
    const int read = io.Ints("UpdateRate", {&v.UpdateRate[0], &v.UpdateRate[1]}, "0,0");
    if constexpr (IO::kReading) {
      if (read != 2) {
        v.UpdateRate[0] = 0;
        v.UpdateRate[1] = 1;
      }
      if (v.UpdateRate[1] == 0) v.UpdateRate[1] = 1;
    }
    io.Int("StopTimer", v.StopTimer, 0);
    io.Text("Comment", v.Comment, QString());
  }
  if (io.Walks(kContent)) {
    io.Int("FuctionMode", v.FuctionMode, -1);
    for (int c = 0; c < 26; ++c) {
      const int number = IO::kReading ? functionColumnNumber(c, d.oldColumns) : c + 1;
      if (number == 0) v.FuctionColum[c] = -1;
      else
        io.Int(inifields::Key("FuctionColum", number), v.FuctionColum[c], -1);
    }
    io.Flag("ElementMode", v.ElementMode, 1);
    io.Int("Element", v.Element, -1);
    io.Int("Sigmat", v.Sigmat, -1);
    io.Flag("OrderMode", v.OrderMode, 1);
    io.Int("StartOrder", v.StartOrder, 0);
    io.Int("EndOrder", v.EndOrder, v.StartOrder);
    io.Flag("QXIDMode", v.QXIDMode, 0);
    io.Int("QXID", v.QXID, d.qxid);
    io.Int("StartPosition", v.StartPosition, 1);
  }
  if (io.Walks(kStyle)) columnWidths(io, v.ColWidth);
}

template <class IO>
void Fields(IO& io, NumericListViewSetting& v) {
  if (io.Walks(kStyle)) colorsAndFont(io, v.Font, v.TextColor, v.BackColor);
  if (io.Walks(kContent)) {
    io.Int("Fuction", v.Fuction, 1);
    io.Int("Element", v.Element, 1);
    io.Int("QXID", v.QXID, 1);
  }
  if (io.Walks(kStyle)) columnWidths(io, v.ColWidth);
  if (io.Walks(kContent)) {
    for (int n = 0; n < 5; ++n) {
      io.Flag(inifields::Key("FuncTrace", n + 1), v.FuncTrace[n], n < 3 ? 1 : 0);
      io.Int(inifields::Key("FuncFunction", n + 1), v.FuncFunction[n], n);
      io.Int(inifields::Key("FuncElement", n + 1), v.FuncElement[n], 0);
    }
    for (int n = 0; n < 2; ++n) {
      io.Flag(inifields::Key("OrderTrace", n + 1), v.OrderTrace[n], 1);
      io.Int(inifields::Key("OrderFunction", n + 1), v.OrderFunction[n], n);
      io.Int(inifields::Key("OrderElement", n + 1), v.OrderElement[n], 0);
    }
  }
}

template <class IO>
void Fields(IO& io, MatrixViewSetting& v) {
  if (io.Walks(kStyle)) colorsAndFont(io, v.Font, v.TextColor, v.BackColor);
  if (io.Walks(kContent)) io.Int("QXID", v.QXID, 1);
  if (io.Walks(kStyle)) columnWidths(io, v.ColWidth);
  if (io.Walks(kContent)) io.Int("MeasureMode", v.MeasureMode, 0);
}

// The keys the wave and trend graphs share.
template <class IO, class Graph>
void graphFields(IO& io, Graph& v) {
  if (io.Walks(kStyle)) io.Flag("AutoRange", v.AutoRange, 1);
  if (io.Walks(kContent)) io.Int("Windows", v.Windows, 0);
  if (io.Walks(kStyle)) {
    io.Int("Graticule", v.Graticule, 1);
    io.Flag("YScale", v.YScale, 1);
  }
}

// A wave section without its first channel's colour asks the instrument for
// the default colours.
const char* const kWaveColor = "Color";

template <class IO>
void Fields(IO& io, WaveViewSetting& v) {
  graphFields(io, v);
  if (!io.Walks(kContent)) return;
  for (int c = 0; c < kWaveChannels; ++c) {
    const int n = c + 1;
    io.Flag(inifields::Key("Ch", n), v.Ch[c], n <= 2 ? 1 : 0);
    io.Int(inifields::Key("QXID", n), v.QXID[c], 0);
    io.Real(inifields::Key("Upper", n), v.Upper[c], "1.000", "%.3f");
    io.Real(inifields::Key("Lower", n), v.Lower[c], "-1.000", "%.3f");
    io.Real(inifields::Key("Position", n), v.Position[c], "0.000", "%.4f");
    io.Int(inifields::Key(kWaveColor, n), v.Color[c], DefaultTraceColor(c));
    io.Int(inifields::Key("Window", n), v.Window[c], 0);
    io.Real(inifields::Key("VZoom", n), v.VZoom[c], "1.00", "%.4f");
  }
}

template <class IO>
void Fields(IO& io, TrendViewSetting& v) {
  graphFields(io, v);
  if (!io.Walks(kContent)) return;
  for (int t = 0; t < kTrendTraces; ++t) {
    const int n = t + 1;
    io.Flag(inifields::Key("Trace", n), v.Trace[t], n <= 3 ? 1 : 0);
    io.Int(inifields::Key("Function", n), v.Function[t], t);
    io.Int(inifields::Key("Element", n), v.Element[t], 0);
    io.Int(inifields::Key("Order", n), v.Order[t], 0);
    io.Int(inifields::Key("QXID", n), v.QXID[t], 0);
    io.Real(inifields::Key("Upper", n), v.Upper[t], "1.000", "%.3f");
    io.Real(inifields::Key("Lower", n), v.Lower[t], "-1.000", "%.3f");
    io.Int(inifields::Key("Color", n), v.Color[t], DefaultTraceColor(t));
    io.Int(inifields::Key("Window", n), v.Window[t], 0);
  }
}

// The bar view's order bounds: the instrument's, or fixed ones without an
// instrument.
struct OrderLimits {
  unsigned lowStart = 0, highStart = 40, lowEnd = 10, highEnd = 50;
  bool ofInstrument = false;  // the bounds are a connected instrument's
};

template <class IO>
void Fields(IO& io, BarViewSetting& v, const OrderLimits& limits) {
  if (!io.Walks(kContent)) return;
  for (int t = 0; t < kBarTraces; ++t) {
    const int n = t + 1;
    io.Flag(inifields::Key("Trace", n), v.Trace[t], n <= 2 ? 1 : 0);
    io.Int(inifields::Key("Function", n), v.Function[t], t);
    io.Int(inifields::Key("Element", n), v.Element[t], 0);
    io.Real(inifields::Key("VZoom", n), v.VZoom[t], "1.00", "%.4f");
    io.Int(inifields::Key("YScaleType", n), v.YScaleType[t], 0);
    io.Int(inifields::Key("Color", n), v.Color[t], DefaultTraceColor(t));
  }
  // Without an instrument the orders were bounded by stand-in limits, not
  // chosen for any instrument: they are not written, so that the file keeps
  // the orders it holds and an instrument connected later starts from its
  // own range rather than from the stand-in's 50 orders.
  if (IO::kReading || limits.ofInstrument) {
    io.Int("StartOrder", v.StartOrder, int(limits.lowStart));
    io.Int("EndOrder", v.EndOrder, int(limits.highEnd));
  }
}

template <class IO>
void Fields(IO& io, VectorViewSetting& v) {
  if (io.Walks(kContent)) {
    for (int t = 0; t < kVectorTraces; ++t) {
      const int n = t + 1;
      io.Flag(inifields::Key("Trace", n), v.Trace[t], n == 1 ? 1 : 0);
      io.Int(inifields::Key("Object", n), v.Object[t], 0);
      io.Real(inifields::Key("UMag", n), v.UMag[t], "1.00", "%.3f");
      io.Real(inifields::Key("IMag", n), v.IMag[t], "1.00", "%.3f");
    }
    io.Int("Window", v.Window, 0);
  }
  if (io.Walks(kStyle)) io.Flag("Numeric", v.Numeric, 1);
}

// The NUMERIC section's numeric items: the instrument's, not the view's.
template <class IO>
void itemCountField(IO& io, int& count) {
  io.template Value<inifields::AtoiForm>("NumNormItemNum", count, "0");
}

template <class IO>
void itemField(IO& io, int number, int (&item)[3]) {
  io.Ints(inifields::Key("NumNormItem", number), {&item[0], &item[1], &item[2]}, "-1,-1,-1");
}

// The numeric setup block as the model takes it: 16-bit numbers, stored
// little-endian in the block whatever the host.
std::vector<std::uint16_t> setupBlockWords(const QByteArray& block) {
  std::vector<std::uint16_t> words(std::size_t(block.size() / 2));
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = std::uint16_t(std::uint8_t(block[qsizetype(2 * i)]) | (std::uint8_t(block[qsizetype(2 * i + 1)]) << 8));
  return words;
}

// The settings file's comment is stored on one line with its quotes doubled
// and read as it stands.
struct CommentForm {
  static constexpr bool kAnyLength = true;
  static void Read(const QString& text, QString& value) { value = text; }
  static QString Write(const QString& value) {
    QString comment = CommentToLine(value);
    comment.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return comment;
  }
};

// The settings file's comment and the copy dialogs' options.
template <class IO>
void fileInfoFields(IO& io, CConfigData& cfg) {
  io.Section(QStringLiteral("FILESETUP"));
  io.template Value<CommentForm>("Comment", cfg.FileComment, "");
  io.Section(QStringLiteral("SETTINGINFO"));
  io.template Value<inifields::AtoiForm>("CopyResult", cfg.CopyResult, "1");
}

template <class IO>
void toolBarFields(IO& io, const QString& prefix, int& toolBarText) {
  io.Section(prefix + QStringLiteral("VIEWLAYOUT0"));
  io.template Value<inifields::AtoiForm>("ToolBarText", toolBarText, "1");
}

// The record kinds in the order a settings file has them.
constexpr ViewSettingKind kFileOrder[] = {ViewKindNumeric, ViewKindNumericList, ViewKindMatrix, ViewKindWave,
                                          ViewKindTrend,   ViewKindBar,         ViewKindVector};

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

  static inifields::FieldReader Reader(const QString& file, unsigned slices = kStyle | kContent) {
    return inifields::FieldReader(file, kViewTextSizes, slices);
  }

  // The file's header; false (and the message shown) when the file is from
  // a newer program.
  static bool ReadHeader(const QString& file, fw::Wnd* owner, inifields::FileHeader& header) {
    header = inifields::ReadFileHeader(file);
    if (!header.IsNewer()) return true;
    ShowMessageBox(CAppInterface::AppText(kAppTextVersion), kIconError, owner);
    return false;
  }

  void TakeCalcConst(const inifields::FileHeader& header) {
    systemsettings::SplitCalcConst(header.CalcConstVal, cfg_.Settings.CalcConstVal);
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

  // The bar view's order bounds for instrument i.
  OrderLimits BarLimits(int i) const {
    OrderLimits limits;
    if (CEquipment* model = Model(i)) {
      limits = {unsigned(model->GetFunctionIndex217()), unsigned(model->GetFunctionIndex218()),
                unsigned(model->GetFunctionIndex219()), unsigned(model->GetFunctionIndex220()), true};
    }
    return limits;
  }

  // The records of one kind, walked by a reader or a writer.
  template <class IO>
  void Walk(IO& io, int kind, const NumericDefaults& numeric = {}) {
    switch (kind) {
      case ViewKindNumeric:
        io.Section(Sec("NUMERIC"));
        Fields(io, set_.Numeric, numeric);
        break;
      case ViewKindNumericList: WalkEach(io, "NUMERICLIST", set_.NumericList); break;
      case ViewKindMatrix: WalkEach(io, "NUMERICMATRIX", set_.Matrix); break;
      case ViewKindWave: WalkEach(io, "WAVE", set_.Wave); break;
      case ViewKindTrend:
        io.Section(Sec("TREND"));
        Fields(io, set_.Trend);
        break;
      case ViewKindBar:
        for (int i = 0; i < kViewEquipments; ++i) {
          io.Section(Sec("BAR", i));
          Fields(io, set_.Bar[i], barLimits_[i]);
        }
        break;
      case ViewKindVector: WalkEach(io, "VECTOR", set_.Vector); break;
      default: break;
    }
  }

  template <class IO, class Record>
  void WalkEach(IO& io, const char* base, Record (&records)[kViewEquipments]) {
    for (int i = 0; i < kViewEquipments; ++i) {
      io.Section(Sec(base, i));
      Fields(io, records[i]);
    }
  }

  NumericDefaults NumericReadDefaults(bool oldColumns) const {
    const int registered = qBound(0, cfg_.GetEquipmentCount(), kMaxEquipments);
    return {cfg_.DataFolder, (1 << registered) - 1, oldColumns};
  }

  bool LoadStyle(int kind, const QString& path, fw::Wnd* owner) {
    const QString file = Source(path);
    inifields::FileHeader header;
    if (!ReadHeader(file, owner, header)) return false;
    TakeCalcConst(header);
    inifields::FieldReader r = Reader(file, kStyle);
    Walk(r, kind, NumericReadDefaults(false));
    return true;
  }

  // The numeric items of the file go to each instrument.
  void SendNumericItems(const QString& file, bool oldNumbering) {
    inifields::FieldReader r = Reader(file);
    r.Section(Sec("NUMERIC"));
    for (int i = 0; i < kMaxEquipments; ++i) {
      CEquipment* model = Model(i);
      if (!model) continue;
      int count = 0;
      itemCountField(r, count);
      if (count == 0) continue;
      const bool extend = model->IsNumericItemExtend();
      const int limit = model->GetNumNormItemLimit();
      if (oldNumbering && extend) count = limit;
      // The count comes from the file; the instrument takes no more items
      // than its limit.
      count = qBound(0, count, qMax(0, limit));
      const bool block = AbilitiesOf(model->GetEquipmentKind()).views.takesNumericItemsAsBlock;
      QByteArray buffer(kSetupBlockSize, '\0');
      auto put16 = [&buffer](int offset, int value) {
        const auto v = static_cast<std::uint16_t>(value);
        buffer[offset] = char(v & 0xFF);
        buffer[offset + 1] = char(v >> 8);
      };
      if (block) {
        put16(0, count);
      } else {
        NumericGroup g;
        g.Mask = groupmask::kNumericCount;
        g.ItemCount = count;
        model->SetNumeric(&g);
      }
      const int max = model->GetNumNormItemMax();
      for (int j = 1; j <= count; ++j) {
        const int p = j - 1;
        int number = j;
        if (oldNumbering && extend) {
          if (j >= 201 && j <= 255) number = j + max - 200;
          else if (j > max && j <= limit) number = j - max + 200;
        }
        int item[3] = {-1, -1, -1};
        itemField(r, number, item);
        if (block) {
          if (p >= kSetupBlockItems) continue;
          const int gap = p <= 254 ? 0 : p <= 595 ? 18 : p <= 744 ? 20 : 22;
          const int at = 4 + 6 * p + gap;
          for (int k = 0; k < 3; ++k) put16(at + 2 * k, item[k]);
        } else {
          NumericGroup g;
          g.Mask = groupmask::kNumericItem;
          g.ItemIndex = p;
          g.Function = item[0];
          g.Element = item[1];
          g.Order = item[2];
          if (model->SetNumeric(&g) != 0) break;
        }
      }
      if (block) {
        std::vector<std::uint16_t> words = setupBlockWords(buffer);
        model->SetNumericSetup(words.data(), 0, count);
      }
    }
  }

  // The instrument's numeric items into the NUMERIC section.
  void WriteNumericItems(inifields::FieldWriter& w) {
    CEquipment* model = Model(cfg_.MeasureEquipmentIndex());
    if (!model) return;
    NumericGroup countRecord;
    countRecord.Mask = groupmask::kNumericCount;
    model->GetNumeric(&countRecord);
    // The count is the instrument's; no more items than it can hold.
    int count = qBound(0, countRecord.ItemCount, qMax(0, model->GetNumNormItemLimit()));
    itemCountField(w, count);
    for (int p = 0; p < count; ++p) {
      NumericGroup g;
      g.Mask = groupmask::kNumericItem;
      g.ItemIndex = p;
      model->GetNumeric(&g);
      int item[3] = {g.Function, g.Element, g.Order};
      itemField(w, p + 1, item);
    }
  }

  // The numeric list's element against the instruments.
  void CheckLists() {
    for (int i = 0; i < kViewEquipments; ++i) {
      NumericListViewSetting& v = set_.NumericList[i];
      v.OrderDataIndex[0] = v.OrderDataIndex[1] = -1;
      if (CEquipment* model = Model(i)) {
        const int elements = model->GetElementNum(false);
        int bit = 0;
        for (int b = 0; b < elements && b < 32; ++b)
          if (v.Element & (1 << b)) {
            bit = b;
            break;
          }
        if (model->IsElementValid(bit, true) == 0) v.Element = 1;
      }
    }
  }

  void AskWaveColors(const inifields::FieldReader& file) {
    for (int i = 0; i < kViewEquipments; ++i) {
      inifields::FieldReader r = file;
      r.Section(Sec("WAVE", i));
      int color = -1;
      r.Int(inifields::Key(kWaveColor, 1), color, -1);
      if (color < 0)
        if (CEquipment* model = Model(i)) model->InitializeColor(i, analyze_ ? 1 : 0);
    }
  }

  void CheckTrend(CEquipment& first) {
    std::vector<FunctionListItem> functions;
    first.GetFunctionList(functions, 32, 1);
    TrendViewSetting& v = set_.Trend;
    const bool harmonics = first.IsHarmonicsEnable();
    const int registered = cfg_.GetEquipmentCount();
    for (int t = 0; t < kTrendTraces; ++t) {
      if (!harmonics) {
        const int f = v.Function[t];
        if (f < 0 || f >= int(functions.size()) || (unsigned(functions[std::size_t(f)].attributes) & 0xC000u) != 0) v.Function[t] = t;
      }
      if (first.IsElementValid(v.Element[t], true) == 0) v.Element[t] = 0;
      if (v.QXID[t] < 0 || v.QXID[t] >= registered) v.QXID[t] = 0;
    }
  }

  // The bar traces' elements and order bounds against the instruments.
  void CheckBars() {
    for (int i = 0; i < kViewEquipments; ++i) {
      BarViewSetting& v = set_.Bar[i];
      if (CEquipment* model = Model(i))
        for (int t = 0; t < kBarTraces; ++t)
          if (model->IsElementValid(v.Element[t], true) == 0) v.Element[t] = 0;
      const OrderLimits& limits = barLimits_[i];
      unsigned start = unsigned(v.StartOrder);
      unsigned end = unsigned(v.EndOrder);
      if (start > end) std::swap(start, end);
      if (start < limits.lowStart || start > limits.highStart) start = limits.lowStart;
      if (end < limits.lowEnd || end > limits.highEnd) end = limits.highEnd;
      if (end - start < 10) end = start + 9;
      v.StartOrder = int(start);
      v.EndOrder = int(end);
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

  // The records after the numeric one, with their checks against the
  // instruments (LoadDisplaySettings shares them).
  void ReadViews(inifields::FieldReader& r, CEquipment& first, bool askColors) {
    Walk(r, ViewKindNumericList);
    CheckLists();
    Walk(r, ViewKindMatrix);
    Walk(r, ViewKindWave);
    if (askColors) AskWaveColors(r);
    Walk(r, ViewKindTrend);
    CheckTrend(first);
    if (!analyze_) {
      const int registered = qMin(cfg_.GetEquipmentCount(), kMaxEquipments);
      for (int i = 0; i < registered; ++i)
        if (CEquipment* model = Model(i)) model->TrendToNumeric(i);
    }
    for (int i = 0; i < kViewEquipments; ++i) barLimits_[i] = BarLimits(i);
    Walk(r, ViewKindBar);
    CheckBars();
    RebuildHarmonicItems();
    if (!analyze_)
      if (CEquipment* model = Model(cfg_.MeasureEquipmentIndex())) model->SetNumericListParam();
    Walk(r, ViewKindVector);
  }

  bool Load(const QString& path, bool withLayout, fw::Wnd* owner) {
    const QString file = Source(path);
    inifields::FileHeader header;
    if (!ReadHeader(file, owner, header)) return false;
    const bool oldNumbering = header.VersionNumber() >= 1.00 && header.VersionNumber() < 1.01;
    bool oldColumns = false;
    CConfigData::HasOldViewColumns(file, oldColumns);
    TakeCalcConst(header);
    CEquipment* first = FirstModel();
    if (!first) {
      // Nothing to check the records' contents against (no instrument is
      // registered yet): the views still take the file's looks, or the
      // defaults, rather than keep records that were never read.
      inifields::FieldReader style = Reader(file, kStyle);
      for (ViewSettingKind kind : kFileOrder) Walk(style, kind, NumericReadDefaults(oldColumns));
      return false;
    }

    inifields::FieldReader r = Reader(file);
    set_.Numeric.MeasureStarted = 0;
    set_.Numeric.ChangeFlags = 0;
    Walk(r, ViewKindNumeric, NumericReadDefaults(oldColumns));
    if (!analyze_) SendNumericItems(file, oldNumbering);
    ReadViews(r, *first, true);
    FileSetupFields(r, cfg_);
    fileInfoFields(r, cfg_);
    if (withLayout) LoadLayoutFile(path);
    toolBarFields(r, prefix_, cfg_.ToolBarText);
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

  bool Save(const QString& path) {
    const QString target = cfg_.TargetFile(path);
    bool written = true;
    inifields::FileHeader header = inifields::ReadFileHeader(target);
    header.Version = inifields::kFileVersion;
    header.ConfigType |= 1;
    header.Simulator = inifields::kProgramName;
    header.AppVersion = inifields::kProgramVersion;
    header.CalcConstVal = systemsettings::JoinCalcConst(cfg_.Settings.CalcConstVal);
    {
      CIniFileMap map;
      inifields::FieldWriter w(map, target);
      Fields(w, header);
      for (int i = 0; i < kViewEquipments; ++i) barLimits_[i] = BarLimits(i);
      for (ViewSettingKind kind : kFileOrder) {
        Walk(w, kind);
        if (kind == ViewKindNumeric) WriteNumericItems(w);
      }
      FileSetupFields(w, cfg_);
      written = map.Unload();
    }
    inifields::FieldWriter plain(target);
    fileInfoFields(plain, cfg_);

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
    toolBarFields(plain, prefix_, cfg_.ToolBarText);
    return written;
  }

 private:
  CConfigData& cfg_;
  bool analyze_;
  QString prefix_;
  ViewSettingSet& set_;
  // The bar views' order bounds while a file is read.
  OrderLimits barLimits_[kViewEquipments];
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

bool CConfigData::SaveMeasureViewSettings(const QString& path) { return ViewSettingsIo(*this, false).Save(path); }

bool CConfigData::SaveAnalyzeViewSettings(const QString& path) { return ViewSettingsIo(*this, true).Save(path); }

bool CConfigData::LoadDisplaySettings(const QString& path) {
  if (path.isEmpty()) return false;
  // The measure-side sections of the file, into the analyze records.
  ViewSettingsIo io(*this, true, QString(), AnalyzeViews);
  const QString file = io.Source(path);
  io.TakeCalcConst(inifields::ReadFileHeader(file));
  CEquipment* first = io.FirstModel();
  if (!first) return false;
  inifields::FieldReader numeric = ViewSettingsIo::Reader(file, kDisplayCopy);
  io.Walk(numeric, ViewKindNumeric, io.NumericReadDefaults(false));
  inifields::FieldReader r = ViewSettingsIo::Reader(file);
  io.ReadViews(r, *first, false);
  return true;
}
