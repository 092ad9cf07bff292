// The goods picker's lists: the flat list and the list by class, read with the partner and
// warehouse filters, and the search in them.
#include "documents/goods_picker.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/tied_lines.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <utility>

namespace {

const QStringList kSearchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                   QStringLiteral("g_sn"),   QStringLiteral("g_sptm"),
                                   QStringLiteral("gg_name"), QStringLiteral("color_name")};

// What the goods lists show, search and sort by: only these columns are read, so that a
// list of every goods item in use opens quickly.
const QStringList kGoodsColumns = {QStringLiteral("g_sn"),    QStringLiteral("g_name"),
                                   QStringLiteral("g_jm"),    QStringLiteral("g_sptm"),
                                   QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                                   QStringLiteral("color_name"), QStringLiteral("g_jj"),
                                   QStringLiteral("g_sccs"),  QStringLiteral("g_cgpl")};

// Whether the class holds most of the goods (a shop that keeps its goods in one class): its list
// is then better read along the rank's index, the class a filter, than found by the class's
// index and sorted again at every portion, as an engine without statistics on the goods would.
bool classHoldsMostGoods(const QString& quotedClass) {
    const qint64 all = Db().scalar(QStringLiteral("select count(*) from jxc_goods")).toLongLong();
    const qint64 inClass =
        Db().scalar(QStringLiteral("select count(*) from jxc_goods where gc_sn=") + quotedClass).toLongLong();
    return all > 0 && inClass * 2 >= all;
}

QString goodsColumns(const QString& alias) {
    QStringList cols;
    for (const QString& c : kGoodsColumns) cols << alias + c;
    return cols.join(QLatin1Char(','));
}

}  // namespace

// ---------------------------------------------------------------- the goods lists

DataGrid* GoodsPicker::VisibleList() const {
    return cxPage->currentWidget() == cxTab2 ? cxGridGoods2View : cxGridView;
}

// The rows by the filters: "1" every goods item in use with its total stock, "2" those
// with a stock row in the document's warehouse (and, with the partner filter, received
// from the partner into that warehouse), "3" those on the partner's checked documents.
QString GoodsPicker::listMode() const {
    return chkCk->isChecked() ? QStringLiteral("2") : chkGhs->isChecked() ? QStringLiteral("3") : QStringLiteral("1");
}

QString GoodsPicker::goodsSql(DataGrid* list) const {
    if (kind_.tiedLines()) {
        // The class list narrows to the class chosen.
        const bool byClass = list == cxGridGoods2View;
        const QString sql = QStringLiteral("select * from (%1) g")
                                .arg(TiedOpenLinesSql(
                                    kind_, warehouse_, party_, byClass,
                                    byClass ? GoodsClassTree::CodeOf(DBTreeView->currentItem()) : QString()));
        QString order = QStringLiteral("g.%1,g.g_sn").arg(kind_.tied.key);
        if (const QString field = list->SortField(); !field.isEmpty())
            order = QStringLiteral("g.") + field +
                    (list->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
        return sql + QStringLiteral(" order by ") + order;
    }
    if (kind_.pickerGoodsSql || kind_.pickerListSql) {
        const OwnList own = ownList(list);
        return QStringLiteral("select * from (%1) g").arg(own.statement) + own.tail;
    }
    // The partner's goods, each once (the other lists are described by partedList).
    const bool byWarehouse = chkCk->isChecked();
    const QString a = QStringLiteral("a.");
    const QString d = QStringLiteral("d.");
    QString sql;
    if (!byWarehouse) {
        sql = QStringLiteral(
                  "select distinct %1,a.g_kc as kc_sl from jxc_goods a,%2 where a.g_jy=0 and "
                  "a.g_sn<>'00000000' and a.g_sn=c.g_sn and %3 and %4=1 and %5=%6")
                  .arg(goodsColumns(a), kind_.pickerPartyJoin, kind_.pickerPartyLink, d + kind_.status,
                       d + kind_.header.party, SqlQuote(party_));
    } else {
        sql = QStringLiteral(
                  "select distinct %1,b.kc_sl from jxc_goods a,jxc_kcsp b,%2 where a.g_sn=b.g_sn and "
                  "a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn and %3 and b.ck_sn=%4 and %5=1 and "
                  "b.ck_sn=%6 and %7=%8")
                  .arg(goodsColumns(a), kind_.pickerPartyJoin, kind_.pickerPartyLink, d + kind_.header.warehouse,
                       d + kind_.status, SqlQuote(warehouse_), d + kind_.header.party, SqlQuote(party_));
    }
    if (list == cxGridGoods2View)
        sql += QStringLiteral(" and %1gc_sn=%2").arg(a, SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())));

    // The order of the list's sorted column (only the list's own columns can be sorted).
    QString order = a + QStringLiteral("g_cgpl desc");
    const QString field = list->SortField();
    if (!field.isEmpty()) {
        if (field == QLatin1String("kc_sl"))
            order = byWarehouse ? QStringLiteral("b.kc_sl") : QStringLiteral("a.g_kc");
        else
            order = a + field;
        if (list->SortOrder() == Qt::DescendingOrder) order += QStringLiteral(" desc");
    }
    return sql + QStringLiteral(" order by ") + order;
}

void GoodsPicker::LoadGoods() {
    loadList(VisibleList());
}

std::pair<QString, bool> GoodsPicker::ownOrder(DataGrid* list) const {
    if (list == cxGridGoods2View && !kind_.pickerClassOrder.isEmpty())
        return {kind_.pickerClassOrder, kind_.pickerClassDescending};
    if (list != cxGridGoods2View && !kind_.pickerFlatOrder.isEmpty())
        return {kind_.pickerFlatOrder, kind_.pickerFlatDescending};
    return {kind_.pickerRankColumn, true};
}

GoodsPicker::OwnList GoodsPicker::ownList(DataGrid* list) const {
    OwnList own;
    // As at the opening: the kind's statement may read the hand-over key.
    const QString now = std::exchange(SelectedKey, handedKey_);
    own.statement = kind_.pickerListSql
                        ? kind_.pickerListSql(warehouse_, party_, chkCk->isChecked(), chkGhs->isChecked())
                        : kind_.pickerGoodsSql(warehouse_, party_);
    SelectedKey = now;
    {
        db::Statement probe(Db(), QStringLiteral("select * from (%1) g where 1=0").arg(own.statement));
        probe.step();
        for (int i = 0; i < probe.columnCount(); ++i) own.columns << probe.columnName(i);
    }
    if (list == cxGridGoods2View)
        own.tail = QStringLiteral(" where g.gc_sn=%1").arg(SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())));
    const QString field = list->SortField();
    const auto [column, descending] = ownOrder(list);
    QString order = QStringLiteral("g.") + column + (descending ? QStringLiteral(" desc") : QString());
    if (!field.isEmpty())
        order = QStringLiteral("g.") + field +
                (list->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
    own.tail += QStringLiteral(" order by ") + order;
    // Goods of equal rank keep one order, however the list is read.
    if (own.hasId()) own.tail += QStringLiteral(",g.id");
    if (!kind_.pickerRowId.isEmpty() && own.columns.contains(kind_.pickerRowId, Qt::CaseInsensitive))
        own.rowId = kind_.pickerRowId;
    if (own.hasId() && !own.rowId.isEmpty()) own.tail += QStringLiteral(",g.") + own.rowId;
    return own;
}

// The list opens with the columns it searches and sorts by; the rest of each row is read as it
// shows. In the rank's order (no column sorted) its rows come in portions along the rank's index,
// so that the first of a hundred thousand goods show at once; the grid reads on between the
// events, and a search looks at the rows read (and at each portion as it comes), never reading
// again what it has. A kind's own list of whole goods records (its first column the goods
// id) is read so too where it holds each goods item once or names what tells its rows apart;
// else its ids are read whole. Of the picker's own lists, those without the partner filter.
std::optional<db::PartedList> GoodsPicker::partedList(DataGrid* list) const {
    if (kind_.tiedLines()) return std::nullopt;
    const QString field = list->SortField();
    const bool descending = list->SortOrder() == Qt::DescendingOrder;
    const bool byClass = list == cxGridGoods2View;
    const QString classCode = byClass ? SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())) : QString();
    const bool wideClass = byClass && field.isEmpty() && classHoldsMostGoods(classCode);
    auto inClass = [&](const QString& alias) {
        const QString c = alias + QStringLiteral("gc_sn=") + classCode;
        return wideClass ? db::FilterOnly(c) : c;
    };
    db::PartedList l;
    QString a;  // the alias of the searched columns
    QString rank;
    bool rankDescending = true;
    QStringList rowIds;  // after the rank, what tells the rows apart
    if (kind_.pickerGoodsSql || kind_.pickerListSql) {
        const OwnList own = ownList(list);
        if (!own.hasId()) return std::nullopt;
        const auto [column, descending] = ownOrder(list);
        QStringList need{QStringLiteral("kc_sl"), column};
        need << kSearchFields;
        for (const QString& c : need)
            if (!own.columns.contains(c, Qt::CaseInsensitive)) return std::nullopt;
        a = QStringLiteral("g.");
        for (const QString& c : own.columns) l.columns << a + c;
        l.tables = QStringLiteral(" from (%1) g").arg(own.statement);
        l.where = byClass ? inClass(QStringLiteral("g.")) : QStringLiteral("1=1");
        l.id = QStringLiteral("g.id");
        rank = a + column;
        rankDescending = descending;
        rowIds << l.id;
        if (!own.rowId.isEmpty()) rowIds << a + own.rowId;
        l.portions = (kind_.pickerOncePerGoods || !own.rowId.isEmpty()) && field.isEmpty();
    } else {
        if (chkGhs->isChecked()) return std::nullopt;
        a = QStringLiteral("a.");
        for (const QString& c : kGoodsColumns) l.columns << a + c;
        l.tables = QStringLiteral(" from jxc_goods a");
        l.where = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000'");
        l.id = QStringLiteral("a.id");
        rowIds << l.id;
        if (chkCk->isChecked()) {
            l.columns << QStringLiteral("b.kc_sl");
            l.tables += QStringLiteral(",jxc_kcsp b");
            l.where = QStringLiteral("a.g_sn=b.g_sn and ") + l.where + QStringLiteral(" and b.ck_sn=") +
                      SqlQuote(warehouse_);
            // A goods item with two stock rows in the warehouse is listed twice.
            rowIds << QStringLiteral("b.id");
        } else {
            l.columns << QStringLiteral("a.g_kc as kc_sl");
        }
        if (byClass) l.where += QStringLiteral(" and ") + inClass(QStringLiteral("a."));
        rank = QStringLiteral("a.g_cgpl");
        l.portions = field.isEmpty();
    }
    if (field.isEmpty()) {
        l.order = {{rank, rankDescending}};
    } else {
        // The sorted column's expression (only the list's own columns can be sorted).
        QString expr = a + field;
        for (const QString& c : l.columns)
            if (db::PartedList::NameOf(c).compare(field, Qt::CaseInsensitive) == 0)
                expr = c.section(QStringLiteral(" as "), 0, 0);
        l.order = {{expr, descending}};
    }
    for (const QString& id : rowIds) l.order.push_back({id});
    l.key = QStringList{QStringLiteral("kc_sl"), db::PartedList::NameOf(rank)} + kSearchFields;
    l.key.removeDuplicates();
    // Each portion seeks along the rank's index and is done before a parallel worker could
    // have started: the walk-in customer's first portion waited 100-300 ms for two.
    l.where += QStringLiteral(" and ") + db::OneProcess(Db());
    // The rest of a row from the list's rows of its id: a goods item listed twice finds its
    // values twice.
    l.rowPart = l.tables + QStringLiteral(" where ") + l.where + QStringLiteral(" and ");
    return l;
}

void GoodsPicker::loadList(DataGrid* list) {
    LoginMode = listMode();
    db::Query& q = *list->Query();
    const std::optional<db::PartedList> parted = partedList(list);
    if (parted) {
        q.Close();
        q.SetSql(parted->Sql(), parted->Read());
        q.Open();
    } else {
        OpenQuery(q, goodsSql(list));
    }
}

void GoodsPicker::chkGhsClick() {
    LoadGoods();
}

void GoodsPicker::comCkPropertiesChange() {
    if (!comCk || comCk->currentIndex() < 0) return;
    warehouse_ = GetComboCode(comCk, comCk->currentIndex());
    LoadGoods();
}

void GoodsPicker::chkCkClick() {
    LoadGoods();
}

void GoodsPicker::cxPageChange() {
    LoadGoods();
}

void GoodsPicker::DBTreeViewClick() {
    if (VisibleList() == cxGridGoods2View) LoadGoods();
}

void GoodsPicker::hcjSx() {
    // Older goods dialogs stored some texts sanitised, so those forms match too. A list read in
    // portions is searched over the rows read so far, and each portion read on is searched as
    // it comes: typing never reads again what the list holds.
    QStringList forms = SearchTextForms(tkey->text().trimmed().toUpper());
    forms.removeAll(QString());
    VisibleList()->SetQuickFilter(forms, kSearchFields);
}

bool GoodsPicker::searchesOnEnter() const {
    return kind_.pickerSearchOnEnter && StrIsTrue(ParamHcj);
}

void GoodsPicker::tkeyChange() {
    if (!searchesOnEnter()) hcjSx();
}

void GoodsPicker::tkeyEnter() {
    if (searchesOnEnter()) hcjSx();
    // The release of this Enter reaches the list: it must not choose as well.
    enterMark_ = true;
    VisibleList()->setFocus();
}

void GoodsPicker::goodsDblClick() {
    if (kind_.pickerAutoPick && StrIsTrue(ParamTmzdsc))
        AutoSelect();
    else
        btnSeleClick();
}

bool GoodsPicker::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (press || release) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == tkey && press) {
            if (enter) {
                tkeyEnter();
                return true;
            }
            // The search box takes Del for itself; the window still deletes the staged line.
            if (key == Qt::Key_Delete) btnDelClick();
        } else if (watched == cxGridView || watched == cxGridGoods2View) {
            if (enter && release) {
                enterMark_ = false;
                return true;
            }
            if (enter && press) {
                if (!enterMark_) btnSeleClick();
                return true;
            }
        }
    }
    return FormBase::eventFilter(watched, event);
}
