/*
 * Maps the settings of the display pages and the cursors to their places in the system block.
 * AddDisplay and AddCursors run once and fill the Projection; its codecs and lambdas then read and
 * write the Model at each exchange. Most fields are one setting in one word, but page numbers
 * travel as the number of the page's first item and are worked out both ways here. Fields are
 * taken in the order they are added, and a setting spread over two fields is stored at the later
 * one.
 */
#include "sim/Qx7300BlockFields.h"

namespace sim::qx7300::blocks {
namespace {

// ---- The display pages ----

// The display mode and the numeric page.
void numericPage(Projection& p) {
  p.setting(0x0e00, Kind::I16, "DISP:MODE", 0, "NUM",
            positions({"NUM", "WAVE", "TREN", "BAR", "VECT", "NWAV", "NTR", "NBAR", "NVEC", "WNUM", "WTR", "WBAR",
                       "WVEC", "TNUM", "TWAV", "TBAR", "TVEC", "HSP"}));
  // Numeric page: format, the page of each format as the number of its
  // first item, the item lists of VAL4, VAL8 and VAL16.
  const QByteArray format = "DISP:NUM:NORM:FORM";
  p.setting(0x3290, Kind::I16, format, 0, "VAL4",
            positions({"VAL4", "VAL8", "VAL16", "MATR", "ALL", "SING", "DUAL", "CUST"}));
  // Each row gives the items per page, from which both directions are worked out. Page 3 of VAL4
  // is sent as 3 * 4 - 3 = 9, and 9 to 12 all come back as page 3, since (12 - 1) / 4 + 1 = 3.
  const struct {
    int offset;
    const char* name;
    int perPage;
  } pages[] = {{0x3294, "DISP:NUM:NORM:VAL4:PAGE", 4},
               {0x3298, "DISP:NUM:NORM:VAL8:PAGE", 8},
               {0x329c, "DISP:NUM:NORM:VAL16:PAGE", 16},
               {0x32a0, "DISP:NUM:NORM:MATR:PAGE", 9}};
  for (const auto& page : pages) {
    const int n = page.perPage;
    const QByteArray name = page.name;
    p.add(
        page.offset, Kind::I32, [=](const Model& m) { return double(m.value(name, 0, "1").toInt() * n - (n - 1)); },
        [=](Model& m, double v, const QByteArray&) {
          // The page its first item falls on, held to the page command's
          // range.
          const qint64 first = truncated(v);
          // Without this test 0 would pass as page 1, because (0 - 1) / 4 is 0 in integer
          // division.
          if (first < 1) return leave(m);
          return store(m, name, 0, QByteArray::number((first - 1) / n + 1));
        });
  }
  // The leading 0 is a filler that makes the index equal the page number: page 2 starts at item
  // 20. The list is static because the lambdas use it without a capture, long after this function
  // has returned.
  static const QList<int> allPages = {0, 9, 20, 28, 37, 57, 65, 74, 83, 92, 100, 109, 117};
  p.add(
      0x44c6, Kind::I16,
      [](const Model& m) { return double(allPages.value(m.value("DISP:NUM:NORM:ALL:PAGE", 0, "1").toInt())); },
      [](Model& m, double v, const QByteArray&) {
        // The page whose first item is the block's or the next after it;
        // a number past the last page's is past every page.
        qsizetype page = allPages.size();
        // An exact match gives its own page and a number in between goes up, unlike the pages
        // above: 20 is page 2, 21 is page 3. Past 117 the loop finds nothing and page stays 13.
        for (qsizetype i = 0; i < allPages.size(); ++i)
          if (allPages[i] >= v) {
            page = i;
            break;
          }
        return store(m, "DISP:NUM:NORM:ALL:PAGE", 0, QByteArray::number(page));
      });
  p.setting(0x4510, Kind::I32, "DISP:NUM:CUST:TOT", 0, "192", integer());
  p.setting(0x4514, Kind::I32, "DISP:NUM:CUST:PERP", 0, "192", integer());
  p.add(
      0x4518, Kind::I32,
      [](const Model& m) {
        // With 192 items per page, page 2 is sent as (2 - 1) * 192 + 1 = 193.
        const int per = m.value("DISP:NUM:CUST:PERP", 0, "192").toInt();
        return double((m.value("DISP:NUM:CUST:PAGE", 0, "1").toInt() - 1) * per + 1);
      },
      [](Model& m, double v, const QByteArray& b) {
        // The items per page come from the same block, not from the held setting, so the first
        // item is read against the number it was sent with. 193 with 192 per page gives page 2.
        const qint64 per = readInt(b, 0x4514, 4), first = truncated(v);
        // This also keeps a zero at 0x4514 from reaching the division below.
        if (per < 1 || first < 1) return leave(m);
        return store(m, "DISP:NUM:CUST:PAGE", 0, QByteArray::number((first - 1) / per + 1));
      });
  const int formatItems[] = {48, 96, 192};
  for (int f = 0; f < 3; ++f) {
    // 4 << f gives 4, 8 and 16, the names that go with 48, 96 and 192 items.
    const QByteArray name = "DISP:NUM:NORM:VAL" + QByteArray::number(4 << f) + ":ITEM";
    for (int k = 0; k < formatItems[f]; ++k) {
      // Each list has 1152 bytes, room for 192 items of 6 bytes. VAL4 uses the first 288; the rest
      // of its stretch, from 0x33c4, holds items 746 to 889 of the numeric list, so VAL4 cannot
      // grow here.
      const int o = 0x32a4 + 1152 * f + 6 * k;
      p.item(o, o + 2, o + 4, Kind::I16, name, k + 1);
    }
  }
}

// The waveform page and the trigger.
void waveformPage(Projection& p) {
  p.setting(
      0x6380, Kind::I16, "DISP:WAVE:TDIV", 0, "5.00E-03",
      positions({"50.0E-06", "100.0E-06", "200.0E-06", "500.0E-06", "1.00E-03", "2.00E-03", "5.00E-03", "10.00E-03",
                 "20.00E-03", "50.00E-03", "100.00E-03", "200.00E-03", "500.00E-03", "1.00000E+00", "2.00000E+00"}));
  p.setting(0x6388, Kind::I16, "TRIG:MODE", 0, "AUTO", positions({"AUTO", "NORM", "OFF"}));
  p.setting(0x638a, Kind::I16, "TRIG:SOUR", 0, "U1", sourceCodes());
  p.setting(0x638e, Kind::I16, "TRIG:SLOP", 0, "RISE", positions({"RISE", "FALL", "BOTH"}));
  // The level is held in tenths: 12.5 is 125.
  p.setting(0x6390, Kind::I32, "TRIG:LEV", 0, "0.0000E+00", scaled(10, "%.4E"));
  p.setting(0x63e0, Kind::I16, "DISP:WAVE:FORM", 0, "SING", positions({"SING", "DUAL", "TRI", "QUAD", "HEX"}));
  p.setting(0x63e2, Kind::I16, "DISP:WAVE:INT", 0, "OFF", positions({"OFF", "LINE"}));
  p.setting(0x63e6, Kind::I16, "DISP:WAVE:GRAT", 0, "GRID", positions({"GRID", "FRAM", "CROS"}));
  p.setting(0x63ea, Kind::I16, "DISP:WAVE:SVAL", 0, "0", flag());
  p.setting(0x63ec, Kind::I16, "DISP:WAVE:TLAB", 0, "0", flag());
  p.setting(0x63f6, Kind::I16, "DISP:WAVE:MAPP:MODE", 0, "AUTO", positions({"AUTO", "FIX", "USER"}));
  for (int k = 0; k < 16; ++k) {
    // Voltage and current take turns: k = 4 is U3 and k = 5 is I3, both with e = 3.
    const int e = k / 2 + 1;
    QByteArray name;
    int index = 0;
    Gate gate;
    // Sixteen 32-bit words in a row: 0 to 11 belong to elements 1 to 6, 12 and 13 to speed and
    // torque, 14 and 15 to AUX 1 and 2. Name, index and gate are picked for each, so an absent
    // input still keeps its place.
    if (k < 12) {
      name = k % 2 ? "DISP:WAVE:MAPP:I#" : "DISP:WAVE:MAPP:U#";
      index = e;
      gate = element(e);
    } else if (k < 14) {
      name = k == 12 ? "DISP:WAVE:MAPP:SPE" : "DISP:WAVE:MAPP:TORQ";
      gate = option("MTR");
    } else {
      name = "DISP:WAVE:MAPP:AUX#";
      index = k - 13;
      gate = option("AUX");
    }
    p.setting(0x63f8 + 4 * k, Kind::I32, name, index, "0", integer(), gate);
  }
  p.setting(0x0b80, Kind::I16, "DISP:WAVE:SPE", 0, "0", flag(), option("MTR"));
  p.setting(0x0b82, Kind::I16, "DISP:WAVE:TORQ", 0, "0", flag(), option("MTR"));
  p.setting(0x0cae, Kind::I16, "DISP:WAVE:AUX#", 1, "0", flag(), option("AUX"));
  p.setting(0x0cb0, Kind::I16, "DISP:WAVE:AUX#", 2, "0", flag(), option("AUX"));
}

void barAndVectorPages(Projection& p) {
  // Bar page.
  p.setting(0x64a2, Kind::I16, "DISP:BAR:FORM", 0, "SING", positions({"SING", "DUAL", "TRI"}), kHarmonics);
  // Three 56-byte records, one for each bar item. The scale value is a 32-bit float, so it needs
  // no multiplier, unlike the vector scales below.
  for (int i = 0; i < 3; ++i) {
    const int o = 0x64a8 + 56 * i;
    p.setting(o + 4, Kind::I16, "DISP:BAR:ITEM#:SCAL:MODE", i + 1, "FIX", positions({"FIX", "MAN"}), kHarmonics);
    p.setting(o + 6, Kind::I16, "DISP:BAR:ITEM#:SCAL:VERT", i + 1, "LIN", positions({"LIN", "LOG"}), kHarmonics);
    p.setting(o + 8, Kind::I16, "DISP:BAR:ITEM#:SCAL:XAX", i + 1, "BOTT", positions({"BOTT", "CENT"}), kHarmonics);
    p.setting(o + 12, Kind::F32, "DISP:BAR:ITEM#:SCAL:VAL", i + 1, "1.0000E+00", scaled(1, "%.4E"), kHarmonics);
  }
  // Both words belong to one ORD setting, which is judged as a pair after the second.
  p.setting(0x6594, Kind::I32, "DISP:BAR:ORD", 0, "1,100", part(0, integer()), kHarmonics);
  p.setting(0x6598, Kind::I32, "DISP:BAR:ORD", 0, "1,100", part(1, integer()), kHarmonics);

  // Vector page.
  p.setting(0x6602, Kind::I16, "DISP:VECT:FORM", 0, "SING", positions({"SING", "DUAL"}), kHarmonics);
  p.setting(0x6604, Kind::I16, "DISP:VECT:NUM", 0, "0", flag(), kHarmonics);
  for (int i = 0; i < 2; ++i) {
    // Scales are held in thousandths, 1.0000E+00 as 1000, with the voltage and current of an item
    // 4 bytes apart.
    p.setting(0x660c + 16 * i, Kind::I32, "DISP:VECT:ITEM#:UMAG", i + 1, "1.0000E+00", scaled(1000, "%.4E"),
              kHarmonics);
    p.setting(0x6610 + 16 * i, Kind::I32, "DISP:VECT:ITEM#:IMAG", i + 1, "1.0000E+00", scaled(1000, "%.4E"),
              kHarmonics);
  }
}

void trendPage(Projection& p) {
  p.setting(0x6642, Kind::I16, "DISP:TREN:FORM", 0, "SING", positions({"SING", "DUAL", "TRI", "QUAD"}));
  // Each choice is a whole text with its commas, such as "0,10,0", so one word stands for all
  // three numbers and no part() is used.
  p.setting(0x6948, Kind::I16, "DISP:TREN:TDIV", 0, "0,0,3",
            positions({"0,0,3", "0,0,6", "0,0,10", "0,0,30", "0,1,0", "0,3,0", "0,6,0", "0,10,0", "0,30,0", "1,0,0",
                       "3,0,0", "6,0,0", "12,0,0", "24,0,0"}));
  for (int j = 0; j < 16; ++j) {
    // The sixteen 48-byte records end at 0x6948, exactly where the TDIV word lies; one more would
    // write over it.
    const int o = 0x6648 + 48 * j;
    p.setting(o, Kind::I16, "DISP:TREN:T#", j + 1, "0", flag());
    p.item(o + 12, o + 14, o + 16, Kind::I16, "DISP:TREN:ITEM#:FUNC", j + 1);
    p.setting(o + 18, Kind::I16, "DISP:TREN:ITEM#:SCAL:MODE", j + 1, "AUTO", positions({"AUTO", "MAN"}));
    // The two halves of the scale are 12 bytes apart, at o + 20 and o + 32, and are stored
    // together at the second.
    p.setting(o + 20, Kind::F32, "DISP:TREN:ITEM#:SCAL:VAL", j + 1, "1.0000E+00,-1.0000E+00",
              part(0, scaled(1, "%.4E")));
    p.setting(o + 32, Kind::F32, "DISP:TREN:ITEM#:SCAL:VAL", j + 1, "1.0000E+00,-1.0000E+00",
              part(1, scaled(1, "%.4E")));
  }
}

}  // namespace

// The four pages share no state but p, to which each adds its own fields.
void AddDisplay(Projection& p) {
  numericPage(p);
  waveformPage(p);
  barAndVectorPages(p);
  trendPage(p);
}

// ---- Cursors ----

void AddCursors(Projection& p) {
  p.setting(0x6960, Kind::I16, "CURS:WAVE:STAT", 0, "0", flag());
  p.setting(0x6962, Kind::I16, "CURS:WAVE:PATH", 0, "MAX", positions({"MAX", "MIN", "MID"}));
  p.setting(0x6978, Kind::I16, "CURS:WAVE:LINK", 0, "0", flag());
  p.setting(0x6988, Kind::I16, "CURS:BAR:STAT", 0, "0", flag(), kHarmonics);
  p.setting(0x6994, Kind::I16, "CURS:BAR:LINK", 0, "0", flag(), kHarmonics);
  p.setting(0x6998, Kind::I16, "CURS:TREN:STAT", 0, "0", flag());
  p.setting(0x69a8, Kind::I16, "CURS:TREN:LINK", 0, "0", flag());
  // Cursors 1 and 2 have adjoining fields. Trace words are 2 bytes apart and positions 4, as
  // positions are 32-bit.
  for (int k = 0; k < 2; ++k) {
    p.setting(0x6964 + 2 * k, Kind::I16, "CURS:WAVE:TRAC#", k + 1, "U1", positions(blockTraces()));
    // The field is an integer, so a position travels as a whole number although its reply has the
    // %.4E form.
    p.setting(0x697c + 4 * k, Kind::I32, "CURS:WAVE:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"));
    p.setting(0x698c + 4 * k, Kind::I32, "CURS:BAR:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"), kHarmonics);
    // Trend traces are plain numbers shifted by one, so they need no token list as the waveform
    // traces do.
    p.setting(0x699c + 2 * k, Kind::I16, "CURS:TREN:TRAC#", k + 1, "1", shifted(-1));
    p.setting(0x69a0 + 4 * k, Kind::I32, "CURS:TREN:POS#", k + 1, "0.0000E+00", scaled(1, "%.4E"));
  }
}

}  // namespace sim::qx7300::blocks
