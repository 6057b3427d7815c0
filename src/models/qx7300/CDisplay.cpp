// The display group: the display mode, Load and Save of every page.
#include "models/qx7300/CDisplay.h"

#include "models/common/CommandIO.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CDisplayRows.h"
#include "models/qx7300/CEqQX7300.h"

namespace qx7300 {

namespace display {

namespace {

// A mode is a position in this list: 0 is NUM, 3 is BAR, 17 is HSP. ParseMode stores a row number
// of DisplayModeTable in the same field, so both lists must keep the same order; otherwise a mode
// read from the instrument would be sent back as another page.
constexpr groups::Token kModeTokens[] = {
    {"NUM", "Numeric"},         {"WAVE", "Wave"},           {"TREN", "Trend"},
    {"BAR", "Bar"},             {"VECT", "Vector"},         {"NWAV", "Numeric+Wave"},
    {"NTR", "Numeric+Trend"},   {"NBAR", "Numeric+Bar"},    {"NVEC", "Numeric+Vector"},
    {"WNUM", "Wave+Numeric"},   {"WTR", "Wave+Trend"},      {"WBAR", "Wave+Bar"},
    {"WVEC", "Wave+Vector"},    {"TNUM", "Trend+Numeric"},  {"TWAV", "Trend+Wave"},
    {"TBAR", "Trend+Bar"},      {"TVEC", "Trend+Vector"},   {"HSP", "HiSpeed"},
};

// A mode is taken only when the instrument has its option: a reply naming a
// page it cannot show, or no page at all, fails the query and the mode
// stays.
int ParseMode(const groups::Ctx& c, R& r, int, const QString& reply) {
  const std::span<const records::display::ModeRow> rows = records::display::DisplayModeTable();
  int mode = -1;
  // The first match ends the loop through the `mode < 0` test; case does not matter, so "nwav"
  // matches NWAV.
  for (std::size_t k = 0; k < rows.size() && mode < 0; ++k)
    if (reply.compare(QLatin1String(rows[k].token), Qt::CaseInsensitive) == 0) mode = static_cast<int>(k);
  // The result indexes `rows` with no further check, so a reply without a place in the table has
  // to leave here by exception.
  if (mode < 0) mode = groups::UnmatchedPosition(reply, static_cast<int>(rows.size()));
  const records::display::ModeRow& row = rows[static_cast<std::size_t>(mode)];
  // Option 'H' needs harmonics and 'S' high speed; a row with any other option passes. The throw
  // comes before the assignment below, which is what keeps the old mode in the record.
  if ((row.option == 'H' && !c.eq.IsHarmonicsEnable()) || (row.option == 'S' && !c.eq.IsHighSpeedEnable()))
    throw groups::ReplyRangeError();
  r.Mode = mode;
  return 0;
}

}  // namespace

// Gives the mode row its command, its token list and its own parser. The list serves the set,
// while a reply goes through ParseMode, which can also check the instrument's options.
void AddModeHooks(groups::Setting<R>& mode) {
  mode.set = ":DISP:MODE %s";
  mode.fields = {groups::ChoiceField<R>(groups::Member<&R::Mode>, kModeTokens, "Mode")};
  mode.parse = ParseMode;
}

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

// The pointer form of dynamic_cast yields null for equipment of another model, which then counts
// as auto off instead of throwing.
bool IsUpdateRateAutoOn(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  return model != nullptr && model->Rate.UpdateRateAutoOnOff != 0;
}

// The auto-rate state is worked out once, when the view is made; a later change of the rate group
// needs a new view.
TriggerView MakeTriggerView(const CEquipment& eq, CDisplay& d, CHspeed& hs) {
  return TriggerView{d, hs, IsUpdateRateAutoOn(eq)};
}

// The error title is built from the caller's name: "QueryX" gives "QueryX::Error".
QString Ask(const groups::Ctx& c, const char* name, const QString& command) {
  return groups::Ask(c.eq, c.id, command, QString::fromLatin1(name) + QStringLiteral("::Error"));
}

}  // namespace display

int CDisplay::QueryMode(CEquipment& eq, int id) {
  return groups::Query(groups::Ctx(eq, id), *this, display::kPages.mode);
}
int CDisplay::SetMode(CEquipment& eq, int id) { return groups::Set(groups::Ctx(eq, id), *this, display::kPages.mode); }

// Reads every page in sequence under one Guard. The return values of the single queries are not
// looked at, so only an exception ends the sequence early. Trigger settings go through `hs` as
// well as this record.
int CDisplay::Load(CEquipment& eq, int id, CHspeed& hs) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryMode(eq, id);

    QueryBarFormat(eq, id);
    QueryBarOrder(eq, id);
    for (int bar = 1; bar <= 3; ++bar) {
      QueryBarItem(eq, id, bar);
      QueryBarScalingMode(eq, id, bar);
      QueryBarScalingVertical(eq, id, bar);
      QueryBarScalingXaxis(eq, id, bar);
      QueryBarScalingValue(eq, id, bar);
    }

    QueryNumericFormat(eq, id);
    // The item count follows from the format just read, so the format query must come first.
    // Format 1 asks items 1 to 96; a format other than 0, 1 or 2 gives 0 and the loop below does
    // not run.
    const int items = NumericFormat == 0 ? 48 : NumericFormat == 1 ? 96 : NumericFormat == 2 ? 192 : 0;
    for (int index = 1; index <= items; ++index) QueryNumericItem(eq, id, NumericFormat, index);
    QueryNumericPage(eq, id, NumericFormat);
    QueryNumericListItem(eq, id, 1);
    QueryNumericListItem(eq, id, 2);
    QueryNumericCustomPerPage(eq, id);
    QueryNumericCustomTotal(eq, id);

    QueryTrendFormat(eq, id);
    QueryTrendTdiv(eq, id);
    for (int trend = 1; trend <= kTrendItems; ++trend) {
      QueryTrendItem(eq, id, trend);
      QueryTrendScaleMode(eq, id, trend);
      QueryTrendScaleValue(eq, id, trend);
      QueryTrendTrace(eq, id, trend);
    }

    QueryVectorFormat(eq, id);
    QueryVectorNumeric(eq, id);
    for (int vector = 1; vector <= 2; ++vector) {
      QueryVectorMag(eq, id, vector);
      QueryVectorObject(eq, id, vector);
    }

    QueryWaveFormat(eq, id);
    QueryWaveGraticule(eq, id);
    QueryWaveInterpolate(eq, id);
    QueryWaveMappingMode(eq, id);
    QueryWaveMapping(eq, id);
    QueryWavePosition(eq, id);
    QueryWaveScaleValue(eq, id);
    QueryWaveTdiv(eq, id);
    QueryWaveTraceLabel(eq, id);

    QueryWaveTriggerLevel(eq, id, hs);
    QueryWaveTriggerMode(eq, id, hs);
    QueryWaveTriggerSlope(eq, id, hs);
    QueryTriggerSource(eq, id, hs);

    QueryWaveItem(eq, id);
    QueryWaveVzoom(eq, id);
  });
}

// `part` picks one page or all of them, and `mask` picks the settings within a page. The bits are
// numbered per page: 0x4 is the mode in the mode part, the order in the bar part, the page in the
// numeric part and the numeric setting in the vector part. With all pages chosen, one bit
// therefore sends something from several pages.
int CDisplay::Save(CEquipment& eq, int id, CHspeed& hs, int part, int mask) {
  const groups::Ctx c(eq, id);
  // A mask of -1 becomes all ones, which selects every step.
  const unsigned bits = static_cast<unsigned>(mask);
  const auto in = [part](int p) { return part == records::display::kAllPages || part == p; };
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // A format change makes the instrument move to another page; a file's
    // page is the one to send, so it is kept from before the format went.
    const int pageAtStart = NumericPage;
    display::TriggerView trigger = display::MakeTriggerView(eq, *this, hs);

    if (in(records::display::kModePart))
      groups::SaveMasked<display::R>(c, *this, {{0x4 | 0x8, &display::kPages.mode}}, 0, bits, kClassName);

    if (in(records::display::kBarPart)) {
      // The format has its own bit and goes out before the orders are checked, so refused orders
      // do not hold it back.
      groups::SaveMasked<display::R>(c, *this, {{0x2, &display::kPages.barFormat}}, 0, bits, kClassName);
      // The bar graph's first order goes to 490, its last from 10 to 500:
      // orders outside (from a file) are skipped, the instrument keeps its
      // own.
      if ((bits & (0x4 | 0x8)) != 0 && (!blockfield::Takes(kClassName, "BarOrderStart", BarOrderStart, {0, 490}) ||
                                        !blockfield::Takes(kClassName, "BarOrderEnd", BarOrderEnd, {10, 500}))) {
        // One refused order holds back both, since they share a command: start 495 with end 500
        // sends neither, and the query brings the record back to the instrument's pair.
        QueryBarOrder(eq, id);
      } else {
        // Also reached when neither order bit is set; the mask then selects nothing to send.
        groups::SaveMasked<records::BarOrderRecord>(c, *this, {{0x4 | 0x8, &records::display::kBarOrder}}, 0, bits,
                                                    kClassName);
      }
    }

    if (in(records::display::kNumericPart)) {
      groups::SaveMasked<display::R>(c, *this, {{0x2, &display::kPages.numericFormat}}, 0, bits, kClassName);
      if ((bits & 0x4) != 0) {
        // With all pages saved, a page of 3 on entry goes out as 3 even if the mode or format step
        // has changed the field since. A save of the numeric part alone sends the field as it now
        // stands.
        if (part == records::display::kAllPages) NumericPage = pageAtStart;
        try {
          // The page is named together with its format, so it has a call of its own instead of a
          // masked step. Catching the ValueError here lets the trend, vector and wave parts still
          // go out; other exceptions pass on to Guard.
          SetNumericPage(eq, id, NumericFormat);
        } catch (const groups::ValueError& e) {
          // A format with no place in the list (from a file): the page
          // cannot be named; the instrument keeps its own.
          groups::LogSkipped(kClassName, "Save", e);
        }
      }
    }

    if (in(records::display::kTrendPart)) {
      groups::SaveMasked<display::R>(c, *this, models::TrendPageSaveSteps(display::kPages), 0, bits, kClassName);
    }

    if (in(records::display::kVectorPart)) {
      groups::SaveMasked<display::R>(c, *this, {{0x2, &display::kVectorFormat}, {0x4, &display::kPages.vectorNumeric}},
                                     0, bits, kClassName);
    }

    if (in(records::display::kWavePart)) {
      // The page's own settings go first, then the trigger settings under the same bits. The
      // latter take the view because they draw on this record, the high-speed group and the
      // auto-rate state together.
      groups::SaveMasked<display::R>(c, *this, models::WavePageSaveSteps(display::kPages), 0, bits, kClassName);
      groups::SaveMasked<display::TriggerView>(c, trigger, models::WavePageTriggerSaveSteps(display::kTrigger), 0, bits,
                                               kClassName);
    }

    // Uses the same two-stage order as the wave part, but with step lists of its own, so a bit
    // need not mean the same setting in both.
    if (in(records::display::kWaveMeasurePart)) {
      groups::SaveMasked<display::R>(c, *this, models::WaveMeasurePageSaveSteps(display::kPages), 0, bits, kClassName);
      groups::SaveMasked<display::TriggerView>(c, trigger, models::WaveMeasureTriggerSaveSteps(display::kTrigger), 0,
                                               bits, kClassName);
    }
  });
}

}  // namespace qx7300
