#pragma once

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "support/test_doc_host.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

// The rows of a select with bound values, each row's columns as the program reads them
// (12.0 as "12", NULL as "") joined with "/".
inline QStringList RowTexts(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    db::Statement s(Db(), sql);
    s.bindAll(params);
    while (s.step()) {
        QStringList cells;
        for (int c = 0; c < s.columnCount(); ++c) cells << db::ValueToText(s.value(c));
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

