// The setting panels' records of the QX410 family: what each variant offers,
// the values a set refuses, and the copy's steps onto another instrument.
#include <gtest/gtest.h>

#include <memory>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/qx410/CEqQX410.h"
#include "support/FakeEquipment.h"
#include "support/TestLog.h"

namespace {

QStringList Texts(const ParamItem& item) {
  QStringList out;
  for (int k = 0; k < item.Count(); ++k) out << item.GetChoiceText(k);
  return out;
}

TEST(Qx410Params, EachVariantOffersItsOwnLists) {
  struct Case {
    const char* name;
    std::shared_ptr<CEqQX410> eq;
    bool harmonics;
    QStringList wiring;
    QString token;
    int displayModes, areaDRows, rates;
    QStringList displayElements;
  };
  const Case cases[] = {
      {"QX410", std::make_shared<CEqQX410>(0), false, {"---"}, "P1W2", 1, 6, 6, {"1"}},
      {"QX422", std::make_shared<CEqQX422>(2), true, {"1P3W", "3P3W"}, "P1W3", 2, 8, 6, {"1", "3", "Sigma"}},
      {"QX423E", std::make_shared<CEqQX423>(7), true, {"1P3W", "3P3W", "3P4W", "3V3A"}, "P1W3", 2, 8, 9,
       {"1", "2", "3", "Sigma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.eq->OptionG5 = c.harmonics;
    WiringParam w;
    w.Mask = -1;
    c.eq->GetWiringParam(&w, 0, 0, 0);
    EXPECT_EQ(Texts(w.SigmaAPattern), c.wiring);
    EXPECT_EQ(w.PatternText, c.token);
    Display400Param d;
    d.Mask = -1;
    c.eq->GetDisplay400Param(&d, 0, 0, 0);
    EXPECT_EQ(d.DisplayMode.Count(), c.displayModes);
    EXPECT_EQ(d.FunctionD.Count(), c.areaDRows);
    EXPECT_EQ(Texts(d.ElementA), c.displayElements);
    EXPECT_EQ(d.OrderA.Count(), 50);
    UpdateRateParam u;
    u.Mask = -1;
    c.eq->GetUpdateRateParam(&u, 0, 0, 0);
    EXPECT_EQ(u.UpdateRate.Count(), c.rates);
  }
  // The function rows keep the table's flags: TIME no element, Uthd the
  // harmonics option.
  CEqQX423 e(7);
  e.OptionG5 = true;
  Display400Param d;
  d.Mask = -1;
  e.GetDisplay400Param(&d, 0, 0, 0);
  ASSERT_NE(d.FunctionA.FunctionAt(5), nullptr);
  EXPECT_EQ(d.FunctionA.FunctionAt(5)->row.token, QString("TIME"));
  EXPECT_EQ(d.FunctionA.FunctionAt(5)->row.flags, 0);
  EXPECT_EQ(d.FunctionD.FunctionAt(6)->row.attribute, 0x40);
  EXPECT_EQ(d.FunctionB.FunctionAt(3)->row.display, QString::fromUtf8("λ"));
}

TEST(Qx410Params, OnlyAnEEditionSetToAutoFlagsTheSyncSource) {
  const struct {
    int variant, rate, flag;
  } cases[] = {{7, 8, 1}, {7, 3, 0}, {3, 8, 0}};
  for (const auto& c : cases) {
    CEqQX423 eq(c.variant);
    eq.Setup.UpdateRate = c.rate;
    SyncSrcParam r;
    r.Mask = -1;
    eq.GetSyncSrcParam(&r, 0, 0, 0);
    EXPECT_EQ(r.DetailFlag, c.flag) << c.variant << " " << c.rate;
    EXPECT_EQ(Texts(r.SyncSource), (QStringList{"Voltage", "Current", "OFF"}));
  }
}

TEST(Qx410Params, MathFunctionsFollowTheVariantAndItsElements) {
  const struct {
    std::shared_ptr<CEqQX410> eq;
    bool efficiency;
  } cases[] = {{std::make_shared<CEqQX410>(0), false},
               {std::make_shared<CEqQX422>(6), true},
               {std::make_shared<CEqQX423>(3), false}};
  for (const auto& c : cases) {
    c.eq->Setup.MathType = 1;  // CF U1, which every variant offers
    UtilityParam r;
    r.Mask = -1;
    c.eq->GetUtilityParam(&r, 0, 0, 0);
    const QStringList names = Texts(r.Math);
    EXPECT_EQ(names.contains("Efficiency"), c.efficiency) << c.eq->Variant;
    EXPECT_EQ(names.contains("Avg P Sigma"), c.eq->ElementCount >= 2) << c.eq->Variant;
    EXPECT_EQ(names.contains("CF U2"), c.eq->ElementCount == 3) << c.eq->Variant;
  }
}

// A record naming what this instrument does not have is refused before
// anything is sent, and the set answers 1.
TEST(Qx410Params, ValuesFromALargerInstrumentAreRefusedWithoutSending) {
  testlog::Start();
  CEqQX423 big(7);
  big.OptionG5 = true;
  big.Setup.Wiring = 2;  // 3P4W
  big.Setup.UpdateRate = 7;  // 20s
  big.Setup.MathType = 3;  // CF U2
  CEqQX422 small(2);  // not connected: any send would fail with another code
  WiringParam w;
  w.Mask = -1;
  big.GetWiringParam(&w, 0, 0, 0);
  EXPECT_EQ(small.SetWiringParam(&w, 0, 0, 0), 1);
  UpdateRateParam u;
  u.Mask = FieldBit(1);
  big.GetUpdateRateParam(&u, 0, 0, 0);
  EXPECT_EQ(small.SetUpdateRateParam(&u, 0, 0, 0), 1);
  UtilityParam m;
  m.Mask = FieldBit(3);
  big.GetUtilityParam(&m, 0, 0, 0);
  EXPECT_EQ(small.SetUtilityParam(&m, 0, 0, 0), 1);
  EXPECT_EQ(small.Setup.Wiring, 0);
  EXPECT_EQ(small.Setup.UpdateRate, 0);
  EXPECT_EQ(small.Setup.MathType, 0);
  EXPECT_GE(testlog::Count("SetWiringParam::Parameter Error"), 1);
  EXPECT_GE(testlog::Count("SetUtilityParam::Parameter Error"), 1);
  // Nothing selected or nothing changed: Range and Scaling answer -1.
  RangeParam r;
  ScalingParam s;
  EXPECT_EQ(small.SetRangeParam(&r, 0, 0, 0), -1);
  EXPECT_EQ(small.SetScalingParam(&s, 1, 0, 0), -1);
  r.Mask = -1;
  small.GetRangeParam(&r, 0, 0, 0);
  EXPECT_EQ(small.SetRangeParam(&r, 0, 0, 0), -1);
  // An unchanged display mode sends nothing either.
  Display400Param d;
  d.Mask = FieldBit(1);
  small.GetDisplay400Param(&d, 0, 0, 0);
  EXPECT_EQ(small.SetDisplay400Param(&d, 0, 0, 0), 0);
}

// A value the instrument itself holds outside the panel's list or limits,
// read and applied unchanged, is no change: nothing is sent or refused.
TEST(Qx410Params, AnUnchangedValueTheInstrumentHoldsOutsideTheListIsNoChange) {
  testlog::Start();
  CEqQX410 eq;  // not connected: any send would fail
  eq.Averaging.Type = 5;
  eq.Filter.LineFilter = 3;
  eq.Setup.MaxHold = 2;
  AveragingParam a;
  a.Mask = -1;
  eq.GetAveragingParam(&a, 0, 0, 0);
  EXPECT_EQ(eq.SetAveragingParam(&a, 0, 0, 0), 0);
  FilterParam f;
  f.Mask = -1;
  eq.GetFilterParam(&f, 0, 0, 0);
  EXPECT_EQ(eq.SetFilterParam(&f, 0, 0, 0), 0);
  MeasureParam m;
  m.Mask = -1;
  eq.GetMeasureParam(&m, 0, 0, 0);
  EXPECT_EQ(eq.SetMeasureParam(&m, 0, 0, 0), 0);
  EXPECT_EQ(testlog::Count("::Parameter Error"), 0);
}

// The math function the instrument holds though its variant does not offer
// it (Efficiency on a QX410) is read as what it is, placed after the offered
// ones: applied to an instrument that holds it too, nothing is sent; to one
// that holds another function, it is refused, never replaced by the list's
// first entry.
TEST(Qx410Params, AHeldMathFunctionTheVariantDoesNotOfferIsCarriedAndRefusedWhereItDiffers) {
  testlog::Start();
  CEqQX410 source;  // not connected: any send would fail
  source.Setup.MathType = 0;  // Efficiency
  UtilityParam r;
  r.Mask = FieldBit(3);
  source.GetUtilityParam(&r, 0, 0, 0);
  ASSERT_EQ(Texts(r.Math).count("Efficiency"), 1);
  EXPECT_EQ(r.Math.CurrentText().toStdString(), "Efficiency");
  EXPECT_EQ(Texts(r.Math).last().toStdString(), "Efficiency");
  CEqQX410 same;
  same.Setup.MathType = 0;
  EXPECT_EQ(same.SetUtilityParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(testlog::Count("::Parameter Error"), 0);
  CEqQX410 other;
  other.Setup.MathType = 2;  // CF I1
  EXPECT_EQ(other.SetUtilityParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(other.Setup.MathType, 2);
  EXPECT_EQ(testlog::Count("SetUtilityParam::Parameter Error"), 1);
}

TEST(Qx410Params, FindTextIsExactAndZeroWhenAbsent) {
  ParamItem item;
  EXPECT_EQ(item.FindText("1"), 0);
  item.AddText("1");
  item.AddText("Sigma");
  EXPECT_EQ(item.FindText("Sigma"), 1);
  EXPECT_EQ(item.FindText("sigma"), 0);
  FunctionTableRow row{"U", "U", "V", 1, 0x20};
  ParamItem functions;
  EXPECT_EQ(functions.AddFunction(row), 0);
  EXPECT_EQ(functions.AddFunction(row), 1);
  EXPECT_EQ(functions.FunctionAt(1)->data, 0);
  EXPECT_TRUE(functions.FunctionAt(1)->label.isEmpty());
}

class Qx410Copy : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    EquipmentEntry entry;
    entry.Equipment = &target;
    cfg.PutEquipmentEntry(1, entry);
    AppServices::Get().SetConfig(&cfg);
    source.OptionG5 = true;
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
  }
  QStringList Sets() const {
    QStringList out;
    for (const QString& line : target.Log())
      if (line.startsWith(QStringLiteral("dst "))) out << line.mid(4);
    return out;
  }
  CEqQX422 source{6};
  FakeEquipment target{QStringLiteral("dst")};
  CConfigData cfg;
};

TEST_F(Qx410Copy, EveryGroupInOrderWithTheSourcesElements) {
  EXPECT_EQ(source.CopyData(1, -1), 0);
  EXPECT_EQ(Sets(), (QStringList{
                        "SetUtilityParam mask=0xa element=0",
                        "SetWiringParam mask=0xffffffff element=0",
                        "SetRangeParam mask=0xffffdfff element=0",
                        "SetRangeParam mask=0x2000 element=1",
                        "SetRangeParam mask=0x2000 element=2",
                        "SetSyncSrcParam mask=0xffffffff element=0",
                        "SetIntegrationParam mask=0xffffffff element=0",
                        "SetScalingParam mask=0x2 element=0",
                        "SetScalingParam mask=0x1c element=1",
                        "SetScalingParam mask=0x1c element=2",
                        "SetFilterParam mask=0xffffffff element=0",
                        "SetUpdateRateParam mask=0xffffffff element=0",
                        "SetAveragingParam mask=0xffffffff element=0",
                        "SetHarmonicsParam mask=0xffffffff element=0",
                        "SetDAOutputParam mask=0xffffffff element=0",
                        "SetDisplay400Param mask=0xffffffff element=0",
                        "SetMeasureParam mask=0xffffffff element=0",
                    }));
  target.ClearLog();
  // Groups this family has no panel for copy nothing.
  for (const int key : {9, 11, 13, 14, 15, 17, 18, 19, 20, 22, 23}) EXPECT_EQ(source.CopyData(1, key), 0) << key;
  EXPECT_TRUE(Sets().isEmpty());
  EXPECT_EQ(source.CopyData(3, -1), -1);  // no such entry
}

}  // namespace
