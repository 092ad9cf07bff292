/*
 * Carries a sale from the payment key to the next empty sale. posFk copies the form's choices into
 * sale_, settles any batch shortage, runs the payment window and hands the saved number to
 * afterPayment, which reads the committed document back by that number. A sale can instead be put
 * aside with posGD and fetched again through posJG. Both ways of finishing a sale end in
 * setInitValue. The drawer and customer display functions take their ports from sale_.settings.
 */
#include "pos/till_main_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/sms.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "platform/devices/devices.h"
#include "platform/report/report.h"
#include "pos/till_payment_form.h"
#include "pos/till_receipt.h"
#include "posting/guards.h"

#include <QLabel>

// The sale's end on the till: the payment and what follows it, held sales, the cash drawer
// and the customer display.

void TF_PosMainForm::posFk() {
    sale_.warehouse = comCk->CurrentCode();
    sale_.memberCard = hy_bh->text();
    sale_.levelDiscount = hl_zk->text();
    // Checked before the drawer opens and before the payment window appears. With ParamKc true a
    // shortage is a question the cashier may accept; otherwise it stops the payment.
    const QString shortage = CheckBatchStock(sale_.number, sale_.warehouse, QStringLiteral("XS"));
    if (!shortage.isEmpty()) {
        if (!StrIsTrue(ParamKc)) {
            MsgInfo(shortage);
            return;
        }
        if (!MsgAsk(shortage)) return;
    }
    if (sale_.settings.drawerOnPay) openQx();
    // The payment window saves only while this is "1". It clears the mark while writing and sets
    // it again when nothing was written, so the mark must be set before the window is shown and
    // removed afterwards.
    FormParam6 = QStringLiteral("1");
    TF_Posxs_Fk* fk = Form(F_Posxs_Fk);
    TillCheckout checkout;
    checkout.sale = &sale_;
    checkout.total = hjje->text();
    checkout.memberCard = hy_bh->text();
    checkout.salesman = comUser->CurrentCode();
    checkout.warehouse = comCk->CurrentCode();
    fk->SetCheckout(checkout);
    const int result = ShowModalForm(fk);
    FormParam6.clear();
    // The saved number, the print choice and the copies are read from the window after it has
    // closed, so the window object must outlive the dialog.
    if (result == QDialog::Accepted && !fk->SavedNumber().isEmpty())
        afterPayment(fk->SavedNumber(), fk->PrintWanted(), fk->Copies());
}

// What follows a committed payment: the member's message, the receipt and a new sale. None
// of it can undo the sale.
void TF_PosMainForm::afterPayment(const QString& number, bool print, int copies) {
    // The member comes from the saved document, not from the labels on the form. A sale without a
    // member gives an empty text and skips the message.
    const QString member = GetSqlValue(
        QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=%1").arg(db::SqlQuote(number)));
    if (!member.isEmpty() && StrIsTrue(ParamSms) && !SmsUser.isEmpty() && !SmsPwd.isEmpty()) {
        // Read after the payment was committed, so balance and points are those stored at this
        // moment.
        db::Statement st(Db(), QStringLiteral("select hy_name,hy_bh,hy_sr,hy_zhje,hy_jf,hy_mobile from jxc_hyxx "
                                              "where hy_sn=?1 order by id limit 1"));
        st.bind(1, member);
        if (st.step() && !db::ValueToText(st.value(5)).trimmed().isEmpty()) {
            const QString mobile = db::ValueToText(st.value(5));
            // Both stay 0 if the document's row is not found; the message is still sent.
            double paid = 0, points = 0;
            {
                db::Statement h(Db(), QStringLiteral("select pos_yfje,pos_bcjf from jxc_posxsd where gl_djh=?1 "
                                                     "order by id limit 1"));
                h.bind(1, number);
                if (h.step()) {
                    paid = h.value(0).toDouble();
                    points = h.value(1).toDouble();
                }
            }
            const QString text = WithSmsSign(FillSmsTemplate(
                SmsSaleNote, {{QStringLiteral("{hyname}"), db::ValueToText(st.value(0))},
                              {QStringLiteral("{hybh}"), db::ValueToText(st.value(1))},
                              {QStringLiteral("{hysr}"), db::ValueToText(st.value(2))},
                              {QStringLiteral("{xfje}"), db::FormatReal(paid)},
                              {QStringLiteral("{bcjf}"), db::FormatReal(points)},
                              {QStringLiteral("{czkje}"), db::ValueToText(st.value(3))},
                              {QStringLiteral("{zjf}"), db::ValueToText(st.value(4))}}));
            const QString failed = SendMemberSms(member, mobile, text);
            // A failed message is only shown; the receipt and the new sale still follow.
            if (!failed.isEmpty()) MsgInfo(failed);
        }
    }
    if (print) {
        report::Report r;
        PrintTillReceipt(r, number, copies);
    }
    setInitValue();
}

void TF_PosMainForm::openQx() {
    // A port setting other than 1 or 2 opens nothing and reports nothing.
    switch (sale_.settings.drawerPort) {
        case 1:
            devices::KickDrawerThroughPrinter();
            break;
        case 2:
            devices::KickDrawerOnParallelPort();
            break;
        default:
            break;
    }
}

namespace {
QString displayPortName(int port) {
    return QStringLiteral("COM%1").arg(port);
}
int displayBaud() {
    // Any setting other than the exact text "2400" gives 9600, an empty one included.
    return CustomerDisplayBaud == QLatin1String("2400") ? 2400 : 9600;
}
}  // namespace

void TF_PosMainForm::ComKxInit() {
    devices::SetUpDisplayPort(displayPortName(sale_.settings.displayPort), displayBaud());
}

void TF_PosMainForm::setMoneyValue(const QString& amount) {
    // Port 0 means no customer display; port 1 would address COM1.
    if (sale_.settings.displayPort == 0) return;
    devices::ShowAmount(displayPortName(sale_.settings.displayPort), displayBaud(), amount);
}

void TF_PosMainForm::N12Click() {
    openByName(QStringLiteral("TF_Zszp"));
}

void TF_PosMainForm::posGD() {
    // Held sales are recalled in their own window; without it nothing is put aside.
    if (!IsWindowRegistered(QStringLiteral("TF_Posxs_Jg"))) return;
    // The salesman box gives "-1" when there is no salesman, and the held sale then stores an
    // empty one, as the payment does.
    HoldTillSale(sale_, hjje->text().toDouble(), comUser->CurrentCode() == QLatin1String("-1")
                                                      ? QString()
                                                      : comUser->CurrentCode());
    MsgInfo(QStringLiteral("挂单成功！"));
    setInitValue();
}

void TF_PosMainForm::posJG() {
    if (!mayOpenBetweenSales(QStringLiteral("TF_Posxs_Jg"), QStringLiteral("系统处于销售状态，不能解挂！")))
        return;
    // Emptied first, so that a text found here after the window closes means a member: it selects
    // which panel ShowMemberPanel shows. The lines and the total are then reloaded, because sale_
    // may hold another sale.
    DocKind.clear();
    openByName(QStringLiteral("TF_Posxs_Jg"));
    ShowMemberPanel(!DocKind.isEmpty());
    openGridViewData(sale_.number);
    updateBottomHjje();
}
