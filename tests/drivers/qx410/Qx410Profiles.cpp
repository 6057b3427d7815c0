// The QX410 family's simulator profiles in the suites that run over
// profiles. In the whole-window suites (the panel sweep, the family road)
// no model of the family has a wave view (its profiles have no harmonics
// option, G5), and the QX110 and
// QX130 speak a command set of their own (":CONF:VOLT:RANG",
// ":SAMP:RATE 1.00E+00S"). With the G5 option every model's wave view
// labels a tenth of the observation time per division; the QX423EOPT is the
// family's model whose setting panels have lists.
#include "support/SimProfileNeeds.h"

namespace {

// Tells the suites that run over simulator profiles what each QX410-family profile can do there,
// as one table built when the program starts. A row gives the queries, options and expected texts
// a suite needs, or a leftOut text with the reason it stays out. A leftOut on the row itself does
// not clear its other entries: the QX410E row has one and still sets waveTimeDiv.taken. A leftOut
// inside a nested entry speaks for that suite alone. The constants above the table hold the longer
// reasons, and this one serves the four plain E rows.
constexpr const char* kQx410Edition =
    "the whole-window suites take each model in its first edition, each run takes minutes; the E edition's own "
    "answers are tested with the driver (tests/models/qx410)";
// Shared by the QX423EOPT and QX133OPT rows, which differ in their unknownSettingsLists entry: the
// first is taken there, while the second is left out with a reason of its own. A new profile with
// all options of its series can use this text, provided its model also has a plain profile in the
// table, because the text promises that the model is swept there.
constexpr const char* kEveryOption =
    "a profile with every option of its series, for the suites over the options (tests/models/qx410, the unknown "
    "settings lists); its model is swept in its plain profile";

// Given as the severalInstruments reason of the QX410 row. Both halves can be checked against the
// table: the range queries of that row end in ":RANG?" with no element, and its waveTimeDiv entry
// has to ask for "G5" before there is a wave view to label. If either half stops being true, this
// text needs another look along with the entry that uses it.
constexpr const char* kNotOnTheRoad =
    "the several-instruments road reads each instrument's voltage range of element 1 (\":INP:VOLT:RANG:ELEM1?\"), "
    "which the family's models answer without an element, and its waveform, which the family's profiles give none "
    "of (no harmonics option, G5)";

// Designated initialisers must follow the order in which the members are declared, so a new entry
// goes into its place and not simply at the end of a row. Row order counts too:
// FailedConnectViewTest keeps the first profile it meets of each measuring family. In waveTimeDiv,
// shown must agree with observationMs: 370 ms over ten divisions gives "37 msec/div", and 10 ms
// gives "1 msec/div". The texts in oneSecond and halfSecond begin with a space, so that
// ":SAMP:RATE" followed by " 1.00E+00S" makes a whole command. Each pair in changes is a command
// and the query that reads it back.
const simprofiles::Registration kQx410Profiles{
    {.profile = "QX410E",
     .leftOut = kQx410Edition,
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 370, .shown = "37 msec/div"}},
    {.profile = "QX410EH",
     .leftOut = kQx410Edition,
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 250, .shown = "25 msec/div"}},
    {.profile = "QX422E",
     .leftOut = kQx410Edition,
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 80, .shown = "8 msec/div"}},
    {.profile = "QX423E",
     .leftOut = kQx410Edition,
     .waveTimeDiv = {.taken = true, .options = "EX2,G5,DA12", .observationMs = 490, .shown = "49 msec/div"}},
    {.profile = "QX423EOPT", .leftOut = kEveryOption, .unknownSettingsLists = {.taken = true}},
    {.profile = "QX133OPT",
     .leftOut = kEveryOption,
     .unknownSettingsLists = {.leftOut = "the settings-only models' setting panels show no list, not even with every "
                                         "option of the series"}},
    {.profile = "QX410",
     .waveTimeBase = nullptr,
     .fileValues = {"QX410", ":INP:SCAL:VT:ELEM1?", "NAN"},
     .realLimits = {.leftOut = "the QX410 family has neither motor inputs nor the corrected power, and its crest "
                               "factor is a setting of the harmonics group, not of the input group beside the ranges"},
     .rangeReplies = {.model = "QX410",
                      .queries = {":INP:VOLT:RANG?", ":INP:CURR:RANG?", ":INP:VOLT:POJ?", ":INP:CURR:POJ?"}},
     .itemsOfNoText = {.model = "QX410"},
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 370, .shown = "37 msec/div"},
     .severalInstruments = {.leftOut = kNotOnTheRoad},
     .numericSheet = {.taken = true, .voltageRange = ":INP:VOLT:RANG?", .currentRange = ":INP:CURR:RANG?"},
     .rangeTree = {.taken = true,
                   .element = 0,
                   .voltageQuery = ":INP:VOLT:RANG?",
                   .currentQuery = ":INP:CURR:RANG?",
                   .voltageModeQuery = ":INP:MODE?",
                   .currentModeQuery = ":INP:MODE?"},
     .copyBetween = {.taken = true,
                     .changes = {{":MEAS:AVER:STAT 1", ":MEAS:AVER:STAT?"}, {":INP:SYNC CURR", ":INP:SYNC?"}}},
     .daOutput = {.taken = true, .options = "DA4", .firstItem = "U,1"}},
    {.profile = "QX410HC",
     .waveTimeBase = nullptr,
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 500, .shown = "50 msec/div"},
     .numericSheet = {.taken = true, .voltageRange = ":INP:VOLT:RANG?", .currentRange = ":INP:CURR:RANG?"},
     .rangeTree = {.taken = true,
                   .element = 0,
                   .voltageQuery = ":INP:VOLT:RANG?",
                   .currentQuery = ":INP:CURR:RANG?",
                   .voltageModeQuery = ":INP:MODE?",
                   .currentModeQuery = ":INP:MODE?"}},
    {.profile = "QX422",
     .waveTimeBase = nullptr,
     .waveTimeDiv = {.taken = true, .options = "G5", .observationMs = 10, .shown = "1 msec/div"},
     .numericSheet = {.taken = true, .voltageRange = ":INP:VOLT:RANG?", .currentRange = ":INP:CURR:RANG?"},
     .rangeTree = {.taken = true,
                   .element = 0,
                   .voltageQuery = ":INP:VOLT:RANG?",
                   .currentQuery = ":INP:CURR:RANG?",
                   .voltageModeQuery = ":INP:MODE?",
                   .currentModeQuery = ":INP:MODE?"}},
    {.profile = "QX423",
     .waveTimeBase = nullptr,
     .waveTimeDiv = {.taken = true, .options = "EX1,G5,DA4", .observationMs = 120, .shown = "12 msec/div"},
     .numericSheet = {.taken = true, .voltageRange = ":INP:VOLT:RANG?", .currentRange = ":INP:CURR:RANG?"},
     .rangeTree = {.taken = true,
                   .element = 0,
                   .voltageQuery = ":INP:VOLT:RANG?",
                   .currentQuery = ":INP:CURR:RANG?",
                   .voltageModeQuery = ":INP:MODE?",
                   .currentModeQuery = ":INP:MODE?"},
     .matrix = {.taken = true, .unit = "1,2"}},
    {.profile = "QX110",
     .rate = ":SAMP:RATE",
     .input = ":CONF",
     .element1 = "",
     .oneSecond = " 1.00E+00S",
     .halfSecond = " 0.50E+00S",
     .waveTimeBase = nullptr,
     .fileValues = {"QX110", ":MATH:CFAC?", "XYZZY"},
     .realLimits = {.leftOut = "the settings-only models have neither motor inputs nor the corrected power, and their "
                               "crest factor is a utility setting, not one of the input group beside the ranges"},
     .rangeReplies = {.model = "QX110", .queries = {":CONF:VOLT:RANG?", ":CONF:CURR:RANG?"}},
     .itemsOfNoText = {.leftOut = "the settings-only models have no numeric items"},
     // The QX110 offers every panel; the QX130 offers none.
     .rangeTree = {.taken = true, .voltageQuery = ":CONF:VOLT:RANG?", .currentQuery = ":CONF:CURR:RANG?"},
     // The settings-only models have no copy of their own: it says so.
     .copyBetween = {.taken = true, .changes = {{":CONF:AVER:STAT 1", ":CONF:AVER:STAT?"}}, .copies = false},
     .daOutput = {.leftOut = "the settings-only models show no D/A output panel (their model enables the range panel "
                             "alone)"}},
    {.profile = "QX130",
     .rate = ":SAMP:RATE",
     .input = ":CONF",
     .element1 = "",
     .oneSecond = " 1.00E+00S",
     .halfSecond = " 0.50E+00S",
     .waveTimeBase = nullptr,
     .fileValues = {"QX133", ":CONF:SCAL:PT:ELEM1?", "NAN"},
     // Like the QX110, no copy of its own: it says so and sends nothing.
     .copyBetween = {.taken = true, .changes = {{":CONF:AVER:STAT 1", ":CONF:AVER:STAT?"}}, .copies = false}},
};

}  // namespace
