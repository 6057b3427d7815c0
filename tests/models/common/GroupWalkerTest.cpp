// The query walker against an in-process scripted instrument: what a
// setting's reply does to its record.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>

#include "base/CQxException.h"
#include "core/IniFields.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "instrument/UnreadValues.h"
#include "models/common/GroupOps.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"

namespace group_walker_test {

namespace {

using namespace groups;

struct Rec {
  int Mode = 5;
  int Slope = 5;
  double Level = 5.0;
};

constexpr Token kModes[] = {{"CONST"}, {"TRIG"}};
constexpr Token kSlopes[] = {{"RISE"}, {"FALL"}};

// A hook that reads a choice its own way, as several groups do: an exact
// match, anything else the first entry.
int ReadModeExactly(const Ctx&, Rec& r, int, const QString& reply) {
  r.Mode = reply == QLatin1String("TRIG") ? 1 : 0;
  return 0;
}
int ReadListLoosely(const Ctx&, Rec& r, int, const QString& reply) {
  r.Slope = reply.section(QLatin1Char(','), 0, 0) == QLatin1String("FALL") ? 1 : 0;
  r.Level = reply.section(QLatin1Char(','), 1, 1).toDouble();
  return 0;
}

const Setting<Rec> kMode{.queryName = "QueryMode",
                         .query = ":MODE?",
                         .fields = {ChoiceField<Rec>(Member<&Rec::Mode>, kModes, "Mode")},
                         .parse = ReadModeExactly};
const Setting<Rec> kTrigger{.queryName = "QueryTrigger",
                            .query = ":TRIG?",
                            .fields = {ChoiceField<Rec>(Member<&Rec::Slope>, kSlopes, "Slope"),
                                       RealField<Rec>(Member<&Rec::Level>, "Level")},
                            .form = Form::List,
                            .parse = ReadListLoosely};

class GroupWalker : public ::testing::Test {
 protected:
  void SetUp() override {
    eq.DeviceId = inst.Open();
    ASSERT_GE(eq.DeviceId, 0);
  }
  void TearDown() override { eq.DeviceId = -1; }
  // The query's error text, or "" when it went through.
  std::string QueryWith(const Setting<Rec>& s, const char* reply) {
    inst.Reply(s.query, reply);
    try {
      Query(Ctx(eq, eq.DeviceId), rec, s);
    } catch (const CQxException& e) {
      return e.message.toStdString();
    }
    return {};
  }
  ScriptedTransport inst;
  CEquipment eq;
  Rec rec;
};

// A word in a choice field's place that names none of its tokens fails the
// query, also where the setting reads its reply with a hook of its own
// (which would take it as the first entry), and the record keeps its value.
TEST_F(GroupWalker, AChoiceWordOutsideItsTokensFailsTheQueryThroughAnyHook) {
  EXPECT_EQ(QueryWith(kMode, "QZX#7"), "QueryMode::Error");
  EXPECT_EQ(rec.Mode, 5);
  EXPECT_EQ(QueryWith(kTrigger, "??,1.5"), "QueryTrigger::Error");
  EXPECT_EQ(rec.Slope, 5);
  EXPECT_EQ(rec.Level, 5.0);

  EXPECT_EQ(QueryWith(kMode, "TRIG"), "");
  EXPECT_EQ(rec.Mode, 1);
  EXPECT_EQ(QueryWith(kTrigger, "FALL,2.5"), "");
  EXPECT_EQ(rec.Slope, 1);
  EXPECT_EQ(rec.Level, 2.5);
  // A bare number still names the first entry, as the lists read it.
  EXPECT_EQ(QueryWith(kMode, "0"), "");
  EXPECT_EQ(rec.Mode, 0);
}


// An integer field's reply that is no whole number, or a number beyond the
// field's limits, fails the query and the record keeps every value: a
// plain integer, a 0/1 state, a limited order, and the parts of lists of
// two orders (each part held to its own field's limits, in every reply
// form). A field held to its limits only when sent takes what the
// instrument reports.
TEST(GroupWalkerIntegers, AReplyThatIsNoWholeNumberOrBeyondItsLimitsFailsTheQuery) {
  struct IntRec {
    int Count = 5;
    int Flag = 1;
    int Order = 5;
    int Low = 5;
    int High = 6;
    bool operator==(const IntRec&) const = default;
  };
  const Setting<IntRec> count{.queryName = "QueryCount",
                              .query = ":COUN?",
                              .fields = {IntField<IntRec>(Member<&IntRec::Count>, "Count")}};
  const Setting<IntRec> flag{.queryName = "QueryFlag",
                             .query = ":FLAG?",
                             .fields = {SwitchField<IntRec>(Member<&IntRec::Flag>, "Flag")}};
  const Setting<IntRec> orders{.queryName = "QueryOrder",
                               .query = ":ORD?",
                               .fields = {IntField<IntRec>(Member<&IntRec::Low>, "Low"),
                                          IntField<IntRec>(Member<&IntRec::High>, "High")},
                               .form = Form::List};
  const Setting<IntRec> order{.queryName = "QueryOrder",
                              .query = ":ORD:ONE?",
                              .fields = {Limited(IntField<IntRec>(Member<&IntRec::Order>, "Order"), 1, 50)}};
  const Setting<IntRec> sentOrder{.queryName = "QuerySentOrder",
                                  .query = ":ORD:SENT?",
                                  .fields = {LimitedSend(IntField<IntRec>(Member<&IntRec::Order>, "Order"), 1, 50)}};
  const auto limitedPair = [](const char* query, Form form) {
    return Setting<IntRec>{.queryName = "QueryBar",
                           .query = query,
                           .fields = {Limited(IntField<IntRec>(Member<&IntRec::Low>, "Low"), 0, 40),
                                      Limited(IntField<IntRec>(Member<&IntRec::High>, "High"), 10, 50)},
                           .form = form};
  };
  const Setting<IntRec> barList = limitedPair(":BAR:LIST?", Form::List);
  const Setting<IntRec> barInts = limitedPair(":BAR:INTS?", Form::Ints);
  const struct {
    const Setting<IntRec>* setting;
    const char* reply;
    IntRec want;  // the record after; the default one: the query failed
  } cases[] = {
      {&count, "", {}},        {&count, " ", {}},        {&count, "NAN", {}},     {&count, "INF", {}},
      {&count, "1.5", {}},     {&count, "abc", {}},      {&count, " 3 ", {.Count = 3}},
      {&count, "-40", {.Count = -40}},
      {&flag, "", {}},         {&flag, "1.5", {}},       {&flag, "NAN", {}},      {&flag, "0", {.Flag = 0}},
      {&orders, "", {}},       {&orders, "1,", {}},      {&orders, ",7", {}},     {&orders, "1,NAN", {}},
      {&orders, "1,2.5", {}},  {&orders, "abc,7", {}},
      {&orders, "1,7", {.Low = 1, .High = 7}},
      {&flag, "2", {}},        {&flag, "-1", {}},        {&flag, "99999", {}},
      {&order, "0", {}},       {&order, "51", {}},       {&order, "-7", {}},      {&order, "99999", {}},
      {&order, "1", {.Order = 1}},                       {&order, "50", {.Order = 50}},
      {&sentOrder, "99999", {.Order = 99999}},
      {&barList, "41,50", {}}, {&barList, "0,51", {}},   {&barList, "-7,10", {}}, {&barList, "0,99999", {}},
      {&barList, "40,10", {.Low = 40, .High = 10}},
      {&barInts, "41,50", {}}, {&barInts, "0,9", {}},    {&barInts, "99999,-7", {}},
      {&barInts, "0,50", {.Low = 0, .High = 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting->query) + " answered \"" + c.reply + '"');
    ScriptedTransport instrument;
    instrument.Reply(c.setting->query, c.reply);
    CEquipment model;
    model.DeviceId = instrument.Open();
    ASSERT_GE(model.DeviceId, 0);
    IntRec r;
    std::string error;
    try {
      Query(Ctx(model, model.DeviceId), r, *c.setting);
    } catch (const CQxException& e) {
      error = e.message.toStdString();
    }
    EXPECT_EQ(error, c.want == IntRec{} ? std::string(c.setting->queryName) + "::Error" : std::string());
    EXPECT_TRUE(r == c.want) << "Count " << r.Count << " Flag " << r.Flag << " Order " << r.Order << " Low " << r.Low
                             << " High " << r.High;
    model.DeviceId = -1;
  }
}

// ---- Every hook of a setting row ---------------------------------------------

struct HookRec {
  int A = 0;
  int KeptA = 0;
  std::array<int, 3> V{};
  int Ran = 0;  // the hooks that ran: after 1, read-back 10
  bool operator==(const HookRec&) const = default;
};
int& HookV(HookRec& r, int entry) { return r.V[static_cast<std::size_t>(entry)]; }
constexpr Token kHookNames[] = {{"A"}, {"B"}, {"C"}};

// A setting of one integer A, with one hook (or index form) set by the row.
Setting<HookRec> OneA(Setting<HookRec> s) {
  if (s.queryName == nullptr) s.queryName = "QueryA";
  if (s.setName == nullptr) s.setName = "SetA";
  if (s.query == nullptr) s.query = ":A?";
  if (s.set == nullptr) s.set = ":A %d";
  if (s.fields.empty()) s.fields = {IntField<HookRec>(Member<&HookRec::A>, "A")};
  return s;
}
// A setting of the three entries V, index 1 to 3.
Setting<HookRec> ThreeV(Setting<HookRec> s) {
  s.queryName = "QueryV";
  s.setName = "SetV";
  if (s.query == nullptr) s.query = ":V%d?";
  s.set = ":V%d %d";
  s.fields = {IntField<HookRec>(HookV, "V")};
  if (s.index.max == 0 && s.index.maxOf == nullptr) s.index.max = 3;
  return s;
}

// A set without a query form (a clear, a trigger).
Setting<HookRec> WithoutQuery(Setting<HookRec> s) {
  s.query = nullptr;
  return s;
}

// Checks that refuse a value above 10: of A, and of the entry of an index
// (1 to 3; any other index is refused whatever the value).
void AtMostTen(const Ctx&, HookRec& r, int) {
  if (r.A > 10) ThrowValue("SetA", QStringLiteral("A"), QString::number(r.A));
}
void EntryAtMostTen(const Ctx&, HookRec& r, int index) {
  if (index < 1 || index > 3 || HookV(r, index - 1) > 10) ThrowValue("SetV", QStringLiteral("V"), QString::number(index));
}

struct HookCase {
  const char* hook;
  Setting<HookRec> setting;
  bool set;          // the set operation; else the query
  int index;
  bool reachable;    // false: the device id names no instrument, every transfer fails
  std::vector<std::pair<std::string, std::string>> replies;
  std::vector<std::string> sent;  // what the instrument receives, in order
  HookRec want;
  std::string thrown;  // the operation's error text
};

// Each hook of a setting row changes what the one walker does: what goes
// to the instrument, what the record holds after, and the error it names.
TEST_F(GroupWalker, EveryHookOfASettingRowDoesItsPart) {
  const auto yes = [](const CEquipment&) { return true; };
  const auto no = [](const CEquipment&) { return false; };
  const auto paired = [](Setting<HookRec> s) {
    s.fields = {Paired(IntField<HookRec>(Member<&HookRec::A>, "A"), Member<&HookRec::KeptA>)};
    return OneA(s);
  };
  const HookCase cases[] = {
      {"kept pair", paired({}), false, 0, true, {{":A?", "7"}}, {":A?"}, {.A = 7, .KeptA = 7}, ""},
      {"liveOnly", paired({.liveOnly = yes}), false, 0, true, {{":A?", "7"}}, {":A?"}, {.A = 7, .KeptA = 0}, ""},
      {"index 0: each index", ThreeV({}), false, 0, true, {{":V1?", "4"}, {":V2?", "5"}, {":V3?", "6"}},
       {":V1?", ":V2?", ":V3?"}, {.V = {4, 5, 6}}, ""},
      {"queryAll", ThreeV({.queryAll = ":V?"}), false, 0, true, {{":V?", "4,5,6,7"}}, {":V?"}, {.V = {4, 5, 6}}, ""},
      {"index names", ThreeV({.query = ":N:%s?", .index = {.max = 3, .names = kHookNames}}), false, 2, true,
       {{":N:B?", "5"}}, {":N:B?"}, {.V = {0, 5, 0}}, ""},
      {"index all off", ThreeV({.index = {.max = 3, .all = false}}), false, 0, true, {}, {}, {},
       "QueryV::Parameter Error"},
      {"maxOf, element", ThreeV({.index = {.maxOf = [](const CEquipment&, const HookRec&) { return 2; }, .element = true}}),
       false, 3, true, {}, {}, {}, "QueryV::Element Num Error"},
      {"gate", OneA({.gate = no}), true, 0, true, {}, {}, {}, ""},
      {"gate open", OneA({.gate = yes}), true, 0, true, {{":A?", "3"}}, {":A 0", ":A?"}, {.A = 3}, ""},
      {"queryError", OneA({.queryError = "::No Reply"}), false, 0, false, {}, {}, {}, "QueryA::No Reply"},
      {"setError", OneA({.setError = "::Busy"}), true, 0, false, {}, {}, {}, "SetA::Busy"},
      {"sendName", OneA({.sendName = "SendPair"}), true, 0, false, {}, {}, {}, "SendPair::SendData Error"},
      {"check", OneA({.check = [](const Ctx&, HookRec&, int) { ThrowValue("SetA", QStringLiteral("A"), QStringLiteral("9")); }}),
       true, 0, true, {}, {}, {}, "SetA::Parameter Error"},
      // A reply the check refuses is no value the instrument holds: the
      // query fails and the entry, its kept value too, stays as it was.
      {"check on a reply", paired({.check = AtMostTen}), false, 0, true, {{":A?", "11"}}, {":A?"}, {},
       "QueryA::Error"},
      {"check on a reply it takes", paired({.check = AtMostTen}), false, 0, true, {{":A?", "10"}}, {":A?"},
       {.A = 10, .KeptA = 10}, ""},
      {"check on an entry's reply", ThreeV({.check = EntryAtMostTen}), false, 0, true,
       {{":V1?", "4"}, {":V2?", "11"}, {":V3?", "6"}}, {":V1?", ":V2?"}, {.V = {4, 0, 0}}, "QueryV::Error"},
      {"check on queryAll", ThreeV({.queryAll = ":V?", .check = EntryAtMostTen}), false, 0, true,
       {{":V?", "4,10,11"}}, {":V?"}, {.V = {4, 10, 0}}, "QueryV::Error"},
      {"parse", OneA({.parse = [](const Ctx&, HookRec& r, int, const QString& reply) {
                        r.A = static_cast<int>(reply.size());
                        return 0;
                      }}),
       false, 0, true, {{":A?", "ABCD"}}, {":A?"}, {.A = 4}, ""},
      {"command", OneA({.command = [](const Ctx&, HookRec&, int) { return QStringLiteral(":OWN 1"); }}), true, 0,
       true, {{":A?", "1"}}, {":OWN 1", ":A?"}, {.A = 1}, ""},
      {"command left out", OneA({.command = [](const Ctx&, HookRec&, int) { return QString(); }}), true, 0, true, {},
       {}, {}, ""},
      {"commands", OneA({.commands = [](const Ctx&, HookRec&, int) {
                           return std::vector<QString>{QStringLiteral(":ONE"), QStringLiteral(":TWO")};
                         }}),
       true, 0, true, {{":A?", "2"}}, {":ONE", ":TWO", ":A?"}, {.A = 2}, ""},
      {"readBack", OneA({.readBack = [](const Ctx&, HookRec& r, int) { r.Ran += 10; }}), true, 0, true, {},
       {":A 0"}, {.Ran = 10}, ""},
      {"no query: no read-back", WithoutQuery(OneA({})), true, 0, true, {}, {":A 0"}, {}, ""},
      {"after", OneA({.after = [](const Ctx&, HookRec& r, int) { r.Ran += 1; }}), true, 0, true, {{":A?", "5"}},
       {":A 0", ":A?"}, {.A = 5, .Ran = 1}, ""},
  };
  for (const HookCase& k : cases) {
    SCOPED_TRACE(k.hook);
    ScriptedTransport instrument;
    for (const auto& [command, reply] : k.replies) instrument.Reply(command, reply);
    CEquipment model;
    model.DeviceId = instrument.Open();
    ASSERT_GE(model.DeviceId, 0);
    HookRec r;
    std::string thrown;
    try {
      const Ctx c(model, k.reachable ? model.DeviceId : model.DeviceId + 1000);
      k.set ? Set(c, r, k.setting) : Query(c, r, k.setting, k.index);
    } catch (const CQxException& e) {
      thrown = e.message.toStdString();
    }
    EXPECT_EQ(thrown, k.thrown);
    EXPECT_EQ(instrument.Commands(), k.sent);
    EXPECT_EQ(r, k.want);
    model.DeviceId = -1;
  }
}


// ---- A reply short of parts --------------------------------------------------

struct PairRec {
  double Upper = 3.0;
  double Lower = 4.0;
  int Low = 5;
  int High = 6;
};

template <class IO>
void PairKeys(IO& io, PairRec& r) {
  io.Real("Upper", r.Upper, "0.0", "%f");
  io.Real("Lower", r.Lower, "0.0", "%f");
  io.Int("Low", r.Low, 0);
  io.Int("High", r.High, 0);
}

const Setting<PairRec> kRealPair{.queryName = "QueryPair",
                                 .setName = "SetPair",
                                 .query = ":PAIR?",
                                 .set = ":PAIR %.1f,%.1f",
                                 .fields = {RealField<PairRec>(Member<&PairRec::Upper>, "Upper"),
                                            RealField<PairRec>(Member<&PairRec::Lower>, "Lower")},
                                 .form = Form::List};
Setting<PairRec> IntPair(Form form) {
  return {.queryName = "QueryOrd",
          .setName = "SetOrd",
          .query = ":ORD?",
          .set = ":ORD %d,%d",
          .fields = {IntField<PairRec>(Member<&PairRec::Low>, "Low"), IntField<PairRec>(Member<&PairRec::High>, "High")},
          .form = form};
}

// Every shared reader of a list reply whose load goes on past a reply short
// of parts, and the two fields each reads.
struct ListReader {
  const char* name;
  const Setting<PairRec>* setting;  // null: no set of its own
  // Reads the reply; answers 0 for a reply read whole.
  std::function<int(CEquipment&, PairRec&, const QString&)> read;
  bool reals;        // the fields Upper and Lower, else Low and High
  const char* sent;  // the set of the values 7 and 8
  std::pair<QString, QString> Values(const PairRec& r) const {
    return reals ? std::pair(QString::number(r.Upper), QString::number(r.Lower))
                 : std::pair(QString::number(r.Low), QString::number(r.High));
  }
};

// A reply short of parts stores nothing, in no reader: the fields keep the
// record's values, which no settings file gets and no set sends; the load
// goes on. A settings file's value, or a whole reply, is read again: sent,
// and written back.
TEST(GroupWalkerShortReply, EveryListReaderStoresNothingAndPassesTheFieldsOnNowhere) {
  static const Setting<PairRec> kIntList = IntPair(Form::List);
  static const Setting<PairRec> kInts = IntPair(Form::Ints);
  const auto walked = [](const Setting<PairRec>& s) {
    return [&s](CEquipment& eq, PairRec& r, const QString&) { return Query(Ctx(eq, eq.DeviceId), r, s); };
  };
  const ListReader readers[] = {
      {"a list of reals", &kRealPair, walked(kRealPair), true, ":PAIR 7.0,8.0"},
      {"a list of integers", &kIntList, walked(kIntList), false, ":ORD 7,8"},
      {"integers", &kInts, walked(kInts), false, ":ORD 7,8"},
      {"ReplyRealList", nullptr,
       [](CEquipment& eq, PairRec& r, const QString& reply) {
         return ReplyRealList(reply, {&r.Upper, &r.Lower}, &eq) ? 0 : 1;
       },
       true, nullptr},
  };
  const QString file = QDir(testenv::makeDir(QStringLiteral("short"))).filePath(QStringLiteral("pair.ini"));
  const auto saved = [&](PairRec& r) {
    QFile::remove(file);
    inifields::FieldWriter io(file);
    io.Section(QStringLiteral("PAIR"));
    PairKeys(io, r);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  };
  for (const ListReader& reader : readers) {
    SCOPED_TRACE(reader.name);
    ScriptedTransport inst;
    CEquipment eq;
    eq.DeviceId = inst.Open();
    ASSERT_GE(eq.DeviceId, 0);
    PairRec r;
    const std::pair<QString, QString> fresh = reader.Values(r);
    const QString query = reader.setting ? QString::fromLatin1(reader.setting->query) : QStringLiteral(":PAIR?");
    inst.Reply(query.toStdString(), "1");
    if (reader.setting) {
      EXPECT_EQ(reader.read(eq, r, QString()), 1);
    } else {
      EXPECT_EQ(reader.read(eq, r, QStringLiteral("1")), 1);
    }
    EXPECT_EQ(reader.Values(r), fresh) << "a short reply stored a part";
    const QString file1 = saved(r);
    for (const char* key : {"Upper", "Lower", "Low", "High"}) {
      const QByteArray k(key);
      const bool field = reader.reals ? k == "Upper" || k == "Lower" : k == "Low" || k == "High";
      EXPECT_EQ(file1.contains(QLatin1String(key) + QLatin1Char('=')), !field) << key << " in\n" << file1.toStdString();
    }
    if (reader.setting) {
      inst.ClearLog();
      Set(Ctx(eq, eq.DeviceId), r, *reader.setting);
      for (const std::string& c : inst.Commands())
        EXPECT_EQ(c.rfind(reader.setting->set, 0), std::string::npos) << "the unread values were sent: " << c;
      // A file's values are read: sent as given.
      QFile::remove(file);
      fw::WritePrivateProfileString(QStringLiteral("PAIR"), QStringLiteral("Upper"), QStringLiteral("7"), file);
      fw::WritePrivateProfileString(QStringLiteral("PAIR"), QStringLiteral("Lower"), QStringLiteral("8"), file);
      fw::WritePrivateProfileString(QStringLiteral("PAIR"), QStringLiteral("Low"), QStringLiteral("7"), file);
      fw::WritePrivateProfileString(QStringLiteral("PAIR"), QStringLiteral("High"), QStringLiteral("8"), file);
      inifields::FieldReader in(file);
      in.Section(QStringLiteral("PAIR"));
      PairKeys(in, r);
      inst.Reply(reader.setting->query, "7,8");
      inst.ClearLog();
      Set(Ctx(eq, eq.DeviceId), r, *reader.setting);
      EXPECT_EQ(inst.Count(reader.sent), 1) << "the file's values were not sent";
      inst.Reply(query.toStdString(), "1");
      reader.read(eq, r, QString());
    }
    // A whole reply is read: kept and saved.
    inst.Reply(query.toStdString(), "1,2");
    EXPECT_EQ(reader.read(eq, r, QStringLiteral("1,2")), 0);
    EXPECT_EQ(reader.Values(r), std::pair(QStringLiteral("1"), QStringLiteral("2")));
    const QString file2 = saved(r);
    EXPECT_TRUE(file2.contains(reader.reals ? QStringLiteral("Upper=1.000000") : QStringLiteral("Low=1")))
        << file2.toStdString();
    eq.DeviceId = -1;
  }
}

}  // namespace

}  // namespace group_walker_test
