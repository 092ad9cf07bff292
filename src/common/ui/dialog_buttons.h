#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class FormBase;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;

// The buttons of a dialog in a row at its bottom right, in the order given.
QHBoxLayout* AddButtonRow(QBoxLayout* layout, const QList<QPushButton*>& buttons);

// The confirming button, which F5 presses, and the closing one, at the bottom right of the
// form; the form connects the confirming button to its handler. Returns both, in that order.
std::pair<QPushButton*, QPushButton*> AddDialogButtons(
    FormBase* form, QBoxLayout* layout, const QString& okName, const QString& okCaption,
    const QString& exitCaption = QStringLiteral("退出(Esc)"));

// "确定(F5)" (btnOK), which runs confirm, and "退出(Esc)" (btnCancel), which closes the form, at
// the bottom right of the form. Returns both, in that order.
std::pair<QPushButton*, QPushButton*> AddOkCancelButtons(FormBase* form, QBoxLayout* layout,
                                                         std::function<void()> confirm);
