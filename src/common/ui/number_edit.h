#pragma once

#include <QLineEdit>

// An amount or quantity entry field: typed as a plain number (a minus sign, digits and
// at most Decimals() digits after the point), shown in its display format while it has
// no focus ("￥1,234.50"). Forms read Value(); text() is what the operator sees.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // Also sets the longest plain number to decimals + 13 characters.
    void SetDecimals(int decimals);
    int Decimals() const { return decimals_; }
    // A float pattern ("￥,0.00;-￥,0.00"); empty shows the plain number.
    void SetDisplayFormat(const QString& pattern);
    QString DisplayFormat() const { return format_; }
    // The display format also while the field has the focus, until the operator types: for a
    // field that holds the focus all the time it is shown (the till's cash dialogs).
    void SetFormatWhileFocused(bool on);

    // The longest plain number the field takes, in characters. QLineEdit's own limit would
    // also cut the display text ("￥123,456.7"), so the field keeps its own: a longer number,
    // typed or pasted, is refused with a message and the field keeps what it had.
    void setMaxLength(int length);
    int maxLength() const { return maxLength_; }
    // The refusal shown for a number longer than the field takes.
    static QString TooLongMessage(int maxLength);

    double Value() const;  // 0 when empty
    // Shows the value whole, whatever its length: stored amounts are never cut.
    void SetValue(double value);
    QString ValueText() const { return raw_; }  // the plain number, "" when empty
    void Clear();

    // Wide enough for the longest number it takes, in its display format.
    QSize sizeHint() const override;

signals:
    // The operator changed the number (typed, deleted, pasted); Value() is the new one.
    void valueEdited();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void show_();
    void onTextChanged(const QString& text);

    int decimals_ = 2;
    int maxLength_ = 15;
    QString format_;
    QString raw_;
    bool showing_ = false;  // our own text change
    bool formatFocused_ = false;
    bool typing_ = false;  // the operator has typed since the field took the focus
    bool edited_ = false;  // the text change under way is the operator's
};
