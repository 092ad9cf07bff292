#pragma once

#include <QStringList>
#include <QWidget>

class DataGrid;
class QLineEdit;
namespace db {
class Query;
}

// A list of members with a search field that narrows it as it is typed (card number,
// name, code, short code, mobile or address contains the entry). The batch top-up, the
// transfer's target and the SMS recipients pick members with it.
class MemberPicker : public QWidget {
    Q_OBJECT
public:
    MemberPicker(QWidget* parent, db::Query* query, const QString& searchName);

    void Load(const QString& sql);
    void Reload();
    void Filter(const QString& text);
    // hy_sn of the current row; "" when none.
    QString CurrentCode() const;
    // hy_sn of the selected rows in the order they were selected.
    QStringList SelectedCodes() const;

    QLineEdit* tSearch;
    DataGrid* grid;
};
