/*
 * Edits a short code in a small dialog without touching the database. The caller fills it with
 * SetPartner before showing it, then checks SelectedKey and reads ShortCode after it closes.
 */
#include "masterdata/supplier_short_code_form.h"

#include "common/login_state.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Ghsgl_Jm* F_Ghsgl_Jm = nullptr;

TF_Ghsgl_Jm::TF_Ghsgl_Jm() : FormBase(QStringLiteral("TF_Ghsgl_Jm"), QStringLiteral("修改简码")) {
    auto* grid = new QGridLayout(this);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lName"));
    name_->setStyleSheet(QStringLiteral("color: blue"));
    grid->addWidget(name_, 0, 0, 1, 2);
    jm_ = MakeEdit(this, QStringLiteral("tjm"), 20);
    SetNameFieldFilter(jm_);
    AddRow(grid, 1, QStringLiteral("简        码："), jm_);
    grid->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"),
                                  [this] { btnSaveClick(); }),
                    2, 0, 1, 2);
}

void TF_Ghsgl_Jm::SetPartner(const QString& name, const QString& shortCode) {
    name_->setText(name);
    jm_->setText(shortCode);
}

QString TF_Ghsgl_Jm::ShortCode() const {
    return jm_->text();
}

// SelectedKey is set before accept, so it is in place when the modal call returns. The text is
// neither trimmed nor tested, so an empty code can be saved as well.
void TF_Ghsgl_Jm::btnSaveClick() {
    SelectedKey = QStringLiteral("1");
    accept();
}
