#pragma once

// Layout checks and pictures of a dialog as it opens: every shown control lies
// inside its dialog, and no two shown controls overlap unless one is a frame
// (group box) enclosing the other, or a spin button on its buddy's edge; and
// no text is wider than the control that shows it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <vector>

#include "base/LangText.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/SpinButton.h"
#include "framework/ui/Wnd.h"

namespace dlglayout {

struct Control {
  QWidget* widget = nullptr;
  fw::Wnd* wnd = nullptr;
  QRect rect;  // in the dialog's client coordinates
};

// The shown controls that are direct children of the dialog (a child dialog,
// such as a property page, is one control here; check it on its own).
inline std::vector<Control> ShownControls(const fw::Wnd& dialog) {
  std::vector<Control> out;
  QWidget* top = dialog.GetWidget();
  if (!top) return out;
  for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    fw::Wnd* wnd = fw::Wnd::FromWidget(w);
    if (!wnd || !w->isVisibleTo(top)) continue;
    out.push_back({w, wnd, w->geometry()});
  }
  return out;
}

inline bool IsFrame(const Control& c) { return qobject_cast<QGroupBox*>(c.widget) != nullptr; }
inline bool IsSpin(const Control& c) { return dynamic_cast<fw::SpinButton*>(c.wnd) != nullptr; }

inline QString Describe(const Control& c) {
  const QRect& r = c.rect;
  return QStringLiteral("%1 (%2,%3 %4x%5)")
      .arg(c.wnd->GetDlgCtrlID())
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// The text a control shows, its mnemonic marks taken out.
inline QString ShownText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The texts of the shown labels, buttons, check boxes, radio buttons,
// drop-down lists and group boxes anywhere inside `top` that do not fit
// their controls, measured with each control's font: a label's text
// (wrapped where the label wraps) within its contents, a button's within the
// part its style leaves for the text, a list's choice within its field, a
// group box's title within the frame.
inline QStringList TextOverflows(const QWidget* top) {
  QStringList problems;
  if (!top) return {QStringLiteral("no window")};
  auto describe = [&](const QWidget* w, const QString& text, int need, int have) {
    const fw::Wnd* wnd = fw::Wnd::FromWidget(const_cast<QWidget*>(w));
    return QStringLiteral("text too wide: %1 \"%2\" needs %3 px, has %4")
        .arg(wnd ? wnd->GetDlgCtrlID() : -1)
        .arg(text)
        .arg(need)
        .arg(have);
  };
  for (const QWidget* w : top->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(top) || w->width() <= 0) continue;
    const QFontMetrics fm(w->font());
    // A list's column titles, each within its column.
    if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
      if (header->orientation() != Qt::Horizontal || !header->model() || !fw::Wnd::FromWidget(header->parentWidget()))
        continue;
      for (int c = 0; c < header->count(); ++c) {
        const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
        // The header draws a title inside the section less its style's
        // margin on either side.
        const int need =
            fm.horizontalAdvance(text) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (!text.isEmpty() && !header->isSectionHidden(c) && header->sectionSize(c) > 0 &&
            need > header->sectionSize(c))
          problems << describe(header->parentWidget(), text, need, header->sectionSize(c)) + QStringLiteral(" (title)");
      }
      continue;
    }
    if (!fw::Wnd::FromWidget(const_cast<QWidget*>(w))) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty() || !label->pixmap().isNull()) continue;
      const QRect room = label->contentsRect();
      const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
      const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
      if (need.width() > room.width()) {
        problems << describe(w, text, need.width(), room.width());
      } else if (need.height() > std::max(room.height(), fm.height())) {
        problems << describe(w, text, need.height(), room.height()) + QStringLiteral(" (lines)");
      }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      const QString text = ShownText(button->text());
      if (text.isEmpty()) continue;
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = text;
      option.icon = button->icon();
      option.iconSize = button->iconSize();
      const QStyle::SubElement part = qobject_cast<const QCheckBox*>(w)      ? QStyle::SE_CheckBoxContents
                                      : qobject_cast<const QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                                                             : QStyle::SE_PushButtonContents;
      int room = button->style()->subElementRect(part, &option, button).width();
      if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
      const int need = fm.horizontalAdvance(text) + (part == QStyle::SE_PushButtonContents ? 4 : 0);
      if (need > room) problems << describe(w, text, need, room);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      // A drop-down list shows the choice made in its field: each must fit.
      if (combo->isEditable()) continue;
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const int room =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
      for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        const int need = fm.horizontalAdvance(text);
        if (need > room) problems << describe(w, text, need, room);
      }
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      const QString text = ShownText(group->title());
      if (text.isEmpty()) continue;
      const int need = fm.horizontalAdvance(text) + 12;
      if (need > group->width()) problems << describe(w, text, need, group->width());
    }
  }
  return problems;
}

// The faults found: controls outside the dialog's client area and pairs that
// overlap; empty when the layout is sound.
inline QStringList Problems(const fw::Wnd& dialog) {
  QStringList problems;
  QWidget* top = dialog.GetWidget();
  if (!top) return {QStringLiteral("no window")};
  const QRect client(QPoint(0, 0), top->size());
  const std::vector<Control> controls = ShownControls(dialog);
  for (const Control& c : controls)
    if (!client.contains(c.rect)) problems << QStringLiteral("outside: ") + Describe(c);
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (!a.rect.intersects(b.rect)) continue;
      if (IsFrame(a) && a.rect.contains(b.rect)) continue;
      if (IsFrame(b) && b.rect.contains(a.rect)) continue;
      if (IsSpin(a) || IsSpin(b)) continue;  // arrows sit on their edit's edge
      problems << QStringLiteral("overlap: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
    }
  }
  return problems + TextOverflows(top);
}

// The built-in Japanese texts are the language in use for the life of the
// object; the English ones are again afterwards.
class JapaneseTexts {
 public:
  JapaneseTexts() {
    LangTextMap map = BuiltInLangTextMap();
    for (const LangTextRow& row : LangTextTable)
      if (auto it = map.find(MakeLangKey(row.Group, row.Id)); it != map.end())
        it->second.Current = QString::fromUtf16(row.Japanese);
    LangTextStore::Instance().Replace(std::move(map));
  }
  ~JapaneseTexts() { LangTextStore::Instance().Replace(BuiltInLangTextMap()); }
  JapaneseTexts(const JapaneseTexts&) = delete;
  JapaneseTexts& operator=(const JapaneseTexts&) = delete;
};

// The shown children of `top` that its right or bottom edge cuts.
inline QStringList CutAtTheEdge(const QWidget* top) {
  QStringList problems;
  if (!top) return {QStringLiteral("no window")};
  const QRect client(QPoint(0, 0), top->size());
  for (const QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const fw::Wnd* wnd = fw::Wnd::FromWidget(const_cast<QWidget*>(w));
    if (!wnd || !w->isVisibleTo(top) || client.contains(w->geometry())) continue;
    const QRect& r = w->geometry();
    problems << QStringLiteral("cut at the edge: %1 (%2,%3 %4x%5) in %6x%7")
                    .arg(wnd->GetDlgCtrlID())
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(client.width())
                    .arg(client.height());
  }
  return problems;
}

// The columns of a report list (its horizontal header) that do not lie
// wholly within the part of the list one sees without scrolling.
inline QStringList ColumnsOutOfView(const QHeaderView* header) {
  QStringList problems;
  if (!header || !header->model()) return {QStringLiteral("no header")};
  const int seen = header->viewport()->width();
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
    const int right = header->sectionPosition(c) + header->sectionSize(c);
    if (right > seen)
      problems << QStringLiteral("column out of view: \"%1\" ends at %2, %3 seen")
                      .arg(header->model()->headerData(c, Qt::Horizontal).toString())
                      .arg(right)
                      .arg(seen);
  }
  return problems;
}

// The columns of a report list whose title its header cuts short.
inline std::vector<int> CutTitles(const QHeaderView* header) {
  std::vector<int> cut;
  if (!header || !header->model()) return cut;
  const QFontMetrics fm(header->font());
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c < header->count(); ++c)
    if (fm.horizontalAdvance(header->model()->headerData(c, Qt::Horizontal).toString()) + margins >
        header->sectionSize(c))
      cut.push_back(c);
  return cut;
}

// The cells of a report list whose text does not fit its column.
inline QStringList CutCells(const fw::ListCtrl& list) {
  QStringList cut;
  for (int r = 0; r < list.GetItemCount(); ++r)
    for (int c = 0; c < list.GetColumnCount(); ++c) {
      const QString text = list.GetItemText(r, c);
      if (list.GetStringWidth(text) + 2 * list.GetTextMargin() > list.GetColumnWidth(c))
        cut << QStringLiteral("cut cell: row %1 column %2 \"%3\" in %4 px")
                   .arg(r)
                   .arg(c)
                   .arg(text)
                   .arg(list.GetColumnWidth(c));
    }
  return cut;
}

// Saves the dialog's picture as <build>/screenshots/<name>.png; true on success.
inline bool SavePicture(const fw::Wnd& dialog, const QString& name) {
  QWidget* top = dialog.GetWidget();
  if (!top) return false;
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  QDir().mkpath(dir);
  return top->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace dlglayout
