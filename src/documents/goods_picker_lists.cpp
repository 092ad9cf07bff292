// The goods picker's lists: the flat list and the list by class, read with the partner and
// warehouse filters, and the search over their loaded rows.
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
    const bool byWarehouse = chkCk->isChecked();
    const bool byParty = chkGhs->isChecked();
    const QString mode = listMode();
    const QString a = mode == QLatin1String("1") ? QString() : QStringLiteral("a.");
    const QString d = QStringLiteral("d.");

    QString sql;
    if (!byWarehouse && !byParty) {
        sql = QStringLiteral("select %1,g_kc as kc_sl from jxc_goods where g_jy=0 and g_sn<>'00000000'")
                  .arg(goodsColumns(QString()));
    } else if (byWarehouse && !byParty) {
        sql = QStringLiteral(
                  "select %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                  "a.g_sn<>'00000000' and b.ck_sn=%2")
                  .arg(goodsColumns(a), SqlQuote(warehouse_));
    } else if (!byWarehouse) {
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
            order = mode == QLatin1String("2") ? QStringLiteral("b.kc_sl")
                    : mode == QLatin1String("3") ? QStringLiteral("a.g_kc")
                                                 : QStringLiteral("g_kc");
        else
            order = a + field;
        if (list->SortOrder() == Qt::DescendingOrder) order += QStringLiteral(" desc");
    }
    return sql + QStringLiteral(" order by ") + order;
}

void GoodsPicker::LoadGoods() {
    loadList(VisibleList());
}

GoodsPicker::OwnList GoodsPicker::ownList(DataGrid* list) const {
    OwnList own;
    own.statement = kind_.pickerListSql
                        ? kind_.pickerListSql(warehouse_, party_, chkCk->isChecked(), chkGhs->isChecked())
                        : kind_.pickerGoodsSql(warehouse_, party_);
    {
        db::Statement probe(Db(), QStringLiteral("select * from (%1) g where 1=0").arg(own.statement));
        probe.step();
        for (int i = 0; i < probe.columnCount(); ++i) own.columns << probe.columnName(i);
    }
    if (list == cxGridGoods2View)
        own.tail = QStringLiteral(" where g.gc_sn=%1").arg(SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())));
    const QString field = list->SortField();
    QString order = QStringLiteral("g.%1 desc").arg(kind_.pickerRankColumn);
    if (!field.isEmpty())
        order = QStringLiteral("g.") + field +
                (list->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
    own.tail += QStringLiteral(" order by ") + order;
    // Goods of equal rank keep one order, however the list is read.
    if (own.hasId()) own.tail += QStringLiteral(",g.id");
    return own;
}

// A kind's own list of whole goods records (its first column the goods id) opens with the
// columns the list searches and sorts by; the rest of each record is read as it shows.
std::optional<db::DeferredRead> GoodsPicker::deferredList(DataGrid* list) const {
    if (kind_.tiedLines() || !(kind_.pickerGoodsSql || kind_.pickerListSql)) return std::nullopt;
    const OwnList own = ownList(list);
    QStringList key{QStringLiteral("id"), QStringLiteral("kc_sl"), kind_.pickerRankColumn};
    key << kSearchFields;
    if (!own.hasId()) return std::nullopt;
    for (const QString& c : key)
        if (!own.columns.contains(c, Qt::CaseInsensitive)) return std::nullopt;
    key.removeDuplicates();
    const QString from = QStringLiteral(" from (%1) g").arg(own.statement);
    db::DeferredRead parts;
    parts.keySql = QStringLiteral("select g.") + key.join(QStringLiteral(",g.")) + from + own.tail;
    parts.parts = {QStringLiteral("select g.*") + from + QStringLiteral(" where ")};
    parts.idColumn = QStringLiteral("g.id");
    parts.columns = own.columns;
    return parts;
}

void GoodsPicker::loadList(DataGrid* list) {
    LoginMode = listMode();
    db::Query& q = *list->Query();
    if (const std::optional<db::DeferredRead> parts = deferredList(list)) {
        q.Close();
        q.SetSql(goodsSql(list), *parts);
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
    // Matched against the loaded rows only; nothing reaches SQL. Older goods dialogs stored
    // some texts sanitised, so those forms match too.
    VisibleList()->SetQuickFilter(SearchTextForms(tkey->text().trimmed().toUpper()), kSearchFields);
}

void GoodsPicker::tkeyChange() {
    if (!StrIsTrue(ParamHcj)) hcjSx();
}

void GoodsPicker::tkeyEnter() {
    if (StrIsTrue(ParamHcj)) hcjSx();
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
