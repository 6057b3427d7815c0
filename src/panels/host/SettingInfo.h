#pragma once

#include <QString>

#include <vector>

// The [SETTINGINFO] section of a settings file, as one record: the
// favourites, each panel's folded state, the page modes, the selected target
// and view buttons, the parameter tree's column widths and item states, and
// the batch copy's "CopyResult" option, which the configuration store writes
// into the same section just before the section is rewritten.
struct SettingInfoRecord {
  // One panel's keys: "FavoriteSet<key>" ("ON" / "OFF") and its shown state
  // ("NormalShow<key>" on the setting page, "FavoriteShow<key>" on the
  // favourites page).
  struct Panel {
    int key = 0;
    QString favoriteSet = QStringLiteral("OFF");
    int shown = 1;
  };
  int CopyResult = 1;
  std::vector<Panel> settingPanels;
  std::vector<Panel> favoritePanels;
  QString FavoriteRegist;
  int ViewSetting = 0;
  int ViewFavorite = 0;
  int TargetActive = 0;
  int ViewActive = 0;
  std::vector<int> TreeColumnWidths;
  std::vector<bool> TreeItemStates;
};

// Counts read from a file are bounded: no more tree columns than the tree
// can have (4 instruments of 7 elements and the extra column, 33) and no
// more item states than a tree can plausibly hold.
constexpr int kMaxTreeColumns = 33;
constexpr int kMaxTreeItemStates = 4096;

// The one list of the section's keys, walked by the reader and the writer.
// The panel lists say which panel keys are read or written: the reader is
// given every key it may need (with the defaults in place), the writer the
// panels of each page in order.
template <class IO>
void SettingInfoFields(IO& io, SettingInfoRecord& r) {
  io.Int(QStringLiteral("CopyResult"), r.CopyResult, 1);
  for (SettingInfoRecord::Panel& p : r.settingPanels) {
    io.Text(QStringLiteral("FavoriteSet%1").arg(p.key), p.favoriteSet, QStringLiteral("OFF"));
    io.Int(QStringLiteral("NormalShow%1").arg(p.key), p.shown, 1);
  }
  for (SettingInfoRecord::Panel& p : r.favoritePanels) {
    io.Text(QStringLiteral("FavoriteSet%1").arg(p.key), p.favoriteSet, QStringLiteral("OFF"));
    io.Int(QStringLiteral("FavoriteShow%1").arg(p.key), p.shown, 1);
  }
  io.Text(QStringLiteral("FavoriteRegist"), r.FavoriteRegist, QString());
  io.Int(QStringLiteral("ViewSetting"), r.ViewSetting, 0);
  io.Int(QStringLiteral("ViewFavorite"), r.ViewFavorite, 0);
  io.Int(QStringLiteral("TargetActive"), r.TargetActive, 0);
  io.Int(QStringLiteral("ViewActive"), r.ViewActive, 0);
  io.IntList(QStringLiteral("TreeColumnWidth"), QStringLiteral("TreeColumnNumber"), r.TreeColumnWidths,
             kMaxTreeColumns);
  io.BoolList(QStringLiteral("TreeItemState"), QStringLiteral("TreeItemNumber"), r.TreeItemStates,
              kMaxTreeItemStates);
}

// Reads the section of a file into the record (missing keys: their
// defaults; a stored column width of 0 reads 200 for the first column and
// 100 for the others). The record's panel lists name the keys to read.
void ReadSettingInfo(const QString& file, SettingInfoRecord& record);
// Replaces the section of a file by the record.
bool WriteSettingInfo(const QString& file, SettingInfoRecord& record);
