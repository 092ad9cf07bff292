/*
 * Asks for the settlement details of one document and then has it checked and posted. FormActivate
 * loads the current row of the active host's PendingHeaders and keeps its id, number and date;
 * saveCheckedValueTab2 passes these with the entered values to the check sequence as callbacks.
 * The column names, captions, amount sign and posting functions come from kind_, so one dialog
 * serves several document kinds. Amounts are multiplied by the sign once for display and again for
 * storage, and both sides must stay in step.
 */
#include "documents/check_confirm_dialog.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "posting/check_sequence.h"
#include "posting/guards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// "供货商" -> "供  货  商：", as the dialog's other short captions.
QString spaced(const QString& caption) {
    // Shorter captions are stretched to line up with the four-character ones: three characters get
    // two blanks between them, two get six, as in "客      户：". Four or more just get the colon.
    if (caption.size() >= 4) return caption + QStringLiteral("：");
    const QString gap = caption.size() == 3 ? QStringLiteral("  ") : QStringLiteral("      ");
    QStringList chars;
    for (const QChar c : caption) chars << QString(c);
    return chars.join(gap) + QStringLiteral("：");
}

QLabel* valueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(150);
    l->setFrameShape(QFrame::StyledPanel);
    // Lets the user select and copy a value such as the document number.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}


}  // namespace

CheckConfirmDialog::CheckConfirmDialog(const QString& name, const DocWindowKind& kind)
    : FormBase(name, QStringLiteral("单据审核确认")), kind_(kind) {
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    auto caption = [this](const QString& text) { return new QLabel(text, this); };
    tdjh = valueLabel(this, QStringLiteral("tdjh"));
    trq = valueLabel(this, QStringLiteral("trq"));
    tuser = valueLabel(this, QStringLiteral("tuser"));
    tyfje = valueLabel(this, QStringLiteral("tyfje"));
    tghs = valueLabel(this, QStringLiteral("tghs"));
    tck = valueLabel(this, QStringLiteral("tck"));
    taname = valueLabel(this, QStringLiteral("taname"));
    tsn2 = valueLabel(this, QStringLiteral("tsn2"));
    lyfje = caption(kind_.dueLabel);
    lsfje = caption(kind_.paidLabel);
    tsfje = new NumberEdit(this);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    lyuan = caption(QStringLiteral("元"));
    comJsfs = new QComboBox(this);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    lyhzh = caption(kind_.accountCaption);
    comYhzh = new CodedCombo(this);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(200);

    grid->addWidget(caption(QStringLiteral("单据编号：")), 0, 0);
    grid->addWidget(tdjh, 0, 1);
    grid->addWidget(caption(spaced(kind_.party.caption)), 0, 2);
    grid->addWidget(tghs, 0, 3, 1, 2);
    grid->addWidget(caption(QStringLiteral("开单日期：")), 1, 0);
    grid->addWidget(trq, 1, 1);
    grid->addWidget(caption(QStringLiteral("仓库名称：")), 1, 2);
    grid->addWidget(tck, 1, 3, 1, 2);
    grid->addWidget(caption(QStringLiteral("经  办  人：")), 2, 0);
    grid->addWidget(tuser, 2, 1);
    grid->addWidget(caption(QStringLiteral("操  作  员：")), 2, 2);
    grid->addWidget(taname, 2, 3, 1, 2);
    grid->addWidget(lyfje, 3, 0);
    grid->addWidget(tyfje, 3, 1);
    QLabel* lsn2 = caption(QStringLiteral("原始单号："));
    grid->addWidget(lsn2, 3, 2);
    grid->addWidget(tsn2, 3, 3, 1, 2);
    // A kind with no column for the external number has nothing to show here, so the caption and
    // the value are hidden together.
    lsn2->setVisible(!kind_.header.external.isEmpty());
    tsn2->setVisible(!kind_.header.external.isEmpty());
    grid->addWidget(caption(QStringLiteral("结算方式：")), 4, 0);
    grid->addWidget(comJsfs, 4, 1);
    grid->addWidget(lsfje, 4, 2);
    grid->addWidget(tsfje, 4, 3);
    grid->addWidget(lyuan, 4, 4);
    grid->addWidget(lyhzh, 5, 0);
    grid->addWidget(comYhzh, 5, 1);
    grid->addWidget(caption(QStringLiteral("单据备注：")), 6, 0);
    grid->addWidget(tnote, 6, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    root->addLayout(grid);

    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addSpacing(6);
    root->addLayout(buttons);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { saveCheckedValueTab2(); });
    connect(btnCancel, &QPushButton::clicked, this, &CheckConfirmDialog::reject);
    setMinimumWidth(560);
}

void CheckConfirmDialog::FormActivate() {
    const DocHeaderMap& h = kind_.header;
    tnote->clear();
    // A fixed mode shows one locked entry, whose combo index is 0 whatever the mode is. With
    // fixedSettleMode 2 the index would be wrong, which is why saving takes the mode from kind_ in
    // that case.
    if (kind_.fixedSettleMode >= 0) {
        comJsfs->clear();
        comJsfs->addItem(kind_.fixedSettleText);
        comJsfs->setEnabled(false);
    } else {
        FillSettleCombo(comJsfs, kind_.settleSide);
    }
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(),
                   QStringLiteral("id"), QStringLiteral("yh_sn"));
    // Hiding the account is visual only: the combo is still filled, set from the header and
    // written on saving. The same holds for the paid amount when prices are not shown.
    const bool accounts = StrIsTrue(ParamXjyh);
    lyhzh->setVisible(accounts);
    comYhzh->setVisible(accounts);
    for (QWidget* w : std::initializer_list<QWidget*>{lyfje, tyfje, lsfje, tsfje, lyuan})
        w->setVisible(kind_.PricesShown());
    SetAmountEditFormat(tsfje);

    DocHost* host = ActiveDocHost();
    // Cleared first, so that a showing without a pending header cannot keep the id of the previous
    // document. Saving treats 0 as nothing to check.
    headerId_ = 0;
    if (!host || !host->PendingHeaders().Active() || host->PendingHeaders().IsEmpty()) {
        btnOK->setEnabled(false);
        return;
    }
    btnOK->setEnabled(true);
    db::Query& q = host->PendingHeaders();
    // Gives an empty string for a column that the kind does not name or the query does not have.
    // Amounts read through it then become 0, and a settle mode becomes index 0.
    auto text = [&q](const QString& column) {
        return column.isEmpty() || !q.HasField(column) ? QString() : q.FieldByName(column).AsString();
    };
    headerId_ = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    number_ = text(kind_.key);
    // Ten characters keep the date of a yyyy-MM-dd value and drop a time that follows it. The
    // stocktake lock is asked with this text later.
    date_ = text(h.date).left(10);
    tdjh->setText(number_);
    tghs->setText(text(kind_.party.name));
    trq->setText(date_);
    tck->setText(text(QStringLiteral("ck_name")));
    tuser->setText(text(QStringLiteral("u_name")));
    taname->setText(text(h.operatorName));
    // A return's amounts are shown as what the supplier owes back.
    const double sign = kind_.amountSign();
    // With a sign of -1, a stored due of -120 is shown as 120, and saving turns it back into -120.
    tyfje->setText(FormatAmount(sign * text(h.due).toDouble()));
    tsfje->SetValue(sign * text(h.paid).toDouble());
    tsn2->setText(text(h.external));
    tnote->setText(text(h.note));
    // The stored settle mode is the combo index itself, so the order of the entries made by
    // FillSettleCombo must not change.
    if (kind_.fixedSettleMode < 0) comJsfs->setCurrentIndex(text(h.settleMode).toInt());
    // An account that is not in the list gives -1, which leaves the combo without a selection.
    comYhzh->setCurrentIndex(comYhzh->findText(text(h.account)));
}

// Collects the entered values first and then lets CheckDocumentById run the steps. The step
// lambdas refer to local variables of this function, so they may be used only until it returns.
void CheckConfirmDialog::saveCheckedValueTab2() {
    if (headerId_ == 0) return reject();
    // Asked before anything is written; a refusal closes the dialog and leaves the document
    // unchecked.
    if (!StocktakeLockAllows(number_, date_)) return reject();
    const DocHeaderMap& h = kind_.header;
    const QString note = SafeNoteText(tnote->text().trimmed()).left(100);
    const double paid = RoundTotal(tsfje->Value());
    const int mode = kind_.fixedSettleMode >= 0 ? kind_.fixedSettleMode : comJsfs->currentIndex();
    const QString account = comYhzh->currentText();
    const double sign = kind_.amountSign();
    double payable = 0;
    CheckSteps steps;
    // Reads the due amount from the table rather than from the label, and leaves it in payable for
    // the post step. That step relies on this one having run before it, as payable starts at 0.
    steps.onMarked = [&](qint64 id) {
        payable =
            sign *
            Db().scalar(QStringLiteral("select %1 from %2 where id=?1").arg(h.due, kind_.headerTable), {id})
                .toDouble();
        double due = payable;
        double discount = 0;
        // Only mode 0 turns a difference into a discount. With 100 payable and 95 paid, the header
        // gets a discount of 5 and keeps 100 as due; if ParamXsjgts is "0", due becomes 95 and the
        // discount 0. The other modes keep the due amount and store a discount of 0.
        if (mode == 0) {
            discount = RoundHalfUp(payable - paid, AmountDecimals);
            // Spread over the lines: the header says what was paid, the lines follow.
            if (ParamXsjgts == QLatin1String("0")) {
                due = paid;
                discount = 0;
            }
        }
        QStringList sets;
        QVariantList values;
        // Adds one column with its numbered placeholder and skips columns the kind does not have.
        // The value is appended first, so the list size is its number: the first column gets ?1,
        // the next ?2. The id goes in last and takes the number after them.
        auto put = [&](const QString& column, const QVariant& value) {
            if (column.isEmpty()) return;
            values << value;
            sets << QStringLiteral("%1=?%2").arg(column).arg(values.size());
        };
        put(h.discount, discount);
        // For a kind with a fixed mode the header's own settle mode is left untouched.
        if (kind_.fixedSettleMode < 0) put(h.settleMode, mode);
        put(h.paid, sign * paid);
        put(h.note, note);
        put(h.account, account);
        put(h.due, sign * due);
        values << id;
        Db().exec(QStringLiteral("update %1 set %2 where id=?%3")
                      .arg(kind_.headerTable, sets.join(QLatin1Char(',')))
                      .arg(values.size()),
                  values);
    };
    // Set only for kinds with a question of their own, which is given the rounded paid amount.
    if (kind_.checkQuestion) steps.confirm = [&](qint64 id) { return kind_.checkQuestion(id, paid); };
    steps.post = [&](const QString& number) {
        // The discount line is set before the document is posted, so that posting works on the
        // adjusted lines. The small tolerance keeps floating-point noise from counting as a
        // difference. payable is still the amount read before the header was rewritten.
        if (mode == 0 && std::abs(paid - payable) > 1e-9 && kind_.setDiscountLine)
            kind_.setDiscountLine(number, paid, payable);
        if (kind_.doc && kind_.doc->post) kind_.doc->post(number);
    };
    CheckDocumentById(kind_.prefix, headerId_, steps);
    accept();
}
