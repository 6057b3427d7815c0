#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "framework/ui/CommandUpdate.h"
#include "framework/ui/Wnd.h"

// Toolbars drawn from picture strips and the rebar that holds them.
//
// ToolBarCtrl: a row of buttons of one fixed size, each showing one image of
// a strip (ImageList) and, when it has a text, the text under the image;
// disabled buttons take their image from a second strip. A button press
// sends WM_COMMAND (id, 0) to the owner (the parent unless SetOwner); the
// arrow part of a drop-down button sends TBN_DROPDOWN (NMTOOLBAR with the
// command and the button rectangle) instead. Tooltips are asked of the owner
// by TTN_GETDISPINFOW with the command id as idFrom. The toolbar takes its
// buttons' enable and check states from the frame (CommandStateTarget).
// Other windows (labels) may be children of the toolbar.
//
// ReBarCtrl: bands, each holding one window across the rebar's width, one
// under the other (hidden bands take no room). A band whose window needs
// more room than there is gets a chevron at its right end; pressing it sends
// RBN_CHEVRONPUSHED (NMREBARCHEVRON with the band and the chevron
// rectangle), which the rebar itself may handle (MapReflectNotify).
namespace fw {

class ImageList;

// Button styles and states.
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
// Window style: flat buttons.
constexpr DWORD TBSTYLE_FLAT = 0x0800;
// Extended style: drop-down buttons get a separate arrow part.
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x00000001;
// Band style: a chevron when the band's window does not fit.
constexpr UINT RBBS_CHILDEDGE = 0x00000004;
constexpr UINT RBBS_USECHEVRON = 0x00000200;
constexpr DWORD RBS_BANDBORDERS = 0x00000400;

constexpr UINT TBN_DROPDOWN = static_cast<UINT>(-710);
constexpr UINT RBN_CHEVRONPUSHED = static_cast<UINT>(-831);
constexpr UINT TTN_GETDISPINFOW = static_cast<UINT>(-530);

// The width of a separator and of a drop-down arrow part, in pixels.
constexpr int kToolBarSeparatorWidth = 8;
constexpr int kToolBarArrowWidth = 14;
// The width of a rebar chevron.
constexpr int kReBarChevronWidth = 14;

struct NMTOOLBAR {
  NMHDR hdr;
  int iItem = 0;  // the button's command
  RECT rcButton;  // in the toolbar's client coordinates
};

struct NMREBARCHEVRON {
  NMHDR hdr;
  UINT uBand = 0;
  UINT wID = 0;
  LPARAM lParam = 0;
  RECT rc;  // the chevron, in the rebar's client coordinates
  LPARAM lParamNM = 0;
};

// A tooltip text request: idFrom is the tool's command id; the owner
// fills text.
struct NMTTDISPINFO {
  NMHDR hdr;
  QString text;
};

// A toolbar resource: its button size and its items (0 = separator). The
// buttons take the strip's images in order.
struct ToolBarTemplate {
  int id = 0;
  int width = 16;
  int height = 15;
  std::vector<UINT> items;
};
void RegisterToolBarTemplate(const ToolBarTemplate& tpl);
const ToolBarTemplate* FindToolBarTemplate(int id);

class ToolBarCtrl : public Wnd, public CommandStateTarget {
 public:
  struct Button {
    UINT id = 0;
    BYTE style = TBSTYLE_BUTTON;
    BYTE state = TBSTATE_ENABLED;
    int image = -1;
    QString text;
  };

  QString GetClassName() const override { return QStringLiteral("ToolBarCtrl"); }
  bool CreateToolBar(Wnd* parent, DWORD style, UINT id);
  // The buttons of a registered toolbar resource; false when there is none.
  virtual bool LoadToolBar(int resourceId);
  // The window that gets the commands and notifications (null: the parent).
  void SetOwner(Wnd* owner);
  Wnd* GetOwner() const;

  int GetButtonCount() const { return static_cast<int>(buttons_.size()); }
  const Button& GetButton(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  // The item's rectangle in the toolbar's client coordinates, laid out left
  // to right whatever the window's width.
  bool GetItemRect(int index, RECT* rect) const;
  void SetButtonText(int index, const QString& text);
  void SetButtonStyle(int index, BYTE style);
  BYTE GetButtonStyle(int index) const;
  void SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const { return exStyle_; }

  // Every button gets exactly this size (else each its natural size: the
  // image with its border, widened and heightened for its text).
  void SetButtonSize(SIZE size);
  SIZE GetButtonSize() const;
  void SetBitmapSize(SIZE size);
  SIZE GetBitmapSize() const { return bitmap_; }
  // The strips the buttons draw from (not owned); a disabled button draws
  // from the disabled list when there is one.
  void SetImageList(const ImageList* list);
  void SetDisabledImageList(const ImageList* list);
  const ImageList* GetImageList() const { return images_; }

  bool EnableButton(UINT id, bool enable = true);
  bool CheckButton(UINT id, bool check = true);
  bool IsButtonEnabled(UINT id) const;
  bool IsButtonChecked(UINT id) const;

  // The width and height all items need.
  SIZE GetIdealSize() const;
  // The window takes the height of its buttons (and, outside a rebar, the
  // width of all of them).
  void AutoSize();
  // As a user's click: on the button, or on the arrow part of a drop-down
  // button.
  void PressButton(UINT id);
  void PressDropDown(UINT id);
  // The text the owner gives as the button's tooltip (empty: none).
  QString QueryToolTip(UINT id);
  // The toolbar as it paints.
  QImage Render();

  void UpdateCommandStates(FrameWnd* frame) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void paint(QImage& image);
  // The button under a point of the client area, -1 when none.
  int HitTest(POINT point) const;

 private:
  SIZE itemSize(int index) const;
  void laidOut();
  // Sets or clears one state bit of a command's button, redrawn when it
  // changed; false when no button has the command.
  bool setStateBit(UINT id, BYTE bit, bool on);
  std::vector<Button> buttons_;
  HWND owner_ = 0;
  DWORD exStyle_ = 0;
  SIZE bitmap_{16, 15};
  bool fixedSize_ = false;
  SIZE fixed_{0, 0};
  const ImageList* images_ = nullptr;
  const ImageList* disabled_ = nullptr;
};

class ReBarCtrl : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("ReBarCtrl"); }
  bool CreateReBar(Wnd* parent, DWORD style, UINT id);
  // Appends a band holding `child` (which becomes the rebar's child).
  bool InsertBand(Wnd* child, UINT style);
  int GetBandCount() const { return static_cast<int>(bands_.size()); }
  Wnd* GetBandChild(int band) const;
  // The chevron of the band in client coordinates; false when it has none
  // (it fits, is hidden or has no chevron style).
  bool GetChevronRect(int band, RECT* rect) const;
  // As a user's press on the band's chevron.
  void PushChevron(int band);
  // Places the bands again (after a band's window changed its size or
  // visibility; the rebar also does it on its own).
  void RecalcLayout();

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, POINT point) override;

 private:
  struct Band {
    HWND child = 0;
    UINT style = 0;
    RECT chevron{0, 0, 0, 0};
  };
  std::vector<Band> bands_;
  bool laying_ = false;
};

}  // namespace fw
