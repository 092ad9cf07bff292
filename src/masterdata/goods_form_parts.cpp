/*
 * Appends a row with a caption and a red, bold number label to a form's layout and returns that
 * label, still blank, for the caller to fill.
 */
#include "masterdata/goods_form_parts.h"

#include <QBoxLayout>
#include <QLabel>

QLabel* AddChosenCountRow(QWidget* form, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择商品个数："), form));
    auto* count = new QLabel(form);
    count->setObjectName(QStringLiteral("lNum"));
    count->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    row->addWidget(count);
    row->addStretch();
    layout->addLayout(row);
    return count;
}
