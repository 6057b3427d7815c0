#pragma once

#include <vector>

#include "controls/CGroupBoxEx.h"
#include "controls/CListCtrlEx.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/IPAddressCtrl.h"
#include "framework/ui/TabCtrl.h"
#include "instrument/ConnectionSetting.h"

// One page of the communication settings dialog (231): the Ethernet (DHCP,
// address), GP-IB (address) and RS-232 (baud rate) settings stored inside
// one USB instrument, each group enabled only when the instrument has that
// interface (InterfaceMask bit values 2, 4, 8).
class CCommSettTab : public fw::Dialog {
 public:
  CCommSettTab();
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CCommSettTab"); }
  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void applyEnabling();
  void Load(const ConnectionSetting& record);
  // The record with the page's values (the mapping of the settings dialog).
  ConnectionSetting Store(const ConnectionSetting& record, const QString& serial, const QString& model);

  int InterfaceMask = 0;
  int DhcpRadio = 0;
  fw::DWORD IpAddress = 0;
  int GpibIndex = 0;
  int ComPortIndex = 0;
  int BaudIndex = 0;

 private:
  fw::IPAddressCtrl ip_;
  CGroupBoxEx frames_[3];
};

// The communication settings dialog (167): every USB instrument found (at
// most four) with one page each; OK makes the edited records the registry
// (WireKind 0, not enabled, not connected). DoModal returns 1 on OK and 2
// on Cancel or when the USB search failed or found nothing.
class CCommSettDlg : public fw::Dialog {
 public:
  explicit CCommSettDlg(fw::Wnd* parent = nullptr);
  ~CCommSettDlg() override;
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CCommSettDlg"); }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnTimer(fw::UINT_PTR id) override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnBnClickedButtonSearch();
  void OnBnClickedCheckWarning();
  void OnLvnItemchangedList(fw::NMHDR* header, fw::LRESULT* result);
  void OnTcnSelchangeTab(fw::NMHDR* header, fw::LRESULT* result);

  void fillList();
  void rebuildTabs(bool create);
  void showPage(int index);
  void storePages(int item);

  std::vector<ConnectionSetting> Rows;
  int WarningCheck = 0;
  CCommSettTab Pages[4];
  CListCtrlEx& List() { return list_; }
  fw::TabCtrl& Tabs() { return tab_; }

 private:
  void selectListItem(int index);
  CListCtrlEx list_;
  fw::TabCtrl tab_;
  QString titles_[3];
};
