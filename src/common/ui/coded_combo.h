#pragma once

#include <QComboBox>
#include <QString>

// The object an entry of a coded list carries: the code the form stores ("-1" for
// the "all" or "none" entry).
struct TMyObject {
    QString comboS;
};

// A drop-down list whose entries carry their codes. The fillers below work on any
// QComboBox (the code rides in the entry's Qt::UserRole data); this class adds the
// reading and choosing by code.
class CodedCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CodedCombo(QWidget* parent = nullptr);

    void AddItem(const QString& text, const QString& code);
    TMyObject Object(int index) const { return {Code(index)}; }
    QString Code(int index) const;
    QString CurrentCode() const;
    // Selects the entry carrying the code; false (and nothing selected) when none does.
    bool SelectCode(const QString& code);
};

// The code of an entry; empty for an index that is no entry (nothing selected).
QString GetComboCode(const QComboBox* list, int index);
void AddCodedItem(QComboBox* list, const QString& text, const QString& code);

// Coded list of a whole table: the first-entry text (code "-1") when given, then
// "select * from <table> order by <order column>".
void FillCodedCombo(QComboBox* list, const QString& table, const QString& nameColumn,
                    const QString& firstText, const QString& orderColumn, const QString& codeColumn);
// Coded list of "select * from <table> <where> order by <order>"; with a where clause
// and an extra text, the extra text (code "-1") comes last.
void FillCodedComboWhere(QComboBox* list, const QString& table, const QString& nameColumn,
                         const QString& extraText, const QString& whereClause, const QString& orderColumn,
                         const QString& codeColumn);
// The same with the extra text (code "-1") first, whatever the where clause.
void FillCodedComboWhere2(QComboBox* list, const QString& table, const QString& nameColumn,
                          const QString& extraText, const QString& whereClause, const QString& orderColumn,
                          const QString& codeColumn);
// Names only: a blank entry when blankFlag is "1", then the extra text, then the column.
void FillComboFromTable(QComboBox* list, const QString& table, const QString& column,
                        const QString& extraText, const QString& blankFlag, const QString& orderColumn);
// Names only, the grid's drop-down list: the extra text first, then the blank entry.
void FillCxComboFromTable(QComboBox* list, const QString& table, const QString& column,
                          const QString& extraText, const QString& blankFlag, const QString& orderColumn);
// Operators (jxc_admin), coded with a_sn; the all-text only for the administrator role;
// a bound operator sees only himself.
void FillAdminCombo(QComboBox* list, const QString& allText);
// Active staff (jxc_user), coded with u_sn; with a flag column (u_cg, u_xs, u_kc) only
// staff who have it; bound: the staff of the operator's warehouses, without the all-text.
void FillUserCombo(QComboBox* list, const QString& flagColumn, const QString& allText);
// Active sales staff, the salesmen of customer CurKhSn first; the extra text (code "-1")
// last; the first entry selected.
void FillSalesmanCombo(QComboBox* list, const QString& nameColumn, const QString& codeColumn,
                       const QString& extraText);
// The warehouse list of the forms, by id, coded with ck_sn: the all-text (code "-1") and
// every warehouse; when `bound`, only the warehouses whose ck_asn holds CurOperatorSn and
// no all-text. The first entry is selected. Forms pass OperatorWarehouseRuleApplies() or
// WarehouseBindingApplies(), as each says.
void FillWarehouseCombo(QComboBox* list, bool bound, const QString& allText = QStringLiteral("所有仓库"));
// Settlement modes of side "cg" (purchases) or "xs" (sales).
void FillSettleCombo(QComboBox* list, const QString& side);
