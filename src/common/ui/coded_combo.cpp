/*
 * Fills drop-down lists from database tables and reads back the code behind an entry. Each filler
 * clears the list, adds its entries and sets the selection last, so an earlier choice is lost and
 * the caller must select again. The code lies in the entry's Qt::UserRole data, written by
 * AddCodedItem and read by GetComboCode, so a plain QComboBox works as well as a CodedCombo.
 */
#include "common/ui/coded_combo.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"

namespace {

const QString kAll = QStringLiteral("-1");

// One entry per row of the select, read through QueryTmp in the order given.
void addRows(QComboBox* list, const QString& sql, const QString& nameColumn, const QString& codeColumn) {
    // The query belongs to the data module, so a caller must not be in the middle of reading
    // QueryTmp when it fills a list: its rows are replaced here and closed at the end.
    db::Query& q = F_DataModule->QueryTmp;
    OpenQuery(q, sql);
    const int name = q.FieldIndex(nameColumn);
    const int code = codeColumn.isEmpty() ? -1 : q.FieldIndex(codeColumn);
    if (name < 0) q.FieldByName(nameColumn);  // raises the missing-column error
    if (!codeColumn.isEmpty() && code < 0) q.FieldByName(codeColumn);
    for (int r = 0; r < q.RecordCount(); ++r) {
        if (code >= 0)
            AddCodedItem(list, q.CellText(r, name), q.CellText(r, code));
        else
            list->addItem(q.CellText(r, name));
    }
    q.Close();
}

// The order is appended last, so a where clause handed to the fillers must not bring its own
// "order by".
QString ordered(const QString& sql, const QString& orderColumn) {
    return sql + QStringLiteral(" order by ") + orderColumn;
}

}  // namespace

CodedCombo::CodedCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void CodedCombo::AddItem(const QString& text, const QString& code) {
    AddCodedItem(this, text, code);
}

QString CodedCombo::Code(int index) const {
    return GetComboCode(this, index);
}

QString CodedCombo::CurrentCode() const {
    return GetComboCode(this, currentIndex());
}

// The match is exact, case included, and the first entry wins if a code occurs twice. findData
// gives -1 when there is none, and setting that index clears the selection.
bool CodedCombo::SelectCode(const QString& code) {
    const int i = findData(code, Qt::UserRole);
    setCurrentIndex(i);
    return i >= 0;
}

// An entry added by name only carries no data, so an empty result can also mean a chosen entry
// without a code.
QString GetComboCode(const QComboBox* list, int index) {
    if (!list || index < 0 || index >= list->count()) return {};
    return list->itemData(index, Qt::UserRole).toString();
}

void AddCodedItem(QComboBox* list, const QString& text, const QString& code) {
    list->addItem(text, code);
}

void FillCodedCombo(QComboBox* list, const QString& table, const QString& nameColumn,
                    const QString& firstText, const QString& orderColumn, const QString& codeColumn) {
    list->clear();
    if (!firstText.isEmpty()) AddCodedItem(list, firstText, kAll);
    addRows(list, ordered(QStringLiteral("select * from ") + table, orderColumn), nameColumn, codeColumn);
    // QComboBox selects the first entry added to an empty list by itself; this undoes it, so that
    // nothing is chosen yet.
    list->setCurrentIndex(-1);
}

// whereClause includes the word "where", or is empty. When it is empty the whole table is listed
// and the extra text is left out, even if one is given.
void FillCodedComboWhere(QComboBox* list, const QString& table, const QString& nameColumn,
                         const QString& extraText, const QString& whereClause, const QString& orderColumn,
                         const QString& codeColumn) {
    list->clear();
    addRows(list, ordered(QStringLiteral("select * from %1 %2").arg(table, whereClause), orderColumn),
            nameColumn, codeColumn);
    if (!whereClause.isEmpty() && !extraText.isEmpty()) AddCodedItem(list, extraText, kAll);
    list->setCurrentIndex(-1);
}

void FillCodedComboWhere2(QComboBox* list, const QString& table, const QString& nameColumn,
                          const QString& extraText, const QString& whereClause, const QString& orderColumn,
                          const QString& codeColumn) {
    list->clear();
    if (!extraText.isEmpty()) AddCodedItem(list, extraText, kAll);
    addRows(list, ordered(QStringLiteral("select * from %1 %2").arg(table, whereClause), orderColumn),
            nameColumn, codeColumn);
    list->setCurrentIndex(-1);
}

void FillComboFromTable(QComboBox* list, const QString& table, const QString& column,
                        const QString& extraText, const QString& blankFlag, const QString& orderColumn) {
    list->clear();
    if (blankFlag == QLatin1String("1")) list->addItem(QString());
    if (!extraText.isEmpty()) list->addItem(extraText);
    addRows(list, ordered(QStringLiteral("select * from ") + table, orderColumn), column, {});
    list->setCurrentIndex(-1);
}

void FillCxComboFromTable(QComboBox* list, const QString& table, const QString& column,
                          const QString& extraText, const QString& blankFlag, const QString& orderColumn) {
    list->clear();
    if (!extraText.isEmpty()) list->addItem(extraText);
    // The reverse order of FillComboFromTable: an index into one list does not fit the other.
    if (blankFlag == QLatin1String("1")) list->addItem(QString());
    addRows(list, ordered(QStringLiteral("select * from ") + table, orderColumn), column, {});
    list->setCurrentIndex(-1);
}

void FillAdminCombo(QComboBox* list, const QString& allText) {
    list->clear();
    if (CurRoleSn == QLatin1String("100001") && !allText.isEmpty()) AddCodedItem(list, allText, kAll);
    const QString sql =
        WarehouseBindingApplies()
            ? QStringLiteral("select * from jxc_admin where a_sn=%1 order by id").arg(SqlQuote(CurOperatorSn))
            : QStringLiteral("select * from jxc_admin order by id");
    addRows(list, sql, QStringLiteral("a_name"), QStringLiteral("a_sn"));
    list->setCurrentIndex(-1);
}

void FillUserCombo(QComboBox* list, const QString& flagColumn, const QString& allText) {
    list->clear();
    const bool bound = WarehouseBindingApplies();
    if (!allText.isEmpty() && !bound) AddCodedItem(list, allText, kAll);
    QString sql = QStringLiteral("select * from jxc_user where u_jy=0");
    if (bound) sql += QStringLiteral(" and ") + WarehouseBindingSql();
    if (!flagColumn.isEmpty()) sql += QStringLiteral(" and ") + flagColumn + QStringLiteral("<>0");
    addRows(list, sql + QStringLiteral(" order by id"), QStringLiteral("u_name"), QStringLiteral("u_sn"));
    list->setCurrentIndex(-1);
}

// The customer's kh_usn is one text, and instr asks whether it holds u_sn. Staff found there get
// dsort 1, the others 2; the two tests exclude each other, so nobody comes twice. With "1001,1003"
// in kh_usn, staff 1001, 1002 and 1003 are listed as 1001, 1003, 1002.
void FillSalesmanCombo(QComboBox* list, const QString& nameColumn, const QString& codeColumn,
                       const QString& extraText) {
    list->clear();
    const QString k =
        SqlQuote(GetSqlValue(QStringLiteral("select kh_usn from jxc_khxx where kh_sn=") + SqlQuote(CurKhSn)));
    const QString binding =
        WarehouseBindingApplies() ? QStringLiteral(" and ") + WarehouseBindingSql() : QString();
    // Only u_sn, u_name and dsort are selected, so nameColumn and codeColumn must be among them.
    // Both values go in with one arg call, so a "%" and digit inside the first is not taken for a
    // placeholder by the second.
    const QString sql =
        QStringLiteral(
            "select u_sn,u_name,1 as dsort from jxc_user where u_jy=0 and u_xs<>0 and instr(%1,u_sn)>0%2"
            " union select u_sn,u_name,2 as dsort from jxc_user where u_jy=0 and u_xs<>0 and "
            "instr(%1,u_sn)=0%2 order by dsort,u_sn")
            .arg(k, binding);
    addRows(list, sql, nameColumn, codeColumn);
    if (!extraText.isEmpty()) AddCodedItem(list, extraText, kAll);
    // As the extra entry comes last, it is the one selected only when no salesman was found.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void FillWarehouseCombo(QComboBox* list, bool bound, const QString& allText) {
    const QString table = QStringLiteral("jxc_ckxx"), name = QStringLiteral("ck_name"),
                  code = QStringLiteral("ck_sn");
    // The operator's code is looked for anywhere in ck_asn, which can thus hold several codes. A
    // bound operator found in no warehouse gets an empty list.
    if (bound)
        FillCodedComboWhere(list, table, name, QString(),
                            QStringLiteral("where ck_asn like ") +
                                SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')),
                            QStringLiteral("id"), code);
    else
        FillCodedCombo(list, table, name, allText, QStringLiteral("id"), code);
    // Both fillers leave nothing selected, so the first entry is chosen here; for an unbound list
    // that is the all-text, unless it is empty.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

// Code 2 puts the rest on account, payable or receivable by side; any other side gets code 1
// alone.
void FillSettleCombo(QComboBox* list, const QString& side) {
    list->clear();
    AddCodedItem(list, QStringLiteral("按实付款结算"), QStringLiteral("1"));
    if (side == QLatin1String("cg"))
        AddCodedItem(list, QStringLiteral("余款记入应付帐"), QStringLiteral("2"));
    else if (side == QLatin1String("xs"))
        AddCodedItem(list, QStringLiteral("余款记入应收帐"), QStringLiteral("2"));
    list->setCurrentIndex(-1);
}
