// The store against a model object itself (no scripted fake): the group
// records of the transfer file reach the model object and come back from it.

#include "base/ShowMessageBox.h"
#include "support/TestEnv.h"
#include "core/CConfigData.h"

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"

namespace transfer_through_model_test_names {

using namespace configtest;

namespace {

// GetScaling and GetNumeric fill only the fields whose mask bits are set, with values that depend
// on the element or item index, so a number in the file tells which record it came from. The
// setters turn each record they receive into one line of text, in call order, and answer 0.
struct RecordingModel : CEquipment {
  QStringList calls;
  int GetScaling(ScalingGroup* r) override {
    // Elements 1, 2 and 3 give 1.5, 3.0 and 4.5, the three numbers expected under VTRatio.
    if (r->Mask & 0x80) r->RatioValue = 1.5 * r->Element;
    if (r->Mask & 1) r->Scaling = 1;
    return 0;
  }
  int GetNumeric(NumericGroup* r) override {
    if (r->Mask & 1) r->ItemCount = 2;
    // The index counts from 0 and the file's keys from 1: index 1 gives function 11 and so the
    // entry Items2=11,1,-1.
    if (r->Mask & 2) r->Function = 10 + r->ItemIndex, r->Element = 1, r->Order = -1;
    return 0;
  }
  int GetIntegrate(IntegrateGroup* r) override {
    // Taken from the field so that a test can change it between transfers: with 0 the transfer
    // goes ahead, with 3 it depends on an answer.
    r->State = state;
    r->TimerHour = 2;
    return 0;
  }
  int SetSetup(SetupGroup* r) override {
    calls << QString("Setup %1 wiring %2 null %3 element %4").arg(r->Mask, 0, 16).arg(r->Wiring).arg(r->NullState).arg(r->Element);
    return 0;
  }
  int SetHarmonics(HarmonicsGroup* r) override {
    calls << QString("Harmonics %1 pll %2/%3").arg(r->Mask, 0, 16).arg(r->PllSource).arg(r->PllElement);
    return 0;
  }
  int SetDAOutput(DAOutputGroup* r) override {
    calls << QString("DA %1 channel %2 values %3,%4").arg(r->Mask, 0, 16).arg(r->Channel).arg(r->Function).arg(r->Element);
    return 0;
  }
  int SetRange(RangeGroup* r) override {
    calls << QString("Range %1 v %2 c %3 ext %4").arg(r->FieldMask, 0, 16).arg(r->VoltageRange).arg(r->CurrentRange).arg(r->CurrentSensor);
    return 0;
  }
  int SetNumeric(NumericGroup* r) override {
    // The mask is printed in decimal here and in hexadecimal in the other setters.
    calls << QString("Numeric %1 #%2 %3,%4,%5 count %6")
                 .arg(r->Mask)
                 .arg(r->ItemIndex)
                 .arg(r->Function)
                 .arg(r->Element)
                 .arg(r->Order)
                 .arg(r->ItemCount);
    return 0;
  }
  int SetIntegrate(IntegrateGroup* r) override {
    calls << QString("Integrate %1 timer %2:%3:%4").arg(r->Mask, 0, 16).arg(r->TimerHour).arg(r->TimerMinute).arg(r->TimerSecond);
    return 0;
  }
  int state = 0;
};

TEST(TransferThroughModel, TheTransferFileTravelsThroughTheModelsRecords) {
  CConfigData cfg;
  initStore(cfg);
  auto* model = new RecordingModel;
  model->Model = "QX7304";
  EquipmentEntry e;
  e.Enable = true;
  e.EqID = 7;
  e.Equipment = model;
  cfg.PutEquipmentEntry(0, e);

  const QString f = path("through.cfg");
  cfg.EquipmentToFile(f);
  EXPECT_EQ(ini(f, "EQSCALING1", "VTRatio"), "1.500000,3.000000,4.500000");
  EXPECT_EQ(ini(f, "EQSCALING1", "Scaling"), "1");
  EXPECT_EQ(ini(f, "EQNUMERIC1", "Items2"), "11,1,-1");
  EXPECT_EQ(ini(f, "EQINTEGRATION1", "IntegTimer"), "2,0,0");

  // Changed after the save, so these values can reach the model only through the file. Keys left
  // alone bring back what the getters gave, such as the timer's 2 hours.
  fw::WritePrivateProfileString("EQSETUP1", "Wiring", "4", f);
  fw::WritePrivateProfileString("EQSETUP1", "Null", "1", f);
  fw::WritePrivateProfileString("EQHARMONICS1", "PLLSource", "2", f);
  fw::WritePrivateProfileString("EQHARMONICS1", "PLLElement", "3", f);
  fw::WritePrivateProfileString("EQRANGE1", "CurrentExt", "1", f);
  fw::WritePrivateProfileString("EQDAOUTPUT1", "OutputItem1", "7,2", f);
  ASSERT_TRUE(cfg.FileToEquipment(0, f, false));
  EXPECT_EQ(model->calls.filter("Setup"), QStringList({"Setup 11f wiring 4 null 1 element 1"}));
  EXPECT_EQ(model->calls.filter("Harmonics"), QStringList({"Harmonics e pll 2/3"}));
  EXPECT_EQ(model->calls.filter("DA"), QStringList({"DA 1c channel 0 values 0,0", "DA e0 channel 0 values 7,2"}));
  EXPECT_EQ(model->calls.filter("Range").first(), "Range d v 0 c 0 ext 1");
  EXPECT_EQ(model->calls.filter("Integrate"), QStringList({"Integrate 3 timer 2:0:0"}));
  // Both items go out before the count, and each record carries just the part its mask names: the
  // count is 0 in the item records, the item numbers are 0 in the count record.
  EXPECT_EQ(model->calls.filter("Numeric"),
            QStringList({"Numeric 2 #0 10,1,-1 count 0", "Numeric 2 #1 11,1,-1 count 0", "Numeric 1 #0 0,0,0 count 2",
                         "Numeric 4 #0 0,0,0 count 0"}));

  model->state = 3;  // stopped: the question is answered No without a message box service
  model->calls.clear();
  SetMessageBoxHandler(nullptr);
  // This check does not end the test on failure, so the message box handler is put back in either
  // case.
  EXPECT_FALSE(cfg.FileToEquipment(0, f, false));
  testenv::installWindowMessageBoxes();
  EXPECT_TRUE(model->calls.isEmpty());
}

}  // namespace

}  // namespace transfer_through_model_test_names
