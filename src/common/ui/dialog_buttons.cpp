/*
 * Builds the button rows of dialogs from buttons that are children of the form. Clicking the
 * closing button calls close(), which for a visible dialog ends in FormBase::reject, so the form
 * can still refuse to close.
 */
#include "common/ui/dialog_buttons.h"

#include "common/ui/form_base.h"

#include <QBoxLayout>
#include <QPushButton>

QHBoxLayout* AddButtonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which keeps the buttons at the right.
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    layout->addLayout(row);
    return row;
}

std::pair<QPushButton*, QPushButton*> AddDialogButtons(FormBase* form, QBoxLayout* layout,
                                                       const QString& okName, const QString& okCaption,
                                                       const QString& exitCaption) {
    QPushButton* ok = NewButton(form, okName, okCaption);
    QPushButton* exit = NewButton(form, QStringLiteral("btnExit"), exitCaption);
    AddButtonRow(layout, {ok, exit});
    // BindKey only records the button for F5, since the form already has a shortcut for that key.
    form->BindKey(Qt::Key_F5, ok);
    QObject::connect(exit, &QPushButton::clicked, form, &QDialog::close);
    return {ok, exit};
}

std::pair<QPushButton*, QPushButton*> AddOkCancelButtons(FormBase* form, QBoxLayout* layout,
                                                         std::function<void()> confirm) {
    QPushButton* ok = NewButton(form, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    QPushButton* cancel = NewButton(form, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    AddButtonRow(layout, {ok, cancel});
    // With the form as context, confirm is no longer called once the form is destroyed.
    QObject::connect(ok, &QPushButton::clicked, form, std::move(confirm));
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::close);
    return {ok, cancel};
}
