#pragma once

// The world of the engine's tests: a configuration store whose registry
// holds scripted model objects, made the store of the run, and the four
// measurement controllers, queue and view table fresh for each test.

#include <gtest/gtest.h>

#include <memory>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "support/FakeEquipment.h"

class MeasureTestWorld : public testing::Test {
 protected:
  void SetUp() override {
    config = std::make_unique<CConfigData>();
    config->AppHooks.MeasureEquipment = [this] { return measureEquipment; };
    AppServices::Get().SetConfig(config.get());
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
  }
  void TearDown() override {
    MeasureViewSlots::Get().Clear();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    for (const auto& [index, entry] : config->GetEquipmentEntries()) delete entry.Equipment;
    config->DropEquipmentEntries();
  }

  // Registers a scripted instrument of a model kind at a registry index.
  FakeEquipment* Add(int index, int modelKind, const QString& ident = QString()) {
    delete config->GetEquipmentModel(index);
    auto* eq = new FakeEquipment(QStringLiteral("eq%1").arg(index + 1));
    eq->IdentReply = ident;
    eq->RegistryIndex = index;
    eq->Connected = true;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelKind;
    e.Equipment = eq;
    config->PutEquipmentEntry(index, e);
    return eq;
  }
  EquipmentEntry Entry(int index) const {
    EquipmentEntry e;
    config->GetEquipmentEntry(index, e);
    return e;
  }
  static CMeasure& Measure(int index) { return *MeasureFrame::Get().Measure(index); }

  std::unique_ptr<CConfigData> config;
  int measureEquipment = 0;
};
