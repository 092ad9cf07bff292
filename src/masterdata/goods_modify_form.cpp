/*
 * Loads the current row of Q_Goods into the dialog and writes the edited values back to jxc_goods
 * under that row's id. FormActivate remembers the id, the class and the stored code, and
 * btnSaveClick builds on all three, so a save needs an activation on an open, non-empty list
 * before it. Unit rows, barcode rows and the picture file hang on the code, not on the id. A
 * changed code therefore takes the rows along in the goods row's own transaction and the picture
 * after the commit.
 */
#include "masterdata/goods_modify_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/picture_files.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/picture_field.h"
#include "masterdata/goods_queries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

TF_Spxxgl_Modi* F_Spxxgl_Modi = nullptr;

namespace {

// An item on a document line, in the goods ledger or with a stock row keeps its code.
bool goodsCodeInUse(const QString& code) {
    // SqlQuote supplies the quotes, so %1 stands bare in the four subqueries. The select gives a
    // row only when at least one of them finds the code, and empty text means the code is free.
    const QString c = SqlQuote(code);
    return !GetSqlValue(
                QStringLiteral("select 1 where exists (select 1 from jxc_jhsp where g_sn=%1) or exists "
                               "(select 1 from jxc_kcsp where g_sn=%1) or exists (select 1 from jxc_lsxssp "
                               "where g_sn=%1) or exists (select 1 from jxc_goodslist where g_sn=%1)")
                    .arg(c))
                .isEmpty();
}

}  // namespace

TF_Spxxgl_Modi::TF_Spxxgl_Modi()
    : GoodsEditForm(QStringLiteral("TF_Spxxgl_Modi"), QStringLiteral("修改商品"), false) {}

void TF_Spxxgl_Modi::FormActivate() {
    prepareOpening(QStringLiteral("spxxgl_modi"));
    FillUnits();
    DBTreeView->SelectSecondNode();

    db::Query& goods = F_DataModule->Q_Goods;
    if (!goods.Active() || goods.IsEmpty()) return;
    auto text = [&goods](const char* field) {
        return goods.FieldByName(QString::fromLatin1(field)).AsString();
    };
    auto number = [&goods](const char* field) {
        return goods.FieldByName(QString::fromLatin1(field)).AsFloat();
    };
    id_ = goods.FieldByName(QStringLiteral("id")).AsLargeInt();
    gcCid_ = text("gc_cid");
    gcSn_ = text("gc_sn");
    oldCode_ = text("g_sn");
    g_sn->setText(oldCode_);
    gc_name->setText(text("gc_name"));
    g_name->setText(text("g_name"));
    g_sptm->setText(text("g_sptm"));
    gg_name->setText(text("gg_name"));
    SelectUnit(text("dw_name"));
    g_zdkc->setText(text("g_zdkc"));
    g_jj->SetValue(number("g_jj"));
    g_sj->SetValue(number("g_sj"));
    g_sj1->SetValue(number("g_sj1"));
    g_sj2->SetValue(number("g_sj2"));
    g_sj3->SetValue(number("g_sj3"));
    g_sj4->SetValue(number("g_sj4"));
    g_sj5->SetValue(number("g_sj5"));
    g_lsj->SetValue(number("g_lsj"));
    g_sccs->setText(text("g_sccs"));
    g_bz->setText(text("g_bz"));
    g_bzq->setText(text("g_bzq"));
    // One number drives two controls: a stored 5 ticks chkCl and opens the field, a stored 0
    // unticks it and greys the field. Empty stored text is shown as 0.
    const double clxs = number("g_clxs");
    chkCl->setChecked(clxs > 0);
    g_clxs->setText(text("g_clxs").isEmpty() ? QStringLiteral("0") : text("g_clxs"));
    g_clxs->setEnabled(clxs > 0);
    chkZp->setChecked(goods.FieldByName(QStringLiteral("g_iszp")).AsBoolean());
    showCommission(goods.FieldByName(QStringLiteral("g_tclb")).AsInteger(), number("g_tc"));

    picField->SetMode(false, oldCode_);
    picField->Clear();
    picField->ShowStored();
    OpenQuery(F_DataModule->Q_GoodsDw,
              QStringLiteral("select * from jxc_goodsdw where g_sn=%1").arg(SqlQuote(oldCode_)));
    OpenQuery(F_DataModule->Q_GoodsTmp,
              QStringLiteral("select * from jxc_goodstm where g_sn=%1").arg(SqlQuote(oldCode_)));
    prefixCid_ = gcCid_;
    // btnSaveClick reads this enabled state again: while the field is disabled, the typed code is
    // ignored.
    g_sn->setEnabled(!goodsCodeInUse(oldCode_));
    applyPriceSettings();
    g_name->setFocus();
}

void TF_Spxxgl_Modi::btnSaveClick() {
    GoodsValues v = typedValues();
    // A locked code is the stored one whatever its field shows, and a code typed as it stands
    // is no change: the stored text (blanks included) stays, with everything under it.
    if (!g_sn->isEnabled() || v.sn == oldCode_.trimmed()) v.sn = oldCode_;
    if (!checkRequired(v)) return;
    // The item's own row is left out by its id, or saving with an unchanged code would collide
    // with itself. With id 7 holding A01, keeping A01 passes, while typing A02 that id 9 holds
    // ends here, before anything is written.
    if (!GetSqlValue(QStringLiteral("select 1 from jxc_goods where g_sn=%1 and id<>%2 limit 1")
                         .arg(SqlQuote(v.sn))
                         .arg(id_))
             .isEmpty()) {
        MsgInfo(QStringLiteral("商品编号已存在！"));
        return;
    }
    if (!confirmNameInUse(v, id_, QStringLiteral("商品名称已经存在，确认修改吗？"))) return;

    // The costs posting keeps (last purchase price, moving average) are not the dialog's to set.
    db::Transaction t(Db());
    // The values are bound by position, so a new column needs its value at the same place in the
    // list, with the id last. color_name and g_tcje have no value here: every save resets them to
    // '' and 0.
    Db().exec(QStringLiteral(
                  "update jxc_goods set gc_cid=?,gc_sn=?,g_name=?,g_sn=?,g_jm=?,g_sptm=?,gg_name=?,"
                  "dw_name=?,color_name='',g_zdkc=?,g_jj=?,g_sj=?,g_sccs=?,g_bz=?,g_sj1=?,g_sj2=?,g_sj3=?,"
                  "g_sj4=?,g_sj5=?,g_lsj=?,g_tclb=?,g_tc=?,g_bzq=?,g_tcje=0,g_clxs=?,g_iszp=? where id=?"),
              {gcCid_.toInt(), gcSn_,  v.name, v.sn,  v.jm,   v.sptm,         v.ggName, v.unit, v.zdkc,
               v.jj,           v.sj,   v.sccs, v.bz,  v.sj1,  v.sj2,          v.sj3,    v.sj4,  v.sj5,
               v.lsj,          v.tclb, v.tc,   v.bzq, v.clxs, v.iszp ? 1 : 0, id_});
    const bool renamed = v.sn != oldCode_;
    // Both tables find their goods by g_sn, so without these updates the units and barcodes would
    // stay under a code that no longer names the item.
    if (renamed) {
        Db().exec(QStringLiteral("update jxc_goodsdw set g_sn=? where g_sn=?"), {v.sn, oldCode_});
        Db().exec(QStringLiteral("update jxc_goodstm set g_sn=? where g_sn=?"), {v.sn, oldCode_});
    }
    t.commit();

    // The picture goes with the code, or the item would lose it.
    const QString oldPicture = PicturePath(oldCode_ + QStringLiteral(".jpg"));
    if (renamed && QFile::exists(oldPicture)) {
        const QString newPicture = PicturePath(v.sn + QStringLiteral(".jpg"));
        // QFile::rename does not overwrite, so a file already lying under the new code has to go
        // first.
        QFile::remove(newPicture);
        QFile::rename(oldPicture, newPicture);
    }
    picField->Store(v.sn);
    // Runs after the commit, so that the list shows the saved values.
    ReopenQuery(F_DataModule->Q_Goods);
    accept();
}
