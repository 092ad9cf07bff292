/*
 * Moves a pending document to another day and changes the header fields that go with it.
 * FormActivate reads the header by its id and remembers number, date, warehouse, contract, partner
 * and operator. dateCgChange only previews a number for the chosen day; btnOKClick compares the
 * boxes with the remembered values and writes header, lines and contract link in one transaction.
 * kind_ and headerId_ gate both handlers, which return at once while either is unset, so
 * FormActivate has to run first.
 */
#include "documents/doc_date_dialog.h"

#include "common/clock.h"
#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/coded_combo.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "posting/guards.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both the date box and the parsing of previousDate_, which keeps ten characters of the
// stored date. The two must stay in step, or the document's own day is no longer recognised.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The document's own entry is kept when the list no longer offers it (a supplier disabled
// since, a warehouse the operator is not bound to, a handler no longer buying): the save
// must not quietly move the document elsewhere.
void selectOrKeep(CodedCombo* box, const QString& code, const QString& name) {
    if (code.isEmpty()) {
        // No selection is a state the save understands: it leaves the column alone instead of
        // writing an empty code.
        box->setCurrentIndex(-1);
        return;
    }
    if (box->SelectCode(code)) return;
    // Without a name the code itself is shown, so the operator still sees an entry.
    box->AddItem(name.isEmpty() ? code : name, code);
    box->SelectCode(code);
}

QString nameOf(const QString& table, const QString& nameColumn, const QString& codeColumn,
               const QString& code) {
    // Table and column names cannot be bound and are spliced into the text, so they must come from
    // the program or the kind; only the code is a bound value.
    return db::ValueToText(Db().scalar(
        QStringLiteral("select %1 from %2 where %3=?1 limit 1").arg(nameColumn, table, codeColumn), {code}));
}

}  // namespace

DocDateDialog::DocDateDialog(const QString& name) : FormBase(name, QStringLiteral("修改开单日期")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Advanced by the last widget of each grid line, so a new widget has to be added before the
    // one carrying row++.
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };

    grid->addWidget(label(QStringLiteral("单号：")), row, 0);
    jsn = new QLabel(this);
    jsn->setObjectName(QStringLiteral("jsn"));
    jsn->setStyleSheet(QStringLiteral("font-weight:bold;"));
    // Room for any number in bold.
    jsn->setMinimumWidth(180);
    grid->addWidget(jsn, row++, 1, 1, 3);

    grid->addWidget(label(QStringLiteral("开单日期：")), row, 0);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(kDateFormat);
    dateCg->setCalendarPopup(true);
    grid->addWidget(dateCg, row++, 1);

    lck_ = label(QStringLiteral("进货仓库："));
    grid->addWidget(lck_, row, 0);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    grid->addWidget(comCk, row++, 1, 1, 3);

    lghs = label(QStringLiteral("供货商名称："));
    grid->addWidget(lghs, row, 0);
    comGhs = new CodedCombo(this);
    comGhs->setObjectName(QStringLiteral("comGhs"));
    comGhs->setMinimumWidth(240);
    grid->addWidget(comGhs, row++, 1, 1, 3);

    grid->addWidget(label(QStringLiteral("经办人：")), row, 0);
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    grid->addWidget(comUser, row++, 1, 1, 3);

    lfpno = label(QStringLiteral("发票号码："));
    grid->addWidget(lfpno, row, 0);
    tfpno = new QLineEdit(this);
    tfpno->setObjectName(QStringLiteral("tfpno"));
    tfpno->setMaxLength(32);
    SetNameFieldFilter(tfpno);
    grid->addWidget(tfpno, row, 1);
    lfpje = label(QStringLiteral("发票金额："));
    grid->addWidget(lfpje, row, 2);
    tfpje = new NumberEdit(this);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    grid->addWidget(tfpje, row++, 3);

    lyf = label(QStringLiteral("运费："));
    grid->addWidget(lyf, row, 0);
    tyf = new NumberEdit(this);
    tyf->setObjectName(QStringLiteral("tyf"));
    grid->addWidget(tyf, row, 1);
    lbzf = label(QStringLiteral("包装费："));
    grid->addWidget(lbzf, row, 2);
    tbzf = new NumberEdit(this);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    grid->addWidget(tbzf, row++, 3);
    chkYf = new QCheckBox(QStringLiteral("我方付费"), this);
    chkYf->setObjectName(QStringLiteral("chkYf"));
    grid->addWidget(chkYf, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    lay->addLayout(grid);
    lay->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    BindKey(Qt::Key_F5, btnOK);

    connect(btnOK, &QPushButton::clicked, this, &DocDateDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    // Fires on each change of the date, including those made in code; setDate is the way to change
    // it without the question and the renumbering of dateCgChange.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
    resize(520, 330);
}

void DocDateDialog::setDate(const QDate& date) {
    // Only the signal is held back; the box still shows the new date. Without this, putting the
    // old date back after a refusal would enter dateCgChange again from within itself.
    dateCg->blockSignals(true);
    dateCg->setDate(date);
    dateCg->blockSignals(false);
}

const DocWindowKind* DocDateDialog::KindFor(DocHost& host, const QString&) const {
    return &host.Kind();
}

void DocDateDialog::FormActivate() {
    host_ = ActiveDocHost();
    // Cleared on each activation, so that a dialog shown with nothing selected cannot write to the
    // document of an earlier one.
    kind_ = nullptr;
    headerId_ = 0;
    // The tests run left to right: the host must exist and its list be open and filled before the
    // current row's number is read.
    if (host_ && host_->PendingHeaders().Active() && !host_->PendingHeaders().IsEmpty())
        kind_ = KindFor(*host_, host_->PendingHeaders().FieldByName(host_->Kind().key).AsString());
    if (!kind_) {
        btnOK->setEnabled(false);
        return;
    }
    db::Query& pending = host_->PendingHeaders();
    btnOK->setEnabled(true);
    const DocWindowKind& k = *kind_;
    const DocHeaderMap& h = k.header;
    headerId_ = pending.FieldByName(QStringLiteral("id")).AsLargeInt();
    db::Query doc(&Db());
    // The list may be older than the table, so the row is read again. When it is gone, the id goes
    // back to 0 and saving is disabled.
    doc.Open(QStringLiteral("select * from %1 where id=%2").arg(k.headerTable).arg(headerId_));
    if (doc.IsEmpty()) {
        headerId_ = 0;
        btnOK->setEnabled(false);
        return;
    }
    // A column the kind does not keep reads as an empty text, or as 0 in the number variant below,
    // so the loading code needs no test per kind.
    auto text = [&doc](const QString& column) {
        return column.isEmpty() ? QString() : doc.FieldByName(column).AsString();
    };
    auto number = [&doc](const QString& column) {
        return column.isEmpty() ? 0.0 : doc.FieldByName(column).AsFloat();
    };

    previousNumber_ = text(k.key);
    jsn->setText(previousNumber_);
    // Drops a time of day: "2024-03-05 14:30:00" becomes "2024-03-05", the form the chosen date is
    // compared in.
    previousDate_ = text(h.date).left(10);
    setDate(QDate::fromString(previousDate_, kDateFormat));
    contract_ = text(h.contract);
    operator_ = text(h.operatorName);

    const DocParty& p = k.party;
    lghs->setText(p.caption + QStringLiteral("名称："));
    // The kinds that issue goods name their warehouse so.
    lck_->setText((k.doc && k.doc->takesStockOut()) || k.dateChecksGoods ? k.warehouseLabel : QStringLiteral("进货仓库："));
    FillWarehouseCombo(comCk, KindWarehouseBound(k), QString());
    const QString ck = text(h.warehouse);
    // The save compares the chosen warehouse with this one to tell a move from a document that
    // stays where it is.
    warehouse_ = ck;
    selectOrKeep(comCk, ck,
                 nameOf(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), ck));
    // Lists only partners not marked forbidden; selectOrKeep then adds the document's own partner
    // if it is not among them.
    FillCodedComboWhere(comGhs, p.table, p.name, QString(), QStringLiteral("where %1=0").arg(p.forbidden),
                        QStringLiteral("id"), p.code);
    const QString party = text(h.party);
    party_ = party;
    selectOrKeep(comGhs, party, nameOf(p.table, p.name, p.code, party));
    FillUserCombo(comUser, k.handlerFlag, QString());
    const QString handler = text(h.handler);
    selectOrKeep(
        comUser, handler,
        nameOf(QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), handler));

    tfpno->setText(text(h.invoiceNo));
    for (NumberEdit* e : {tfpje, tyf, tbzf}) SetAmountEditFormat(e);
    // A return's invoice amount is shown as entered, positive.
    tfpje->SetValue(k.amountSign() * number(h.invoiceAmount));
    tyf->SetValue(number(h.freight));
    tbzf->SetValue(number(h.packing));
    // Only this exact text ticks the box; an empty payer or the other side's text leaves it clear.
    chkYf->setChecked(text(h.payer) == QLatin1String("我方付运费"));

    // Hiding affects the display only. The boxes are already filled from the header, so a save
    // with them hidden writes the loaded values back.
    const bool invoice = StrIsTrue(ParamKp) && !h.invoiceNo.isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(lfpno), static_cast<QWidget*>(tfpno),
                       static_cast<QWidget*>(lfpje), static_cast<QWidget*>(tfpje)})
        w->setVisible(invoice);
    const bool freight = StrIsTrue(ParamKddy) && !h.freight.isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(lyf), static_cast<QWidget*>(tyf), static_cast<QWidget*>(lbzf),
                       static_cast<QWidget*>(tbzf), static_cast<QWidget*>(chkYf)})
        w->setVisible(freight);
}

bool DocDateDialog::numberHeld(const QString& number) const {
    auto held = [&number](const QString& table, const QString& key) {
        return !Db().scalar(QStringLiteral("select 1 from %1 where %2=?1 limit 1").arg(table, key), {number})
                    .isNull();
    };
    // Lines are tested as well as headers, because lines can stand under a number that has no
    // header yet. The document's own rows count too, so the question only makes sense for a number
    // other than its current one.
    return held(kind_->headerTable, kind_->key) || held(kind_->lineTable, kind_->key);
}

QString DocDateDialog::freshNumber(const QString& date) const {
    const QString fromLines = GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, date);
    const QString fromHeaders = GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, date);
    // Each table proposes its own next number for the day. The later one in text order is taken,
    // since the lower one may already be in use in the other table.
    return fromLines.compare(fromHeaders) >= 0 ? fromLines : fromHeaders;
}

void DocDateDialog::dateCgChange() {
    if (!kind_ || headerId_ == 0) return;
    const QString d = DateText(dateCg->date());
    // Returning to the original day brings the original number back instead of drawing a new one.
    if (d == previousDate_) {
        jsn->setText(previousNumber_);
        return;
    }
    if (dateCg->date() > Today()) {
        if (!MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？")
                        .arg(d, DateText(Today())))) {
            // A refusal goes back to the document's stored day, not to the day chosen just before,
            // and the label has to follow by hand because setDate sends no signal.
            setDate(QDate::fromString(previousDate_, kDateFormat));
            jsn->setText(previousNumber_);
            return;
        }
    }
    jsn->setText(freshNumber(d));
}

void DocDateDialog::btnOKClick() {
    if (!kind_ || headerId_ == 0) return;
    const DocWindowKind& k = *kind_;
    const DocHeaderMap& h = k.header;
    // Stays empty when nothing is selected, which skips the stock tests below and keeps the
    // warehouse column unchanged.
    const QString warehouse = comCk->currentIndex() >= 0 ? comCk->CurrentCode() : QString();

    // A document that takes goods out must find them in stock in the warehouse it moves to.
    const bool takesOut = k.doc && k.doc->takesStockOut();
    if ((takesOut || k.dateChecksGoods) && !warehouse.isEmpty()) {
        // Only a move can leave goods behind: an order may name goods never stocked where it stands.
        const QString missing =
            warehouse == warehouse_
                ? QString()
                : db::ValueToText(Db().scalar(
                      QStringLiteral(
                          "select g_sn from %1 where %2=?1 and g_sn<>?2 and g_sn not in (select g_sn "
                          "from jxc_kcsp where ck_sn=?3) order by id limit 1")
                          .arg(k.lineTable, k.key),
                      {previousNumber_, kDiscountGoods, warehouse}));
        // The query names the first line, by id, whose goods have no stock row in the new
        // warehouse; the discount entry is left out of the search. The dialog stays open so that
        // another warehouse can be chosen.
        if (!missing.isEmpty()) {
            MsgInfo(QStringLiteral("当前仓库中不存在商品：“%1”，不能更换仓库！").arg(missing));
            return;
        }
        // Asked even when the warehouse is unchanged, but only for kinds that take stock out. A
        // refusal closes the dialog with nothing written.
        if (takesOut && !BatchStockAllows(previousNumber_, warehouse, k.prefix)) {
            close();
            return;
        }
    }

    const QString date = DateText(dateCg->date());
    {
        db::Transaction tx(Db());
        // Checked by someone meanwhile: a posted document keeps its number and date.
        const bool pending = Db().scalar(QStringLiteral("select count(*) from %1 where id=?1 and %2=0")
                                             .arg(k.headerTable, k.status),
                                         {headerId_})
                                 .toLongLong() > 0;
        if (pending) {
            // The label's number counts only for a changed day. It was drawn when the date was
            // picked, so another document may have taken it since; the next line tests it again
            // and draws a fresh one if needed.
            QString number = date == previousDate_ ? previousNumber_ : jsn->text();
            if (number != previousNumber_ && numberHeld(number)) number = freshNumber(date);

            QStringList sets;
            QVariantList values;
            // The value is appended before its marker is built, so the list size is the marker's
            // number: the first column gets ?1, the second ?2. A skipped column leaves no gap.
            auto put = [&](const QString& column, const QVariant& value) {
                if (column.isEmpty()) return;
                values << value;
                sets << QStringLiteral("%1=?%2").arg(column).arg(values.size());
            };
            put(k.key, number);
            put(h.date, date);
            // An entry nothing is selected in leaves its column as it was.
            if (comGhs->currentIndex() >= 0) put(h.party, comGhs->CurrentCode());
            if (!warehouse.isEmpty()) put(h.warehouse, warehouse);
            if (comUser->currentIndex() >= 0) put(h.handler, comUser->CurrentCode());
            put(h.invoiceNo, tfpno->text().trimmed());
            put(h.invoiceAmount, k.amountSign() * tfpje->Value());
            put(h.freight, tyf->Value());
            put(h.packing, tbzf->Value());
            // Without a fee the payer is cleared. Freight 15 and packing 0 with the box unticked
            // store "对方付运费".
            QString payer;
            if (tyf->Value() > 0 || tbzf->Value() > 0)
                payer = chkYf->isChecked() ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
            put(h.payer, payer);
            // The id goes in last, so its marker is the final list size: after ten columns it is
            // ?11.
            values << headerId_;
            Db().exec(QStringLiteral("update %1 set %2 where id=?%3")
                          .arg(k.headerTable, sets.join(QLatin1Char(',')))
                          .arg(values.size()),
                      values);

            // Runs after the header has taken its new number, so any header still found under the
            // old one belongs to another document.
            if (number != previousNumber_) {
                // Another operator's document saved under the same number keeps its own lines.
                const bool shared =
                    Db().scalar(
                            QStringLiteral("select count(*) from %1 where %2=?1").arg(k.headerTable, k.key),
                            {previousNumber_})
                        .toLongLong() > 0;
                // Lines carry no header id, so with a shared number only the operator's name tells
                // the two documents' lines apart.
                if (shared)
                    Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3")
                                  .arg(k.lineTable, k.key),
                              {number, previousNumber_, operator_});
                else
                    Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2").arg(k.lineTable, k.key),
                              {number, previousNumber_});
            }
            // Also runs when the number stays, since the partner may have changed. With no partner
            // selected, the one loaded with the document is passed.
            if (!h.contract.isEmpty() && !contract_.isEmpty())
                LinkContract(contract_, comGhs->currentIndex() >= 0 ? comGhs->CurrentCode() : party_, number);
            jsn->setText(number);
        }
        // Reached also when the document was no longer pending; nothing has been written then, and
        // the dialog closes without a message.
        tx.commit();
    }
    close();
}
