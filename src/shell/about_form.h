#pragma once

#include "common/ui/form_base.h"

class QLabel;

// The about box: a borderless picture with the home-page link over it; a click on the
// picture or Esc closes it.
class TF_About : public FormBase {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);

    void FormActivate() override;

    QLabel* Image1;
    QLabel* homeUrl;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TF_About* F_About;
