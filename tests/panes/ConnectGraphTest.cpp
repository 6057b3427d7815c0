// The connection diagram: which instruments it draws where, the progress
// rectangles it hands to the connect operation, the text beside each
// instrument, and the cached picture.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <vector>

#include "base/AppServices.h"
#include "controls/CProgressCtrlEx.h"
#include "framework/ui/Images.h"
#include "panes/CConnectGraph.h"
#include "panes/CConnectMessageBox.h"
#include "framework/ui/Button.h"

namespace {

ConnectionSetting Item(int kind, int wire, bool enable) {
  ConnectionSetting s;
  s.Enable = enable;
  s.ModelKind = kind;
  s.WireKind = wire;
  s.Model = QStringLiteral("QX7300");
  s.Serial = QStringLiteral("91K000001");
  return s;
}

struct GraphHost {
  GraphHost() {
    parent.Create(0, fw::RECT{0, 0, 700, 900}, nullptr, 0, QStringLiteral("pane"));
    graph.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 600, 800}, &parent, 1013);
    parent.ShowWindow(fw::SW_SHOW);
  }
  // Paints now (the offscreen platform paints on request).
  void Paint() {
    graph.RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_UPDATENOW);
    QCoreApplication::processEvents();
  }
  fw::Wnd parent;
  CConnectGraph graph;
};

fw::RECT Rect(int key) { return AppServices::Get().ConnectProgressRect(key); }

}  // namespace

// Positions count the drawn instruments, not the item keys: items 0 and 2
// are drawn first and second, with progress rectangles 0 and 1 one below
// the other, under their pictures.
TEST(ConnectGraph, DrawnInstrumentsTakeConsecutivePositionsAndProgressRectangles) {
  GraphHost host;
  for (int k = 0; k < 4; ++k) AppServices::Get().SetConnectProgressRect(k, fw::RECT{});
  host.graph.SetItem(0, Item(7, 1, true));
  host.graph.SetItem(1, Item(7, 1, false));
  host.graph.SetItem(2, Item(17, 2, true));
  host.graph.Refresh();
  host.Paint();
  ASSERT_EQ(host.graph.DrawCount(), 1);

  const QImage computer = fw::LoadIconImage(168);
  const QImage qx7300 = fw::LoadIconImage(CConnectGraph::InstrumentIcon(7, false));
  const QImage cable = fw::LoadIconImage(321);
  ASSERT_FALSE(computer.isNull());
  const fw::RECT r0 = Rect(0), r1 = Rect(1);
  const int left = computer.width() + 20 + cable.width();
  EXPECT_EQ(r0.left, left);
  // The loading bar reaches the diagram's right margin: its caption keeps
  // the bar's own font and shows whole, under every instrument.
  EXPECT_EQ(r0.right, 600 - 10);
  EXPECT_EQ(r1.left, left);
  EXPECT_EQ(r1.right, 600 - 10);
  for (const fw::RECT& r : {r0, r1}) {
    CProgressCtrlEx bar;
    ASSERT_TRUE(bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, r, &host.graph, 100));
    EXPECT_EQ(bar.TextFontHeight(), 10) << bar.ShownText().toStdString();
    bar.StepWithText(QStringLiteral("Integration Load"));
    EXPECT_EQ(bar.TextFontHeight(), 10);
    bar.DestroyWindow();
  }
  // The second row starts 70 pixels below the first picture.
  EXPECT_EQ(r1.top - r0.top, qx7300.height() + 70);
  EXPECT_EQ(r0.bottom - r0.top, 15);
  EXPECT_GT(r0.top, 10 + qx7300.height());
  const fw::RECT r2 = Rect(2);
  EXPECT_EQ(r2.right - r2.left, 0) << "only two instruments were drawn";

  int pieces[3];
  CConnectGraph::CablePieces(1, false, pieces);
  EXPECT_EQ(pieces[0], 325);
  EXPECT_EQ(pieces[2], 322);
  CConnectGraph::CablePieces(1, true, pieces);
  EXPECT_EQ(pieces[1], 328);
}

// Every instrument drawn has its own cable from the computer: the line
// reaches each picture's left edge at its middle, also for the second to
// fourth instrument, and runs on down from the computer between the rows.
// A QX8500 and a settings-only model share the unnamed picture of any
// other model; the model's name stands in the text beside it.
TEST(ConnectGraph, EveryInstrumentIsJoinedToTheComputer) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    GraphHost host;
    for (int k = 0; k < 4; ++k) {
      ConnectionSetting item = Item(k == 1 ? 8 : 7, 1, true);
      item.Connected = connected;
      host.graph.SetItem(k, item);
    }
    host.graph.Refresh();
    host.Paint();
    const QImage& picture = host.graph.CachedPicture();
    ASSERT_FALSE(picture.isNull());
    const QImage computer = fw::LoadIconImage(168);
    const QImage instrument = fw::LoadIconImage(CConnectGraph::InstrumentIcon(7, false));
    const int left = computer.width() + 20 + fw::LoadIconImage(321).width();
    const auto inked = [&](int x, int y) { return picture.pixel(x, y) != qRgb(255, 255, 255); };
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const int top = 10 + k * (instrument.height() + 70);
      const int middle = top + instrument.height() / 2;
      // The cable (dashed while not connected) runs into the picture's
      // left edge.
      int inkedRun = 0;
      for (int x = left - 12; x < left; ++x) inkedRun += inked(x, middle) ? 1 : 0;
      EXPECT_GE(inkedRun, connected ? 12 : 5);
      if (k == 0) continue;
      // Above the row's middle, below the computer, a line comes down.
      bool down = false;
      for (int x = 10; x < 10 + computer.width() && !down; ++x) down = inked(x, middle - 20);
      EXPECT_TRUE(down);
    }
  }
  EXPECT_EQ(CConnectGraph::InstrumentIcon(8, false), 169);
  EXPECT_EQ(CConnectGraph::InstrumentIcon(15, false), 169);
}

// With one to four instruments each cable is one unbroken line of its own
// from the computer into its instrument's picture: its pieces drawn at their
// own size (the line as thick as in the art), inside the picture, the cables
// side by side without touching, and the across piece beginning at the
// down line, not left of it. A cable not yet connected lies where the
// connected one does, only dashed.
TEST(ConnectGraph, EachCableIsUnbrokenUnstretchedAndApartFromTheOthers) {
  const QImage computer = fw::LoadIconImage(168);
  const QImage instrument = fw::LoadIconImage(CConnectGraph::InstrumentIcon(7, false));
  const QImage across = fw::LoadIconImage(328);
  ASSERT_FALSE(computer.isNull());
  const QRect pc(10, 10, computer.width(), computer.height());
  const int left = computer.width() + 20 + across.width();
  const QRgb joined = fw::LoadIconImage(328).pixel(across.width() / 2, across.height() / 2);
  const QRgb loose = fw::LoadIconImage(321).pixel(0, across.height() / 2);
  // The ink thickness of the art's lines.
  const auto thickness = [](const QImage& art, bool rows) {
    int n = 0;
    for (int i = 0; i < (rows ? art.height() : art.width()); ++i)
      n += (rows ? art.pixel(art.width() / 2, i) : art.pixel(i, art.height() / 2)) != qRgb(255, 0, 255) ? 1 : 0;
    return n;
  };
  const int acrossThick = thickness(across, true);
  const int downThick = thickness(fw::LoadIconImage(330), false);

  for (int count = 1; count <= 4; ++count) {
    QImage shown[2];
    for (const bool connected : {true, false}) {
      GraphHost host;
      for (int k = 0; k < count; ++k) {
        ConnectionSetting item = Item(7, 1, true);
        item.Connected = connected;
        host.graph.SetItem(k, item);
      }
      host.graph.Refresh();
      host.Paint();
      shown[connected ? 1 : 0] = host.graph.CachedPicture();
    }
    const QImage& picture = shown[1];
    ASSERT_FALSE(picture.isNull());
    // The cable pixels reached from each instrument's entry, 4-connected.
    std::vector<std::vector<QPoint>> cables;
    std::vector<int> owner(size_t(picture.width() * picture.height()), -1);
    for (int k = 0; k < count; ++k) {
      SCOPED_TRACE(testing::Message() << count << " instruments, cable " << k);
      const int middle = 10 + k * (instrument.height() + 70) + instrument.height() / 2;
      const QPoint entry(left - 1, middle);
      ASSERT_EQ(picture.pixel(entry), joined) << "the cable reaches the picture";
      std::vector<QPoint> cable{entry}, todo{entry};
      owner[size_t(entry.y() * picture.width() + entry.x())] = k;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          if (!picture.rect().contains(q) || picture.pixel(q) != joined) continue;
          int& o = owner[size_t(q.y() * picture.width() + q.x())];
          if (o == k) continue;
          EXPECT_EQ(o, -1) << "cable " << k << " touches cable " << o << " at " << q.x() << "," << q.y();
          o = k;
          cable.push_back(q);
          todo.push_back(q);
        }
      }
      QRect box;
      for (const QPoint& p : cable) box |= QRect(p, QSize(1, 1));
      EXPECT_GT(box.left(), 0);
      EXPECT_LT(box.right(), picture.width() - 1);
      // It starts at the computer: out of its side for the first, out of
      // its bottom, under it, for the others.
      if (k == 0) {
        EXPECT_EQ(box.left(), pc.right() + 1);
        EXPECT_EQ(box.height(), acrossThick);
        continue;
      }
      EXPECT_EQ(box.top(), pc.bottom() + 1);
      EXPECT_GE(box.left(), pc.left());
      EXPECT_LE(box.left() + downThick, pc.right() + 1);
      // Down at the art's thickness, across at the art's, and the across
      // line starts at the down line's left edge.
      int down = 0, wide = 0, downLeft = picture.width();
      for (const QPoint& p : cable) {
        if (p.y() == pc.bottom() + 5) {
          ++down;
          downLeft = std::min(downLeft, p.x());
        }
        wide += p.x() == left - 3 ? 1 : 0;
      }
      EXPECT_EQ(down, downThick);
      EXPECT_EQ(wide, acrossThick);
      EXPECT_EQ(box.left(), downLeft);
      EXPECT_EQ(box.bottom(), middle + acrossThick / 2) << "the corner is closed and nothing hangs below it";
      cables.push_back(cable);
    }
    // Not connected: the same places, dashed (left of the pictures, where
    // no text is).
    int dashes = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < left; ++x)
        if (shown[0].pixel(x, y) == loose) {
          ++dashes;
          EXPECT_GE(owner[size_t(y * picture.width() + x)], 0) << "loose cable off its line at " << x << "," << y;
        }
    EXPECT_GT(dashes, 0);
  }
}

TEST(ConnectGraph, TextBesideAnInstrument) {
  CConnectGraph graph;
  struct Case {
    const char* name;
    ConnectionSetting item;
    QStringList lines;
  };
  ConnectionSetting rs232 = Item(2, 3, true);
  rs232.Model = QStringLiteral("QX410");
  rs232.Port = 2;
  ConnectionSetting gpib = Item(7, 2, true);
  gpib.Gpib = 0;
  ConnectionSetting ether = Item(7, 1, true);
  ether.IP = 0x7F170102;
  ConnectionSetting simulator = Item(7, 1, true);
  simulator.Serial = QStringLiteral("Simulator");
  ConnectionSetting usbVisa = Item(7, 0, true);
  usbVisa.Wire = 10;
  ConnectionSetting usbId = Item(7, 0, true);
  usbId.Wire = 3;
  usbId.USB = 5;
  ConnectionSetting connected = Item(7, 1, true);
  connected.Connected = true;
  connected.Option = QStringLiteral("G6,DT");
  connected.Identification = QStringLiteral("PELMORA,QX7304,91K000001,F2.41");
  const Case cases[] = {
      {"rs232", rs232, {"Model\tQX410", "Connect\tRS-232", "Port\tCOM3"}},
      {"gpib", gpib, {"Model\tQX7300", "Connect\tGPIB", "Address\t1"}},
      {"ether", ether, {"Model\tQX7300", "Connect\tEther", "Address\t127.23.1.2"}},
      {"simulator", simulator, {"Model\tQX7300", "Connect\tEther", "Address\tSimulator"}},
      {"usb-visa", usbVisa, {"Model\tQX7300", "Connect\tUSB-VISA"}},
      {"usb id", usbId, {"Model\tQX7300", "Connect\tUSB-TMC", "Address\t5"}},
      {"connected", connected, {"Model\tQX7300", "Option\tG6,DT", "Serial\t91K000001", "Version\tF2.41"}},
  };
  for (const Case& c : cases) EXPECT_EQ(graph.TextLines(c.item), c.lines) << c.name;
}

TEST(ConnectGraph, AnUnchangedRepaintReusesTheCachedPicture) {
  GraphHost host;
  host.graph.SetItem(0, Item(7, 1, true));
  host.graph.Refresh();
  host.Paint();
  const int drawn = host.graph.DrawCount();
  ASSERT_GE(drawn, 1);
  host.Paint();
  EXPECT_EQ(host.graph.DrawCount(), drawn);
  // A changed item draws afresh, so does a new size.
  host.graph.SetItem(1, Item(6, 1, true));
  host.graph.Refresh();
  host.Paint();
  EXPECT_EQ(host.graph.DrawCount(), drawn + 1);
  host.graph.MoveWindow(0, 0, 500, 700);
  host.Paint();
  EXPECT_EQ(host.graph.DrawCount(), drawn + 2);
}

TEST(ConnectGraph, NothingSelectedDrawsOnlyTheComputer) {
  GraphHost host;
  for (int k = 0; k < 4; ++k) AppServices::Get().SetConnectProgressRect(k, fw::RECT{});
  host.graph.resetItems(-1);
  host.Paint();
  const QImage& picture = host.graph.CachedPicture();
  ASSERT_FALSE(picture.isNull());
  const QImage computer = fw::LoadIconImage(168);
  // Right of the computer the picture stays white.
  bool white = true;
  for (int y = 0; y < picture.height() && white; y += 3)
    for (int x = computer.width() + 12; x < picture.width() && white; x += 3)
      white = picture.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_TRUE(white);
  EXPECT_EQ(Rect(0).right, 0);
}

// The connect message box ends with 1 only when OK is pressed with its check
// set; otherwise the warning comes again.
TEST(ConnectMessageBox, OkWithoutTheCheckCountsAsCancel) {
  for (const bool checked : {true, false}) {
    fw::SetModalHook([checked](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      d.CheckDlgButton(1302, checked ? 1 : 0);
      if (auto* ok = dynamic_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))) ok->Click();
      return std::nullopt;
    });
    CConnectMessageBox box;
    EXPECT_EQ(box.DoModal(), checked ? fw::IDOK : fw::IDCANCEL) << checked;
    fw::SetModalHook(nullptr);
  }
}
