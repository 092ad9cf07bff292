/*
 * Turns one finished sale into a complete return in the entry window. The sale's header fills the
 * boxes, its lines are copied by a single SQL statement under the entry's own number, and the grid
 * and totals are then reloaded from the table.
 */
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/db/database.h"
#include "sales/sales_return_form.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

// Returns false if the sale is not found or lines are still pending. The inner joins also miss a
// sale whose customer, warehouse or operator row is gone.
bool TF_Xsth::TakeWholeSale(const QString& sale, bool prepare) {
    db::Query r(&Db());
    r.Open(QStringLiteral(
               "select a.*,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
               "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=%1")
               .arg(SqlQuote(sale)));
    if (r.IsEmpty()) return false;
    if (prepare) {
        // Emptied first, so FormActivate does not run with the number of an earlier sale.
        ZdthDjh.clear();
        FormActivate();
    }
    // Lines already under the entry's number would be saved as part of the whole return.
    if (!Q_Lines.IsEmpty()) {
        MsgInfo(QStringLiteral("请先保存本次的退货单据！"));
        return false;
    }
    auto text = [&r](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsString(); };
    auto num = [&r](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsFloat(); };
    cxPage->setCurrentWidget(cxTab1);
    dateCg->setDate(Today());

    EntryHeaderValues v;
    v.partyCode = text("kh_sn");
    v.partyName = text("kh_name");
    v.due = num("ls_yfje");
    v.paid = num("ls_sfje");
    v.note = text("ls_note");
    v.settleMode = -1;
    v.warehouseName = text("ck_name");
    v.handlerName = text("u_name");
    v.accountName = comYhzh->count() > 0 ? comYhzh->itemText(0) : QString();
    SetEntryHeader(v);
    tfpno->setText(text("ls_fpno"));
    tfpje->SetValue(num("ls_fpje"));
    CurKhSn = v.partyCode;
    // The return keeps the sale's customer and warehouse.
    btnSeleGhs->hide();
    comCk->setEnabled(false);
    tghs->setEnabled(false);

    {
        // The claimed number and the copied lines are committed together. Each ls_ column goes to
        // its th_ counterpart, and the order by id keeps the sale's line order.
        db::Transaction tx(Db());
        // Another operator's lines under the shown number are not joined.
        const QString number = ClaimEntryNumber();
        Db().exec(
            QStringLiteral(
                "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_zje,a_name,t_ph,t_scrq,th_je,"
                "th_tax,th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,th_lsj,th_cbj,th_zcb,g_zhxs,th_bz) "
                "select ?1,g_sn,ls_dj,ls_sl,ls_dzl,ls_zje,?2,t_ph,t_scrq,ls_je,ls_tax,ls_taxdj,"
                "ls_taxje,ls_zsl,dw_name,g_sptm,ls_lsj,ls_cbj,ls_zcb,g_zhxs,ls_bz from jxc_lsxssp "
                "where gl_djh=?3 order by id"),
            {number, CurOperatorName, sale});
        tx.commit();
    }
    // Set only after the commit, so a failed copy leaves no sale number behind.
    ZdthDjh = sale;
    openGridViewData(EntryNumber());
    showLineButtons();
    updateBottomJe();
    return true;
}
