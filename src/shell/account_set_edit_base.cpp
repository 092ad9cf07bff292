/*
 * Builds the entry fields for the derived dialogs and leaves loading and storing to them. A
 * derived form fills the fields through setValues on activation; the OK button or F5 then leads to
 * its saveValue, which asks nameGiven first and afterwards reads the trimmed texts through
 * nameValue and noteValue. Nothing here touches the register itself.
 */
#include "shell/account_set_edit_base.h"

#include "common/text_format.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AccountSetEditForm::AccountSetEditForm(const QString& name, const QString& caption, QWidget* parent)
    : FormBase(name, caption, parent) {
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    // The register declares zt_name with the same 32 characters.
    tname->setMaxLength(32);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(32);
    rDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    rDefault->setObjectName(QStringLiteral("rDefault"));
    rForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    rForbid->setObjectName(QStringLiteral("rForbid"));
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("帐套备注："), tnote);
    auto* choices = new QHBoxLayout;
    choices->addWidget(rDefault);
    choices->addWidget(rForbid);
    choices->addStretch();
    form->addRow(QString(), choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(380, 160);

    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { saveValue(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void AccountSetEditForm::setValues(const QString& name, const QString& note, bool isDefault, bool forbid) {
    tname->setText(name);
    tnote->setText(note);
    for (QRadioButton* r : {rDefault, rForbid}) {
        // An exclusive group does not let its checked button be unchecked, so each button leaves
        // the group while its state is set. The default flag wins: with isDefault and forbid both
        // true, rDefault is checked and rForbid is not.
        r->setAutoExclusive(false);
        r->setChecked(r == rDefault ? isDefault : forbid && !isDefault);
        r->setAutoExclusive(true);
    }
}

bool AccountSetEditForm::nameGiven() {
    // Tests the trimmed text, as nameValue returns it, so a name of blanks counts as empty.
    if (!tname->text().trimmed().isEmpty()) return true;
    MsgInfo(QStringLiteral("帐套名称必须填写！"));
    return false;
}

QString AccountSetEditForm::nameValue() const {
    return SafeSqlText(tname->text().trimmed());
}

QString AccountSetEditForm::noteValue() const {
    return SafeSqlText(tnote->text().trimmed());
}
