#include "common/ui/number_edit.h"

#include "platform/db/database.h"
#include "platform/sys/format_float.h"

#include <QRegularExpressionValidator>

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

void NumberEdit::SetDisplayFormat(const QString& pattern) {
    format_ = pattern;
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
    QString t = text.trimmed();
    bool ok = false;
    t.toDouble(&ok);
    raw_ = ok || t.isEmpty() || t == QLatin1String("-") ? t : raw_;
    if (!hasFocus()) show_();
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
