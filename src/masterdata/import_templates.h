#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The template workbooks the imports offer in 模板文件/: the first row of each carries the
// captions the wizard maps (the field catalogue's captions of its table, or the five columns
// of the auxiliary units, read by position).
struct ImportTemplate {
    QString file;  // "商品信息模板.xlsx"
    QStringList captions;
};

// Read from the field catalogue of the open database.
QList<ImportTemplate> ImportTemplates();

// Writes every template into the folder (created when missing).
void WriteImportTemplates(const QString& folder);
