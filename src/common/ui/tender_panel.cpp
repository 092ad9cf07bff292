/*
 * Shows the amount due, takes the amounts paid by cash, card, WeChat and Alipay, and works out the
 * change. Start sets the due amount and fills the fields; after that each edit runs recompute,
 * which shows the result of Change. Tenders entered outside the panel are added through
 * SetOtherTenders. The owner may insert rows of its own and then call TabInRowOrder to bring the
 * tab order in line.
 */
#include "common/ui/tender_panel.h"

#include "common/text_format.h"
#include "common/ui/number_edit.h"

#include <QFormLayout>
#include <QLabel>

TenderPanel::TenderPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TenderPanel"));
    auto* f = new QFormLayout(this);
    f->setContentsMargins(0, 0, 0, 0);
    lblDue = new QLabel(this);
    lblDue->setObjectName(QStringLiteral("lblYsje"));
    QFont big = lblDue->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblDue->setFont(big);
    f->addRow(QStringLiteral("应收金额："), lblDue);
    // recompute writes to lblZl, which is created after the edits, so no edit may be given a value
    // before then.
    auto edit = [this, f](const QString& name, const QString& caption) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->SetDecimals(2);
        f->addRow(caption, e);
        connect(e, &QLineEdit::textChanged, this, &TenderPanel::recompute);
        return e;
    };
    tXj = edit(QStringLiteral("tXj"), QStringLiteral("现金金额："));
    tXyk = edit(QStringLiteral("tXyk"), QStringLiteral("信用卡："));
    tWx = edit(QStringLiteral("tWx"), QStringLiteral("微信："));
    tZfb = edit(QStringLiteral("tZfb"), QStringLiteral("支付宝："));
    lblZl = new QLabel(QStringLiteral("0.00"), this);
    lblZl->setObjectName(QStringLiteral("lblZl"));
    lblZl->setFont(big);
    f->addRow(QStringLiteral("找零金额："), lblZl);
}

// Cash is preset to the full amount, the usual case. filling_ holds back recompute while the
// fields are half filled, and the call at the end is needed because those signals were ignored.
// other_ is left as it is.
void TenderPanel::Start(double due) {
    filling_ = true;
    due_ = due;
    lblDue->setText(FormatFloat(QStringLiteral("0.00"), due));
    tXj->SetValue(due);
    tXyk->SetValue(0);
    tWx->SetValue(0);
    tZfb->SetValue(0);
    filling_ = false;
    recompute();
}

double TenderPanel::Cash() const {
    return tXj->Value();
}
double TenderPanel::Card() const {
    return tXyk->Value();
}
double TenderPanel::Wechat() const {
    return tWx->Value();
}
double TenderPanel::Alipay() const {
    return tZfb->Value();
}

// Due 86.50 with 100 in cash and nothing else gives 13.50; a negative result means that much is
// still unpaid. Rounding removes the tiny remainders of adding doubles.
double TenderPanel::Change() const {
    return RoundHalfUp(Cash() + Card() + Wechat() + Alipay() + other_ - due_, 2);
}

void TenderPanel::SetOtherTenders(double amount) {
    other_ = amount;
    recompute();
}

void TenderPanel::FocusCash() {
    tXj->setFocus();
    // With the preset amount selected, typing replaces it.
    tXj->selectAll();
}

QFormLayout* TenderPanel::form() const {
    // The cast holds because the constructor installs a QFormLayout; the panel must not be given
    // another layout.
    return static_cast<QFormLayout*>(layout());
}

// Before any insertion row 0 is the amount due, 1 to 4 are the tenders and 5 is the change.
// QFormLayout appends the row if the number is out of range.
void TenderPanel::InsertRow(int row, const QString& caption, QWidget* field) {
    form()->insertRow(row, caption, field);
}

void TenderPanel::AddRow(const QString& caption, QWidget* field) {
    form()->addRow(caption, field);
}

void TenderPanel::SetCaption(QWidget* field, const QString& caption) {
    // Nothing happens if the field is not in the form or its label is not a QLabel.
    if (auto* l = qobject_cast<QLabel*>(form()->labelForField(field))) l->setText(caption);
}

// Call it after the last row is added, since Qt's default tab order follows creation. Rows without
// a field widget or with one that takes no tab focus, such as the amount labels, are skipped. The
// last widget is returned so that the caller can chain the next control to it; it is null if none
// qualifies.
QWidget* TenderPanel::TabInRowOrder() {
    QWidget* last = nullptr;
    for (int row = 0; row < form()->rowCount(); ++row) {
        QLayoutItem* item = form()->itemAt(row, QFormLayout::FieldRole);
        QWidget* w = item ? item->widget() : nullptr;
        if (!w || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (last) QWidget::setTabOrder(last, w);
        last = w;
    }
    return last;
}

void TenderPanel::recompute() {
    if (filling_) return;
    lblZl->setText(FormatFloat(QStringLiteral("0.00"), Change()));
}
