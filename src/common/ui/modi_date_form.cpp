/*
 * Lets the operator change the date of a document and proposes a matching document number, and
 * separately writes such a change to the database. The window itself stores nothing: SetDocument
 * fills it, a date change draws a new number from the line table chosen by the number's prefix,
 * and the caller reads Number and Date after it is accepted. RenamePendingDocument then moves
 * header and lines to the new number in one transaction. The starting number and date are kept so
 * that going back to the first date also brings back the first number.
 */
#include "common/ui/modi_date_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/messages.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_ModiDate* F_ModiDate = nullptr;

namespace {

// Year first with fixed widths, so dates compared as text sort in calendar order; dateCgChange
// relies on this.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

struct PrefixTable {
    const char* prefix;
    const char* table;
};

// Numbers are drawn from the line tables: lines exist before their header.
const PrefixTable kTables[] = {
    {"CF", "jxc_cfsp"}, {"KB", "jxc_kbsp"}, {"BS", "jxc_bssp"},   {"BY", "jxc_bysp"},
    {"DB", "jxc_dbsp"}, {"PD", "jxc_kcpdsp"}, {"JH", "jxc_khjhsp"},
};

}  // namespace

// The first two letters decide, in either case: a number starting with "kb" or "KB" gives
// jxc_kbsp. An unknown prefix gives an empty text, which callers must check before using it as a
// table name.
QString ModiDateLineTable(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    for (const PrefixTable& t : kTables)
        if (prefix == QLatin1String(t.prefix)) return QString::fromLatin1(t.table);
    return {};
}

// Returns the number actually stored, which differs from newNumber when that one was taken in the
// meantime; callers must go on with the returned one. The table and column names are placed into
// the SQL as they are, so they must be fixed names and not operator input.
QString RenamePendingDocument(const QString& headerTable, const QString& dateColumn, const QString& lineTable,
                              const QString& oldNumber, const QString& newNumber, const QDate& newDate) {
    const QString date = newDate.toString(kDateFormat);
    db::Database& d = Db();
    // The check for a taken number and both updates share one transaction, so header and lines
    // change number together.
    db::Transaction tx(d);
    QString number = newNumber;
    // The document's own lines do not make its own number taken.
    if (number != oldNumber && IsDjhUsed(lineTable, QStringLiteral("gl_djh"), number))
        number = GetNewDjh(lineTable, QStringLiteral("gl_djh"), oldNumber.left(2), date);
    // The header gets both number and date, the lines only the number. Both are found by the old
    // number, which is why it is passed along with the new one.
    d.exec(QStringLiteral("update %1 set gl_djh=?1,%2=?2 where gl_djh=?3").arg(headerTable, dateColumn),
           {number, date, oldNumber});
    d.exec(QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2").arg(lineTable), {number, oldNumber});
    tx.commit();
    return number;
}

TF_ModiDate::TF_ModiDate() : FormBase(QStringLiteral("TF_ModiDate"), QStringLiteral("修改开单日期")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setMinimumWidth(160);
    gldjh->setStyleSheet(QStringLiteral("font-weight:bold;"));
    grid->addWidget(gldjh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(kDateFormat);
    dateCg->setCalendarPopup(true);
    grid->addWidget(dateCg, 1, 1);
    lay->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    // Connected last, once the number label and the date field that the handler uses exist.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
    connect(btnSave, &QPushButton::clicked, this, &TF_ModiDate::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_ModiDate::btnExitClick);
}

void TF_ModiDate::SetDocument(const QString& number, const QDate& date) {
    gldjh->setText(number);
    // Signals are held back while loading; otherwise setting the date would run dateCgChange
    // against the previous document's starting values and could ask a question or draw a number.
    dateCg->blockSignals(true);
    dateCg->setDate(date);
    dateCg->blockSignals(false);
    startNumber_ = number;
    startDate_ = date.toString(kDateFormat);
}

QString TF_ModiDate::Number() const {
    return gldjh->text();
}

QDate TF_ModiDate::Date() const {
    return dateCg->date();
}

// The starting values are taken from what the window shows at this moment, so the document must be
// filled in before the window is activated.
void TF_ModiDate::FormActivate() {
    startDate_ = dateCg->date().toString(kDateFormat);
    startNumber_ = gldjh->text();
    dateCg->setFocus();
}

void TF_ModiDate::dateCgChange() {
    const QString date = dateCg->date().toString(kDateFormat);
    // Back on the starting date the document keeps its own number, and no new one is drawn.
    if (date == startDate_) {
        gldjh->setText(startNumber_);
        return;
    }
    const QString today = Today().toString(kDateFormat);
    if (date > today &&
        !MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？").arg(date, today))) {
        dateCg->blockSignals(true);
        dateCg->setDate(QDate::fromString(startDate_, kDateFormat));
        dateCg->blockSignals(false);
        return;
    }
    const QString table = ModiDateLineTable(gldjh->text());
    // For a prefix without a line table the date may still change, but the number stays as it is.
    if (table.isEmpty()) return;
    gldjh->setText(GetNewDjh(table, QStringLiteral("gl_djh"), gldjh->text().left(2).toUpper(), date));
}

void TF_ModiDate::btnSaveClick() {
    // The flag is set only on saving, together with the accepted result; leaving by the exit
    // button does not touch it.
    FormParam9 = QStringLiteral("1");
    accept();
}

void TF_ModiDate::btnExitClick() {
    reject();
}
