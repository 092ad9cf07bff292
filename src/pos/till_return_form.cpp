/*
 * Lets a cashier take back goods from an earlier till sale, from finding the sale to writing the
 * refund. The picker window puts the chosen number into the main window and calls its loadSale,
 * which copies the sale's lines into jxc_xsthsp. Quantities are changed and lines dropped in that
 * table, and the list is read again from it. On confirming, the main window sums the table, hands
 * the total to the amounts window and passes the tenders chosen there to WriteTillDocument. The
 * global DocKind carries the answer: the amounts window sets it to "1" on confirming, and the main
 * window reads and clears it. number_ and claimed_ decide which lines this window may replace or
 * delete.
 */
#include "pos/till_return_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/tender_panel.h"
#include "common/ui/window_registry.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"
#include "pos/till_auth_form.h"
#include "pos/till_document_list.h"
#include "pos/till_qty_text.h"
#include "pos/till_receipt.h"
#include "pos/till_sale.h"
#include "posting/document_posting.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// Null at program start, so the code below reaches the windows through Form() or by name instead
// of using these pointers directly.
TF_Posxs_Th* F_Posxs_Th = nullptr;
TF_Posxs_ThImport* F_Posxs_ThImport = nullptr;
TF_Posxs_Thje* F_Posxs_Thje = nullptr;

// Only widgets and connections are made here. The return number, the lines and the column formats
// come with FormActivate, so reopening the window starts a new return.
TF_Posxs_Th::TF_Posxs_Th()
    : TillLineListForm(QStringLiteral("TF_Posxs_Th"), QStringLiteral("退货")), Q_Th(&Db()) {
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lblThdh = new QLabel(this);
    lblThdh->setObjectName(QStringLiteral("lblThdh"));
    tdjh = newCodeField(QStringLiteral("tdjh"));
    btnFind = NewButton(this, QStringLiteral("btnFind"), QStringLiteral("查找(F8)"));
    lblXsrq = new QLabel(this);
    lblXsrq->setObjectName(QStringLiteral("lblXsrq"));
    lblHybh = new QLabel(this);
    lblHybh->setObjectName(QStringLiteral("lblHybh"));
    tfilter = new QLineEdit(this);
    tfilter->setObjectName(QStringLiteral("tfilter"));
    head->addWidget(new QLabel(QStringLiteral("退货单号："), this), 0, 0);
    head->addWidget(lblThdh, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("销售单号："), this), 0, 2);
    head->addWidget(tdjh, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("回车键确认"), this), 0, 4);
    head->addWidget(btnFind, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("销售日期："), this), 1, 0);
    head->addWidget(lblXsrq, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("会员编号："), this), 1, 2);
    head->addWidget(lblHybh, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("商品编号/名称/简码(F2)："), this), 2, 0, 1, 2);
    head->addWidget(tfilter, 2, 2, 1, 4);
    root->addLayout(head);
    addLineGrid(root, &Q_Th);
    // The fields must be among those openLines selects. th_zhje holds a quantity here, the one
    // sold, so FormActivate formats it like th_sl and not like an amount.
    const std::pair<const char*, const char*> columns[] = {
        {"g_sn", "商品编号"},   {"g_name", "商品名称"}, {"dw_name", "单位"},      {"gg_name", "规格型号"},
        {"th_dj", "单价"},      {"th_zhje", "销售数量"}, {"th_sl", "退货数量"},    {"th_zje", "总金额"},
        {"t_scrq", "生产日期"}};
    for (const auto& [field, caption] : columns)
        cxGrid->AddColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 90);
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    lblSpmc = addLineButtons(root, QStringLiteral("lblSpmc"), QStringLiteral("商品名称："), 0,
                             QStringLiteral("确定(F7)"), QStringLiteral("退出(Esc)"));

    connect(tdjh, &QLineEdit::returnPressed, this, &TF_Posxs_Th::loadSale);
    connect(btnFind, &QPushButton::clicked, this, &TF_Posxs_Th::btnFindClick);
    // The filter narrows only what the grid shows. Saving works on the table by number and
    // cashier, so lines hidden by the filter are returned as well.
    connect(tfilter, &QLineEdit::textChanged, this, [this] {
        const QString text = tfilter->text().trimmed().toUpper();
        cxGrid->SetQuickFilter(text, {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"),
                                      QStringLiteral("gg_name")});
    });
    resize(860, 560);
}

// While the quantity panel is up, its keys are taken first and the rest go straight to FormBase,
// past TillLineListForm, so the list's own shortcuts cannot act on a line being edited. F7 must be
// caught here because the confirm button of the whole return is labelled with the same key.
void TF_Posxs_Th::keyPressEvent(QKeyEvent* e) {
    const bool panel = !RzPanel_Sl->isHidden();
    if (panel) {
        if (e->key() == Qt::Key_F7) return btnSaveSlClick();
        if (e->key() == Qt::Key_Escape) return RzPanel_Sl->hide();
        return FormBase::keyPressEvent(e);
    }
    if (e->key() == Qt::Key_F8) return btnFindClick();
    TillLineListForm::keyPressEvent(e);
}

// Esc works in two steps: the first closes an open quantity panel, and only the next is passed on
// to FormBase.
void TF_Posxs_Th::KeyEsc() {
    if (!RzPanel_Sl->isHidden()) {
        RzPanel_Sl->hide();
        return;
    }
    FormBase::KeyEsc();
}

void TF_Posxs_Th::KeyF5() {
    if (RzPanel_Sl->isHidden()) FormBase::KeyF5();
}

void TF_Posxs_Th::KeyF2() {
    if (RzPanel_Sl->isHidden()) tfilter->setFocus();
}

// Settings are read again on each activation, so changed scale decimals show the next time the
// window comes up.
void TF_Posxs_Th::FormActivate() {
    for (const char* field : {"th_dj", "th_zje"}) SetAmountColumnFormat(cxGrid, QString::fromLatin1(field));
    // Quantities as the till showed them on the sale: a weighed one with the scale's decimals.
    const int weightDecimals = ReadTillSettings().qtyDecimals;
    for (const char* field : {"th_zhje", "th_sl"}) {
        SetQtyColumnFormat(cxGrid, QString::fromLatin1(field));
        cxGrid->SetColumnNumberText(QString::fromLatin1(field),
                                    [weightDecimals](double qty) { return TillQtyText(qty, weightDecimals); });
    }
    startOver();
}

// Runs on activation and after a successful save. claimed_ is still true after a save, so the
// delete leaves out numbers that have a header in jxc_xsthd; without that condition it could
// remove lines just saved.
void TF_Posxs_Th::startOver() {
    sale_ = {};
    // Lines under a number are only ever this window's once it loaded a sale under it:
    // another till's return may stand under the number shown now.
    // Nor are the lines under a number another running program holds.
    if (claimed_ && !DjhHeldElsewhere(QStringLiteral("jxc_xsthsp"), number_))
        Db().exec(
            QStringLiteral("delete from jxc_xsthsp where gl_djh=?1 and a_name=?2 and gl_djh not in (select "
                           "gl_djh from jxc_xsthd)"),
            {number_, CurOperatorName});
    // The old number is cleaned up and let go before number_ is overwritten below, since nothing
    // else here remembers it.
    if (claimed_) ReleaseDjh(QStringLiteral("jxc_xsthsp"), number_);
    claimed_ = false;
    number_ = NewTillReturnNumber();
    lblThdh->setText(number_);
    tdjh->clear();
    tfilter->clear();
    lblXsrq->clear();
    lblHybh->clear();
    RzPanel_Sl->hide();
    openLines();
    tdjh->setFocus();
}

// The cashier is part of the condition because two tills can have lines under one number. The
// two-argument arg() fills both places in one pass, so a "%2" inside the number would not be
// expanded.
void TF_Posxs_Th::openLines() {
    OpenQuery(Q_Th, QStringLiteral("select a.*,b.g_name,b.gg_name,b.g_jm,b.color_name from jxc_xsthsp a,jxc_goods b "
                                   "where a.g_sn=b.g_sn and a.gl_djh=%1 and a.a_name=%2 order by a.id")
                        .arg(db::SqlQuote(number_), db::SqlQuote(CurOperatorName)));
}

// Active() is asked first because FormClose closes the query.
bool TF_Posxs_Th::hasLines() const {
    return Q_Th.Active() && Q_Th.RecordCount() > 0;
}

// Loads into a local sale, so that after a refusal or a failure sale_ and claimed_ still describe
// the lines on show. number_ goes by reference and may come back as a different number. Passing
// claimed_ lets a second sale replace the lines of the first.
void TF_Posxs_Th::loadSale() {
    TillReturnSale s;
    QString refusal;
    try {
        refusal = LoadTillSaleForReturn(tdjh->text(), CurOperatorName, number_, s, claimed_);
    } catch (const std::exception& e) {
        // Nothing changed: the lines on show stay and the cashier may press Enter again.
        MsgError(TillFailureText(e));
        return;
    }
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        tdjh->clear();
        lblXsrq->clear();
        lblHybh->clear();
        tdjh->setFocus();
        return;
    }
    // Kept until saving, when the number, warehouse, salesman, customer and member of the sale go
    // into the return.
    sale_ = s;
    // From here on startOver may delete the lines under number_.
    claimed_ = true;
    // Shown again because loading may have exchanged the number.
    lblThdh->setText(number_);
    lblXsrq->setText(s.date);
    lblHybh->setText(s.memberCard);
    openLines();
}

// The picker calls loadSale itself, so nothing is left to do once it closes.
void TF_Posxs_Th::btnFindClick() {
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Posxs_ThImport"))) ShowModalForm(f);
}

// Removes the line from the prepared return only; the earlier sale is not touched. The cashier's
// name in the condition keeps the delete to this cashier's lines.
void TF_Posxs_Th::btnDelClick() {
    if (!hasLines() || cxGrid->CurrentRow() < 0) return;
    // A QPointer turns null if the widget is destroyed while the question is open, so no dangling
    // pointer is handed on.
    const QPointer<QWidget> back = focusWidget();
    if (!MsgAsk(QStringLiteral("您确定要删除该商品信息吗！"))) return focusBack(back);
    try {
        Db().exec(QStringLiteral("delete from jxc_xsthsp where id=?1 and a_name=?2"),
                  {cxGrid->CurrentText(QStringLiteral("id")), CurOperatorName});
    } catch (const std::exception& e) {
        MsgError(TillFailureText(e));
        return focusBack(back);
    }
    openLines();
    focusBack(back);
}

void TF_Posxs_Th::btnSlClick() {
    if (!hasLines()) return;
    openQtyPanel(QStringLiteral("g_name"), QStringLiteral("th_sl"));
}

// A refusal and a database failure end the same way: the text is shown and the panel stays open,
// so the quantity can be corrected.
void TF_Posxs_Th::btnSaveSlClick() {
    if (!qtyPanelOpen()) return;
    QString refusal;
    try {
        refusal = SetTillReturnQty(panelLine_, txsl->Value());
    } catch (const std::exception& e) {
        refusal = TillFailureText(e);
    }
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    qtyPanelSaved();
}

// Cleared first, so that a "1" left by an earlier window is not taken for a confirmed refund.
void TF_Posxs_Th::btnSaveClick() {
    if (!hasLines()) return;
    DocKind.clear();
    // Summed from the table, not from the grid, so the filter has no effect on the refund.
    const double sum = Db().scalar(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?1 and a_name=?2"),
                                   {number_, CurOperatorName})
                           .toDouble();
    const double total = TillRefundTotal(sum, ParamPosfkws).toDouble();
    TF_Posxs_Thje* amounts = Form(F_Posxs_Thje);
    // Must come before the window is shown: its FormActivate reads the total and the member flag.
    amounts->Start(total, !sale_.member.isEmpty());
    const QPointer<QWidget> back = focusWidget();
    ShowModalForm(amounts);
    // Leaving the amounts window without confirming keeps DocKind empty, and the return stays as
    // it was.
    if (DocKind != QLatin1String("1")) return focusBack(back);
    DocKind.clear();
    TillSale sale;
    sale.number = number_;
    sale.cashier = CurOperatorName;
    sale.warehouse = sale_.warehouse;
    TillPayment p;
    // Amounts are passed as positive numbers and WriteTillReturn negates them. A member's refund
    // of 50, split into 30 cash and 20 stored value, is written as pos_sfje -50, pos_xj -30 and
    // pos_czk -20, while hy_zhje grows by 20. The change alone keeps its sign.
    p.payable = total;
    p.cash = amounts->tenders->Cash();
    p.storedValue = amounts->tczk->Value();
    p.bankCard = amounts->tenders->Card();
    p.voucher = amounts->tdjq->Value();
    p.wechat = amounts->tenders->Wechat();
    p.alipay = amounts->tenders->Alipay();
    p.change = amounts->tenders->Change();
    p.note = amounts->tnote->text().trimmed();
    p.salesman = sale_.salesman;
    // Used by the writer to check the quantities against this sale, to pick the lines that may
    // move to a fresh number, and to mark the sale as returned.
    p.returnedSale = sale_.number;
    p.customer = sale_.customer;
    p.member = sale_.member;
    // If this is not empty, the writer logs who authorised the return.
    p.authoriser = AuthOperatorName;
    QString number;
    try {
        number = WriteTillDocument(TillReturnKind(), sale, p);
    } catch (const PostingRefused& e) {
        // The writer may exchange sale.number before it refuses. The sum, openLines and the
        // cleanup all go by number_, so it follows the sale.
        number_ = sale.number;
        MsgInfo(e.message());
        return;
    } catch (const std::exception& e) {
        // Nothing was written: the return stays on screen to be confirmed again.
        number_ = sale.number;
        MsgError(TillFailureText(e));
        return;
    }
    // Prints by the number the writer returned, which can differ from number_ when another till
    // had used that one.
    if (amounts->chkPrint->isChecked()) {
        report::Report r;
        PrintTillReceipt(r, number, 1);
    }
    startOver();
}

// With lines in the list, Cancel keeps the window open, Yes goes through the normal save, and No
// drops the lines.
bool TF_Posxs_Th::FormCloseQuery() {
    if (!hasLines()) return true;
    const AskResult a = MsgAskCancel(QStringLiteral("列表中有退货商品，是否退货？"));
    if (a == AskResult::Cancel) return false;
    if (a == AskResult::Yes) {
        btnSaveClick();
        return true;
    }
    // The lines go before the number is released, so it is not let go while they still stand under
    // it.
    DeleteUnpostedLines(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), number_, CurOperatorName);
    ReleaseDjh(QStringLiteral("jxc_xsthsp"), number_);
    return true;
}

// With the query closed hasLines() is false; the next activation opens it again through startOver.
void TF_Posxs_Th::FormClose() {
    DocKind.clear();
    Q_Th.Close();
}

// Builds the parts of one statement for both the list's SQL text and its reading in portions, so
// the two cannot differ in filter or order. The "a." prefix keeps columns that also exist in the
// joined tables unambiguous.
db::PartedList TillSalesToTakeBack(const QueryFilter& f) {
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_posxsd"))) l.columns << QStringLiteral("a.") + c;
    l.columns << QStringLiteral("b.u_name") << QStringLiteral("c.ck_name") << QStringLiteral("f.hy_bh")
              << QStringLiteral("f.hy_name");
    // Left joins: a walk-in sale without a salesman is a sale all the same.
    l.tables = QStringLiteral(
        " from jxc_posxsd a left outer join jxc_user b on a.u_sn=b.u_sn left outer join jxc_ckxx c on "
        "a.ck_sn=c.ck_sn left outer join jxc_hyxx f on a.hy_sn=f.hy_sn");
    // pos_xsrq holds date and time as text. Compared with the bare end date, a sale at 14:20:00 on
    // the last day would sort after it and be missed.
    const QString to = f.toText + QStringLiteral(" 23:59:59");
    const QString period = QStringLiteral("a.pos_xsrq>=%1 and a.pos_xsrq<=%2").arg(db::SqlQuote(f.fromText), db::SqlQuote(to));
    // Most of the days: the list walks the numbers' index, the dates a filter only.
    const bool wide = db::WideRange(Db(), QStringLiteral("jxc_posxsd"), QStringLiteral("pos_xsrq"), f.fromText, to);
    l.where = wide ? db::FilterOnly(period) : period;
    // Limits the operator to warehouses whose ck_asn contains the operator's number. A sale
    // without a matching warehouse row has a null ck_asn here and drops out despite the left join.
    if (ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001"))
        l.where += QStringLiteral(" and c.ck_asn like ") + db::SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%'));
    // One arg() fills all four places. A sale without a member has nulls in the f columns, so it
    // can be found only by its own number.
    if (!f.key.isEmpty())
        l.where += QStringLiteral(" and (a.gl_djh like %1 or f.hy_name like %1 or f.hy_bh like %1 or f.hy_sn like %1)")
                       .arg(f.likeKey());
    l.id = QStringLiteral("a.id");
    // The id settles equal numbers, giving the rows one fixed order to be read in parts.
    l.order = {{QStringLiteral("a.gl_djh"), true}, {QStringLiteral("a.id")}};
    // The order, the date counted and the amounts the footer sums.
    l.key = QStringList{QStringLiteral("gl_djh"),  QStringLiteral("pos_xsrq"),  QStringLiteral("pos_sfje"),
                        QStringLiteral("pos_xj"),  QStringLiteral("pos_czk"),   QStringLiteral("pos_yhk"),
                        QStringLiteral("pos_wxje"), QStringLiteral("pos_zfbje")};
    // Ends in an open "and" for a further condition to follow. It copies where as it stands, so
    // new filters have to be added above this line.
    l.rowPart = l.tables + QStringLiteral(" where ") + l.where + QStringLiteral(" and ");
    l.portions = wide;
    return l;
}

TF_Posxs_ThImport::TF_Posxs_ThImport()
    : FormBase(QStringLiteral("TF_Posxs_ThImport"), QStringLiteral("POS销售信息")) {
    auto* root = new QVBoxLayout(this);
    TillDocumentListDef def;
    def.options.periodCaption = QStringLiteral("查询时间：");
    def.options.initialPeriod = PeriodPreset::ThisMonth;
    def.options.keyName = QStringLiteral("tkey");
    def.options.keyCaption = QStringLiteral("请输入单据号/会员编号或姓名查询：");
    def.queryName = QStringLiteral("Q_PosXs");
    // An added amount column also has to be selected in TillSalesToTakeBack and listed in its key,
    // from which the footer sums.
    def.documents = {{"pos_xsrq", "销售日期", 140},
                     {"gl_djh", "单据号", 130},
                     {"pos_sfje", "总金额", 80, QueryColumnKind::Amount},
                     {"pos_xj", "现金", 70, QueryColumnKind::Amount},
                     {"pos_czk", "储值卡", 70, QueryColumnKind::Amount},
                     {"pos_yhk", "银行卡", 70, QueryColumnKind::Amount},
                     {"pos_wxje", "微信", 70, QueryColumnKind::Amount},
                     {"pos_zfbje", "支付宝", 70, QueryColumnKind::Amount},
                     {"hy_bh", "会员卡号", 90},
                     {"hy_name", "会员名称", 90}};
    def.statement = [](const QueryFilter& f) { return TillSalesToTakeBack(f).Sql(); };
    // Years of a busy shop's till sales: the list shows its first rows at once.
    def.openMaster = [](db::Query& q, const QueryFilter& f) {
        const db::PartedList l = TillSalesToTakeBack(f);
        q.SetSql(l.Sql(), l.Read());
        q.Open();
    };
    def.linesQueryName = QStringLiteral("Q_PosXs2");
    def.lines = {{"gl_djh", "单据号", 130},
                 {"g_sn", "商品编号", 100},
                 {"g_name", "商品名称", 160},
                 {"pos_dj", "单价", 70, QueryColumnKind::Amount},
                 {"pos_sl", "数量", 70, QueryColumnKind::Qty},
                 {"pos_zje", "总金额", 80, QueryColumnKind::Amount},
                 {"dw_name", "单位", 60},
                 {"gg_name", "规格型号", 90}};
    def.documentDoubleClicked = [this] { btnSaveClick(); };
    def.exportable = true;
    // def is moved away here, so options have to be set before this line.
    page = new TillDocumentList(std::move(def), this);
    page->PrintButton()->hide();
    root->addWidget(page, 1);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_ThImport::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    BindKey(Qt::Key_F5, btnSave);
    resize(900, 600);
}

void TF_Posxs_ThImport::KeyF2() {
    page->Search();
}

// Each opening resets the filter and searches again, so sales made since the last visit are
// listed.
void TF_Posxs_ThImport::FormActivate() {
    page->Reset();
    page->Search();
    // The right is checked on each activation, so it follows the operator now logged in.
    for (const char* field : {"pos_dj", "pos_zje"})
        page->DetailGrid(0)->SetColumnVisible(QString::fromLatin1(field), RightShowSalePrice);
}

void TF_Posxs_ThImport::FormClose() {
    page->CloseQueries();
}

// Setting the text does not emit returnPressed, so loadSale is called explicitly. accept() comes
// first: the picker is hidden by then, and a refusal appears with the main window in view.
void TF_Posxs_ThImport::btnSaveClick() {
    const QString number = page->CurrentNumber();
    if (number.isEmpty()) return;
    TF_Posxs_Th* th = Form(F_Posxs_Th);
    th->tdjh->setText(number);
    accept();
    th->loadSale();
}

TF_Posxs_Thje::TF_Posxs_Thje() : FormBase(QStringLiteral("TF_Posxs_Thje"), QStringLiteral("退货金额")) {
    auto* root = new QVBoxLayout(this);
    tenders = new TenderPanel(this);
    tenders->setObjectName(QStringLiteral("tenders"));
    root->addWidget(tenders);
    // A refund: the goods' total is paid back, over the tenders in the order of the sale.
    tenders->SetCaption(tenders->lblDue, QStringLiteral("商品总额："));
    tenders->SetCaption(tenders->tXyk, QStringLiteral("银行卡："));
    tczk = new NumberEdit(this);
    tczk->setObjectName(QStringLiteral("tczk"));
    tczk->SetDecimals(2);
    tczk->setMaxLength(10);
    tdjq = new NumberEdit(this);
    tdjq->setObjectName(QStringLiteral("tdjq"));
    tdjq->SetDecimals(2);
    tdjq->setMaxLength(10);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(32);
    tenders->InsertRow(2, QStringLiteral("储值卡："), tczk);
    tenders->InsertRow(4, QStringLiteral("代金券："), tdjq);
    tenders->InsertRow(7, QStringLiteral("单据备注："), tnote);
    auto* buttons = new QHBoxLayout;
    chkPrint = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(chkPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    // Runs on each keystroke in either field. With a total of 50, a stored value of 80 is set back
    // to 50. The voucher is not capped here; btnSaveClick checks it together with the other
    // non-cash tenders.
    auto others = [this] {
        // The stored value refunds at most the total.
        if (tczk->Value() > total_) tczk->SetValue(total_);
        tenders->SetOtherTenders(tczk->Value() + tdjq->Value());
    };
    connect(tczk, &QLineEdit::textChanged, this, others);
    connect(tdjq, &QLineEdit::textChanged, this, others);
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Thje::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    BindKey(Qt::Key_F5, btnSave);
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, chkPrint, [this] { chkPrint->setChecked(!chkPrint->isChecked()); });
    SetEnterMovesFocus(true);
    // Called after the extra rows are inserted, so they take part in the order. The loop then
    // chains the checkbox and the buttons behind the last field, which is also the way Enter
    // moves.
    QWidget* last = tenders->TabInRowOrder();
    for (QWidget* next : std::initializer_list<QWidget*>{chkPrint, btnSave, btnExit}) {
        setTabOrder(last, next);
        last = next;
    }
}

// Only stores the values; FormActivate puts them into the fields.
void TF_Posxs_Thje::Start(double total, bool member) {
    total_ = total;
    member_ = member;
}

// Clears what the previous refund left in the fields. The print checkbox is not touched and keeps
// its last setting.
void TF_Posxs_Thje::FormActivate() {
    tczk->SetValue(0);
    tdjq->SetValue(0);
    tnote->clear();
    tenders->Start(total_);
    // Without a member there is no balance to credit: the writer adds the stored value to hy_zhje
    // only when the sale has a member.
    tczk->setEnabled(member_);
    DocKind.clear();
    tenders->FocusCash();
}

// Two checks: the tenders must cover the total, and those other than cash must not exceed it. With
// a total of 50, cash of 60 passes with 10 change, but card 40 plus voucher 20 is refused. Both
// sides are rounded to 2 decimals because 0.1 + 0.2 as doubles is slightly more than 0.3 and would
// be refused against a total of 0.3.
void TF_Posxs_Thje::btnSaveClick() {
    if (tenders->Change() < 0) {
        MsgInfo(QStringLiteral("付款金额不足，不能保存！"));
        return;
    }
    // Only cash gives change: the other tenders together refund at most the total.
    if (RoundHalfUp(tenders->NonCash() + tczk->Value() + tdjq->Value(), 2) > RoundHalfUp(total_, 2)) {
        MsgInfo(QStringLiteral("非现金退款金额不能超过商品总额，不能保存！"));
        return;
    }
    // Set before accept(), because the main window reads it as soon as the modal call returns.
    DocKind = QStringLiteral("1");
    accept();
}
