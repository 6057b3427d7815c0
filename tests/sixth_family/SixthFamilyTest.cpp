// A sixth model family plugged in from the test tree: the QX300 (kind 20,
// beyond the program's last kind) with its own identification, pictures,
// two panels and settings-file sections, registered as the program's
// drivers register themselves. The search identifies it, the registry
// connects it, the setting window offers it its two panels and no others,
// the connect pane draws its picture, and its settings go to a file and
// back to the instrument.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CEqQX300.h"
#include "RegisterQX300.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "controls/CListCtrlEx.h"
#include "controls/ModelIcons.h"
#include "core/BatchRequest.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "core/EquipmentManuals.h"
#include "framework/Profile.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/HostIp.h"
#include "instrument/ManualSearch.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "instrument/SearchSettings.h"
#include "panels/base/SettingDialogTable.h"
#include "panes/CConnectGraph.h"
#include "panes/CEquipmentManualSearch.h"
#include "panes/CEquipmentSearchResult.h"
#include "panes/CWaitSearch.h"
#include "shell/CStaticHelp.h"
#include "support/FakeApp.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"
#include "views/CNumericListSetupDlg.h"
#include "views/NumericItemSelection.h"

namespace sixth_family_test {

namespace {

// The QX301 on the tests' in-process link: it keeps what it is set to and
// answers its queries from that ("ON"/"OFF" kept as 1/0, as the instrument
// answers them).
class Qx301 {
 public:
  Qx301() {
    state_ = {{"*IDN?", "PELMORA,QX301,SIX0001,F1.00"}, {"*OPT?", ""},          {":RATE?", "500.0E-03"},
              {":AVER:STAT?", "1"},                    {":AVER:TYPE?", "LIN"}, {":AVER:COUN?", "8"},
              {":STAT:QMES?", "0"},                    {":STAT:ERR?", "0,\"No error\""}};
    link_.Handle([this](const std::string& command) -> std::optional<std::string> {
      std::lock_guard lock(mutex_);
      // The lost reply: not answered (the read for it times out).
      if (command == lose_ && --loseAt_ == 0) {
        lose_.clear();
        return std::nullopt;
      }
      if (!command.empty() && command.back() == '?') {
        const auto it = state_.find(command);
        return it == state_.end() ? std::string("0") : it->second;
      }
      const auto blank = command.find(' ');
      if (blank != std::string::npos) {
        std::string value = command.substr(blank + 1);
        if (value == "ON") value = "1";
        if (value == "OFF") value = "0";
        state_[command.substr(0, blank) + "?"] = value;
      }
      return std::nullopt;
    });
  }
  std::string Value(const std::string& query) {
    std::lock_guard lock(mutex_);
    return state_[query];
  }
  void Put(const std::string& query, const std::string& value) {
    std::lock_guard lock(mutex_);
    state_[query] = value;
  }
  ScriptedTransport& link() { return link_; }
  // The `nth` reply to `query` from now on never comes.
  void Lose(const std::string& query, int nth) {
    std::lock_guard lock(mutex_);
    lose_ = query;
    loseAt_ = nth;
  }

 private:
  std::string lose_;
  int loseAt_ = 0;
  ScriptedTransport link_;
  std::mutex mutex_;
  std::map<std::string, std::string> state_;
};

// A picture of one colour: the family's art.
QImage Art(QRgb colour) {
  QImage image(48, 36, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

constexpr QRgb kConnectColour = qRgb(18, 171, 52);

class SixthFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModelDrivers();
    // The family's art, as the program's would be compiled in.
    const ModelPictures& p = kQX300Pictures;
    int i = 0;
    for (const int id : {p.Target, p.Tab, p.Connect, p.ConnectFallback, p.FileOn, p.FileOff, p.BatchCopy})
      fw::AddImage(fw::ImageKind::Icon, id, Art(id == p.Connect ? kConnectColour : qRgb(200, 40, i++)));
    // The one line of the program's RegisterModelDrivers; the kind table
    // takes the family's row.
    ASSERT_TRUE(RegisterQX300Driver());

    cfg_.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg_);
    AppState::Get().SetSettingsFilePath(cfg_.SettingsFilePath);
    SetSearchSettingsSource([] { return SearchSettings{}; });
    SetHostIpSource([](std::uint32_t& address, std::uint32_t& mask) {
      address = 0x0A000001u;  // not the instrument's
      mask = 0xFFFFFF00u;
      return true;
    });
  }
  void TearDown() override {
    ConnectRegistry::DisconnectAll();
    cfg_.ClearEquipments();
    SetHostIpSource(nullptr);
    SetSearchSettingsSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
    CEquipment::SetModelFactory(nullptr);
    const int added[] = {CEqQX300::Kind()};
    ClearAddedModelKinds(added);
    ClearModelAbilities(added);
    ClearEquipmentManuals({"QX300"});
    const int boxes[] = {QX300FilterBit()};
    ClearModelFilterBoxes(boxes);
  }

  CConfigData cfg_;
  Qx301 instrument_;
};

}  // namespace

TEST_F(SixthFamily, IsFoundConnectedOfferedItsPanelsDrawnAndFiled) {
  // The kind is a model of the program's now, sized by its row.
  ASSERT_TRUE(modelkind::IsModel(CEqQX300::Kind()));
  EXPECT_EQ(QStringLiteral("QX300"), QString::fromLatin1(GetModelKindName(CEqQX300::Kind())));
  EXPECT_TRUE(HasModelDriver(CEqQX300::Kind()));
  EXPECT_TRUE(IsIdentifiableKind(CEqQX300::Kind()));
  // A batch request naming its model drives it (not the QX410E of a name no
  // row holds).
  EXPECT_EQ(CEqQX300::Kind(), batch::ModelKind(QStringLiteral("QX300")));
  // What it can do is its own driver's answer.
  ASSERT_TRUE(HasModelAbilities(CEqQX300::Kind()));
  EXPECT_TRUE(AbilitiesOf(CEqQX300::Kind()).views.measures);
  EXPECT_FALSE(AbilitiesOf(CEqQX300::Kind()).views.vectors);

  // Found: the manual search of the instrument's address identifies it.
  ManualSearchParams params;
  params.InterfaceMask = 2;
  params.ModelMask = 0xFFF;
  params.Ether.Direct[0] = instrument_.link().ip();
  std::vector<ConnectionSetting> found;
  CEquipment scratch;
  ASSERT_TRUE(scratch.SearchEquipmentManual(found, 1, params, 0));
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(CEqQX300::Kind(), found[0].ModelKind);
  EXPECT_EQ(QStringLiteral("QX301"), found[0].Model);
  EXPECT_EQ(QStringLiteral("SIX0001"), found[0].Serial);

  // Connected: the registry makes the family's model object and the connect
  // loads its groups from the instrument.
  found[0].Enable = true;
  ASSERT_TRUE(cfg_.CreateEquipment(0, found[0], false));
  ASSERT_TRUE(ConnectRegistry::Connect(0, found[0].WireKind, 0));
  EquipmentEntry entry;
  ASSERT_TRUE(cfg_.GetEquipmentEntry(0, entry));
  auto* model = dynamic_cast<CEqQX300*>(entry.Equipment);
  ASSERT_NE(nullptr, model);
  EXPECT_TRUE(model->Connected);
  EXPECT_EQ(CEqQX300::Kind(), model->GetEquipmentKind());
  EXPECT_EQ(1, model->Rate.UpdateRate);    // 500 ms
  EXPECT_EQ(1, model->Averaging.Type);     // linear
  EXPECT_EQ(2, model->Averaging.Count);    // 8
  EXPECT_EQ("FALL", instrument_.Value(":STAT:FILT2?"));
  EXPECT_EQ("1", instrument_.Value(":STAT:QMES?")) << "the query messages switched on";
  EXPECT_FALSE(fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("EqModel"), QString(),
                                           cfg_.SettingsFilePath)
                   .isEmpty());

  // Offered: its two panels and no others, and they show its settings.
  std::set<int> offered;
  for (const SettingDialogInfo& row : SettingDialogTable)
    if (IsSettingDialogAvailable(row, entry, entry.EqID)) offered.insert(row.settingKey);
  EXPECT_EQ((std::set<int>{kSettingUpdateRate, kSettingAverag}), offered);
  UpdateRateParam rate;
  rate.Mask = -1;
  ASSERT_EQ(0, model->GetUpdateRateParam(&rate, 0, 0, 0));
  EXPECT_EQ(QStringLiteral("500ms"), rate.UpdateRate.CurrentText());
  AveragingParam averaging;
  averaging.Mask = 1 << panel::averaging::Count;
  ASSERT_EQ(0, model->GetAveragingParam(&averaging, 0, 0, 0));
  averaging.AveragingCount.current = 3;  // "16"
  ASSERT_EQ(0, model->SetAveragingParam(&averaging, 0, 0, 0));
  EXPECT_EQ("16", instrument_.Value(":AVER:COUN?"));

  // Drawn: the windows ask its row for its pictures, and the connect pane
  // draws it with its own.
  EXPECT_EQ(kQX300Pictures.Target, ModelPictureId(CEqQX300::Kind()));
  fw::Wnd parent;
  parent.Create(0, fw::RECT{0, 0, 700, 600}, nullptr, 0, QStringLiteral("pane"));
  CConnectGraph graph;
  graph.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 600, 500}, &parent, 1013);
  parent.ShowWindow(fw::SW_SHOW);
  ConnectionSetting shown = found[0];
  shown.WireKind = 1;
  graph.SetItem(0, shown);
  graph.Refresh();
  graph.RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_UPDATENOW);
  QCoreApplication::processEvents();
  ASSERT_EQ(1, graph.DrawCount());
  const QImage drawn = graph.GetWidget()->grab().toImage();
  int ours = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) ours += drawn.pixel(x, y) == kConnectColour;
  EXPECT_GE(ours, 48 * 36) << "the family's connect picture is drawn";
  parent.DestroyWindow();

  // Filed: the settings go to a file, and a load sends them back.
  const QString file = QDir(testenv::root()).filePath(QStringLiteral("qx300.ini"));
  ASSERT_TRUE(model->EquipmentToFile(0, file));
  EXPECT_EQ(QStringLiteral("1"),
            fw::GetPrivateProfileString(QStringLiteral("EQRATE1"), QStringLiteral("UpdateRate"), QString(), file));
  EXPECT_EQ(QStringLiteral("3"), fw::GetPrivateProfileString(QStringLiteral("EQAVERAGING1"),
                                                             QStringLiteral("AveragingCount"), QString(), file));
  instrument_.Put(":RATE?", "1.0E+00");
  instrument_.Put(":AVER:COUN?", "2");
  ASSERT_EQ(0, model->Load());
  EXPECT_EQ(2, model->Rate.UpdateRate);
  ASSERT_TRUE(model->FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ("500.0E-03", instrument_.Value(":RATE?"));
  EXPECT_EQ("16", instrument_.Value(":AVER:COUN?"));
  EXPECT_EQ(1, model->Rate.UpdateRate);
}

// What the windows and the engine show of it beyond its panels comes from
// its folder too: the numeric view's item page lists its own rows and
// functions (looked up in its own list, a name spelt apart included), the
// file pane draws its own picture, and the engine's wave reads take the
// times of its own section of the application settings file.
TEST_F(SixthFamily, ItsItemPageFilePictureAndWaveTimesAreItsDriversOwn) {
  CEqQX300 model;
  const int table = model.GetFunctionTableIndex();
  std::vector<int> rowKinds;
  for (const numitems::NumericItemRow& row : numitems::ItemRowTable(table)) rowKinds.push_back(row.kind);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 8, 9}), rowKinds);
  std::vector<std::pair<std::string, int>> functions;
  for (const numitems::FunctionGroupRow& row : numitems::FunctionGroupTable(table))
    functions.emplace_back(row.name.toStdString(), row.function);
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"U", 0}, {"I", 1}, {"P", 2}}), functions);
  numitems::NumericItemSelection page(&model);
  const std::vector<numitems::NumericTreeItem> items = page.CreateItems();
  const auto set = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.kind == 9; });
  ASSERT_NE(items.end(), set);
  EXPECT_TRUE(set->text.endsWith(QStringLiteral(";U;I;P"))) << set->text.toStdString();

  EXPECT_EQ(kQX300FilePicture, CListCtrlEx::ModelIconId(QStringLiteral("QX300")));
  EXPECT_EQ(0, CListCtrlEx::GroupedModuleModels({QStringLiteral("QX300"), QStringLiteral("QX300")}));

  const WaveReadSection* section = AbilitiesOf(CEqQX300::Kind()).equipment.waveReadSection;
  ASSERT_NE(nullptr, section);
  fw::WritePrivateProfileString(QStringLiteral("QX300"), QStringLiteral("GetWaveDataTimeLAN"), QStringLiteral("7"),
                                cfg_.SettingsFilePath);
  const WaveReadTimes times = cfg_.WaveDataTimes(section);
  EXPECT_EQ(41, times[WaveDataUSB][0]);
  EXPECT_EQ(42, times[WaveDataUSB][1]);
  EXPECT_EQ(7, times[WaveDataLAN][0]);
  EXPECT_EQ(48, times[WaveDataRS232][1]);

  // Its manual: the store finds its document, and the help menu lists it
  // in a pop-up of its own after the program's families', not greyed.
  QDir().mkpath(cfg_.ManualFolder);
  QFile document(cfg_.ManualFolder + QStringLiteral("EN_QX300_Users Manual.pdf"));
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.close();
  cfg_.LoadManualNames(QString());
  const int index = EquipmentManualIndex(QX300ManualCommand());
  EXPECT_EQ(QStringLiteral("EN_QX300_Users Manual.pdf"), cfg_.ManualFiles.value(index));
  EXPECT_EQ(QX300ManualCommand(), CStaticHelp::ManualCommand(index));
  CStaticHelp help;
  const std::unique_ptr<fw::Menu> menu = help.BuildHelpMenu();
  ASSERT_NE(nullptr, menu);
  const fw::Menu* manuals = menu->GetSubMenu(2);
  ASSERT_NE(nullptr, manuals);
  const int last = manuals->GetMenuItemCount() - 1;
  ASSERT_GE(last, 0);
  EXPECT_EQ(QStringLiteral("QX300"), manuals->GetItems()[std::size_t(last)].text);
  const fw::Menu* ours = manuals->GetItems()[std::size_t(last)].sub.get();
  ASSERT_NE(nullptr, ours);
  ASSERT_EQ(1, ours->GetMenuItemCount());
  EXPECT_EQ(QX300ManualCommand(), ours->GetMenuItemID(0));
  EXPECT_FALSE(ours->GetItems()[0].flags & fw::MF_GRAYED);
}

// The harmonic orders the numeric list's setup offers to pick are the ones
// its driver registered for its function table: its own rows, labels and
// orders, the rows of ten under their range. A model on a function table
// no driver registered orders for is offered none.
TEST_F(SixthFamily, ItsHarmonicOrderPicksAreItsDriversOwn) {
  // The QX300 on a function table of its own that no driver registered.
  class UnlistedQx300 : public CEqQX300 {
   public:
    int GetFunctionTableIndex() const override { return CEqQX300::Kind() + 1; }
  };
  const struct {
    const char* model;
    bool registered;
    std::vector<std::string> rows;
  } cases[] = {{"its own table",
                true,
                {"Total;Total", "1~20", "1~10;1;2;3;4;5;6;7;8;9;10", "11~20;11;12;13;14;15;16;17;18;19;20"}},
               {"a table without orders", false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = CEqQX300::Kind();
    entry.Equipment = c.registered ? new CEqQX300 : new UnlistedQx300;
    cfg_.PutEquipmentEntry(0, entry);
    std::vector<std::string> rows;
    bool underTheirRange = true;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dialog = dynamic_cast<CNumericListSetupDlg&>(d);
      uitest::activate(dialog.GetWidget());
      uitest::deliverPosted();
      for (const fw::HTREEITEM item : dialog.CustomItems) {
        rows.push_back(dialog.CustomTree.GetItemText(item).toStdString());
        // The rows of ten hang under the range row before them.
        if (rows.size() > 2)
          underTheirRange = underTheirRange && dialog.CustomTree.GetParentItem(item) == dialog.CustomItems[1];
      }
      return fw::IDCANCEL;
    });
    EXPECT_EQ(fw::IDCANCEL, OpenNumericListSetup(false, 0, nullptr));
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
    EXPECT_EQ(c.rows, rows);
    EXPECT_TRUE(underTheirRange);
    cfg_.ClearEquipments();
  }
}

// Its box in the search windows' model filter is its driver's own: laid
// into both windows in a row below the program's families' (the frame and
// the window grow, what is below moves down), ticked when a manual search
// starts, and the operator's tick decides whether the manual search keeps
// its instruments and whether the result window lists them.
TEST_F(SixthFamily, ItsSearchBoxIsItsDriversOwn) {
  EXPECT_EQ(QX300FilterBit(), CEquipment::GetModelFilterIndex(CEqQX300::Kind()));
  EXPECT_TRUE(ManualSearchDefaultModels() & (1u << QX300FilterBit()));
  ManualSearchParams library;
  library.ModelMask = 1u << QX300FilterBit();
  EXPECT_TRUE(CEquipment::selectsLibrarySearchedModels(library)) << "the USB search by serial number runs for it";

  struct Window {
    const char* name;
    const fw::DlgTemplate& tpl;
    int width, height, firstBelow;
  };
  // The windows' height and the Model frame's with the program's two rows of
  // boxes; every row below them adds a line of 13.
  const int grown = (QX300FilterRow() - 1) * 13;
  const Window windows[] = {{"manual search", CEquipmentManualSearch::Template(), 50, 268, 32842},
                            {"result", CEquipmentSearchResult::Template(), 55, 250, 1509}};
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    auto item = [&](int id) -> const fw::DlgItem& {
      static const fw::DlgItem none{};
      for (const fw::DlgItem& i : w.tpl.items)
        if (i.id == id) return i;
      ADD_FAILURE() << "no control " << id;
      return none;
    };
    const fw::DlgItem& box = item(kQX300FilterBox);
    EXPECT_STREQ("QX300", box.text);
    EXPECT_EQ(fw::WS_TABSTOP, box.style);
    EXPECT_EQ((std::vector<int>{14, 41 + QX300FilterRow() * 13, w.width, 10}), (std::vector<int>{box.x, box.y, box.cx, box.cy}));
    EXPECT_EQ(38 + grown, item(1503).cy) << "the Model frame holds its row";
    EXPECT_EQ(73 + grown, item(w.firstBelow).y);
    EXPECT_EQ(w.height + grown, w.tpl.cy);
  }

  // The manual search over USB finds a QX301 and a QX7300.
  FakeApp app;
  struct SearchReset {
    ~SearchReset() { CWaitSearch::SetInterfaceSearch(nullptr); }
  } reset;
  CWaitSearch::SetInterfaceSearch([](int, const ManualSearchParams*, std::vector<ConnectionSetting>& found) {
    for (const auto& [model, serial, kind] : {std::tuple{"QX301", "SIX0001", CEqQX300::Kind()},
                                              std::tuple{"QX7304", "91K000001", int(modelkind::QX7300)}}) {
      ConnectionSetting s;
      s.Model = QString::fromLatin1(model);
      s.Serial = QString::fromLatin1(serial);
      s.ModelKind = kind;
      s.WireKind = 0;
      s.Wire = 7;
      found.push_back(s);
    }
  });
  struct Case {
    const char* name;
    bool untick;  // the operator clears the QX300's box before searching
    QStringList searched, shown, shownWithoutItsBox;
  };
  const Case cases[] = {
      {"its box ticked", false, {"SIX0001", "91K000001"}, {"SIX0001", "91K000001"}, {"91K000001"}},
      {"its box cleared", true, {"91K000001"}, {"91K000001"}, {"91K000001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEquipmentManualSearch dialog;
    dialog.Params.InterfaceMask = 1;
    dialog.Params.ModelMask = ManualSearchDefaultModels();
    QStringList searched, shown, shownWithoutItsBox;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      if (d.GetTemplateId() == 396) {
        auto* box = dynamic_cast<fw::Button*>(d.GetDlgItem(kQX300FilterBox));
        EXPECT_NE(nullptr, box);
        EXPECT_TRUE(d.IsDlgButtonChecked(kQX300FilterBox));
        if (c.untick && box) box->Click();
        dynamic_cast<fw::Button*>(d.GetDlgItem(1025))->Click();
        return std::nullopt;
      }
      if (d.GetTemplateId() != 395) return std::nullopt;  // the wait dialog
      auto& result = static_cast<CEquipmentSearchResult&>(d);
      for (const SearchResultRow& row : result.Rows) searched << row.setting.Serial;
      auto listed = [&] {
        QStringList serials;
        for (int i = 0; i < result.List().GetItemCount(); ++i) serials << result.List().GetItemText(i, 1);
        return serials;
      };
      shown = listed();
      auto* box = dynamic_cast<fw::Button*>(result.GetDlgItem(kQX300FilterBox));
      EXPECT_NE(nullptr, box);
      EXPECT_EQ(!c.untick, result.IsDlgButtonChecked(kQX300FilterBox));
      EXPECT_EQ(!c.untick, box && box->IsWindowEnabled());
      if (!c.untick && box) box->Click();
      shownWithoutItsBox = listed();
      return fw::IDCANCEL;
    });
    EXPECT_EQ(fw::IDCANCEL, dialog.DoModal());
    fw::SetModalHook(nullptr);
    EXPECT_EQ(c.searched, searched);
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.shownWithoutItsBox, shownWithoutItsBox);
    EXPECT_EQ(!c.untick, (dialog.Params.ModelMask >> QX300FilterBit()) & 1u);
  }
}

// A reply lost anywhere in the connect fails it, also where the code that
// asked goes on without the answer (the error queue read when the link
// opens and again when the model sets its status registers up); the next
// connect goes through.
TEST_F(SixthFamily, AReplyLostAnywhereInTheConnectFailsIt) {
  ManualSearchParams params;
  params.InterfaceMask = 2;
  params.ModelMask = 0xFFF;
  params.Ether.Direct[0] = instrument_.link().ip();
  std::vector<ConnectionSetting> found;
  CEquipment scratch;
  ASSERT_TRUE(scratch.SearchEquipmentManual(found, 1, params, 0));
  ASSERT_EQ(1u, found.size());
  found[0].Enable = true;
  for (const int nth : {1, 2}) {
    SCOPED_TRACE(nth);
    ASSERT_TRUE(cfg_.CreateEquipment(0, found[0], false));
    instrument_.Lose(":STAT:ERR?", nth);
    EXPECT_FALSE(ConnectRegistry::Connect(0, found[0].WireKind, 0));
    CEquipment* failed = cfg_.GetEquipmentModel(0);
    ASSERT_NE(nullptr, failed);
    EXPECT_FALSE(failed->Connected);
    EXPECT_EQ(2, failed->ConnectState.load()) << "the row says \"Connect Error\"";
    ConnectRegistry::DisconnectAll();
    cfg_.ClearEquipments();
  }
  ASSERT_TRUE(cfg_.CreateEquipment(0, found[0], false));
  EXPECT_TRUE(ConnectRegistry::Connect(0, found[0].WireKind, 0));
}

// The kind table is sized by its rows: a family's kind is refused a second
// time and None is no kind to add; without its row a kind gets no driver.
TEST_F(SixthFamily, KindsAreTheRowsOfTheTable) {
  EXPECT_EQ(CEqQX300::Kind() + 1, ModelKindLimit());
  ModelKindRow again;
  again.Kind = CEqQX300::Kind();
  EXPECT_FALSE(AddModelKind(again, {}));
  ModelKindRow none;
  none.Kind = modelkind::None;
  EXPECT_FALSE(AddModelKind(none, {}));
  EXPECT_FALSE(RegisterModelDriver(CEqQX300::Kind() + 1, [](int) { return std::make_unique<CEqQX300>(); }));
  EXPECT_EQ(nullptr, CreateModelObject(CEqQX300::Kind() + 1));
  ASSERT_NE(nullptr, CreateModelObject(CEqQX300::Kind()));
  const int added[] = {CEqQX300::Kind()};
  ClearAddedModelKinds(added);
  EXPECT_FALSE(modelkind::IsModel(CEqQX300::Kind()));
  // Its kind is again the first the table leaves free.
  EXPECT_EQ(std::max(ModelKindLimit(), int(modelkind::None) + 1), CEqQX300::Kind());
}

}  // namespace sixth_family_test
