#pragma once

#include <QLineEdit>

// An amount or quantity entry field: typed as a plain number (a minus sign, digits and
// at most Decimals() digits after the point), shown in its display format while it has
// no focus ("￥1,234.50"). Forms read Value(); text() is what the operator sees.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    void SetDecimals(int decimals);
    int Decimals() const { return decimals_; }
    // A float pattern ("￥,0.00;-￥,0.00"); empty shows the plain number.
    void SetDisplayFormat(const QString& pattern);
    QString DisplayFormat() const { return format_; }

    double Value() const;  // 0 when empty
    void SetValue(double value);
    QString ValueText() const { return raw_; }  // the plain number, "" when empty
    void Clear();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void show_();
    void onTextChanged(const QString& text);

    int decimals_ = 2;
    QString format_;
    QString raw_;
    bool showing_ = false;  // our own text change
};
