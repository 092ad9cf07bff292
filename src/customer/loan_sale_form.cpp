/*
 * Turns what is still open of one loan line into a sale. The constructor builds the widgets and
 * wires their signals, and FormActivate then loads the line named by CurLoanPick.line and fills
 * each field for a fresh entry. Small handlers keep the amounts, the rent and the sale number in
 * step with the price, the checkbox and the date. btnOKClick copies the fields into a
 * LoanSaleInput and leaves the writing to ConvertLoanToSale, which reports the final sale number
 * or refuses.
 */
#include "customer/loan_sale_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "customer/loan_kind.h"
#include "posting/document_posting.h"
#include "posting/loan_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Khjhgl_Xs* F_Khjhgl_Xs = nullptr;

TF_Khjhgl_Xs::TF_Khjhgl_Xs() : FormBase(QStringLiteral("TF_Khjhgl_Xs"), QStringLiteral("新增借货转销售")) {
    auto* lay = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("借货转销售"), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    lay->addWidget(heading);
    auto* notice =
        new QLabel(QStringLiteral("转销售时当前的借货商品须全部销售，\r(销售数量等于尚未还货的数量)"), this);
    notice->setObjectName(QStringLiteral("lNotice"));
    notice->setStyleSheet(QStringLiteral("color:#b00000"));
    lay->addWidget(notice);

    auto label = [this](const char* name) { return NewValueLabel(this, QString::fromLatin1(name), 120); };
    auto number = [this](const char* name) { return NewNumberEdit(this, QString::fromLatin1(name)); };
    gldjh = label("gldjh");
    lJhdj = label("lJhdj");
    lJhrq = label("lJhrq");
    lJhsl = label("lJhsl");
    lKh = label("lKh");
    lCk = label("lCk");
    gsn = label("gsn");
    gname = label("gname");
    lScrq = label("lScrq");
    lKyyj = label("lKyyj");
    tsl = number("tsl");
    // The quantity is shown but cannot be typed, because the sale has to take everything still
    // open, as the notice above says. The days, the amount due and the rent taken from the deposit
    // are locked as well, since the form works them out.
    tsl->setEnabled(false);
    tts = number("tts");
    tts->setEnabled(false);
    tsj = number("tsj");
    tlsj = number("tlsj");
    tyfje = number("tyfje");
    tyfje->setEnabled(false);
    tsfje = number("tsfje");
    tzj = number("tzj");
    tkcyj = number("tkcyj");
    tkcyj->setEnabled(false);
    chkMszj = new QCheckBox(QStringLiteral("免收租金"), this);
    chkMszj->setObjectName(QStringLiteral("chkMszj"));
    comJsfs = NewComboBox(this, QStringLiteral("comJsfs"));
    comYhzh = NewComboBox(this, QStringLiteral("comYhzh"));
    dateCg = NewDateEdit(this, QStringLiteral("dateCg"));
    comUser = NewComboBox(this, QStringLiteral("comUser"));
    tnote = NewLineEdit(this, QStringLiteral("tnote"), 100);
    lLsj = RightCaption(this, QStringLiteral("零售价："));

    auto* g = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"销售单号：", gldjh},  {"借货单据：", lJhdj},    {"客户名称：", lKh},     {"收货仓库：", lCk},
        {"商品编号：", gsn},    {"商品名称：", gname},    {"借货日期：", lJhrq},   {"借货数量：", lJhsl},
        {"销售数量：", tsl},    {"借用天数：", tts},      {"生产日期：", lScrq},   {"销售单价：", tsj},
        {"应付金额：", tyfje},  {"实付金额：", tsfje},    {"结算方式：", comJsfs}, {"收款账户：", comYhzh},
        {"单位租金：", tzj},    {"扣除押金：", tkcyj},    {"可用押金：", lKyyj},   {"", chkMszj},
        {"还货日期：", dateCg}, {"经  办  人：", comUser}};
    // r serves as the first free grid row below the table. The retail price stays out of the table
    // because FormActivate shows or hides its caption and its edit together.
    const int r = AddCaptionRows(g, this, rows, 2);
    g->addWidget(lLsj, r, 0);
    g->addWidget(tlsj, r, 1);
    g->addWidget(RightCaption(this, QStringLiteral("备        注：")), r + 1, 0);
    g->addWidget(tnote, r + 1, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
    // QCheckBox::clicked answers the operator's click and not setChecked, so FormActivate can tick
    // the box without running chkMszjClick; it therefore sets the rent to 0 itself.
    connect(chkMszj, &QCheckBox::clicked, this, [this] { chkMszjClick(); });
    connect(tsj, &NumberEdit::textChanged, this, [this] { tsjChange(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
}

// CurLoanPick.line must be set before the form is shown. The line id is kept in line_, so the save
// works on the line loaded here even if the pick changes later.
void TF_Khjhgl_Xs::FormActivate() {
    line_ = CurLoanPick.line;
    // The loan header is an inner join, so a line without its "jh" header counts as not found.
    // Customer, warehouse and goods are left joins, and a missing one leaves its fields blank
    // instead of losing the line. The last column is the deposit still usable: 200 paid less 50
    // already used gives 150.
    db::Statement s(
        Db(),
        QStringLiteral("select a.gl_djh,a.jh_sl,ifnull(a.jh_hhsl,0),ifnull(a.jh_xssl,0),b.jh_rq,a.t_scrq,"
                       "c.kh_name,d.ck_name,a.g_sn,e.g_name,e.g_sj,e.g_lsj,ifnull(a.jh_zj,0),"
                       "ifnull(a.jh_yj,0)-ifnull(a.jh_yj2,0) from jxc_khjhsp a join jxc_khjh b on "
                       "a.gl_djh=b.gl_djh and b.jh_flag='jh' left join jxc_khxx c on b.kh_sn=c.kh_sn "
                       "left join jxc_ckxx d on b.ck_sn=d.ck_sn left join jxc_goods e on "
                       "a.g_sn=e.g_sn where a.id=?1"));
    s.bind(1, line_);
    const bool found = s.step();
    for (NumberEdit* e : {tsj, tlsj, tyfje, tsfje, tzj, tkcyj}) SetAmountEditFormat(e);
    SetQtyEditFormat(tsl);
    // Setting the date would otherwise run dateCgChange, which draws a sale number; the number for
    // today is drawn further down.
    dateCg->blockSignals(true);
    dateCg->setDate(Today());
    dateCg->blockSignals(false);
    FillSettleCombo(comJsfs, QStringLiteral("xs"));
    const int settle = ParamActivatets.toInt();
    // A default settlement kind outside the combo's range falls back to the first entry. On an
    // empty combo Qt leaves nothing selected, which the save then passes on as 0.
    comJsfs->setCurrentIndex(settle >= 0 && settle < comJsfs->count() ? settle : 0);
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(),
                   QStringLiteral("id"), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    FillUserCombo(comUser, QStringLiteral("u_xs"), QString());
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    tnote->clear();
    chkMszj->setChecked(true);
    const bool retail = StrIsTrue(ParamLsj);
    lLsj->setVisible(retail);
    tlsj->setVisible(retail);
    // This number is provisional. The one that counts comes back from ConvertLoanToSale.
    gldjh->setText(GetTodayDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS")));
    if (!found) return;
    lJhdj->setText(db::ValueToText(s.value(0)));
    lJhsl->setText(FormatQty(s.value(1).toDouble()));
    // Open quantity is lent less returned less already sold: 10 lent, 3 returned and 2 sold leave
    // 5 to sell.
    tsl->SetValue(s.value(1).toDouble() - s.value(2).toDouble() - s.value(3).toDouble());
    lJhrq->setText(db::ValueToText(s.value(4)));
    tts->SetValue(LoanDays(db::ValueToText(s.value(4))));
    lScrq->setText(db::ValueToText(s.value(5)));
    lKh->setText(db::ValueToText(s.value(6)));
    lCk->setText(db::ValueToText(s.value(7)));
    gsn->setText(db::ValueToText(s.value(8)));
    gname->setText(db::ValueToText(s.value(9)));
    tlsj->SetValue(s.value(11).toDouble());
    tzj->SetValue(s.value(12).toDouble());
    lKyyj->setText(FormatAmount(s.value(13).toDouble()));
    tkcyj->SetValue(0);
    tsj->SetValue(s.value(10).toDouble());
    // Called outright because an unchanged price text sends no textChanged, while the quantity may
    // differ from the line shown before.
    tsjChange();
}

// Ticked means no rent is charged. Unticked, the rent is quantity times unit rent times days: 5
// pieces at 2.00 for 3 days give 30.00.
void TF_Khjhgl_Xs::chkMszjClick() {
    tkcyj->SetValue(chkMszj->isChecked() ? 0 : tsl->Value() * tzj->Value() * tts->Value());
}

// The amount paid is reset along with the amount due, so a paid amount typed by hand is replaced
// as soon as the price changes. 5 pieces at 12.00 put 60.00 in both fields.
void TF_Khjhgl_Xs::tsjChange() {
    const double due = tsl->Value() * tsj->Value();
    tyfje->SetValue(due);
    tsfje->SetValue(due);
}

// A date after today needs the operator's consent. An accepted date, or one not in the future,
// draws a sale number for that day.
void TF_Khjhgl_Xs::dateCgChange() {
    if (dateCg->date() > Today()) {
        const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
        if (!MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？")
                        .arg(date, today))) {
            // Signals are blocked so that going back to today does not enter this handler again.
            dateCg->blockSignals(true);
            dateCg->setDate(Today());
            dateCg->blockSignals(false);
            return;
        }
    }
    try {
        gldjh->setText(GetNewDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                                 dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))));
    } catch (const std::exception&) {
        // The number is drawn again at save.
    }
}

// Nothing is checked here beyond the confirmation; refusals come from the posting as
// PostingRefused. The form closes with accept only after the posting has returned a result.
void TF_Khjhgl_Xs::btnOKClick() {
    if (!MsgAsk(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return;
    LoanSaleInput in;
    in.loanLine = line_;
    in.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.handler = GetComboCode(comUser, comUser->currentIndex());
    in.batchDate = lScrq->text();
    in.qty = tsl->Value();
    in.days = tts->Value();
    in.rentPerUnit = tzj->Value();
    in.rent = tkcyj->Value();
    in.price = tsj->Value();
    in.retail = tlsj->Value();
    in.due = tyfje->Value();
    in.paid = tsfje->Value();
    // The settlement kind travels as its position in the combo, so the order of the entries
    // matters. The account goes by its displayed text, unlike the handler, who goes by code.
    in.settle = comJsfs->currentIndex() < 0 ? 0 : comJsfs->currentIndex();
    in.account = comYhzh->currentText();
    in.note = tnote->text().trimmed();
    try {
        const LoanSaleResult r = ConvertLoanToSale(in);
        gldjh->setText(r.saleNumber);
    } catch (const PostingRefused& e) {
        // The form stays open with its entries kept, so the operator can correct them and save
        // again.
        MsgInfo(e.message());
        return;
    }
    accept();
}
