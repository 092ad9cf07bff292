/*
 * Lists today's till documents and prints the receipt of the chosen one again. The constructor
 * describes the list to a TillDocumentList, which runs the queries; each opening resets and
 * searches it, and closing the window closes them. The button, F5 and a double click on a document
 * all end in btnPrintClick.
 */
#include "pos/receipt_reprint_form.h"

#include "common/clock.h"
#include "common/ui/dialog_buttons.h"
#include "platform/report/report.h"
#include "pos/till_document_list.h"
#include "pos/till_receipt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Dyxp* F_Posxs_Dyxp = nullptr;

TF_Posxs_Dyxp::TF_Posxs_Dyxp() : FormBase(QStringLiteral("TF_Posxs_Dyxp"), QStringLiteral("补打当天小票")) {
    auto* root = new QVBoxLayout(this);
    TillDocumentListDef def;
    def.options.period = false;
    def.queryName = QStringLiteral("Q_Posxs");
    def.documents = {{"gl_djh", "销售单号", 130},
                     {"pos_xsrq", "销售时间", 140},
                     {"hy_bh", "会员编号", 90},
                     {"hy_name", "会员姓名", 90},
                     {"pos_yfje", "应付金额", 90, QueryColumnKind::Amount},
                     {"a_name", "操作员", 80}};
    // A function and not a fixed text, so the day is read when the list asks for its statement.
    // Times are compared as text, hence the upper bound with 23:59:59. The null test is needed
    // because pos_note<>'gd' is not true for a null note, and such documents would drop out.
    def.statement = [](const QueryFilter&) {
        const QString today = TodayText();
        return QStringLiteral("select a.*,b.hy_name,b.hy_bh from jxc_posxsd a left outer join jxc_hyxx b on "
                              "a.hy_sn=b.hy_sn where a.pos_xsrq>=%1 and a.pos_xsrq<=%2 and (a.pos_note<>'gd' or "
                              "a.pos_note is null) order by a.id desc")
            .arg(db::SqlQuote(today), db::SqlQuote(today + QStringLiteral(" 23:59:59")));
    };
    def.linesQueryName = QStringLiteral("Q_Posxs2");
    def.lines = TillSaleLineColumns();
    def.documentDoubleClicked = [this] { btnPrintClick(); };
    // def is moved away here, so its settings have to be made before this line.
    page = new TillDocumentList(std::move(def), this);
    // Today's documents only: no filters of the page.
    page->KeyEdit()->hide();
    page->SearchButton()->hide();
    page->ExportButton()->hide();
    page->PrintButton()->hide();
    root->addWidget(page, 1);
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印F5"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    AddButtonRow(root, {btnPrint, btnExit});
    connect(btnPrint, &QPushButton::clicked, this, &TF_Posxs_Dyxp::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    BindKey(Qt::Key_F5, btnPrint);
    resize(820, 560);
}

void TF_Posxs_Dyxp::FormActivate() {
    page->Reset();
    page->Search();
}

void TF_Posxs_Dyxp::FormClose() {
    page->CloseQueries();
}

void TF_Posxs_Dyxp::btnPrintClick() {
    const QString number = page->CurrentNumber();
    // No current document, as on a day without sales, prints nothing.
    if (number.isEmpty()) return;
    report::Report r;
    PrintTillReceipt(r, number, 1);
}
