#include "common/ui/number_edit.h"

#include "common/number_reader.h"
#include "common/ui/messages.h"
#include "platform/db/database.h"
#include "platform/sys/format_float.h"

#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetDecimals(2);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::onTextChanged);
}

void NumberEdit::SetDecimals(int decimals) {
    decimals_ = std::clamp(decimals, 0, 15);
    const QString frac = decimals_ > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(decimals_) : QString();
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*") + frac), this));
    setMaxLength(decimals_ + 13);
}

void NumberEdit::setMaxLength(int length) {
    maxLength_ = std::max(1, length);
    updateGeometry();
}

QString NumberEdit::TooLongMessage(int maxLength) {
    return QStringLiteral("输入的数值超出范围，此处最多只能输入%1位！").arg(maxLength);
}

void NumberEdit::SetDisplayFormat(const QString& pattern) {
    format_ = pattern;
    updateGeometry();
    show_();
}

double NumberEdit::Value() const {
    return raw_.toDouble();
}

void NumberEdit::SetValue(double value) {
    raw_ = db::FormatReal(value);
    show_();
}

void NumberEdit::Clear() {
    raw_.clear();
    show_();
}

// Focused: the plain number to edit; otherwise the display format.
void NumberEdit::show_() {
    showing_ = true;
    if (hasFocus() || raw_.isEmpty() || format_.isEmpty())
        setText(raw_);
    else
        setText(sys::FormatFloat(format_, Value()));
    showing_ = false;
}

void NumberEdit::onTextChanged(const QString& text) {
    if (showing_) return;
    // Typed, or set from outside (setText): the new number.
    const QString t = text.trimmed();
    if (t.size() > maxLength_) {
        // Refused whole rather than cut: a cut number would be saved as another amount.
        const int cursor = std::min(cursorPosition(), int(raw_.size()));
        show_();
        if (hasFocus()) setCursorPosition(cursor);
        MsgInfo(TooLongMessage(maxLength_));
        return;
    }
    // The one number reading of the imports: "inf" or "nan" set from outside is no number.
    const bool ok = NumberFromText(t).has_value();
    raw_ = ok || t.isEmpty() || t == QLatin1String("-") ? t : raw_;
    if (!hasFocus()) show_();
}

QSize NumberEdit::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    // The widest number of its length: nines, with the decimals it takes.
    const int frac = decimals_ > 0 ? std::min(decimals_, maxLength_ - 2) : 0;
    const int whole = std::max(1, maxLength_ - (frac > 0 ? frac + 1 : 0));
    QString widest(whole, QLatin1Char('9'));
    if (frac > 0) widest += QLatin1Char('.') + QString(frac, QLatin1Char('9'));
    const QString shown = format_.isEmpty() ? widest : sys::FormatFloat(format_, widest.toDouble());
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins m = textMargins();
    const QSize text(fontMetrics().horizontalAdvance(shown) + m.left() + m.right() + 8, s.height());
    const QSize w = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, this);
    s.setWidth(std::max(s.width(), w.width()));
    return s;
}

void NumberEdit::focusInEvent(QFocusEvent* e) {
    show_();
    QLineEdit::focusInEvent(e);
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    show_();
}
