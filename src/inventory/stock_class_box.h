#pragma once

#include "platform/db/query.h"

#include <QLineEdit>

class GoodsClassTree;
class QFrame;

// The class box of the stock lists: it shows the chosen class's name, and a click opens the
// class tree under it; 确定 or a double click chooses the node. The root "所有类别" carries
// the empty code, which matches every class.
class StockClassBox : public QLineEdit {
    Q_OBJECT
public:
    StockClassBox(const QString& name, QWidget* parent);

    // "所有类别", no class.
    void Reset();
    QString Code() const { return code_; }
    // Chooses the class of the code ("" the root); false when there is none.
    bool Choose(const QString& code);
    // The tree panel (shown by a click on the box).
    void ShowPanel();

    QFrame* panel;
    GoodsClassTree* tree;

signals:
    void Chosen();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void confirm();
    db::Query classes_;
    QString code_;
};
