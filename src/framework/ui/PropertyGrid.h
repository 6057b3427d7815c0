#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "framework/ui/Wnd.h"

class QTreeWidgetItem;

// fw::PropertyGridCtrl: a two-column grid of named values in groups.
//
// Properties are texts; a property with options offers them in a drop-down
// (choice only when AllowEdit(false)). The user edits a value by clicking
// its value cell (or F2, or typing on the current row); Enter or leaving the
// cell commits, Escape drops the edit. A committed change of the text sets
// the property's value and sends WM_PROPERTY_CHANGED to the parent (wParam
// the control id, lParam the GridProperty*); SetValue from code sends
// nothing. With MarkModifiedProperties a value that differs from the
// property's original value is shown in bold.
namespace fw {

// In the range of registered messages (0xC000 and up), apart from every
// private message of the program.
constexpr UINT WM_PROPERTY_CHANGED = 0xC100;

class PropertyGridCtrl;

class GridProperty {
 public:
  // A group.
  explicit GridProperty(const QString& groupName, UINT_PTR data = 0);
  // A value; its original value is `value`.
  GridProperty(const QString& name, const QString& value, const QString& description, UINT_PTR data = 0);
  ~GridProperty();
  GridProperty(const GridProperty&) = delete;
  GridProperty& operator=(const GridProperty&) = delete;

  bool IsGroup() const { return group_; }
  QString GetName() const { return name_; }
  QString GetDescription() const { return description_; }
  UINT_PTR GetData() const { return data_; }
  // Takes ownership of `sub`.
  bool AddSubItem(GridProperty* sub);
  int GetSubItemsCount() const { return static_cast<int>(subs_.size()); }
  GridProperty* GetSubItem(int index) const;
  GridProperty* GetParent() const { return parent_; }

  QString GetValue() const { return value_; }
  QString GetOriginalValue() const { return original_; }
  // From code: no notification.
  void SetValue(const QString& value);
  void SetOriginalValue(const QString& value);
  bool IsModified() const { return value_ != original_; }

  bool AddOption(const QString& option);
  QStringList GetOptions() const { return options_; }
  // False: only the options may be chosen.
  void AllowEdit(bool allow = true) { allowEdit_ = allow; }
  bool IsAllowEdit() const { return allowEdit_; }

  void Expand(bool expand = true);
  bool IsExpanded() const { return expanded_; }

 private:
  friend class PropertyGridCtrl;
  friend class PropertyGridDelegate;
  void attach(PropertyGridCtrl* grid, QTreeWidgetItem* parentItem);
  void refresh();

  bool group_ = false;
  QString name_;
  QString value_;
  QString original_;
  QString description_;
  UINT_PTR data_ = 0;
  QStringList options_;
  bool allowEdit_ = true;
  bool expanded_ = true;
  GridProperty* parent_ = nullptr;
  std::vector<std::unique_ptr<GridProperty>> subs_;
  PropertyGridCtrl* grid_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
};

class PropertyGridCtrl : public Wnd {
 public:
  PropertyGridCtrl();
  ~PropertyGridCtrl() override;
  QString GetClassName() const override { return QStringLiteral("PropertyGridCtrl"); }

  // Takes ownership; returns the top-level index.
  int AddProperty(GridProperty* property);
  int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
  GridProperty* GetProperty(int index) const;
  // Searches every level.
  GridProperty* FindItemByData(UINT_PTR data) const;
  void RemoveAll();

  void EnableHeaderCtrl(bool enable, const QString& nameTitle = QStringLiteral("Property"),
                        const QString& valueTitle = QStringLiteral("Value"));
  bool IsHeaderCtrl() const { return header_; }
  // The flat look with shaded group rows; kept as a flag, the grid always
  // shades its groups.
  void SetVSDotNetLook(bool on = true) { dotNetLook_ = on; }
  void MarkModifiedProperties(bool mark = true);
  bool IsMarkModifiedProperties() const { return markModified_; }
  // Groups and properties sorted by name (true) or in insertion order.
  void SetAlphabeticMode(bool on = true);
  bool IsAlphabeticMode() const { return alphabetic_; }
  void ExpandAll(bool expand = true);

  // The value cell of a property in client coordinates (empty when it is
  // not shown), where a user clicks to edit it.
  RECT GetValueRect(const GridProperty* property) const;
  // Whether the value is shown in bold.
  bool IsValueBold(const GridProperty* property) const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  int OnCreate() override;

 private:
  friend class GridProperty;
  friend class PropertyGridDelegate;
  void userChanged(GridProperty* property, const QString& value);
  void attachAll();

  std::vector<std::unique_ptr<GridProperty>> properties_;
  bool header_ = true;
  QString nameTitle_ = QStringLiteral("Property");
  QString valueTitle_ = QStringLiteral("Value");
  bool dotNetLook_ = false;
  bool markModified_ = false;
  bool alphabetic_ = false;
};

}  // namespace fw
