/*
 * Adds goods items, blank or copied from an existing one. Until the save, the item's extra units
 * and barcodes live in jxc_goodsdwtmp and jxc_goodstmp, marked with the operator's name and filled
 * by child dialogs. setValue empties the fields and these rows, btnSaveClick checks the input, and
 * storeItem writes the item and moves the rows to the stored tables. DocKind then decides whether
 * the dialog goes on to the next item or closes and returns the code in SelectedKey.
 */
#include "masterdata/goods_add_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/picture_field.h"
#include "masterdata/goods_queries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TF_Spxxgl_Add* F_Spxxgl_Add = nullptr;

TF_Spxxgl_Add::TF_Spxxgl_Add()
    : GoodsEditForm(QStringLiteral("TF_Spxxgl_Add"), QStringLiteral("增加商品"), true) {}

// RunMode may carry the id of the item to copy. SelectedKey is emptied first, so a dialog left
// without saving does not return the code of an earlier item.
void TF_Spxxgl_Add::FormActivate() {
    const QString copySource = RunMode;
    SelectedKey.clear();
    if (!prepareOpening(QStringLiteral("spxxgl_add"))) {
        MsgInfo(QStringLiteral("请添加商品类别！"));
        return;
    }
    FillUnits();
    DBTreeView->SelectSecondNode();
    // Must come before takeOverCopy, whose values it would otherwise wipe out.
    setValue();
    applyPriceSettings();
    bool whole = false;
    // Called just for its flag: "15" is taken as an id to copy, while empty text or a word leads
    // to keepClass.
    copySource.toLongLong(&whole);
    if (!copySource.isEmpty() && DocKind == QLatin1String("spxxgl") && whole)
        takeOverCopy(copySource);
    else
        keepClass();
    g_name->setFocus();
}

// The class of the previous showing stays chosen, unless it is gone; the code waits for a
// class to be confirmed.
void TF_Spxxgl_Add::keepClass() {
    if (gcSn_.isEmpty()) return;
    // A deleted class gives empty text and a renumbered one a different gc_cid; both differ from
    // the remembered gcCid_ and drop the choice. Top-level classes, with gc_pid 0, do not count.
    if (GetSqlValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=%1 and gc_pid<>0")
                        .arg(SqlQuote(gcSn_))) != gcCid_) {
        gcSn_.clear();
        gcCid_.clear();
        gc_name->clear();
    }
}

void TF_Spxxgl_Add::setValue() {
    for (QLineEdit* e : {g_sn, g_name, g_sptm, gg_name, g_sccs, g_bz}) e->clear();
    g_zdkc->setText(QStringLiteral("0"));
    for (NumberEdit* e : {g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj}) e->SetValue(0);
    g_bzq->setText(QStringLiteral("360"));
    chkCl->setChecked(false);
    g_clxs->setText(QStringLiteral("0"));
    // Goes with the unchecked chkCl above: the factor stays locked at 0 until that box is ticked.
    g_clxs->setEnabled(false);
    chkZp->setChecked(false);
    showCommission(0, 0);
    picField->SetMode(true, QString());
    picField->Clear();
    // Only this operator's scratch rows: another operator may be adding an item meanwhile.
    const QString op = SqlQuote(CurOperatorName);
    // Rows left by an item that was given up go as well, or they would be stored with the next
    // one. The queries are reopened after the delete, so the grids start empty.
    ExecSql(QStringLiteral("delete from jxc_goodsdwtmp where a_name=%1").arg(op));
    ExecSql(QStringLiteral("delete from jxc_goodstmp where a_name=%1").arg(op));
    OpenQuery(F_DataModule->Q_GoodsDw,
              QStringLiteral("select * from jxc_goodsdwtmp where a_name=%1").arg(op));
    OpenQuery(F_DataModule->Q_GoodsTmp, QStringLiteral("select * from jxc_goodstmp where a_name=%1").arg(op));
}

// Copies a selection of fields. The barcode, the picture, the prices g_sj1 to g_sj5 and g_lsj, the
// commission and the extra units and barcodes stay as setValue left them, and the code is a new
// one for the source's class. The id goes through toLongLong, so only a number reaches the SQL
// text.
void TF_Spxxgl_Add::takeOverCopy(const QString& sourceId) {
    db::Query q(&Db());
    q.Open(QStringLiteral(
               "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and a.id=%1")
               .arg(sourceId.toLongLong()));
    // Also empty when the item's class no longer exists, as the join then finds no row; the form
    // stays blank.
    if (q.IsEmpty()) return;
    auto text = [&q](const char* field) { return q.FieldByName(QString::fromLatin1(field)).AsString(); };
    gcCid_ = text("gc_cid");
    gcSn_ = text("gc_sn");
    gc_name->setText(text("gc_name"));
    g_sn->setText(GetNewGoodsSn(gcCid_));
    g_name->setText(text("g_name"));
    gg_name->setText(text("gg_name"));
    SelectUnit(text("dw_name"));
    g_zdkc->setText(text("g_zdkc"));
    g_jj->SetValue(q.FieldByName(QStringLiteral("g_jj")).AsFloat());
    g_sj->SetValue(q.FieldByName(QStringLiteral("g_sj")).AsFloat());
    g_sccs->setText(text("g_sccs"));
    g_bz->setText(text("g_bz"));
    g_bzq->setText(text("g_bzq"));
    if (QTreeWidgetItem* node = DBTreeView->FindNodeByCode(gcSn_))
        DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
}

// The fields are read once, so the checks and the save work on the same values. A code already in
// use is refused, whereas a name in use is only asked about.
void TF_Spxxgl_Add::btnSaveClick() {
    const GoodsValues v = typedValues();
    if (!checkRequired(v)) return;
    if (!GetSqlValue(QStringLiteral("select 1 from jxc_goods where g_sn=%1 limit 1").arg(SqlQuote(v.sn)))
             .isEmpty()) {
        MsgInfo(QStringLiteral("商品编号已经存在，请重新输入！"));
        return;
    }
    if (!confirmNameInUse(v, 0, QStringLiteral("商品名称已经存在，确认输入吗？"))) return;
    storeItem(v);
    // Comes after storeItem has committed, so no picture is stored for an item whose insert threw.
    picField->Store(v.sn);

    if (DocKind == QLatin1String("spxxgl")) {
        // The order matters: setValue clears g_sn, and setGoodsSN then fills in the next code.
        // setValue leaves the chosen class alone, so several items of one class can be entered in
        // a row.
        setValue();
        setGoodsSN();
        ReopenQuery(F_DataModule->Q_Goods);
        g_name->setFocus();
    } else if (DocKind == QLatin1String("cgjh")) {
        // The code must be in place before accept ends the dialog, for the caller to find it.
        SelectedKey = v.sn;
        accept();
    }
}

// The item, then the scratch units and barcodes that do not clash with a stored barcode
// (or, for a unit without barcode, with the main unit), all or nothing.
void TF_Spxxgl_Add::storeItem(const GoodsValues& v) {
    const QString op = SqlQuote(CurOperatorName);
    db::Transaction t(Db());
    // The values bind by position, so a new column needs its place in all three lists. v.jj is
    // bound four times: for g_jj, g_scjj, g_cbj and g_pjjj.
    Db().exec(
        QStringLiteral(
            "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_scjj,g_cbj,"
            "g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,gc_sn,dw_name,gg_name,color_name,g_clxs,g_bzq,"
            "g_tcje,g_dzll,g_tjqx,g_dxdz,g_tj,g_hyj,g_iszp,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,g_tclb,g_tc,"
            "g_sy) values "
            "(?,?,?,?,?,?,0,?,?,0,?,?,0,0,0,?,?,?,?,?,?,?,'',?,?,0,1,0,0,0,0,?,?,?,?,?,?,?,?,?,0)"),
        {v.sn,
         v.name,
         v.jm,
         v.jj,
         v.sj,
         v.zdkc,
         v.sccs,
         v.bz,
         v.jj,
         v.jj,
         v.sptm,
         v.jj,
         GetSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0")),
         gcCid_.toInt(),
         gcSn_,
         v.unit,
         v.ggName,
         v.clxs,
         v.bzq,
         v.iszp ? 1 : 0,
         v.sj1,
         v.sj2,
         v.sj3,
         v.sj4,
         v.sj5,
         v.lsj,
         v.tclb,
         v.tc});

    // Builds one select per table and joins them with union, so a single query tells whether the
    // barcode occurs in at least one of them.
    auto used = [](const QStringList& tables, const QString& barcode) {
        QStringList parts;
        for (const QString& table : tables)
            parts << QStringLiteral("select id from %1 where g_sptm=%2").arg(table, SqlQuote(barcode));
        return !GetSqlValue(parts.join(QStringLiteral(" union "))).isEmpty();
    };
    db::Query q(&Db());
    q.Open(QStringLiteral("select id,g_sptm from jxc_goodstmp where a_name=%1 order by id").arg(op));
    // A clashing row gets an empty g_sn, which keeps it out of the copy below, as that takes only
    // "-1". jxc_goodsdwtmp is checked here, but the unit pass does not look at jxc_goodstmp: a
    // barcode typed for both a unit and an extra barcode is dropped here and left to the unit.
    for (int r = q.RecordCount() - 1; r >= 0; --r) {
        const QString x = q.CellText(r, 1);
        if (x == v.sptm || used({QStringLiteral("jxc_goods"), QStringLiteral("jxc_goodstm"),
                                 QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("jxc_goodsdw")},
                                x))
            Db().exec(QStringLiteral("update jxc_goodstmp set g_sn='' where id=?"), {q.Cell(r, 0)});
    }
    q.Open(
        QStringLiteral("select id,g_sptm,dw_name from jxc_goodsdwtmp where a_name=%1 order by id").arg(op));
    // Several units may have no barcode, so an empty one is no clash and the unit name decides.
    // With main unit 瓶, a scratch 瓶 without barcode is dropped and a 箱 without barcode is kept.
    for (int r = q.RecordCount() - 1; r >= 0; --r) {
        const QString x = q.CellText(r, 1);
        const bool drop =
            x.isEmpty() ? q.CellText(r, 2).trimmed() == v.unit
                        : x == v.sptm || used({QStringLiteral("jxc_goods"), QStringLiteral("jxc_goodstm"),
                                               QStringLiteral("jxc_goodsdw")},
                                              x);
        if (drop) Db().exec(QStringLiteral("update jxc_goodsdwtmp set g_sn='' where id=?"), {q.Cell(r, 0)});
    }
    // The bound item code takes the place of "-1". The operator's name is needed as well, because
    // another operator's unsaved item uses "-1" too.
    Db().exec(QStringLiteral(
                  "insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,"
                  "g_sj5,g_lsj,g_scjj,g_cbj,g_pjjj) select ?,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,"
                  "g_sj3,g_sj4,g_sj5,g_lsj,g_scjj,g_cbj,g_pjjj from jxc_goodsdwtmp where g_sn='-1' and "
                  "a_name=?"),
              {v.sn, CurOperatorName});
    Db().exec(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm) select ?,g_sptm from jxc_goodstmp where "
                             "g_sn='-1' and a_name=?"),
              {v.sn, CurOperatorName});
    t.commit();
}

void TF_Spxxgl_Add::FormClose() {
    GoodsEditForm::FormClose();
    // Otherwise the next plain opening would find the old id and copy that item again.
    RunMode.clear();
}
