#pragma once

#include "common/clock.h"
#include "common/ui/form_fields.h"
#include "common/ui/number_edit.h"

#include <QDateEdit>
#include <QLabel>

// Control builders the member windows share; each control carries its name, so the
// windows' code and tests find it by that name.
namespace member_widgets {

inline QDateEdit* newDate(QWidget* parent, const QString& name) { return NewDateEdit(parent, name); }

inline QString dateText(const QDateEdit* d) {
    return DateText(d->date());
}

inline NumberEdit* newAmount(QWidget* parent, const QString& name, int decimals = 2) {
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->SetDecimals(decimals);
    return e;
}

// A label that shows a value: wide enough for the longest value its window shows.
inline QLabel* newLabel(QWidget* parent, const QString& name, int minWidth) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(minWidth);
    return l;
}

}  // namespace member_widgets
