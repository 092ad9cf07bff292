#pragma once

#include "common/ui/form_base.h"

class QPushButton;

// The hint that explains how to lay out a list's columns.
class TF_GridMsg : public FormBase {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnOKClick();

    QPushButton* btnOK;
    QPushButton* btnExit;
};

extern TF_GridMsg* F_GridMsg;
