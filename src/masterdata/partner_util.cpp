/*
 * Supplies the widget builders and the query and window lookups that the master-data dialogs
 * share. The button helpers build on MakeButton, so names and the Enter key behave alike in all of
 * them.
 */
#include "masterdata/partner_util.h"

#include "common/ui/form_base.h"
#include "common/ui/form_fields.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void ReopenAt(db::Query& q, const QString& field, const QString& value) {
    // A closed query stays closed, so a list nobody has opened is not loaded.
    if (!q.Active()) return;
    q.Open(q.Sql());
    if (!field.isEmpty() && !value.isEmpty()) q.Locate(field, value);
}

QWidget* FindForm(const QString& className) {
    // Hidden windows are among the top-level widgets too. The match is on the object name, and the
    // first hit is returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == className) return w;
    return nullptr;
}

QString Trimmed(const QLineEdit* edit) {
    return edit->text().trimmed();
}

QAbstractButton* MakeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter in an edit
    // field could then click it.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* DialogButtons(FormBase* form, const QString& okName, const QString& okCaption,
                           std::function<void()> ok, const QString& exitCaption) {
    auto* row = new QHBoxLayout;
    QAbstractButton* okButton = MakeButton(form, okName, okCaption);
    QAbstractButton* exit = MakeButton(form, QStringLiteral("btnExit"), exitCaption);
    // With the form as context, the connection ends with the form, so ok may capture it.
    QObject::connect(okButton, &QAbstractButton::clicked, form, [ok] { ok(); });
    QObject::connect(exit, &QAbstractButton::clicked, form, &QWidget::close);
    form->BindKey(Qt::Key_F5, okButton);
    row->addWidget(okButton);
    row->addWidget(exit);
    return row;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength) {
    return NewLineEdit(parent, name, maxLength);
}

QLabel* AddRow(QGridLayout* grid, int row, const QString& caption, QWidget* editor) {
    // Created without a parent; the widget that carries the layout becomes its owner.
    auto* l = new QLabel(caption);
    grid->addWidget(l, row, 0, Qt::AlignRight);
    grid->addWidget(editor, row, 1);
    return l;
}

void AddButtons(QWidget* parent, QBoxLayout* row, const std::vector<ButtonAction>& buttons) {
    for (const ButtonAction& b : buttons) {
        QAbstractButton* button = MakeButton(parent, QLatin1String(b.name), QString::fromUtf8(b.caption));
        // The action is copied into the handler, so the vector may be a temporary.
        QObject::connect(button, &QAbstractButton::clicked, parent, [action = b.action] { action(); });
        row->addWidget(button);
    }
}

QDateEdit* MakeDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
