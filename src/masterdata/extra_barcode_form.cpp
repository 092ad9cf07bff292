/*
 * Adds or changes one extra barcode of a goods item through the query Q_GoodsTmp that the goods
 * dialog has opened. FormActivate fixes the mode and the row for this showing, and btnSaveClick
 * checks the barcode against the tables that matter in that mode and writes the row. Rows of an
 * unsaved item stay in jxc_goodstmp until the add dialog stores the item.
 */
#include "masterdata/extra_barcode_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/goods_queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_Tm* F_Spxxgl_Tm = nullptr;

TF_Spxxgl_Tm::TF_Spxxgl_Tm() : FormBase(QStringLiteral("TF_Spxxgl_Tm"), QStringLiteral("一品多码设置")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品条码："), this));
    g_sptm = new QLineEdit(this);
    g_sptm->setObjectName(QStringLiteral("g_sptm"));
    g_sptm->setMaxLength(60);
    g_sptm->setMinimumWidth(220);
    SetNameFieldFilter(g_sptm);
    row->addWidget(g_sptm, 1);
    lay->addLayout(row);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Tm::btnSaveClick);
}

// The modes for a stored item end in 2: "spxxgl_add2" leads to the modify dialog, "spxxgl_add" to
// the add dialog. The result can be null, so callers test it.
GoodsEditForm* TF_Spxxgl_Tm::goodsForm() const {
    if (mode_.endsWith(QLatin1Char('2'))) return F_Spxxgl_Modi;
    return F_Spxxgl_Add;
}

void TF_Spxxgl_Tm::FormActivate() {
    // Kept as a copy, so a later change of the global DialogMode cannot switch the tables under an
    // open dialog.
    mode_ = DialogMode;
    const bool adding = mode_ == QLatin1String("spxxgl_add") || mode_ == QLatin1String("spxxgl_add2");
    db::Query& rows = F_DataModule->Q_GoodsTmp;
    if (adding || rows.IsEmpty()) {
        rowId_ = 0;
        g_sptm->clear();
    } else {
        rowId_ = rows.FieldByName(QStringLiteral("id")).AsLargeInt();
        g_sptm->setText(rows.FieldByName(QStringLiteral("g_sptm")).AsString());
    }
    g_sptm->setFocus();
}

void TF_Spxxgl_Tm::btnSaveClick() {
    // Opened on its own, with no goods item behind it: there is nothing to add the barcode to.
    if (!GoodsChildModeKnown(mode_)) {
        MsgInfo(kNoGoodsItemMessage);
        return;
    }
    const QString barcode = g_sptm->text().trimmed();
    if (barcode.isEmpty()) {
        MsgInfo(QStringLiteral("商品条码不能为空！"));
        return;
    }
    const QString tm = SqlQuote(barcode);
    const bool adding = mode_ == QLatin1String("spxxgl_add") || mode_ == QLatin1String("spxxgl_add2");
    // A row being changed must not clash with itself: for row 7 the condition is " and id<>7", so
    // saving an unaltered barcode passes.
    const QString notThis = adding ? QString() : QStringLiteral(" and id<>%1").arg(rowId_);
    bool used;
    if (mode_ == QLatin1String("spxxgl_add") || mode_ == QLatin1String("spxxgl_modi")) {
        // An item being added: other scratch barcodes now, saved ones when the item is saved.
        used =
            !GetSqlValue(QStringLiteral("select g_sptm from jxc_goodstmp where g_sptm=%1%2").arg(tm, notThis))
                 .isEmpty();
    } else {
        // The id condition goes on jxc_goodstm alone, because rowId_ is an id of that table; in
        // jxc_goods or jxc_goodsdw the same number is an unrelated row, whose barcode must still
        // count. The goods dialog's own barcode is compared too, since it may be typed but not yet
        // saved.
        GoodsEditForm* goods = goodsForm();
        used = (goods && barcode == goods->Barcode()) ||
               !GetSqlValue(
                    QStringLiteral("select g_sptm from jxc_goodstm where g_sptm=%1%2 union select g_sptm "
                                   "from jxc_goods where g_sptm=%1 union select g_sptm from jxc_goodsdw "
                                   "where g_sptm=%1")
                        .arg(tm, notThis))
                    .isEmpty();
    }
    if (used) {
        MsgInfo(QStringLiteral("您添加的商品条码已经存在，不能重复添加！"));
        return;
    }
    const bool scratch = mode_ == QLatin1String("spxxgl_add");
    // "-1" stands in for the code of an item not yet saved. When the item is stored, storeItem of
    // the add dialog looks for "-1" together with the operator's name in a_name, so a new scratch
    // row needs both. A changed row keeps its g_sn, as code is written only when adding.
    const QString code = scratch ? QStringLiteral("-1") : goodsForm() ? goodsForm()->ItemCode() : QString();
    WriteQueryRow(F_DataModule->Q_GoodsTmp, adding, rowId_, [&](db::Query& rows) {
        if (adding) rows.FieldByName(QStringLiteral("g_sn")).SetAsString(code);
        if (scratch) rows.FieldByName(QStringLiteral("a_name")).SetAsString(CurOperatorName);
        rows.FieldByName(QStringLiteral("g_sptm")).SetAsString(barcode);
    });
    close();
}
