#pragma once

class QBoxLayout;
class QLabel;
class QWidget;

// "选择商品个数：" with the number of goods chosen in the goods list (lNum), a row of its own.
QLabel* AddChosenCountRow(QWidget* form, QBoxLayout* layout);
