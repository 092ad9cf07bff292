/*
 * Builds a two-level tree of entries with check boxes and turns the ticks into comma lists and
 * back. Fill loads the children and stores each one's code beside its visible name; TickCodes then
 * sets the ticks from a stored list, and TickedNames and TickedCodes read them out. Fill has to
 * come first, since it replaces the children and leaves them unticked.
 */
#include "masterdata/partner_check_tree.h"

#include "common/data_module.h"

#include <QHeaderView>

namespace {
constexpr int kCodeRole = Qt::UserRole;
}

CodeCheckTree::CodeCheckTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("chkTree"));
    setHeaderHidden(true);
    setColumnCount(1);
}

// There is no root before the first Fill, so the callers here test for nullptr.
QTreeWidgetItem* CodeCheckTree::root() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

void CodeCheckTree::Fill(const QString& rootText, const QString& sql, const QString& nameField,
                         const QString& codeField) {
    clear();
    auto* top = new QTreeWidgetItem(this, QStringList{rootText});
    db::Query q(&Db());
    q.Open(sql);
    for (q.First(); !q.Eof(); q.Next()) {
        auto* item = new QTreeWidgetItem(top, QStringList{q.FieldByName(nameField).AsString()});
        item->setData(0, kCodeRole, q.FieldByName(codeField).AsString());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the unticked state is
        // set too.
        item->setCheckState(0, Qt::Unchecked);
    }
    expandAll();
}

void CodeCheckTree::TickCodes(const QString& codeList) {
    const QStringList codes = ListEntries(codeList);
    QTreeWidgetItem* top = root();
    if (!top) return;
    for (int i = 0; i < top->childCount(); ++i) {
        QTreeWidgetItem* c = top->child(i);
        // Whole entries are compared: the list "100," ticks code 100 but not 1001.
        c->setCheckState(0, codes.contains(c->data(0, kCodeRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}

bool CodeCheckTree::SetTicked(const QString& name, bool on) {
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (top->child(i)->text(0) != name) continue;
        top->child(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    return false;
}

bool CodeCheckTree::IsTicked(const QString& name) const {
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->text(0) == name) return top->child(i)->checkState(0) == Qt::Checked;
    return false;
}

QString CodeCheckTree::TickedNames() const {
    QString s;
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->checkState(0) == Qt::Checked) s += top->child(i)->text(0) + QLatin1Char(',');
    return s;
}

// Codes 11 and 13 ticked give "11,13,"; no tick gives an empty string. The order is that of
// TickedNames, so the two lists match entry by entry.
QString CodeCheckTree::TickedCodes() const {
    QString s;
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->checkState(0) == Qt::Checked)
            s += top->child(i)->data(0, kCodeRole).toString() + QLatin1Char(',');
    return s;
}

// "11, 13," splits into 11, 13 and an empty tail; trimming and the blank test leave the two codes.
QStringList ListEntries(const QString& list) {
    QStringList out;
    for (const QString& e : list.split(QLatin1Char(',')))
        if (!e.trimmed().isEmpty()) out << e.trimmed();
    return out;
}
