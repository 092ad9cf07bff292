#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;

// "便签记录": one rich-text note shared by all operators, kept in jxc_bqjl and saved
// when the note pad closes.
class TF_Bqjl : public FormBase {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnFindClick();
    void btnTimeClick();
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();

    db::Query Q_Bqjl;
    QTextEdit* bqNote;
    QLineEdit* tword;
    QPushButton* btnFind;
    QPushButton* btnTime;
    QFontComboBox* fontName;
    QSpinBox* fontSize;
    QComboBox* fontColor;
    QToolButton* btnBold;
    QToolButton* btnItalic;
    QToolButton* btnUnderline;

private:
    // Applies a format to the selection, or to what is typed next at the caret.
    void applyFormat(const QTextCharFormat& format);
    bool loading_ = false;
    bool edited_ = false;
};

extern TF_Bqjl* F_Bqjl;
