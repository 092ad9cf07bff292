#include "common/ui/number_edit.h"

#include "common/number_reader.h"
#include "common/ui/messages.h"
#include "platform/db/database.h"
#include "platform/sys/format_float.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetDecimals(2);
    // Qt tells of an edit before the text change that carries it.
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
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

void NumberEdit::SetFormatWhileFocused(bool on) {
    formatFocused_ = on;
    show_();
}

// Focused: the plain number to edit; otherwise the display format.
void NumberEdit::show_() {
    showing_ = true;
    const bool editing = hasFocus() && (!formatFocused_ || typing_);
    if (editing || raw_.isEmpty() || format_.isEmpty())
        setText(raw_);
    else
        setText(sys::FormatFloat(format_, Value()));
    showing_ = false;
}

void NumberEdit::onTextChanged(const QString& text) {
    const bool edited = std::exchange(edited_, false);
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
    if (edited) emit valueEdited();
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
    typing_ = false;
    show_();
    QLineEdit::focusInEvent(e);
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    typing_ = false;
    show_();
}

// The first key that edits a formatted value edits the plain number: typed over it when it
// was all selected, else at its end.
void NumberEdit::keyPressEvent(QKeyEvent* e) {
    const bool edits = (!e->text().isEmpty() && e->text().at(0).isPrint()) || e->key() == Qt::Key_Backspace ||
                       e->key() == Qt::Key_Delete;
    if (formatFocused_ && !typing_ && edits && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool all = hasSelectedText() && selectedText() == text();
        typing_ = true;
        show_();
        if (all)
            selectAll();
        else
            end(false);
    }
    QLineEdit::keyPressEvent(e);
}
