#pragma once

#include "common/ui/form_base.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
struct QueryFilter;

// What tells one side's goods-key dialog from the other's: its names and captions.
struct GoodsKeyDialogSide {
    QString className;
    QString caption;
    QString intro = {};  // a line above the conditions, or none
    QString partyLabel;  // the caption of the partner shown
    QString keyIntro = {};  // a line above the key, or none
    QString keyLabel;
};

// The goods key of an accounts window's goods pages: it shows the period and the partner
// being looked at and takes a part of a goods code or name; 确定(F5) sets LoginMode "1".
class GoodsKeyDialog : public FormBase {
    Q_OBJECT
public:
    explicit GoodsKeyDialog(const GoodsKeyDialogSide& side);

    void FormActivate() override;
    void KeyF5() override;

    QLabel* LCxsj;
    QLabel* LGhsName;
    QLineEdit* tkey;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Shows the dialog over the period and the partner; true, with the typed goods text made safe
// for LIKE patterns, when the operator took it.
bool AskGoodsKey(GoodsKeyDialog* dialog, const QueryFilter& period, const QString& party, QString& key);
