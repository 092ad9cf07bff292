/*
 * Builds, fills and arranges the input widgets that the finance dialogs have in common, so that
 * amounts, dates and coded boxes look and behave alike. The fill functions read their entries from
 * the database each time they are called.
 */
#include "finance/finance_ui.h"

#include "common/ui/coded_combo.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_base.h"
#include "common/ui/form_fields.h"
#include "common/ui/number_edit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

QLineEdit* FinanceEdit(QWidget* parent, const QString& name, int maxLength) {
    return NewLineEdit(parent, name, maxLength);
}

NumberEdit* FinanceAmountEdit(QWidget* parent, const QString& name) {
    NumberEdit* e = NewNumberEdit(parent, name);
    FormatAmountField(e);
    return e;
}

// Ten characters include the decimal point: 1234567.89 just fits. The limit is set after the
// general format so that it has the last word.
void FormatAmountField(NumberEdit* edit) {
    SetAmountEditFormat(edit);
    // Amounts of money movements take ten characters, whatever the decimals.
    edit->setMaxLength(10);
}

QDateEdit* FinanceDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLabel* AddFinanceRow(QGridLayout* grid, int row, const QString& caption, QWidget* editor) {
    // The label gets the editor's parent, so the editor should already have its own.
    auto* label = new QLabel(caption, editor->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor, row, 1);
    return label;
}

// An item whose handler no longer meets this condition finds no match when it is edited, and a
// handler must be chosen again.
void FillHandlerCombo(QComboBox* combo) {
    FillCodedComboWhere(combo, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                        QStringLiteral("where u_jy=0 and u_name<>''"), QStringLiteral("id"),
                        QStringLiteral("u_sn"));
}

void FillAccountCombo(QComboBox* combo, const QString& extraText) {
    FillCodedComboWhere(combo, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), extraText,
                        QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("yh_sn"));
}

// findText returns -1 for an unknown text, which clears the selection instead of keeping the old
// one.
void SelectComboText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
}

// The shortcut belongs to the window and may outlive the button, hence the QPointer. A disabled or
// hidden button ignores its key.
void BindWindowKey(QWidget* window, int key, QAbstractButton* button) {
    auto* sc = new QShortcut(QKeySequence(key), window);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, window, [window, b = QPointer<QAbstractButton>(button)] {
        if (b && b->isEnabled() && b->isVisibleTo(window)) b->click();
    });
}

CodedCombo* FinanceCodedBox(QWidget* parent, const QString& name) {
    auto* c = new CodedCombo(parent);
    c->setObjectName(name);
    c->setMinimumWidth(200);
    return c;
}
