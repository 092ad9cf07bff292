/*
 * Takes the tenders for one sale and writes its document. FormActivate fills the fields from the
 * checkout handed over beforehand; each later change runs recompute, which passes the tenders the
 * panel does not own to the panel, and the panel works out the change. btnSaveClick checks the
 * amounts, writes the document and accepts only with a saved number, which the caller then reads.
 * busy_ keeps recompute quiet while code is setting fields, and FormParam6 must be "1" for a save
 * to start.
 */
#include "pos/till_payment_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/tender_panel.h"
#include "pos/till_sale.h"
#include "posting/document_posting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TF_Posxs_Fk* F_Posxs_Fk = nullptr;

namespace {

const QString kBalanceQuestion = QStringLiteral(
    "该会员卡余额不足，请收取现金，\r\n\r\n或使用联合结账完成结算。\r\n\r\n确认结账吗？");

// Two decimals decide: a floating-point residue never refuses an exact payment.
double cents(double v) {
    // The result is still an amount, not a count of cents: 0.1 + 0.2 comes back as 0.3.
    return RoundHalfUp(v, 2);
}

}  // namespace

TF_Posxs_Fk::TF_Posxs_Fk() : FormBase(QStringLiteral("TF_Posxs_Fk"), QStringLiteral("付款")) {
    auto* root = new QVBoxLayout(this);
    panel = new TenderPanel(this);
    // These six fields are the panel's own widgets under the form's names; only the fields made
    // below belong to the form itself.
    yfje = panel->lblDue;
    tfkje = panel->tXj;
    tyhk = panel->tXyk;
    twxje = panel->tWx;
    tzfbje = panel->tZfb;
    zlje = panel->lblZl;
    const std::pair<QWidget*, const char*> named[] = {{yfje, "yfje"},   {tfkje, "tfkje"},   {tyhk, "tyhk"},
                                                      {twxje, "twxje"}, {tzfbje, "tzfbje"}, {zlje, "zlje"}};
    for (const auto& [field, name] : named) field->setObjectName(QString::fromLatin1(name));
    panel->SetCaption(yfje, QStringLiteral("应付金额："));
    panel->SetCaption(tyhk, QStringLiteral("银行卡："));
    auto edit = [this](const QString& name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->SetDecimals(2);
        // Fires for values set by code as well as typed ones, which is why code that sets several
        // fields raises busy_ first.
        connect(e, &QLineEdit::textChanged, this, &TF_Posxs_Fk::recompute);
        return e;
    };
    tmlje = edit(QStringLiteral("tmlje"));
    tczk = edit(QStringLiteral("tczk"));
    tdjq = edit(QStringLiteral("tdjq"));
    // Only the cashier's own change of the rounding-off moves the tenders: a key released
    // here by the Enter that brought the focus from the field before is no change.
    connect(tmlje, &NumberEdit::valueEdited, this, &TF_Posxs_Fk::tmljeKeyUp);
    for (NumberEdit* e : {tfkje, tyhk, twxje, tzfbje})
        connect(e, &QLineEdit::textChanged, this, &TF_Posxs_Fk::recompute);
    // The tender order of the form: cash, rounding-off, stored value, bank card, voucher, WeChat, Alipay.
    panel->InsertRow(2, QStringLiteral("抹零金额："), tmlje);
    panel->InsertRow(3, QStringLiteral("储值卡："), tczk);
    panel->InsertRow(5, QStringLiteral("代金券："), tdjq);
    zhje = new QLabel(QStringLiteral("0"), this);
    zhje->setObjectName(QStringLiteral("zhje"));
    // Inserted last: the row numbers used above are counted without it, and it pushes the rows
    // from 1 on down by one.
    panel->InsertRow(1, QStringLiteral("账户余额："), zhje);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    panel->AddRow(QStringLiteral("单据备注："), tnote);
    root->addWidget(panel);

    auto* printRow = new QHBoxLayout;
    chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkXp->setObjectName(QStringLiteral("chkXp"));
    txp = new QLineEdit(this);
    txp->setObjectName(QStringLiteral("txp"));
    txp->setMaximumWidth(60);
    // Never shown: it holds the operator's largest allowed rounding-off, as text, for tmljeKeyUp
    // and btnSaveClick.
    tmlje2 = new QLabel(this);
    tmlje2->setObjectName(QStringLiteral("tmlje2"));
    tmlje2->hide();
    printRow->addWidget(chkXp);
    printRow->addWidget(txp);
    printRow->addWidget(new QLabel(QStringLiteral("份"), this));
    printRow->addStretch(1);
    root->addLayout(printRow);

    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Fk::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Posxs_Fk::btnExitClick);
    BindKey(Qt::Key_F5, btnSave);
    SetEnterMovesFocus(true);
    // Enter and Tab go down the fields as the form shows them, then to the receipt.
    QWidget* last = panel->TabInRowOrder();
    for (QWidget* next : std::initializer_list<QWidget*>{chkXp, txp, btnSave, btnExit}) {
        setTabOrder(last, next);
        last = next;
    }
    setMinimumWidth(380);
}

double TF_Posxs_Fk::payable() const {
    return panel->Due();
}

double TF_Posxs_Fk::balance() const {
    return zhje->text().toDouble();
}

bool TF_Posxs_Fk::PrintWanted() const {
    return chkXp->isEnabled() && chkXp->isChecked();
}

int TF_Posxs_Fk::Copies() const {
    // A fraction is cut off, so "2.7" gives 2; a text that is not a number gives 0.
    return static_cast<int>(txp->text().toDouble());
}

void TF_Posxs_Fk::FormActivate() {
    // Without this, every field set below would run recompute on half-filled tenders. One
    // recompute at the end covers them all.
    busy_ = true;
    saved_.clear();
    btnSave->setEnabled(true);
    // The total cut, not rounded, after the checkout decimals.
    const QString total = checkout_.sale ? checkout_.total : QStringLiteral("0");
    // An unset number of decimals counts as 2.
    const QString n = ParamPosfkws.isEmpty() ? QStringLiteral("2") : ParamPosfkws;
    QString cut;
    if (n != QLatin1String("0")) {
        const int point = total.indexOf(QLatin1Char('.'));
        // With two decimals "12.349" keeps 3 + 2 characters, "12.34". A total without a point is
        // shorter than the length asked for and stays whole.
        cut = total.left((point < 0 ? total.size() : point + 1) + n.toInt());
        if (cut.endsWith(QLatin1Char('.'))) cut.chop(1);
    } else {
        const int point = total.indexOf(QLatin1Char('.'));
        cut = point < 0 ? total : total.left(point);
    }
    const double due = cut.toDouble();
    panel->Start(due);
    // Shown with the decimals the till pays in: whole numbers at none.
    yfje->setText(
        n == QLatin1String("0")
            ? FormatFloat(QStringLiteral("0"), due)
            : FormatFloat(QStringLiteral("0.00") + QString(std::max(0, n.toInt() - 2), QLatin1Char('0')),
                          due));
    tmlje->SetValue(0);
    tczk->SetValue(0);
    tdjq->SetValue(0);
    tnote->clear();
    // DocKind carries the member's balance as text. No balance becomes "0", which also locks the
    // stored value field.
    if (DocKind.isEmpty()) DocKind = QStringLiteral("0");
    zhje->setText(DocKind);
    tczk->setEnabled(DocKind != QLatin1String("0"));
    const double bal = balance();
    // Stored value is offered first and cash covers the rest: 50 due with a balance of 30 gives 30
    // stored and 20 cash. Without a balance, cash stays as the panel started it.
    if (bal >= due) {
        tfkje->SetValue(0);
        tczk->SetValue(due);
    } else if (bal > 0) {
        tczk->SetValue(bal);
        tfkje->SetValue(cents(due - bal));
    }
    tmlje2->setText(GetSqlValue(QStringLiteral("select a_zreoje from jxc_admin where a_name=%1")
                                    .arg(db::SqlQuote(CurOperatorName))));
    {
        db::Statement st(Db(), QStringLiteral("select pp_zjdy,pp_fs from jxc_posprint order by id limit 1"));
        // Without a print setting the receipt is off and the copies are 1.
        if (st.step()) {
            chkXp->setChecked(StrIsTrue(db::ValueToText(st.value(0), true)));
            txp->setText(db::ValueToText(st.value(1)));
        } else {
            chkXp->setChecked(false);
            txp->setText(QStringLiteral("1"));
        }
    }
    busy_ = false;
    recompute();
    tfkje->setFocus();
    tfkje->selectAll();
}

void TF_Posxs_Fk::recompute() {
    if (busy_) return;
    // Stored value can never exceed the balance. busy_ is raised because setting the field would
    // call this method again.
    if (tczk->Value() > balance()) {
        busy_ = true;
        tczk->SetValue(balance());
        busy_ = false;
    }
    panel->SetOtherTenders(tmlje->Value() + tczk->Value() + tdjq->Value());
}

// Caps the rounding-off at the operator's limit, then lets the first tender above zero, in the
// order listed, absorb the difference; the others stay as entered. With 100 due, 20 cash, 80 by
// bank card and a rounding-off of 1, cash becomes 100 - 1 - 80 = 19. If no tender is above zero,
// none is changed.
void TF_Posxs_Fk::tmljeKeyUp() {
    busy_ = true;
    const double limit = tmlje2->text().toDouble();
    if (tmlje->Value() > limit) tmlje->SetValue(limit);
    NumberEdit* tenders[] = {tfkje, tczk, tyhk, tdjq, twxje, tzfbje};
    for (NumberEdit* t : tenders) {
        if (!(t->Value() > 0)) continue;
        double others = 0;
        for (NumberEdit* o : tenders)
            if (o != t) others += o->Value();
        t->SetValue(cents(payable() - tmlje->Value() - others));
        break;
    }
    busy_ = false;
    recompute();
}

void TF_Posxs_Fk::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        // Switches the receipt on or off and goes to the copies; the key is not passed on to the
        // base form.
        chkXp->setChecked(!chkXp->isChecked());
        txp->setFocus();
        e->accept();
        return;
    }
    FormBase::keyPressEvent(e);
}

void TF_Posxs_Fk::btnExitClick() {
    reject();
}

void TF_Posxs_Fk::btnSaveClick() {
    // Does nothing unless the till opened the window for a payment, no save is running and a sale
    // was handed over.
    if (FormParam6 != QLatin1String("1") || !btnSave->isEnabled() || !checkout_.sale) return;
    recompute();
    const double cash = tfkje->Value(), card = tyhk->Value(), voucher = tdjq->Value(), stored = tczk->Value(),
                 wechat = twxje->Value(), alipay = tzfbje->Value(), rounding = tmlje->Value();
    if (cash < 0 || card < 0 || voucher < 0 || stored < 0 || wechat < 0 || alipay < 0) {
        MsgInfo(QStringLiteral("付款金额不能为负数，不能保存！"));
        return;
    }
    const double change = panel->Change();
    if (change < 0) {
        MsgInfo(QStringLiteral("付款金额不足，不能保存！"));
        return;
    }
    // Checked again here, since tmljeKeyUp applies the limit only on the cashier's own edits.
    if (cents(rounding) > cents(tmlje2->text().toDouble())) {
        MsgInfo(QStringLiteral("您的最大抹零金额为：") + tmlje2->text() + QStringLiteral("元，不能超过这一数值！"));
        return;
    }
    // Refuses a mistyped cash amount: 100000 for a sale of 50 is stopped, while exactly 120000 for
    // a sale of 120000 passes.
    if (cents(cash) > cents(payable()) && cents(cash) > 99999) {
        MsgInfo(QStringLiteral("付款金额太高，不能保存！"));
        return;
    }
    // Only cash gives change: the other tenders together cover at most what is due.
    if (cents(card + voucher + stored + wechat + alipay) > cents(payable() - rounding)) {
        MsgInfo(QStringLiteral("非现金付款金额不能超过应付金额，不能保存！"));
        return;
    }
    QString note = tnote->text().trimmed();
    // Asked whenever the balance is below the amount due before rounding-off, whichever tenders
    // are used. After a yes, the question itself is put in front of the note and saved with the
    // document.
    if (tczk->isEnabled() && !checkout_.memberCard.trimmed().isEmpty() && cents(balance()) < cents(payable())) {
        if (!MsgAsk(kBalanceQuestion)) return;
        note = kBalanceQuestion + QStringLiteral(" ") + note;
    }
    // Disabled before the waiting events run, so a second F5 or click among them cannot write the
    // sale twice.
    btnSave->setEnabled(false);
    QApplication::processEvents();
    FormParam6.clear();
    TillPayment p;
    p.payable = payable();
    p.rounding = rounding;
    p.cash = cash;
    p.storedValue = stored;
    p.bankCard = card;
    p.voucher = voucher;
    p.wechat = wechat;
    p.alipay = alipay;
    p.change = change;
    p.note = note;
    p.salesman = checkout_.salesman == QLatin1String("-1") ? QString() : checkout_.salesman;
    // This is the till's own sale, not a copy, so the warehouse and card set here remain in it
    // after a failed save.
    TillSale& sale = *checkout_.sale;
    sale.warehouse = checkout_.warehouse;
    sale.memberCard = checkout_.memberCard;
    try {
        // An exception skips the assignment and saved_ keeps the empty value FormActivate gave it,
        // which is how the failure is recognised below.
        saved_ = WriteTillDocument(TillSaleKind(), sale, p);
    } catch (const PostingRefused& e) {
        MsgInfo(e.message());
    } catch (const std::exception& e) {
        MsgError(TillFailureText(e));
    }
    if (saved_.isEmpty()) {
        // Nothing was written: the cashier may correct the tenders and confirm again.
        FormParam6 = QStringLiteral("1");
        btnSave->setEnabled(true);
        return;
    }
    accept();
}
