/*
 * Drives a report list held by a QTreeWidget, whose top-level items are the rows and whose columns
 * are the sub-items. The methods keep no state of their own: each finds the widget again from the
 * window handle and returns a failure value or an empty result when there is none. A row copies
 * its cell alignments from the headings as it is inserted, so the headings should be set up by
 * then.
 */
#include "platform/window/CListCtrl.h"

#include "platform/window/WindowTable.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

using namespace qv::window;

namespace {

// Null when the handle has no record or its widget is not a tree widget.
QTreeWidget* ListOf(const CWnd& w) {
    WindowRecord* r = FindWindow(w.m_hWnd);
    return r ? qobject_cast<QTreeWidget*>(r->widget.data()) : nullptr;
}

// Only the two low bits choose the alignment; other format bits are ignored.
Qt::Alignment ColumnAlignment(int format) {
    switch (format & 0x3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int) {
    QTreeWidget* t = ListOf(*this);
    if (!t || nCol < 0)
        return -1;
    const int count = t->columnCount();
    const int at = std::min(nCol, count);
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << t->headerItem()->text(i);
    labels.insert(at, QString::fromUtf8(heading ? heading : ""));
    // Existing rows move their cells right of the new column.
    for (int row = 0; row < t->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = t->topLevelItem(row);
        // Runs from right to left so that no cell is overwritten before it is copied. With 3
        // columns and at = 1, cell 3 takes cell 2, cell 2 takes cell 1, and cell 1 is then
        // emptied.
        for (int c = count; c > at; --c)
            item->setText(c, item->text(c - 1));
        item->setText(at, QString());
    }
    t->setColumnCount(count + 1);
    t->setHeaderLabels(labels);
    t->headerItem()->setTextAlignment(at, ColumnAlignment(nFormat));
    if (nWidth >= 0)
        t->setColumnWidth(at, nWidth);
    return at;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    QTreeWidget* t = ListOf(*this);
    return t && nCol >= 0 && nCol < t->columnCount() ? t->columnWidth(nCol) : 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    QTreeWidget* t = ListOf(*this);
    if (!t || nItem < 0)
        return -1;
    const int at = std::min(nItem, t->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromUtf8(lpszItem ? lpszItem : ""));
    for (int c = 0; c < t->columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(t->headerItem()->textAlignment(c)));
    t->insertTopLevelItem(at, item);
    return at;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    QTreeWidget* t = ListOf(*this);
    // Sub-item 0 is accepted even with no columns, because of the max with 1.
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount() || nSubItem < 0 ||
        nSubItem >= std::max(1, t->columnCount()))
        return FALSE;
    t->topLevelItem(nItem)->setText(nSubItem, QString::fromUtf8(lpszText ? lpszText : ""));
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    QTreeWidget* t = ListOf(*this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount() || nSubItem < 0)
        return {};
    // A sub-item past the last column has no data and gives an empty text.
    return CString(t->topLevelItem(nItem)->text(nSubItem).toUtf8().toStdString());
}

BOOL CListCtrl::DeleteItem(int nItem) {
    QTreeWidget* t = ListOf(*this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount())
        return FALSE;
    // takeTopLevelItem hands the row over to the caller, so it must be deleted here.
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = ListOf(*this);
    if (!t)
        return FALSE;
    // Removes the rows; the columns and headings stay.
    t->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* t = ListOf(*this);
    return t ? t->topLevelItemCount() : 0;
}
