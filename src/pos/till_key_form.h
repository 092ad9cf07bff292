#pragma once

#include "common/ui/form_base.h"

#include <QHash>

class QLineEdit;
class QPushButton;

// "快捷键设置": binds each of the twelve till functions to a key; a key released in a
// function's field is stored at once unless it is taken, reserved or has no name.
class TF_PosKey : public FormBase {
    Q_OBJECT
public:
    TF_PosKey();
    void FormActivate() override;
    void btnStartClick();
    void btnSaveClick();
    void btnExitClick() { close(); }
    // The key released in a function's field.
    void saveValue(QLineEdit* field, const QString& function, int code);

    QHash<QString, QLineEdit*> fields;  // function name -> field (tfk, txgzk …)
    QPushButton* btnStart;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern TF_PosKey* F_PosKey;
