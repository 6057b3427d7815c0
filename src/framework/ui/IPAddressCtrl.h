#pragma once

#include "framework/ui/Wnd.h"

// fw::IPAddressCtrl: the four-field IPv4 address entry.
//
// Each field takes up to three digits; a third digit or a typed "." moves to
// the next field, Backspace in an empty field back to the previous one. When
// the user leaves a field, its value is clamped to the field's range (0..255
// unless SetFieldRange narrowed it) and IPN_FIELDCHANGED (NMIPADDRESS) is
// sent to the parent; every change by typing sends EN_CHANGE. Setting the
// address from code sends nothing.
//
// Addresses are 32-bit values with the first field in the most significant
// byte.
namespace fw {

constexpr UINT IPN_FIRST = 0u - 860u;
constexpr UINT IPN_FIELDCHANGED = IPN_FIRST - 0u;

struct NMIPADDRESS {
  NMHDR hdr;
  int iField = 0;
  int iValue = 0;
};

constexpr DWORD MAKEIPADDRESS(unsigned b1, unsigned b2, unsigned b3, unsigned b4) {
  return ((b1 & 0xFF) << 24) | ((b2 & 0xFF) << 16) | ((b3 & 0xFF) << 8) | (b4 & 0xFF);
}
constexpr int FIRST_IPADDRESS(DWORD a) { return static_cast<int>((a >> 24) & 0xFF); }
constexpr int SECOND_IPADDRESS(DWORD a) { return static_cast<int>((a >> 16) & 0xFF); }
constexpr int THIRD_IPADDRESS(DWORD a) { return static_cast<int>((a >> 8) & 0xFF); }
constexpr int FOURTH_IPADDRESS(DWORD a) { return static_cast<int>(a & 0xFF); }

class IPAddressCtrl : public Wnd {
 public:
  IPAddressCtrl();
  ~IPAddressCtrl() override;
  QString GetClassName() const override { return QStringLiteral("IPAddressCtrl"); }

  void SetAddress(DWORD address);
  void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3);
  // The number of fields that are not blank; blank fields read as 0.
  int GetAddress(DWORD& address) const;
  int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const;
  void ClearAddress();
  bool IsBlank() const;
  // Values outside [lower, upper] are clamped when the user leaves the field.
  void SetFieldRange(int field, BYTE lower, BYTE upper);
  void SetFieldFocus(int field);
  // The text of one field ("" when blank).
  QString GetFieldText(int field) const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
  QString Text() const override;
  void SetText(const QString& text) override;

 private:
  friend class IpFieldFilter;
  struct Field {
    int lower = 0;
    int upper = 255;
  };
  void fieldLeft(int field);
  void fieldEdited();
  Field ranges_[4];
  int silent_ = 0;
};

}  // namespace fw
