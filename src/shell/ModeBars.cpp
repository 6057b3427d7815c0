#include "shell/ModeBars.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CSettingBarChild.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"

namespace {

// The number a range readout draws: a range's label ("1A", "300V") carries
// its unit, which the readout shows as its mark; drawn glyph by glyph its
// "A" would be the AUTO picture beside the number.
QString ReadoutNumber(const QString& text, int unitCode) {
  static const char* const kUnits[] = {"", "A", "kA", "mA", "V", "kV", "mV"};
  if (unitCode < 1 || unitCode > 6) return text;
  const QString unit = QString::fromLatin1(kUnits[unitCode]);
  return text.endsWith(unit) && text.size() > unit.size() ? text.chopped(unit.size()) : text;
}

using fw::CtlKind;
constexpr fw::DWORD kBitmap = fw::SS_BITMAP;
constexpr fw::DWORD kHidden = fw::DLG_HIDDEN;

// ---- Templates ---------------------------------------------------------------

fw::DlgTemplate TitleOnly(int id) {
  return fw::DlgTemplate{id, fw::WS_CHILD, 512, 25, nullptr, {{1014, CtlKind::Static, 0, nullptr, 2, 3, 200, 22}}};
}

const fw::DlgTemplate kConnect158 = TitleOnly(158);
const fw::DlgTemplate kSetting159 = TitleOnly(159);
const fw::DlgTemplate kFile162 = TitleOnly(162);
const fw::DlgTemplate kExit165 = TitleOnly(165);

// The measure bar: title, layout slot, frame, targets, the measuring-mode
// column, the range boxes with their readout placeholders, the filter and
// status images.
const fw::DlgTemplate kMeasure160{160,
                                  fw::WS_CHILD,
                                  892,
                                  25,
                                  nullptr,
                                  {
                                      {1014, CtlKind::Static, 0, nullptr, 2, 3, 200, 22},
                                      {1470, CtlKind::PushButton, kHidden, nullptr, 321, 3, 82, 20},
                                      {1368, CtlKind::GroupBox, 0, nullptr, 432, 1, 448, 22},
                                      {1759, CtlKind::Static, kBitmap | kHidden, nullptr, 414, 2, 24, 7},
                                      {1381, CtlKind::Static, kHidden, nullptr, 414, 9, 16, 15},
                                      {1453, CtlKind::Static, kBitmap, nullptr, 439, 2, 24, 7},
                                      {1383, CtlKind::Static, 0, nullptr, 439, 9, 32, 15},
                                      {1832, CtlKind::Static, kBitmap, nullptr, 478, 2, 34, 7},
                                      {1376, CtlKind::Static, kBitmap, nullptr, 478, 9, 35, 14},
                                      {1833, CtlKind::Static, kBitmap, nullptr, 515, 2, 34, 7},
                                      {1379, CtlKind::Static, kBitmap, nullptr, 515, 9, 35, 14},
                                      {1303, CtlKind::Static, kBitmap, nullptr, 560, 2, 40, 7},
                                      {1377, CtlKind::Static, kBitmap, nullptr, 552, 9, 50, 15},
                                      {1384, CtlKind::Static, 0, nullptr, 566, 12, 35, 12},
                                      {1378, CtlKind::Static, kBitmap, nullptr, 603, 9, 50, 15},
                                      {1385, CtlKind::Static, 0, nullptr, 617, 12, 35, 12},
                                      {1386, CtlKind::Static, kBitmap, nullptr, 798, 3, 50, 15},
                                      {1388, CtlKind::Static, 0, nullptr, 816, 6, 35, 12},
                                      {1387, CtlKind::Static, kBitmap, nullptr, 827, 9, 50, 15},
                                      {1389, CtlKind::Static, 0, nullptr, 845, 12, 35, 12},
                                      {1058, CtlKind::Static, kBitmap, nullptr, 657, 2, 34, 7},
                                      {1380, CtlKind::Static, kBitmap, nullptr, 657, 9, 28, 14},
                                      {1382, CtlKind::Static, kBitmap, nullptr, 686, 9, 28, 14},
                                      {1390, CtlKind::Static, kBitmap, nullptr, 717, 2, 35, 10},
                                      {1391, CtlKind::Static, kBitmap, nullptr, 717, 13, 35, 10},
                                      {1392, CtlKind::Static, kBitmap, nullptr, 753, 2, 35, 10},
                                      {1393, CtlKind::Static, kBitmap, nullptr, 753, 13, 35, 10},
                                  }};

// The analyze bar: title, slot, frame, targets and the record slider.
const fw::DlgTemplate kAnalyze1609{
    1609,
    fw::WS_CHILD,
    885,
    25,
    nullptr,
    {
        {1014, CtlKind::Static, 0, nullptr, 2, 3, 200, 22},
        {1470, CtlKind::PushButton, kHidden, nullptr, 321, 3, 82, 20},
        {1368, CtlKind::GroupBox, 0, nullptr, 432, 1, 441, 22},
        {1759, CtlKind::Static, kBitmap | kHidden, nullptr, 414, 2, 24, 7},
        {1381, CtlKind::Static, kHidden, nullptr, 414, 9, 16, 15},
        {1453, CtlKind::Static, kBitmap, nullptr, 439, 2, 24, 7},
        {1383, CtlKind::Static, 0, nullptr, 439, 9, 32, 15},
        {1827, CtlKind::Custom, fw::WS_TABSTOP, nullptr, 483, 7, 300, 15, "msctls_trackbar32"},
    }};

// The pictures the templates' picture statics show as designed.
struct DesignedPicture {
  int staticId;
  int bitmapId;
};
constexpr DesignedPicture kDesignedPictures[] = {
    {1759, 422}, {1453, 423}, {1832, 419}, {1833, 420}, {1303, 284},
    {1377, 285}, {1378, 285}, {1386, 286}, {1387, 286}, {1058, 295},
};

// The words of the bars' labels and status lamps: texts of the text table
// in the language in use, drawn on the label's ground or the lamp's face
// and given as its tool tip. The measuring modes (RMS, MEAN, DC, RMEAN) and
// the AUTO mark of the range boxes are the instrument's own marks and stay
// as drawn; their tool tips name them from the table.
enum class WordOn { TipOnly, Label, Lamp };
struct BarWord {
  int staticId;
  int group;
  int id;
  WordOn on;
};
constexpr BarWord kBarWords[] = {
    {1453, 4, 566, WordOn::Label},    // element
    {1832, 3, 259, WordOn::Label},    // voltage mode
    {1833, 3, 260, WordOn::Label},    // current mode
    {1303, 3, 256, WordOn::Label},    // range
    {1058, 3, 107, WordOn::Label},    // filter
    {1380, 3, 108, WordOn::Lamp},     // line filter
    {1382, 3, 109, WordOn::Lamp},     // frequency filter
    {1390, 3, 128, WordOn::Lamp},     // scaling
    {1391, 3, 101, WordOn::Lamp},     // averaging
    {1392, 3, 100, WordOn::Lamp},     // max hold
    {1393, 5, 774, WordOn::Lamp},     // NULL
    {1376, 3, 259, WordOn::TipOnly},  // voltage measuring mode
    {1379, 3, 260, WordOn::TipOnly},  // current measuring mode
    {1386, 3, 262, WordOn::TipOnly},  // auto range (voltage)
    {1387, 3, 262, WordOn::TipOnly},  // auto range (current)
};

const BarWord* BarWordOf(int staticId) {
  for (const BarWord& w : kBarWords)
    if (w.staticId == staticId) return &w;
  return nullptr;
}

// `word` on `picture` in the largest type up to the picture's own that
// fits it whole, on one line or, on a picture more than 20 pixels tall, on two;
// the ink is dark on a label's ground, white on a lit lamp and grey on a
// lamp that is off.
QImage Worded(const QImage& picture, const QString& word, bool label) {
  if (picture.isNull() || word.isEmpty()) return picture;
  QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QColor ground = out.pixelColor(out.width() / 2, out.height() / 2);
  QColor ink(20, 40, 90);
  if (!label) ink = ground.lightness() < 150 ? QColor(Qt::white) : QColor(120, 130, 145);
  const QRect room = out.rect().adjusted(3, 0, -3, 0);
  const int align = (label ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
  QFont font;
  // Two lines are laid by their ink, one under the other with a pixel
  // between, the pair centred: glyphs of another script may reach beyond
  // the font's own heights, and a word cut at the picture's edge is lost.
  QString lines[2];
  int baselines[2] = {0, 0};
  // One line below this size is no longer read at a glance (the seven
  // ideographs or kana of a Japanese lamp word on a 16-pixel lamp came down
  // to 6 pixels): a word that fits neither on one line of it nor on two
  // lines keeps this height and is drawn narrower instead.
  constexpr int kReadablePx = 9;
  const int largest = std::min(label ? 10 : 11, room.height());
  const int smallest = std::min(kReadablePx, largest);
  bool fits = false;
  for (int px = largest; px >= 7 && !fits; --px) {
    font.setPixelSize(px);
    const QFontMetrics fm(font);
    if (px >= smallest && fm.horizontalAdvance(word) <= room.width()) {
      fits = true;
      break;
    }
    if (out.height() <= 20) continue;
    const int at = MeasureBarLineBreak(word);
    const QString first = word.left(at).trimmed(), second = word.mid(at).trimmed();
    if (std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)) > room.width()) continue;
    const QRect ink1 = fm.tightBoundingRect(first), ink2 = fm.tightBoundingRect(second);
    const int inkHeight = ink1.height() + 1 + ink2.height();
    // Two pixels clear of the top and the bottom, inside the picture's rim.
    if (inkHeight > out.height() - 4) continue;
    const int inkTop = (out.height() - inkHeight) / 2;
    lines[0] = first;
    lines[1] = second;
    baselines[0] = inkTop - ink1.top();
    baselines[1] = inkTop + ink1.height() + 1 - ink2.top();
    fits = true;
  }
  if (!fits) {
    font.setPixelSize(smallest);
    for (int stretch = 95; stretch >= 50; stretch -= 5) {
      font.setStretch(stretch);
      if (QFontMetrics(font).horizontalAdvance(word) <= room.width()) break;
    }
  }
  QPainter p(&out);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.setPen(ink);
  if (lines[0].isEmpty()) {
    p.drawText(room, align, word);
  } else {
    const QFontMetrics fm(font);
    for (int i = 0; i < 2; ++i) {
      const int advance = fm.horizontalAdvance(lines[i]);
      const int x = label ? room.left() : room.left() + (room.width() - advance) / 2;
      p.drawText(QPoint(x, baselines[i]), lines[i]);
    }
  }
  p.end();
  return out;
}

// Shows `picture` in the bar's static `staticId`, with its word.
void ShowPicture(fw::Wnd& bar, int staticId, const QImage& picture) {
  auto* s = dynamic_cast<fw::Static*>(bar.GetDlgItem(staticId));
  if (!s) return;
  const BarWord* w = BarWordOf(staticId);
  const QString word = w ? GetLangText(w->group, w->id) : QString();
  s->SetBitmap(w && w->on != WordOn::TipOnly ? Worded(picture, word, w->on == WordOn::Label) : picture);
  if (QWidget* widget = s->GetWidget()) widget->setToolTip(word);
}

void ShowDesignedPictures(fw::TemplateWnd& bar) {
  for (const DesignedPicture& p : kDesignedPictures) ShowPicture(bar, p.staticId, fw::LoadBitmapImage(p.bitmapId));
}

ModeBarPopupFactory& PopupFactory() {
  static ModeBarPopupFactory factory;
  return factory;
}

int RegisteredCount() {
  const CConfigData* config = AppConfig();
  return config ? config->GetEquipmentCount() : 0;
}

// The frame's fill and corners (the filled, rounded style).
constexpr fw::COLORREF kFrameFill = fw::RGB(154, 192, 234);

}  // namespace

// Where a word goes onto a second line: where its script changes or a
// written word begins (Line|Filter, 周波数|フィルタ) nearest the middle, at a
// space, or in the middle when the word offers neither.
int MeasureBarLineBreak(const QString& word) {
  auto script = [](QChar c) {
    const char16_t u = c.unicode();
    if (c.isSpace()) return 0;
    if (u >= 0x30A0 && u <= 0x30FF) return 1;  // katakana
    if (u >= 0x4E00 && u <= 0x9FFF) return 2;  // kanji
    return 3;
  };
  const int middle = static_cast<int>(word.size()) / 2;
  int best = -1;
  for (int i = 1; i < word.size(); ++i) {
    const bool wordStarts = word[i].isUpper() && word[i - 1].isLower();
    if ((script(word[i]) != script(word[i - 1]) || wordStarts) &&
        (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
      best = i;
  }
  return best < 0 ? middle : best;
}


void RegisterModeBarTemplates() {
  for (const fw::DlgTemplate* tpl : {&kConnect158, &kSetting159, &kMeasure160, &kAnalyze1609, &kFile162, &kExit165})
    fw::RegisterDialogTemplate(*tpl);
  // A template window made from 1609 without the bar's own slider object
  // still gets a track bar there.
  fw::RegisterControlClass(QStringLiteral("msctls_trackbar32"), [] { return std::make_unique<fw::TrackBar>(); });
}

void SetModeBarPopupFactory(ModeBarPopupFactory factory) { PopupFactory() = std::move(factory); }

const MeasureBarImageRow MeasureBarImageTable[8] = {
    {1376, {291, 421, 288, 418, 417, 0}},    // voltage measuring mode: RMS, MEAN, DC, RMEAN, blank
    {1380, {277, 283, 283, 283, 283, 283}},  // line filter: off dim, on lit
    {1382, {276, 282, 0, 0, 0, 0}},          // frequency filter
    {1390, {275, 280, 0, 0, 0, 0}},          // scaling
    {1391, {273, 278, 0, 0, 0, 0}},          // averaging
    {1392, {274, 279, 0, 0, 0, 0}},          // max hold
    {1379, {291, 421, 288, 418, 417, 0}},    // current measuring mode
    {1393, {425, 424, 0, 0, 0, 0}},          // NULL
};

// ---- CModeBar ----------------------------------------------------------------------

CModeBar::CModeBar(const fw::DlgTemplate& tpl, int titleGroup, const char* fallback, int band, int icon)
    : template_(tpl), titleGroup_(titleGroup), fallback_(fallback), band_(band), icon_(icon) {}

bool CModeBar::Create(fw::FrameWnd* frame) { return fw::DialogBar::Create(frame, template_); }

void CModeBar::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_Control(pDX, 1014, Title); }

bool CModeBar::OnInitDialog() {
  fw::DialogBar::OnInitDialog();
  UpdateTitle();
  return true;
}

void CModeBar::UpdateTitle() {
  QString text = GetLangText(titleGroup_, 13);
  if (text.isEmpty()) text = QString::fromLatin1(fallback_);
  titleText_ = text;
  if (!Title.GetWidget()) return;
  TextItem item;
  item.id = band_;
  item.iconId = icon_;
  item.iconWidth = 24;
  item.iconHeight = 24;
  item.textStyle = 0;
  item.text = text;
  Title.GetClientRect(&item.textRect);
  Title.AddLayer(item);
}

fw::LRESULT CModeBar::OnBarActivate(fw::WPARAM, fw::LPARAM) { return 1; }

void CModeBar::AnswerActivation() {
  MapMessage(fw::WM_BAR_ACTIVATE, &CModeBar::OnBarActivate);
  MapMessage(fw::WM_BAR_DEACTIVATE, &CModeBar::OnBarActivate);
}

CDialogBarConnect::CDialogBarConnect() : CModeBar(kConnect158, 2, "Connect", 241, 258) { AnswerActivation(); }

CDialogBarSetting::CDialogBarSetting() : CModeBar(kSetting159, 3, "Setting", 246, 264) { AnswerActivation(); }

CDialogBarFile::CDialogBarFile() : CModeBar(kFile162, 12, "File", 245, 263) { AnswerActivation(); }

CDialogBarExit::CDialogBarExit() : CModeBar(kExit165, 13, "Exit", 267, 259) { AnswerActivation(); }

// ---- CModeBarTargets ---------------------------------------------------------------

CModeBarTargets::~CModeBarTargets() {
  if (popup_) popup_->DestroyWindow();
}

void CModeBarTargets::UpdateBarCaptions() {
  UpdateTitle();
  ShowDesignedPictures(*this);
}

void CModeBarTargets::DoDataExchange(fw::DataExchange* pDX) {
  CModeBar::DoDataExchange(pDX);
  fw::DDX_Control(pDX, 1368, Frame);
  fw::DDX_Control(pDX, 1381, EquipmentTarget);
  fw::DDX_Control(pDX, 1383, ElementTarget);
}

bool CModeBarTargets::OnInitDialog() {
  CModeBar::OnInitDialog();
  ShowDesignedPictures(*this);
  // The frame: filled, rounded, in the bar's blue.
  Frame.style = 2;
  Frame.cornerWidth = 10;
  Frame.cornerHeight = 10;
  Frame.frameColor = kFrameFill;
  Frame.Invalidate(true);
  EquipmentTarget.backgroundColor = kFrameFill;
  ElementTarget.backgroundColor = kFrameFill;
  // The element numbers stand in two rows of badges: the lower row keeps
  // inside the frame rather than hanging over its bottom edge.
  if (ElementTarget.GetWidget() && Frame.GetWidget()) {
    const fw::RECT frame = ChildRect(&Frame), target = ChildRect(&ElementTarget);
    const int over = target.bottom - (frame.bottom - 1);
    if (over > 0) ElementTarget.MoveWindow(target.left, target.top - over, fw::Width(target), fw::Height(target));
  }
  SetUpControls();
  // The pop-up: hidden, owned by the bar, its bands as wide as itself.
  if (const ModeBarPopupFactory& factory = PopupFactory()) popup_ = factory();
  if (popup_) {
    if (popup_->CreatePage(this)) {
      popup_->ShowWindow(fw::SW_HIDE);
      popup_->SetBandWidth(popup_->GetPanelWidth());
      popup_->ShowWindow(fw::SW_HIDE);
    } else {
      popup_.reset();
    }
  }
  return true;
}

fw::RECT CModeBarTargets::ChildRect(const fw::Wnd* child) const {
  fw::RECT r{};
  if (!child || !child->GetWidget()) return r;
  child->GetWindowRect(&r);
  ScreenToClient(&r);
  return r;
}

void CModeBarTargets::MoveChild(fw::Wnd* child, int dx) {
  if (!child || dx == 0) return;
  const fw::RECT r = ChildRect(child);
  child->MoveWindow(r.left + dx, r.top, fw::Width(r), fw::Height(r));
}

void CModeBarTargets::ReadSelection() {
  Equipment = 0;
  Element = 0;
  auto* page = dynamic_cast<ISettingTargetPage*>(popup_.get());
  if (!page) return;
  int instrument = 0, element = 0;
  if (page->FindTarget(popup_->GetSelectedId(), &instrument, &element)) {
    Equipment = instrument > 0 ? instrument - 1 : 0;
    Element = element > 0 ? element - 1 : 0;
  }
}

void CModeBarTargets::SlotLayout() {
  fw::Wnd* slot = GetDlgItem(1470);
  if (!slot || !Frame.GetWidget()) return;
  if (!laidOut_) {
    slotRect_ = ChildRect(slot);
    frameRect_ = ChildRect(&Frame);
    laidOut_ = true;
  }
  // The systems this program runs on all count as major version 5 or
  // later: one instrument collapses the slot, more expand it only when it
  // is collapsed.
  const bool collapse = RegisteredCount() <= 1;
  const int frameLeft = ChildRect(&Frame).left;
  int dx = 0;
  if (collapse) {
    slot->ShowWindow(fw::SW_HIDE);
    if (frameLeft != slotRect_.left) dx = slotRect_.left - frameLeft;
  } else if (frameLeft == slotRect_.left) {
    slot->ShowWindow(fw::SW_SHOW);
    dx = frameRect_.left - slotRect_.left;
  }
  if (dx != 0) {
    const auto children = GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
      fw::Wnd* child = fw::Wnd::FromWidget(w);
      if (!child || child == slot || w->isWindow()) continue;
      if (ChildRect(child).left >= slotRect_.left) MoveChild(child, dx);
    }
    // The frame reaches the bar's right and bottom edges.
    fw::RECT client;
    GetClientRect(&client);
    const fw::RECT f = ChildRect(&Frame);
    Frame.MoveWindow(f.left, f.top, client.right - f.left, client.bottom - f.top);
    Frame.UpdateLayout();
  }
}

void CModeBarTargets::ShowSelection() {
  // With several instruments the label "QX" and the instrument's number
  // stand left of the frame, in the room the slot layout keeps for them.
  // The number takes the label's width and its last row, so that the two
  // stand as one block against the frame's left edge.
  const bool several = RegisteredCount() > 1;
  fw::Wnd* label = GetDlgItem(1759);
  if (several && label && EquipmentTarget.GetWidget()) {
    const fw::RECT l = ChildRect(label), t = ChildRect(&EquipmentTarget);
    if (fw::Width(t) != fw::Width(l) || t.top != l.bottom - 1)
      EquipmentTarget.MoveWindow(l.left, l.bottom - 1, fw::Width(l), t.bottom - l.bottom + 1);
  }
  for (fw::Wnd* w : {label, static_cast<fw::Wnd*>(&EquipmentTarget)})
    if (w && w->GetWidget()) w->ShowWindow(several ? fw::SW_SHOW : fw::SW_HIDE);
  EquipmentTarget.CreateMeasureTarget(Equipment, -1);
  ElementTarget.CreateMeasureTarget(-1, Element);
  if (auto* page = dynamic_cast<ISettingTargetPage*>(popup_.get())) page->CreateButtons(Equipment, Element);
}

void CModeBarTargets::HidePopup() {
  if (!popup_) return;
  popup_->ShowWindow(fw::SW_HIDE);
  popup_->EnableButtons(false);
  popupState_ = -1;
}

void CModeBarTargets::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  const fw::RECT zone = TargetZone();
  if (popup_ && fw::PtInRect(zone, point)) {
    if (popupState_ == -1) {
      fw::POINT at{zone.left, zone.bottom};
      ClientToScreen(&at);
      popup_->SetWindowPos(nullptr, at.x, at.y, popup_->GetPanelWidth(), popup_->GetPanelHeight(), fw::SWP_SHOWWINDOW);
      popup_->EnableButtons(true);
      popupState_ = 0;
    } else {
      HidePopup();
    }
    // The press is the bar's: it does not go on to the windows around the
    // bar, whose press would count as one elsewhere and close the pop-up.
    return;
  }
  HidePopup();
  CModeBar::OnLButtonDown(flags, point);
}

// ---- CDialogBarMeasure -----------------------------------------------------------

CDialogBarMeasure::CDialogBarMeasure() : CModeBarTargets(kMeasure160, 4, "Measure", 242, 260) {}

void CDialogBarMeasure::DoDataExchange(fw::DataExchange* pDX) {
  CModeBarTargets::DoDataExchange(pDX);
  for (int row = 0; row < 8; ++row) fw::DDX_Control(pDX, MeasureBarImageTable[row].staticId, StatusImages[row]);
}

void CDialogBarMeasure::SetUpControls() {
  auto rectOf = [this](int id) { return ChildRect(GetDlgItem(id)); };
  auto place = [this](int id, const fw::RECT& r) {
    if (fw::Wnd* w = GetDlgItem(id)) w->MoveWindow(r);
  };
  auto hide = [this](int id) {
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(fw::SW_HIDE);
  };
  const fw::RECT voltageBox = rectOf(1377), currentBox = rectOf(1378);
  // The AUTO boxes take the places of the plain ones, hidden.
  place(1386, voltageBox);
  hide(1386);
  place(1387, currentBox);
  hide(1387);
  // The placeholders' bottom-right corners go to their box's.
  auto intoCorner = [&](int id, const fw::RECT& box) {
    const fw::RECT r = rectOf(id);
    place(id, fw::RECT{box.right - fw::Width(r), box.bottom - fw::Height(r), box.right, box.bottom});
  };
  intoCorner(1384, voltageBox);
  intoCorner(1388, voltageBox);
  intoCorner(1385, currentBox);
  intoCorner(1389, currentBox);
  hide(1388);
  hide(1389);

  static constexpr int kPlaceholders[4] = {1384, 1388, 1385, 1389};
  for (int i = 0; i < 4; ++i) {
    CDigitalWindow& readout = Readouts[i];
    const fw::RECT r = rectOf(kPlaceholders[i]);
    readout.Create(fw::WS_CHILD | fw::WS_VISIBLE, r, this, static_cast<fw::UINT>(kPlaceholders[i]));
    readout.glyphBitmaps = {{'A', 198}, {'~', 33331}, {'_', 33332}, {'.', 193}};
    for (int d = 0; d < 10; ++d) readout.glyphBitmaps['0' + d] = static_cast<fw::UINT>(177 + d);
    if (i < 2) {
      readout.kind = 2;
      readout.mark1Bitmaps = {{1, 296}};
    } else {
      readout.kind = 4;
      readout.mark2Bitmaps = {{1, 301}, {2, 297}, {3, 299}, {4, 302}, {5, 298}, {6, 300}, {7, 33334}, {8, 33334}};
    }
  }
}

fw::RECT CModeBarTargets::EquipmentZone(fw::RECT zone) const {
  // The shown instrument number opens the pop-up too.
  if (const fw::Wnd* label = GetDlgItem(1759); label && label->GetWidget() && !label->GetWidget()->isHidden())
    zone.left = std::min(zone.left, ChildRect(label).left);
  return zone;
}

fw::RECT CDialogBarMeasure::TargetZone() const {
  fw::RECT zone = ChildRect(&Frame);
  zone.right = ChildRect(&StatusImages[0]).left - 1;
  return EquipmentZone(zone);
}

void CDialogBarMeasure::UpdateBarCaptions() {
  CModeBarTargets::UpdateBarCaptions();
  for (int row = 0; row < 8; ++row)
    if (cache_[static_cast<size_t>(row)].id != 0)
      ShowPicture(*this, MeasureBarImageTable[row].staticId, cache_[static_cast<size_t>(row)].image);
}

void CDialogBarMeasure::dropCache() {
  for (CachedImage& c : cache_) c = CachedImage{};
}

CDialogBarMeasure::BarRecords CDialogBarMeasure::BarRecords::Preset(int n) {
  // The groups' answers are not examined: a record a model does not fill
  // keeps its preset (a current mode of 4 shows the blank image).
  BarRecords r;
  r.setup.Mask = 0x701;
  r.setup.Element = n;
  r.setup.CurrentMode = 4;
  r.range.FieldMask = 0xFFFF;
  r.range.ElementNumber = n;
  r.averaging.Mask = 0xFFFF;
  r.filter.Mask = 0xFFFF;
  r.filter.Element = n;
  r.scaling.Mask = 1;
  r.scaling.Element = n;
  return r;
}

std::optional<CDialogBarMeasure::BarRecords> CDialogBarMeasure::barRecords(CEquipment& model, int equipment, int n,
                                                                            bool rangesOnly) {
  // While a measurement runs, the range of the bar's element comes with
  // each block: the measurement thread reads it under CommLock with the
  // block and hands it over (CMeasure::BarRange).
  RangeGroup handed;
  const bool measuring = CommLockWaitWouldStallWindow();
  const CMeasure* controller = measuring ? MeasureFrame::Get().Measure(equipment) : nullptr;
  const bool rangeHanded = controller && controller->BarRange(n, handed);
  const std::pair<const void*, int> key(&model, n);
  if (rangesOnly && rangeHanded && lastRecords_ && lastRecords_->first == key) {
    BarRecords r = lastRecords_->second;
    r.range = handed;
    return r;
  }
  // The records are read under CommLock: the measurement and auto-range
  // threads write the ranges while the bar shows them. The window does not
  // wait behind a measurement: while another thread holds the lock the bar
  // keeps what it read last of this element (with the range handed over);
  // a wait the operator gave up outside a measurement shows nothing new.
  std::optional<BarRecords> read = WindowReadWithCommLock([&] {
    BarRecords r = BarRecords::Preset(n);
    model.GetSetup(&r.setup);
    model.GetRange(&r.range);
    model.GetAveraging(&r.averaging);
    model.GetFilter(&r.filter);
    model.GetScaling(&r.scaling);
    return r;
  });
  if (read) {
    lastRecords_.emplace(key, *read);
    return read;
  }
  if (!measuring) return std::nullopt;
  BarRecords r = lastRecords_ && lastRecords_->first == key ? lastRecords_->second : BarRecords::Preset(n);
  if (rangeHanded) {
    r.range = handed;
  } else if (rangesOnly) {
    return std::nullopt;  // nothing new to show
  }
  // Not read this time: the next range notice or activation reads again.
  return r;
}

void CDialogBarMeasure::updateControl(int equipment, int element, bool rangesOnly) {
  EquipmentEntry entry;
  const CConfigData* config = AppConfig();
  if (!config || !config->GetEquipmentEntry(equipment, entry) || !entry.Equipment) {
    WriteAppLog(QString(), QStringLiteral("CDialogBarMeasure"), QStringLiteral("updateControl"),
                QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  CEquipment* model = entry.Equipment;
  const int n = element + 1;
  std::optional<BarRecords> shown = barRecords(*model, equipment, n, rangesOnly);
  if (!shown) return;
  const SetupGroup& setup = shown->setup;
  const RangeGroup& range = shown->range;
  const AveragingGroup& averaging = shown->averaging;
  const FilterGroup& filter = shown->filter;
  const ScalingGroup& scaling = shown->scaling;

  const QString voltageText = ReadoutNumber(range.VoltageRangeText, range.VoltageUnitCode);
  const QString currentText = ReadoutNumber(range.CurrentRangeText, range.CurrentUnitCode);
  Readouts[0].SetDisplayText(voltageText, 1, 0);
  Readouts[1].SetDisplayText(voltageText, 1, 0);
  const auto unit = static_cast<fw::BYTE>(range.CurrentUnitCode);
  Readouts[2].SetDisplayText(currentText, 0, unit);
  Readouts[3].SetDisplayText(currentText, 0, unit);

  auto show = [this](int id, bool on) {
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(on ? fw::SW_SHOW : fw::SW_HIDE);
  };
  const bool voltageAuto = range.VoltageAuto != 0, currentAuto = range.CurrentAuto != 0;
  show(1377, !voltageAuto);
  Readouts[0].ShowWindow(voltageAuto ? fw::SW_HIDE : fw::SW_SHOW);
  show(1386, voltageAuto);
  Readouts[1].ShowWindow(voltageAuto ? fw::SW_SHOW : fw::SW_HIDE);
  show(1378, !currentAuto);
  Readouts[2].ShowWindow(currentAuto ? fw::SW_HIDE : fw::SW_SHOW);
  show(1387, currentAuto);
  Readouts[3].ShowWindow(currentAuto ? fw::SW_SHOW : fw::SW_HIDE);

  if (!rangesOnly) {
    dropCache();
    int lineFilter = filter.LineFilter;
    if (model->IsModeBarHelpImage()) lineFilter = lineFilter != 0 ? 1 : 0;
    const int values[8] = {
        setup.MeasureMode,
        lineFilter,
        filter.FreqFilter != 0 ? 1 : 0,
        scaling.Scaling,
        averaging.AverageState,
        setup.MaxHold,
        model->IsModeBarAltImage() ? setup.MeasureMode : setup.CurrentMode,
        model->IsNullEnable() ? setup.NullState : 0,
    };
    for (int row = 0; row < 8; ++row) {
      const int value = values[row];
      const int id = value >= 0 && value < 6 ? MeasureBarImageTable[row].bitmaps[value] : 0;
      CachedImage& cached = cache_[static_cast<size_t>(row)];
      cached.id = id;
      // A bitmap that fails to load shows nothing.
      cached.image = id != 0 ? fw::LoadBitmapImage(id) : QImage();
      ShowPicture(*this, MeasureBarImageTable[row].staticId, cached.image);
    }
    Equipment = equipment;
    Element = element;
    SlotLayout();
    modeColumn();
    ShowSelection();
    Invalidate(true);
  }
  show(1470, false);
}

void CDialogBarMeasure::modeColumn() {
  const fw::Wnd* modeImage = GetDlgItem(1376);
  const fw::Wnd* rangeBox = GetDlgItem(1377);
  if (!modeImage || !rangeBox) return;
  if (modeColumnWidth_ == 0) modeColumnWidth_ = ChildRect(rangeBox).left - ChildRect(modeImage).left;

  bool wanted = false;
  if (const CConfigData* config = AppConfig()) {
    const int count = config->GetEquipmentCount();
    for (int i = 0; i < count && !wanted; ++i) {
      EquipmentEntry entry;
      if (config->GetEquipmentEntry(i, entry) && entry.Equipment && entry.Equipment->IsSingleElementSelect())
        wanted = true;
    }
  }
  for (int id : {1832, 1833, 1376, 1379})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(wanted ? fw::SW_SHOW : fw::SW_HIDE);

  const bool aligned = ChildRect(modeImage).left == ChildRect(rangeBox).left;
  int dx = 0;
  if (wanted && aligned) dx = modeColumnWidth_;
  if (!wanted && !aligned) dx = -modeColumnWidth_;
  if (dx == 0) return;
  static constexpr int kMoved[] = {1303, 1377, 1386, 1384, 1388, 1378, 1387, 1385,
                                   1389, 1058, 1380, 1382, 1390, 1391, 1392, 1393};
  // Template controls by id (the readouts share their placeholders' ids).
  for (fw::Wnd* control : GetControls())
    for (int id : kMoved)
      if (control->GetDlgCtrlID() == id) MoveChild(control, dx);
  for (CDigitalWindow& readout : Readouts) MoveChild(&readout, dx);
}

fw::LRESULT CDialogBarMeasure::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_BAR_ACTIVATE: {
      CAppInterface* app = CAppInterface::Get();
      if (app && app->MeasureBarRefreshRequest) {
        if (auto* page = dynamic_cast<ISettingTargetPage*>(Popup())) page->CreateButtons(0, 0);
        app->MeasureBarRefreshRequest = false;
      }
      ReadSelection();
      // The measurement thread, the integration dialog and the main
      // window's commands act on the bar's instrument and element.
      MeasureFrame& shared = MeasureFrame::Get();
      shared.MeasureBarEquipment = Equipment + 1;
      shared.MeasureBarElement = Element + 1;
      updateControl(Equipment, Element, false);
      return 1;
    }
    case fw::WM_RANGE_UPDATED: updateControl(Equipment, Element, true); return 1;
    case fw::WM_BAR_DEACTIVATE: dropCache(); return 1;
    case fw::WM_MEASURE_END:
    case fw::WM_MEASURE_FAIL:
    case fw::WM_EQUIPMENT_EXCEPTION: return 1;
    default: break;
  }
  return CModeBarTargets::WindowProc(message, wParam, lParam);
}

// ---- CDialogBarAnalyze -----------------------------------------------------------

std::function<std::vector<fw::HWND>()> CDialogBarAnalyze::AnalyzeViews;

CDialogBarAnalyze::CDialogBarAnalyze() : CModeBarTargets(kAnalyze1609, 11, "Analyze", 426, 257) {}

void CDialogBarAnalyze::DoDataExchange(fw::DataExchange* pDX) {
  CModeBarTargets::DoDataExchange(pDX);
  fw::DDX_Control(pDX, 1827, Slider);
}

fw::RECT CDialogBarAnalyze::TargetZone() const {
  fw::RECT zone = ChildRect(&Frame);
  zone.right = zone.left + 98;
  return EquipmentZone(zone);
}

void CDialogBarAnalyze::refresh() {
  ReadSelection();
  SlotLayout();
  ShowSelection();
  Invalidate(true);
  if (fw::Wnd* slot = GetDlgItem(1470)) slot->ShowWindow(fw::SW_HIDE);
}

namespace {

// Sends each message to each analyze view in turn, view by view.
void SendToAnalyzeViews(std::initializer_list<fw::UINT> messages) {
  if (!CDialogBarAnalyze::AnalyzeViews) return;
  for (fw::HWND view : CDialogBarAnalyze::AnalyzeViews())
    for (fw::UINT message : messages)
      if (fw::Wnd* w = fw::Wnd::FromHandle(view)) w->SendMessage(message, 0, 0);
}

}  // namespace

fw::LRESULT CDialogBarAnalyze::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_BAR_ACTIVATE: refresh(); return 1;
    case fw::WM_BAR_DEACTIVATE: return 1;
    case fw::WM_ANALYZE_RANGE: {
      // The count of recorded records less one; its low 32 bits are the
      // highest record index.
      const auto* count = reinterpret_cast<const qint64*>(lParam);
      const int last = count ? static_cast<int>(static_cast<quint32>(*count & 0xFFFFFFFF)) : 0;
      Slider.SetRange(0, last, true);
      Slider.SetPos(0);
      SendToAnalyzeViews({fw::WM_VIEW_SETUP_CHANGED, fw::WM_VIEW_REFRESH});
      return 1;
    }
    default: break;
  }
  return CModeBarTargets::WindowProc(message, wParam, lParam);
}

void CDialogBarAnalyze::OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) {
  if (bar == &Slider) SendToAnalyzeViews({fw::WM_VIEW_REFRESH});
  CModeBarTargets::OnHScroll(code, pos, bar);
}
