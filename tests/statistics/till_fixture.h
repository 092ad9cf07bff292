#pragma once

// The till fixture of the back office's till windows, clock 2024-03-15 10:00, every sale paid
// in full in cash, cashiers 张三, 李四 and 张三丰, member 9001 (李四's customer):
//   XS24031410001 03-14 09:10:00 张三  A 2@3.50, B 1@5.00
//   XS24031410002 03-14 18:30:00 李四  member 9001, A 3@3.50
//   XT24031510001 03-15 09:05:00 张三  A −1, −3.50 (a till return of XS24031410001)
//   XS24031510002 03-15 09:40:00 张三  two lines B 2@5.00
//   XS24031510003 held by 张三        A 4@3.50
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "platform/report/preview_window.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"
#include "support/till_fixtures.h"
#include "support/ui_support.h"

#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>
#include <functional>

// The shipped templates in the test's program folder.
inline void InstallReportTemplates() {
    const QString target = sys::ProgramPath(QStringLiteral("report/"));
    QDir().mkpath(target);
    const QDir source(QStringLiteral(SOURCE_DIR "/resources/report"));
    for (const QString& f : source.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(source.filePath(f), target + f);
}

struct TillDocs {
    QString xs1, xs2, xt, xs3, held;
};

inline void tillCashier(const QString& code, const QString& name) {
    InsertRow(QStringLiteral("jxc_admin"),
              {{"a_sn", code}, {"a_name", name}, {"r_sn", "100001"}, {"a_pwd", ""}});
}

inline TillDocs PostTillFixture() {
    InstallReportTemplates();
    fx::addGoods(QStringLiteral("A"), QStringLiteral("苏打饼干"));
    fx::addGoods(QStringLiteral("B"), QStringLiteral("水果糖"));
    Db().exec(QStringLiteral("update jxc_goods set g_jm='SDBG' where g_sn='A'"));
    tillCashier(QStringLiteral("8001"), QStringLiteral("张三"));
    tillCashier(QStringLiteral("8002"), QStringLiteral("李四"));
    tillCashier(QStringLiteral("8003"), QStringLiteral("张三丰"));
    Db().exec(QStringLiteral(
        "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_mobile,hy_zhje,hy_jf,hy_zjf,hy_status,hl_sn,"
        "hy_zje,hy_cs,hy_sr,hy_jm) values ('100002','9001','王芳','13900001111',0,0,0,1,'100001',0,"
        "0,'1990-05-01','WF')"));
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    fx::TillSaleOptions zs;
    zs.cashier = QStringLiteral("张三");
    fx::TillSaleOptions ls;
    ls.cashier = QStringLiteral("李四");
    ls.memberCard = QStringLiteral("9001");
    TillDocs d;
    d.xs1 = fx::addTillSale(QStringLiteral("2024-03-14 09:10:00"), {{a, 2, 3.5}, {b, 1, 5}}, zs);
    d.xs2 = fx::addTillSale(QStringLiteral("2024-03-14 18:30:00"), {{a, 3, 3.5}}, ls);
    // One A of 张三's first sale is taken back (its B line dropped), refunded in cash.
    d.xt = fx::addTillReturn(QStringLiteral("2024-03-15 09:05:00"), d.xs1, {1, 0}, {.cashier = zs.cashier});
    d.xs3 = fx::addTillSale(QStringLiteral("2024-03-15 09:40:00"), {{b, 2, 5}, {b, 2, 5}}, zs);
    d.held = fx::addHeldSale(QStringLiteral("2024-03-15"), {{a, 4, 3.5}}, zs);
    return d;
}

// The grid's rows: the asked fields (numbers with two decimals) joined by blanks, rows by "|".
inline QString TillRows(DataGrid* g, const QStringList& fields) {
    QStringList rows;
    for (int r : g->Rows()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant& v = g->Cell(r, f);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Int;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : g->Text(r, f));
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
}

// The text of what the action previews (it must preview).
inline QString PreviewedText(const std::function<void()>& action) {
    QString text;
    ScriptedUi ui;
    ui.Drive(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        for (const report::PreparedPage& p : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
            text += p.text() + QLatin1Char('\n');
    });
    action();
    return text;
}
