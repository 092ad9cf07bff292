#pragma once

#include "common/ui/form_base.h"

class LineEditor;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品售价选择": the six sale prices of the goods of the line editor that opened it; the one
// chosen goes into that editor's price box.
class TF_Price : public FormBase {
    Q_OBJECT
public:
    TF_Price();

    void FormActivate() override;
    // Row 0 the preset sale price, 1 … 5 the wholesale levels.
    void choose(int row);

    QLabel* gsn;
    QLabel* gname;
    QLineEdit* tspsj[6];
    QPushButton* btnSpsj[6];
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LineEditor* caller_ = nullptr;
};

extern TF_Price* F_Price;
