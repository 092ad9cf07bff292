#include "common/ui/form_fields.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

QLabel* RightCaption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

int AddCaptionRows(QGridLayout* grid, QWidget* parent, std::span<const std::pair<const char*, QWidget*>> rows,
                   int perRow) {
    int i = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(RightCaption(parent, QString::fromUtf8(caption)), i / perRow, (i % perRow) * 2);
        grid->addWidget(field, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    return (i + perRow - 1) / perRow;
}

QDateEdit* NewDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}
