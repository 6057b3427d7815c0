// The editable field of the setting-parameter records and the records'
// initial state.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "instrument/ParamItem.h"
#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

// Sets six fields and leaves the rest, such as wMilliseconds, as fw::SYSTEMTIME constructs them.
// The casts narrow without a check, so callers pass values that fit a WORD.
fw::SYSTEMTIME Time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(year);
  t.wMonth = static_cast<fw::WORD>(month);
  t.wDay = static_cast<fw::WORD>(day);
  t.wHour = static_cast<fw::WORD>(hour);
  t.wMinute = static_cast<fw::WORD>(minute);
  t.wSecond = static_cast<fw::WORD>(second);
  return t;
}

TEST(RecordsParamItem, ReadersOfAnEmptyListGiveZeroAndLeaveOutputs) {
  ParamItem item;
  EXPECT_EQ(0, item.kind);
  EXPECT_EQ(0, item.current);
  EXPECT_EQ(0, item.GetFirstChoice());
  EXPECT_EQ(0.0, item.GetRealValue());
  const fw::SYSTEMTIME t = item.GetFirstRange();
  EXPECT_EQ(0, t.wYear + t.wMonth + t.wDay + t.wHour + t.wMilliseconds);
  // Three different non-zero values, so that an output overwritten with zero, or swapped with
  // another, would show.
  double v = 7, mn = 8, mx = 9;
  item.GetRealLimits(&v, &mn, &mx);
  EXPECT_EQ(7.0, v);
  EXPECT_EQ(8.0, mn);
  EXPECT_EQ(9.0, mx);
  item.SetRealValue(3.0);  // nothing to set
  item.SetText(QStringLiteral("Hz"), 0);
  EXPECT_TRUE(item.choices.empty());
  EXPECT_EQ("", item.GetChoiceText(0));
  EXPECT_EQ("", item.GetChoiceLabel(-1));
  // A miss gives 0, which is also the index of a first entry, so the return value alone does not
  // tell a caller that the text was found.
  EXPECT_EQ(0, item.FindText(QStringLiteral("OFF")));
}

TEST(RecordsParamItem, ShortListsFillOnlyTheOutputsTheyHave) {
  ParamItem one;
  one.choices.emplace_back(RealChoice{2.5, 0, QString()});
  double v = 0, mn = -1, mx = -1;
  one.GetRealLimits(&v, &mn, &mx);
  EXPECT_EQ(2.5, v);
  EXPECT_EQ(-1.0, mn);
  EXPECT_EQ(-1.0, mx);

  ParamItem two;
  two.choices.emplace_back(RealChoice{1.0, 0, QString()});
  two.choices.emplace_back(RealChoice{0.5, 0, QString()});
  // mx still holds the -1 it was given above, because neither call has a third entry to read it
  // from. mn goes from -1 to 0.5, the second entry.
  two.GetRealLimits(nullptr, &mn, &mx);  // a missing output is skipped
  EXPECT_EQ(0.5, mn);
  EXPECT_EQ(-1.0, mx);

  // Entries of another type are not read as real values.
  ParamItem texts;
  // The text looks like a number on purpose: the reader goes by the entry's type and gives 0.0,
  // not 10, and the setter leaves the text as it was.
  texts.AddText(QStringLiteral("10"));
  EXPECT_EQ(0.0, texts.GetRealValue());
  texts.SetRealValue(4.0);
  EXPECT_EQ("10", texts.GetChoiceText(0));
}

TEST(RecordsParamItem, AppendersKeepTheOrderValueLowerUpper) {
  ParamItem ints;
  ints.AddIntRange(5, 1, 9999);
  ASSERT_EQ(3, ints.Count());
  EXPECT_EQ(5, ints.GetFirstChoice());
  EXPECT_EQ(1, ints.IntAt(1)->value);
  EXPECT_EQ(9999, ints.IntAt(2)->value);

  ParamItem reals;
  reals.AddRealRange(1.5, 0.0001, 99999.9999);
  double v = 0, mn = 0, mx = 0;
  reals.GetRealLimits(&v, &mn, &mx);
  EXPECT_EQ(1.5, v);
  EXPECT_EQ(0.0001, mn);
  EXPECT_EQ(99999.9999, mx);
  // Only entry 0 is written. The lower limit in entry 1 is checked afterwards, because the limits
  // share one list with the value.
  reals.SetRealValue(3.25);
  EXPECT_EQ(3.25, reals.GetRealValue());
  EXPECT_EQ(0.0001, reals.RealAt(1)->value);

  ParamItem times;
  times.AddRangePair(Time(2024, 5, 6, 7, 8, 9), Time(2001, 1, 1), Time(2099, 12, 31, 23, 59, 59));
  ASSERT_EQ(3, times.Count());
  EXPECT_EQ(2024, times.GetFirstRange().wYear);
  EXPECT_EQ(9, times.GetFirstRange().wSecond);
  EXPECT_EQ(2099, times.TimeAt(2)->value.wYear);

  ParamItem list;
  // Each appender returns the index of the entry it added, and one list can mix types: two texts
  // and then an integer give 0, 1 and 2.
  EXPECT_EQ(0, list.AddText(QStringLiteral("OFF")));
  EXPECT_EQ(1, list.AddText(QStringLiteral("100")));
  EXPECT_EQ(2, list.AddInt(6));
  list.SetText(QStringLiteral("Hz"), 1);
  // Index 3 is one past the last of the three entries, so there is no entry to label.
  list.SetText(QStringLiteral("never"), 3);
  EXPECT_EQ("Hz", list.GetChoiceLabel(1));
  EXPECT_EQ("", list.GetChoiceLabel(0));
  EXPECT_EQ(1, list.FindText(QStringLiteral("100")));
  EXPECT_EQ(0, list.GetFirstChoice());  // a text choice's value
  // The index is the position in the whole list, not a count of integers: the only integer sits at
  // 2. Asking for position 0, which holds a text, gives a null pointer.
  EXPECT_EQ(6, list.IntAt(2)->value);
  EXPECT_EQ(nullptr, list.IntAt(0));

  FunctionTableRow row{QStringLiteral("Urms"), QStringLiteral("URMS"), QStringLiteral("V"), 1, 0};
  ParamItem functions;
  EXPECT_EQ(0, functions.AddPointer(&row));
  // A null row still takes a place in the list and reads back as empty text, so the indexes of
  // later entries do not shift.
  EXPECT_EQ(1, functions.AddPointer(nullptr));
  row.display = QStringLiteral("changed later");
  EXPECT_EQ("Urms", functions.GetChoiceText(0));  // a copy of the row
  EXPECT_EQ("", functions.GetChoiceText(1));
}

TEST(RecordsParamItem, AssignmentCopiesKindCurrentAndChoices) {
  ParamItem a;
  a.kind = 2;
  a.current = 1;
  a.AddText(QStringLiteral("3"));
  a.AddText(QStringLiteral("6"));
  ParamItem b;
  // The target starts with an entry of its own, so an assignment that appended would leave three
  // entries where two are expected.
  b.AddText(QStringLiteral("old"));
  b = a;
  // Changed after the assignment: if both items shared their entries, the label would appear in b
  // as well.
  a.SetText(QStringLiteral("x"), 0);
  EXPECT_EQ(2, b.kind);
  EXPECT_EQ(1, b.current);
  ASSERT_EQ(2, b.Count());
  EXPECT_EQ("", b.GetChoiceLabel(0));
  EXPECT_EQ("6", b.CurrentText());
  b.Reset();
  EXPECT_EQ(0, b.kind + b.current + b.Count());
}

TEST(RecordsParamItem, FindSameChoiceSelectsTheEqualText) {
  auto list = [](std::initializer_list<const char*> texts, int current) {
    ParamItem p;
    p.kind = 2;
    for (const char* t : texts) p.AddText(QString::fromLatin1(t));
    // Stored without a range check, which lets the cases below start from positions such as -1 or
    // 3 that name no entry.
    p.current = current;
    return p;
  };
  struct Case {
    ParamItem from;
    ParamItem to;
    bool found;
    // The expected position in the destination after the call. When nothing is found it equals the
    // position the destination started with.
    int current;
  };
  // In the first case, position 1 of the source is KS250, which the destination also has at 1, so
  // its position moves from 0 to 1. In the second, the destination already stands on an equal text
  // at 1 yet ends at 0, so the search runs from the start.
  const Case cases[] = {
      {list({"KS65", "KS250", "Others"}, 1), list({"KS65", "KS250", "1ohm"}, 0), true, 1},
      {list({"KS65", "KS250"}, 1), list({"KS250", "KS250"}, 1), true, 0},  // the first equal one
      {list({"Others"}, 0), list({"KS65", "1ohm"}, 1), false, 1},          // no equal text
      {list({"KS65"}, 1), list({"KS65"}, 0), false, 0},                    // from's current outside
      {list({"KS65"}, -1), list({"KS65"}, 0), false, 0},
      {list({}, 0), list({"KS65"}, 0), false, 0},
      {list({"KS65"}, 0), list({}, 3), false, 3},
  };
  for (const Case& c : cases) {
    // FindSameChoice changes its second argument, and the cases are const, so each run works on a
    // copy.
    ParamItem to = c.to;
    EXPECT_EQ(c.found, FindSameChoice(c.from, to));
    EXPECT_EQ(c.current, to.current);
  }
}

TEST(RecordsParamItem, FindChoiceByValueMatchesRangesOfTheSameValue) {
  auto entry = [](int row, float value) {
    RangeEntry e;
    e.row = row;
    e.value = value;
    return e;
  };
  // Row numbers differ from vector positions, so a mix-up of the two shows: row 4 is at position
  // 1.
  const std::vector<RangeEntry> source = {entry(3, 1.5f), entry(4, 3.0f), entry(5, 6.0f)};
  const std::vector<RangeEntry> destination = {entry(10, 0.5f), entry(11, 3.0f), entry(12, 3.0f)};
  int out = -7;
  // Source row 4 has the value 3.0, which destination rows 11 and 12 share. The first one wins,
  // and its row number 11 is returned rather than its position 1.
  EXPECT_TRUE(FindChoiceByValue(source, 4, destination, &out));
  EXPECT_EQ(11, out);
  out = -7;
  EXPECT_FALSE(FindChoiceByValue(source, 5, destination, &out));  // no equal value
  EXPECT_FALSE(FindChoiceByValue(source, 9, destination, &out));  // no such source row
  EXPECT_EQ(-7, out);
}

// A record begins in a defined state even in memory that held something
// else: a failed get never leaves a value nobody wrote.
template <typename T>
T* ConstructInDirtyMemory(unsigned char (&buffer)[sizeof(T)]) {
  std::memset(buffer, 0xA5, sizeof buffer);
  // Without parentheses this is default initialization, so a member with no initializer keeps its
  // 0xA5 bytes and the checks can see it. Writing T() could zero the memory first and hide the
  // omission.
  return new (buffer) T;
}

TEST(RecordsParamItem, RecordsStartWithEveryWordSet) {
  // A plain byte array has no alignment guarantee for the record, and placement new requires
  // suitably aligned storage.
  alignas(IntegrationParam) unsigned char b1[sizeof(IntegrationParam)];
  IntegrationParam* integ = ConstructInDirtyMemory<IntegrationParam>(b1);
  EXPECT_EQ(0, integ->Mask + integ->Available + integ->IndependentOn + integ->State);
  EXPECT_EQ(0, integ->TimerLimits[5] + integ->DaTimerLimits[0]);
  EXPECT_EQ(0, integ->Clock.wYear + integ->Clock.wMilliseconds);
  EXPECT_EQ(0, integ->Timer.kind + integ->Timer.current + integ->Timer.Count());
  // The storage is a local array, so nothing is deleted. The destructor has to be called by hand
  // to release what the members hold.
  integ->~IntegrationParam();

  alignas(MotorAuxParam) unsigned char b2[sizeof(MotorAuxParam)];
  MotorAuxParam* motorAux = ConstructInDirtyMemory<MotorAuxParam>(b2);
  // Mask is a sequence of words in this record, so each is checked, unlike the single Mask of
  // IntegrationParam.
  for (std::uint64_t m : motorAux->Mask) EXPECT_EQ(0u, m);
  EXPECT_FALSE(motorAux->MotorOption || motorAux->MotorOption2);
  EXPECT_EQ(0, motorAux->HarmGroupOfElement[6]);
  EXPECT_EQ(0, motorAux->AuxDetail[3].PulseRangeLower.kind);
  motorAux->~MotorAuxParam();

  alignas(MotorParam) unsigned char b3[sizeof(MotorParam)];
  MotorParam* motor = ConstructInDirtyMemory<MotorParam>(b3);
  EXPECT_EQ(0u, motor->Mask);
  EXPECT_EQ(0, motor->MotorEnable + motor->LinearScaleEnable + motor->EAngleEnable);
  motor->~MotorParam();

  alignas(RangeParam) unsigned char b4[sizeof(RangeParam)];
  RangeParam* range = ConstructInDirtyMemory<RangeParam>(b4);
  EXPECT_EQ(0, range->CurrentRangeUnit + range->VoltageJump + range->ModuleCode[15] + range->ExpandMode +
                   range->ExpandModeAvailable);
  range->~RangeParam();

  alignas(UtilityParam) unsigned char b5[sizeof(UtilityParam)];
  UtilityParam* utility = ConstructInDirtyMemory<UtilityParam>(b5);
  EXPECT_EQ(0, utility->Available + utility->CF6A + utility->CF6AEnabled);
  utility->~UtilityParam();

  alignas(IntegrateGroup) unsigned char b6[sizeof(IntegrateGroup)];
  IntegrateGroup* group = ConstructInDirtyMemory<IntegrateGroup>(b6);
  EXPECT_EQ(0, group->RealTime[11] + group->RealTimes[6][11] + group->ElementSelect[6] + group->QModes[6] +
                   group->SystemTime.wDay);
  group->~IntegrateGroup();

  alignas(SetupGroup) unsigned char b7[sizeof(SetupGroup)];
  SetupGroup* setup = ConstructInDirtyMemory<SetupGroup>(b7);
  // The comparison has to be exact: the fill bytes 0xA5A5A5A5 read as a float are about -2.9e-16,
  // which a check with a tolerance would accept as zero.
  EXPECT_EQ(0.0f, setup->UpdateRateSec);
  EXPECT_EQ(0, setup->NullConditionAuxes[7] + setup->MtrConfig[1] + setup->NullTargetCurrent[6]);
  setup->~SetupGroup();

  alignas(RangeGroup) unsigned char b8[sizeof(RangeGroup)];
  RangeGroup* rg = ConstructInDirtyMemory<RangeGroup>(b8);
  EXPECT_TRUE(rg->CurrentRangeText.isEmpty() && rg->VoltageRangeText.isEmpty());
  EXPECT_EQ(0.0f, rg->CurrentRangeValue);
  EXPECT_EQ(0, rg->CurrentUnitCode + rg->ElementNumber);
  rg->~RangeGroup();
}

}  // namespace
