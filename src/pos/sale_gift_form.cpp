/*
 * Hands out gifts with a paid sale and books them as one gift document. Gift lines go into
 * jxc_zszp as soon as they are entered, under the number drawn in startOver, and the grid shows
 * them through openLines; the document row in jxc_zsd and the lower stock follow only on saving.
 * number_ ties this together: lines, grid, saving and clean-up work by it. The sale is tested when
 * its number is entered and once more on saving. FormClose deletes the lines still standing under
 * number_.
 */
#include "pos/sale_gift_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "posting/posting_rows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Zszp* F_Zszp = nullptr;

namespace {

// "" when gifts may go with the sale, else the refusal. Held sales are not paid sales.
QString giftSaleRefusal(const QString& sale) {
    // Asked first, so a sale that already has its gifts gets this message even if the sale itself
    // can no longer be found. A found row gives 1; null means none.
    if (!Db().scalar(QStringLiteral("select 1 from jxc_zsd where gl_xsdjh=?1 limit 1"), {sale}).isNull())
        return QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！");
    // A sale whose note is null counts as paid too, and pos_note<>'gd' alone would miss it.
    if (Db().scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 and (pos_note<>'gd' or pos_note is "
                                   "null) limit 1"),
                    {sale})
            .isNull())
        return QStringLiteral("该销售单据不存在！");
    return {};
}

}  // namespace

TF_Zszp::TF_Zszp() : TillLineListForm(QStringLiteral("TF_Zszp"), QStringLiteral("赠送赠品")), Q_Zszp(&Db()) {
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lblZsdh = new QLabel(this);
    lblZsdh->setObjectName(QStringLiteral("lblZsdh"));
    txsdh = newCodeField(QStringLiteral("txsdh"));
    lblXfje = new QLabel(this);
    lblXfje->setObjectName(QStringLiteral("lblXfje"));
    tzpbh = newCodeField(QStringLiteral("tzpbh"));
    head->addWidget(new QLabel(QStringLiteral("赠送单号："), this), 0, 0);
    head->addWidget(lblZsdh, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("销售单号(F6)："), this), 0, 2);
    head->addWidget(txsdh, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("消费金额："), this), 0, 4);
    head->addWidget(lblXfje, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("赠品编号(F2)："), this), 1, 0);
    head->addWidget(tzpbh, 1, 1, 1, 3);
    root->addLayout(head);
    addLineGrid(root, &Q_Zszp);
    cxGrid->AddColumn(QStringLiteral("zp_sn"), QStringLiteral("赠品编号"), 110);
    cxGrid->AddColumn(QStringLiteral("zp_name"), QStringLiteral("赠品名称"), 200);
    cxGrid->AddColumn(QStringLiteral("zp_sl"), QStringLiteral("赠品数量"), 90);
    cxGrid->SetFooterCount(QStringLiteral("zp_sn"), QStringLiteral("记录数："));
    cxGrid->SetFooterSum(QStringLiteral("zp_sl"));
    lblZpmc = addLineButtons(root, QStringLiteral("lblZpmc"), QStringLiteral("赠品名称："), QtyDecimals,
                             QStringLiteral("确定"), QStringLiteral("退出"));

    connect(txsdh, &QLineEdit::returnPressed, this, &TF_Zszp::checkSale);
    // textEdited fires for the user's typing and not for clear(), so emptying the field here does
    // not call this again.
    connect(tzpbh, &QLineEdit::textEdited, this, [this] {
        if (!txsdh->text().trimmed().isEmpty()) return;
        MsgInfo(QStringLiteral("请先输入销售单号！"));
        tzpbh->clear();
        tzpbh->setFocus();
    });
    connect(tzpbh, &QLineEdit::returnPressed, this, &TF_Zszp::addGift);
    resize(640, 480);
}

void TF_Zszp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) return txsdh->setFocus();
    TillLineListForm::keyPressEvent(e);
}

void TF_Zszp::KeyF2() {
    tzpbh->setFocus();
}

void TF_Zszp::FormActivate() {
    startOver();
}

void TF_Zszp::startOver() {
    number_ = GetTodayDjh(QStringLiteral("jxc_zsd"), QStringLiteral("gl_djh"), QStringLiteral("ZS"));
    lblZsdh->setText(number_);
    txsdh->clear();
    tzpbh->clear();
    lblXfje->clear();
    RzPanel_Sl->hide();
    openLines();
    txsdh->setFocus();
}

void TF_Zszp::openLines() {
    // The join takes the names from the catalogue, so a line whose gift is no longer there is not
    // listed. Sorting by id keeps the order of entry.
    OpenQuery(Q_Zszp, QStringLiteral("select a.zp_name,b.* from jxc_zpxx a,jxc_zszp b where a.zp_sn=b.zp_sn and "
                                     "b.gl_djh=%1 order by b.id")
                          .arg(db::SqlQuote(number_)));
}

void TF_Zszp::checkSale() {
    const QString sale = SafeSqlText(txsdh->text().trimmed());
    const QString refusal = giftSaleRefusal(sale);
    // Here the number stays in the field, whereas an unknown sale number is cleared for a new
    // entry.
    if (refusal == QStringLiteral("该销售单据已赠送过赠品，不能重复赠送！")) {
        MsgInfo(refusal);
        return;
    }
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        txsdh->clear();
        txsdh->setFocus();
        return;
    }
    lblXfje->setText(GetSqlValue(QStringLiteral("select pos_yfje from jxc_posxsd where gl_djh=") + db::SqlQuote(sale)));
    tzpbh->setFocus();
}

void TF_Zszp::addGift() {
    // Only an empty sale number stops a gift here; whether the sale exists and is still without
    // gifts is settled by checkSale and again by btnSaveClick.
    if (txsdh->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("请先输入销售单号！"));
        tzpbh->clear();
        return;
    }
    const QString code = SafeSqlText(tzpbh->text().trimmed());
    if (code.isEmpty()) return;
    // Either the gift's code or its zp_jm finds it; when several gifts match, the lowest id wins.
    db::Statement st(Db(), QStringLiteral("select zp_sn,zp_sl from jxc_zpxx where zp_sn=?1 or zp_jm=?1 order by id "
                                          "limit 1"));
    st.bind(1, code);
    if (!st.step()) {
        MsgInfo(QStringLiteral("没有该赠品信息,请重新你输入赠品编号！"));
        tzpbh->clear();
        return;
    }
    const QString gift = db::ValueToText(st.value(0));
    const double stock = st.value(1).toDouble();
    if (stock <= 0 && !MsgAsk(QStringLiteral("该商品库存为0或负数，要继续吗？"))) {
        tzpbh->clear();
        return;
    }
    // Each entry is a new line of quantity 1, even for a gift already listed; the quantity panel
    // changes it later, and the stock update on saving adds the lines up.
    InsertRow(QStringLiteral("jxc_zszp"), {{"gl_djh", number_}, {"zp_sn", gift}, {"zp_sl", 1}, {"a_name", CurOperatorName}});
    openLines();
    tzpbh->clear();
    tzpbh->setFocus();
}

void TF_Zszp::btnDelClick() {
    if (Q_Zszp.RecordCount() == 0 || cxGrid->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除赠品信息吗！"))) return;
    Db().exec(QStringLiteral("delete from jxc_zszp where id=?1"), {cxGrid->CurrentText(QStringLiteral("id"))});
    openLines();
}

void TF_Zszp::btnSlClick() {
    if (Q_Zszp.RecordCount() == 0) return;
    openQtyPanel(QStringLiteral("zp_name"), QStringLiteral("zp_sl"));
}

void TF_Zszp::btnSaveSlClick() {
    if (!qtyPanelOpen()) return;
    // Zero or less would leave the stock as it is, or raise it, on saving.
    if (txsl->Value() <= 0) {
        MsgInfo(QStringLiteral("数量必须大于0！"));
        return;
    }
    Db().exec(QStringLiteral("update jxc_zszp set zp_sl=?1 where id=?2"), {txsl->Value(), panelLine_});
    qtyPanelSaved();
}

void TF_Zszp::btnSaveClick() {
    if (Q_Zszp.RecordCount() == 0) return;
    const QString sale = SafeSqlText(txsdh->text().trimmed());
    db::Database& d = Db();
    {
        // The second test, the document row and the stock change share one transaction, so the
        // stock is not lowered without its document.
        db::Transaction tx(d);
        // Another till may have given gifts with this sale, or the sale may be gone, since it was checked.
        const QString refusal = giftSaleRefusal(sale);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return;
        }
        // The number shown may have been saved by another till meanwhile.
        if (!d.scalar(QStringLiteral("select 1 from jxc_zsd where gl_djh=?1 limit 1"), {number_}).isNull()) {
            const QString fresh = GetTodayDjh(QStringLiteral("jxc_zsd"), QStringLiteral("gl_djh"), QStringLiteral("ZS"));
            d.exec(QStringLiteral("update jxc_zszp set gl_djh=?1 where gl_djh=?2"), {fresh, number_});
            number_ = fresh;
        }
        // The totals are read from the table and not from the grid, after number_ has its final
        // value.
        db::Statement st(d, QStringLiteral("select count(*),sum(zp_sl) from jxc_zszp where gl_djh=?1"));
        st.bind(1, number_);
        st.step();
        const double lines = st.value(0).toDouble();
        const double qty = st.value(1).isNull() ? 0 : st.value(1).toDouble();
        InsertRow(QStringLiteral("jxc_zsd"), {{"gl_djh", number_},
                                              {"gl_xsdjh", sale},
                                              {"zp_zsrq", TodayText()},
                                              {"zp_sl", qty},
                                              {"zp_zl", lines},
                                              {"zp_note", QStringLiteral("赠送")},
                                              {"a_name", CurOperatorName}});
        // A gift on several lines is lowered once by their sum: lines of 1 and 3 take a stock of
        // 10 to 6. The outer condition limits the update to the gifts of this document; for the
        // others the inner sum would be null, and so would their stock.
        d.exec(QStringLiteral("update jxc_zpxx set zp_sl=zp_sl-(select sum(b.zp_sl) from jxc_zszp b where "
                              "b.gl_djh=?1 and b.zp_sn=jxc_zpxx.zp_sn) where zp_sn in (select zp_sn from jxc_zszp "
                              "where gl_djh=?1)"),
               {number_});
        tx.commit();
    }
    MsgInfo(QStringLiteral("赠品赠送完成！"));
    // number_ must move on once the document is saved, or FormClose would delete its lines.
    startOver();
}

void TF_Zszp::FormClose() {
    Q_Zszp.Close();
    // Lines entered but not saved are already in the table, so closing the window has to take them
    // out.
    Db().exec(QStringLiteral("delete from jxc_zszp where gl_djh=?1"), {number_});
}
