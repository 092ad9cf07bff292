/*
 * Takes the return of a loan through a working copy. FormActivate() clears the operator's rows in
 * jxc_khjhsptmp, then copies the open lines of the loan named by CurLoanPick into it, with rent
 * and refund worked out. The line dialog finds its row through the grid of the return form and
 * writes changes straight into that table, after which the form reloads its list; deleting and
 * printing use the same rows. Saving hands the header values to SaveLoanReturn() and closes the
 * form unless posting is refused. RunMode and CurLoanPick must be set before activation.
 */
#include "customer/loan_return_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "customer/loan_kind.h"
#include "platform/report/report.h"
#include "posting/document_posting.h"
#include "posting/loan_posting.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

// Both start as null. The line dialog reaches the selected row through F_Khjhgl_Hh and therefore
// tests it before use.
TF_Khjhgl_Hh* F_Khjhgl_Hh = nullptr;
TF_Khjhgl_Hh_Sele* F_Khjhgl_Hh_Sele = nullptr;

namespace {

QLabel* hhValue(QWidget* parent, const QString& name) {
    return NewValueLabel(parent, name, 110);
}

// True means the date may stand: it is today or earlier, or a later one was confirmed. On a
// refusal the field goes back to today, and false tells the caller to stop.
bool laterThanToday(QDateEdit* edit) {
    if (edit->date() <= Today()) return true;
    const QString date = edit->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    if (MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？")
                   .arg(date, today)))
        return true;
    // Setting the date would send dateChanged and enter dateCgChange() again from within itself,
    // so the signal is held back.
    edit->blockSignals(true);
    edit->setDate(Today());
    edit->blockSignals(false);
    return false;
}

}  // namespace

TF_Khjhgl_Hh::TF_Khjhgl_Hh()
    : FormBase(QStringLiteral("TF_Khjhgl_Hh"), QStringLiteral("新增还货")), Q_Jhlist(&Db()) {
    resize(980, 560);
    auto* lay = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lKh = hhValue(this, QStringLiteral("lKh"));
    lCk = hhValue(this, QStringLiteral("lCk"));
    gldjh = hhValue(this, QStringLiteral("gldjh"));
    dateCg = NewDateEdit(this, QStringLiteral("dateCg"));
    comUser = NewComboBox(this, QStringLiteral("comUser"));
    tnote = NewLineEdit(this, QStringLiteral("tnote"), 100);
    head->addWidget(RightCaption(this, QStringLiteral("客户名称：")), 0, 0);
    head->addWidget(lKh, 0, 1);
    head->addWidget(RightCaption(this, QStringLiteral("收货仓库：")), 0, 2);
    head->addWidget(lCk, 0, 3);
    head->addWidget(RightCaption(this, QStringLiteral("单据编号：")), 0, 4);
    head->addWidget(gldjh, 0, 5);
    head->addWidget(RightCaption(this, QStringLiteral("还货日期：")), 1, 0);
    head->addWidget(dateCg, 1, 1);
    head->addWidget(RightCaption(this, QStringLiteral("经  办  人：")), 1, 2);
    head->addWidget(comUser, 1, 3);
    head->addWidget(RightCaption(this, QStringLiteral("备        注：")), 1, 4);
    head->addWidget(tnote, 1, 5);
    for (int c : {1, 3, 5}) head->setColumnStretch(c, 1);
    lay->addLayout(head);

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_Jhlist);
    const std::pair<const char*, const char*> cols[] = {
        {"g_sn", "商品编号"},   {"g_name", "商品名称"},  {"dw_name", "单位"},     {"gg_name", "规格型号"},
        {"jh_sl", "借货数量"},  {"jh_hhsl", "还货数量"}, {"jh_zj", "每天租金"},   {"jh_ts", "租借天数"},
        {"jh_zzj", "租金合计"}, {"jh_yj", "可用押金"},   {"jh_thyj", "退回押金"}, {"jh_kmmc", "收款账户"},
        {"t_scrq", "生产日期"}};
    // The field names are plain ASCII, but the captions are Chinese text in UTF-8, which
    // fromLatin1 would garble.
    for (const auto& [f, c] : cols) cxGrid->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    cxGrid->SetColumnWidth(QStringLiteral("t_scrq"), 90);  // a whole date
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    for (const char* f : {"jh_sl", "jh_hhsl"}) cxGrid->SetFooterSum(QString::fromLatin1(f));
    for (const char* f : {"jh_zzj", "jh_yj", "jh_thyj"}) cxGrid->SetFooterSum(QString::fromLatin1(f));
    connect(cxGrid, &DataGrid::doubleClicked, this, [this] { btnModiClick(); });
    lay->addWidget(cxGrid, 1);

    auto* buttons = new QHBoxLayout;
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {btnModi, btnDel, btnPrint}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
    SetEnterMovesFocus(true);
}

void TF_Khjhgl_Hh::FormActivate() {
    // Blocked so that presetting the date does not run dateCgChange(), which would draw a number
    // and renumber rows left from the last opening.
    dateCg->blockSignals(true);
    dateCg->setDate(Today());
    dateCg->blockSignals(false);
    shownDate_ = Today();
    FillUserCombo(comUser, QStringLiteral("u_xs"), QString());
    // The first user is preselected; an empty list gets -1, which is no selection.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    tnote->clear();
    // Operators share the working table and are kept apart by a_name. This operator's old rows
    // must go before the insert below, or they would be listed together with the new ones.
    Db().exec(QStringLiteral("delete from jxc_khjhsptmp where a_name=?1"), {CurOperatorName});
    // Drawn before the insert, which writes the text shown here into gl_djh of the copied lines.
    gldjh->setText(GetTodayDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("HH")));

    // Another mode, the empty one included, loads the whole loan.
    const bool oneLine = RunMode == QLatin1String("mxb");
    // Only a checked loan gives a row. Without one nothing is copied and btnOKClick() refuses the
    // empty list. CurLoanPick.number is needed in the line mode too, because the header is found
    // by it.
    db::Statement h(
        Db(), QStringLiteral("select a.kh_sn,a.ck_sn,a.jh_rq,b.kh_name,c.ck_name from jxc_khjh a left join "
                             "jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn where "
                             "a.gl_djh=?1 and a.jh_flag='jh' and a.jh_status=1"));
    h.bind(1, CurLoanPick.number);
    customer_.clear();
    warehouse_.clear();
    if (h.step()) {
        customer_ = db::ValueToText(h.value(0));
        warehouse_ = db::ValueToText(h.value(1));
        // A loan begun today already counts 1 day of rent, one begun three days ago 4. The same
        // number is used for all copied lines.
        const int days = LoanDays(db::ValueToText(h.value(2)));
        lKh->setText(db::ValueToText(h.value(3)));
        lCk->setText(db::ValueToText(h.value(4)));
        // Only open lines; the amount is the cost of what is still out.
        const QString open = QStringLiteral("(ifnull(jh_sl,0)-ifnull(jh_hhsl,0)-ifnull(jh_xssl,0))");
        // ifnull matters here and in the expression above: in SQL one null operand makes the whole
        // result null, so a line never returned or sold would have no open quantity.
        const QString left = QStringLiteral("(ifnull(jh_yj,0)-ifnull(jh_yj2,0))");
        // In the copy two fields change meaning: jh_hhsl is the quantity to return now, preset to
        // all that is open, and jh_yj is the deposit left. Example: 10 lent, 3 returned, 2 sold,
        // rent 2 a day, 4 days, deposit 100 with 30 used. Open is 5, rent 2*4*5 = 40, deposit left
        // 70 and refund 30. Parameter ?4 is the line id or the loan number, matching the condition
        // put in for %3.
        Db().exec(
            QStringLiteral(
                "insert into jxc_khjhsptmp (gl_djh,g_sn,jh_dj,jh_zje,jh_sl,jh_sl2,gl_djh2,jh_kmmc,t_scrq,"
                "jh_flag,jh_hhsl,jh_xssl,jh_yj,jh_yj2,jh_zj,jh_ts,jh_zzj,jh_thyj,id2,a_name) select ?1,"
                "g_sn,jh_dj,jh_dj*%1,jh_sl,jh_sl2,gl_djh2,jh_kmmc,t_scrq,'还货',%1,0,%2,ifnull(jh_yj2,0),"
                "ifnull(jh_zj,0),?2,ifnull(jh_zj,0)*?2*%1,%2-ifnull(jh_zj,0)*?2*%1,id2,?3 from jxc_khjhsp "
                "where %3 and jh_sl>ifnull(jh_hhsl,0)+ifnull(jh_xssl,0) order by id")
                .arg(open, left, oneLine ? QStringLiteral("id=?4") : QStringLiteral("gl_djh=?4")),
            {gldjh->text(), days, CurOperatorName,
             oneLine ? QVariant(CurLoanPick.line) : QVariant(CurLoanPick.number)});
        // Rent above the deposit left makes the refund negative: with 10 days in the example
        // above, 70 - 100 = -30. It becomes 0, the same rule that tslChange() applies in the
        // dialog.
        Db().exec(QStringLiteral("update jxc_khjhsptmp set jh_thyj=0 where jh_thyj<0 and a_name=?1"),
                  {CurOperatorName});
    }
    // Stands outside the if, so that a loan not found shows an empty list and not the rows of the
    // last opening.
    openList();
    for (const char* f : {"jh_sl", "jh_hhsl", "jh_ts"})
        cxGrid->SetColumnFormat(QString::fromLatin1(f), QtyColumnFormat());
    for (const char* f : {"jh_zj", "jh_zzj", "jh_yj", "jh_thyj"})
        cxGrid->SetColumnFormat(QString::fromLatin1(f), AmountColumnFormat());
}

// Rereads the operator's working rows in id order and selects the row keepId again; 0 asks for no
// particular row.
void TF_Khjhgl_Hh::openList(qint64 keepId) {
    OpenQuery(
        Q_Jhlist,
        QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_bz from "
                       "jxc_khjhsptmp a join jxc_goods b on a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
            .arg(SqlQuote(CurOperatorName)));
    cxGrid->SetQuery(&Q_Jhlist);
    if (keepId) cxGrid->Locate(QStringLiteral("id"), keepId);
}

void TF_Khjhgl_Hh::FormClose() {
    Q_Jhlist.Close();
}

void TF_Khjhgl_Hh::dateCgChange() {
    if (!laterThanToday(dateCg)) return;
    try {
        // The number is drawn for the chosen date, so a change of date needs a new one.
        const QString number =
            GetNewDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("HH"),
                      dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
        // The rows are renumbered before the label. If drawing the number or this update throws,
        // the label still shows the number that the rows carry.
        Db().exec(QStringLiteral("update jxc_khjhsptmp set gl_djh=?1 where a_name=?2"),
                  {number, CurOperatorName});
        gldjh->setText(number);
    } catch (const std::exception&) {
        // The shown number stays; the save draws its own.
    }
}

void TF_Khjhgl_Hh::btnModiClick() {
    if (Q_Jhlist.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    // Kept across the reload, so that the same line is selected again afterwards. The dialog is
    // not given the id; it reads the grid's current row itself, so the selection must not move
    // before it opens.
    const qint64 id = cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id")).toLongLong();
    ShowModalForm(Form(F_Khjhgl_Hh_Sele));
    openList(id);
}

void TF_Khjhgl_Hh::btnDelClick() {
    if (Q_Jhlist.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确认要删除选中的信息吗？"))) return;
    // Takes the line out of this return only; the loan's own line in jxc_khjhsp is not touched.
    Db().exec(QStringLiteral("delete from jxc_khjhsptmp where id=?1"),
              {cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id")).toLongLong()});
    openList();
}

void TF_Khjhgl_Hh::btnPrintClick() {
    if (Q_Jhlist.IsEmpty()) return;
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("khjh.fr3")));
    // A query of its own, so that the report's run through the rows does not move the cursor of
    // the query behind the grid.
    db::Query lines(&Db());
    lines.Open(QStringLiteral(
                   "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_khjhsptmp a join jxc_goods "
                   "b on a.g_sn=b.g_sn where a.a_name=%1 order by a.id")
                   .arg(SqlQuote(CurOperatorName)));
    db::Statement kh(Db(), QStringLiteral("select kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?1"));
    kh.bind(1, customer_);
    // Guards the three reads below: without a customer row the contact fields print empty.
    const bool found = kh.step();
    const std::pair<const char*, QString> vars[] = {
        {"djName", QStringLiteral("还货")},
        {"comName", CompanyName},
        {"comTele", CompanyTele},
        {"comAddress", CompanyAddress},
        {"ckName", lCk->text()},
        {"jhDate", dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))},
        {"Note", tnote->text().trimmed()},
        {"uName", comUser->currentText()},
        {"khName", lKh->text()},
        {"khLxr", found ? db::ValueToText(kh.value(0)) : QString()},
        {"khTele", found ? db::ValueToText(kh.value(1)) : QString()},
        {"khAddress", found ? db::ValueToText(kh.value(2)) : QString()}};
    for (const auto& [name, value] : vars) r.SetTextVariable(QString::fromLatin1(name), value);
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &lines);
    r.Preview(this);
}

void TF_Khjhgl_Hh::btnOKClick() {
    // Also catches a loan that was not found on activation and a list whose lines have all been
    // deleted.
    if (Q_Jhlist.IsEmpty()) {
        MsgInfo(QStringLiteral("单据表中没有数据，不能保存！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return;
    // Only header values go in here. The number shown so far is not passed on; SaveLoanReturn()
    // gives back the final one, which then replaces it on the form.
    LoanReturnInput in;
    in.customer = customer_;
    in.warehouse = warehouse_;
    in.handler = GetComboCode(comUser, comUser->currentIndex());
    in.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.note = tnote->text().trimmed();
    try {
        gldjh->setText(SaveLoanReturn(in));
    } catch (const PostingRefused& e) {
        MsgInfo(e.message());
        return;
    }
    accept();
}

// ---- the return line

TF_Khjhgl_Hh_Sele::TF_Khjhgl_Hh_Sele()
    : FormBase(QStringLiteral("TF_Khjhgl_Hh_Sele"), QStringLiteral("商品信息(客户还货)")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    gsn = hhValue(this, QStringLiteral("gsn"));
    gname = hhValue(this, QStringLiteral("gname"));
    lJhsl = hhValue(this, QStringLiteral("lJhsl"));
    lMaxsl = hhValue(this, QStringLiteral("lMaxsl"));
    lQcyj = hhValue(this, QStringLiteral("lQcyj"));
    lYyyj = hhValue(this, QStringLiteral("lYyyj"));
    lScrq = hhValue(this, QStringLiteral("lScrq"));
    auto number = [this](const char* name) { return NewNumberEdit(this, QString::fromLatin1(name)); };
    tsl = number("tsl");
    tts = number("tts");
    tzj = number("tzj");
    tkyyj = number("tkyyj");
    tzzj = number("tzzj");
    tthyj = number("tthyj");
    comZh = NewComboBox(this, QStringLiteral("comZh"));
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品编号：", gsn},   {"商品名称：", gname}, {"借货数量：", lJhsl}, {"最大数量：", lMaxsl},
        {"期初押金：", lQcyj}, {"已用押金：", lYyyj}, {"生产日期：", lScrq}, {"还货数量：", tsl},
        {"租借天数：", tts},   {"每天租金：", tzj},   {"可用押金：", tkyyj}, {"租金合计：", tzzj},
        {"退回押金：", tthyj}, {"收款账户：", comZh}};
    AddCaptionRows(g, this, rows, 2);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
    connect(tsl, &NumberEdit::textChanged, this, [this] { tslChange(); });
    SetEnterMovesFocus(true);
}

void TF_Khjhgl_Hh_Sele::FormActivate() {
    // Set while the fields are being filled, because tsl->SetValue() would otherwise start
    // tslChange() before days, rate and deposit are loaded. The early returns must clear it too,
    // or later edits of the quantity would no longer be calculated.
    filling_ = true;
    FillCodedCombo(comZh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(),
                   QStringLiteral("id"), QStringLiteral("yh_sn"));
    // 0 stands for no line; btnOKClick() then writes nothing.
    rowId_ = 0;
    // Opened without the return window there is no line to return.
    if (!F_Khjhgl_Hh || F_Khjhgl_Hh->Q_Jhlist.IsEmpty() || F_Khjhgl_Hh->cxGrid->CurrentRow() < 0) {
        filling_ = false;
        return;
    }
    DataGrid* grid = F_Khjhgl_Hh->cxGrid;
    rowId_ = grid->Cell(grid->CurrentRow(), QStringLiteral("id")).toLongLong();
    db::Statement s(
        Db(), QStringLiteral("select a.g_sn,b.g_name,a.jh_sl,a.jh_hhsl,a.jh_zj,a.jh_ts,a.jh_zzj,a.jh_thyj,"
                             "a.jh_kmmc,a.id2,a.jh_dj,a.jh_yj from jxc_khjhsptmp a join jxc_goods b on "
                             "a.g_sn=b.g_sn where a.id=?1"));
    s.bind(1, rowId_);
    if (!s.step()) {
        filling_ = false;
        return;
    }
    // id2 of the working row is used as the id of a row in jxc_khjhsp. Deposit and open quantity
    // are read from there, because the working row holds values that may already have been edited
    // in this dialog.
    const qint64 link = s.value(9).toLongLong();
    db::Statement loan(
        Db(), QStringLiteral("select ifnull(jh_yj,0),ifnull(jh_yj2,0),t_scrq,jh_sl-ifnull(jh_hhsl,0)-"
                             "ifnull(jh_xssl,0) from jxc_khjhsp where id=?1"));
    loan.bind(1, link);
    const bool found = loan.step();
    // Without that row the limits are 0, so btnOKClick() turns down even a quantity of 1.
    initial_ = found ? loan.value(0).toDouble() : 0;
    used_ = found ? loan.value(1).toDouble() : 0;
    // What is still out on the loan line, sales included.
    max_ = found ? loan.value(3).toDouble() : 0;
    // Kept for saving, where the line's amount is worked out again from the quantity entered.
    cost_ = s.value(10).toDouble();
    gsn->setText(db::ValueToText(s.value(0)));
    gname->setText(db::ValueToText(s.value(1)));
    lJhsl->setText(FormatQty(s.value(2).toDouble()));
    lMaxsl->setText(FormatQty(max_));
    lQcyj->setText(FormatAmount(initial_));
    lYyyj->setText(FormatAmount(used_));
    lScrq->setText(found ? db::ValueToText(loan.value(2)) : QString());
    SetQtyEditFormat(tsl);
    SetQtyEditFormat(tts);
    for (NumberEdit* e : {tzj, tkyyj, tzzj, tthyj}) SetAmountEditFormat(e);
    tsl->SetValue(s.value(3).toDouble());
    tts->SetValue(s.value(5).toDouble());
    tzj->SetValue(s.value(4).toDouble());
    tkyyj->SetValue(initial_ - used_);
    tzzj->SetValue(s.value(6).toDouble());
    tthyj->SetValue(s.value(7).toDouble());
    // The account is stored by its name and so is looked up by text. A name that is not in the
    // list falls back to the first entry.
    const int at = comZh->findText(db::ValueToText(s.value(8)));
    comZh->setCurrentIndex(at >= 0 ? at : 0);
    filling_ = false;
    tsl->setFocus();
}

void TF_Khjhgl_Hh_Sele::tslChange() {
    if (filling_) return;
    // Days times quantity times daily rate: 4 days, 3 pieces and 2.5 a day give 30. With 50 of
    // deposit available the refund is 20; with only 20 available it would be -10 and is set to 0.
    const double rent = tts->Value() * tsl->Value() * tzj->Value();
    tzzj->SetValue(rent);
    const double refund = tkyyj->Value() - rent;
    tthyj->SetValue(refund < 0 ? 0 : refund);
}

void TF_Khjhgl_Hh_Sele::btnOKClick() {
    const double qty = tsl->Value();
    if (qty <= 0) {
        MsgInfo(QStringLiteral("数量不能为0或负数，重新输入！"));
        return;
    }
    // The extra 1e-9 lets the full open quantity through when the entry and max_ differ by
    // rounding alone.
    if (qty > max_ + 1e-9) {
        MsgInfo(QStringLiteral("还货数量不能超过：") + db::FormatReal(max_));
        return;
    }
    // The deposit applied may be lowered but not raised above what the loan still holds: 100 paid
    // with 30 used allows up to 70.
    if (tkyyj->Value() > initial_ - used_ + 1e-9) {
        MsgInfo(QStringLiteral("可用押金不能大于剩余押金，重新输入！"));
        return;
    }
    if (rowId_ == 0) return;
    // jh_sl2 and jh_hhsl take the same quantity, and jh_zje is that quantity times cost_, so 3
    // pieces at 12 give 36. Only the working row changes; the return form shows the new values
    // once it has reloaded its list.
    Db().exec(
        QStringLiteral("update jxc_khjhsptmp set jh_sl2=?1,jh_hhsl=?1,jh_ts=?2,jh_zj=?3,jh_yj=?4,jh_zzj=?5,"
                       "jh_thyj=?6,jh_kmmc=?7,jh_zje=?8 where id=?9"),
        {qty, tts->Value(), tzj->Value(), tkyyj->Value(), tzzj->Value(), tthyj->Value(), comZh->currentText(),
         qty * cost_, rowId_});
    accept();
}
