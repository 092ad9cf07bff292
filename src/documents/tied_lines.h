#pragma once

#include <QString>

struct DocWindowKind;

// The data side of lines tied to a source kind's open lines (DocWindowKind::tied): what the
// picker lists, what the editor shows, the duplicate test and the copies into the document.
// Statements only; the callers hold the transaction.

// The open lines of the checked source documents of the warehouse and partner, of goods in
// use, with the goods' name, pinyin code, specification and colour; narrowed to a goods
// class when byClass; without an order.
QString TiedOpenLinesSql(const DocWindowKind& kind, const QString& warehouse, const QString& party,
                         bool byClass = false, const QString& goodsClass = QString());

// One source line by its id2 (goods in use), with its goods' details.
struct TiedSourceLine {
    bool found = false;
    qint64 link = 0;
    QString number;  // the source document
    QString goods, name, size, colour, maker, remark;
    QString unit, barcode, batchDate;
    double ordered = 0, done = 0, cancelled = 0;
    double open() const { return ordered - done - cancelled; }
};
TiedSourceLine ReadTiedSourceLine(const DocWindowKind& kind, qint64 link);

// The refusal of a source line taken twice: staged by the operator under that source, or
// already a line of the document under `number`.
extern const QString kTiedDuplicate;
bool TiedLineTaken(const DocWindowKind& kind, qint64 link, const QString& source, const QString& number);

// Stages a source line for the operator with a quantity in its unit and a delivery date.
void StageTiedLine(const TiedSourceLine& line, double qty, const QString& delivery);

// The staged rows' columns as the kind's line columns, for "insert into <lineTable> (cols)
// select <from> from jxc_tempspxf2" with ?1 the number.
QString TiedStagedColumns(const DocWindowKind& kind);
QString TiedStagedValues(const DocWindowKind& kind);

// The whole-document command: every open line of the source document becomes a line of the
// document under the number with its open rest (the operator's earlier lines under the number
// dropped; other operators' lines stay). Returns the lines written.
int CopyOpenSourceLines(const DocWindowKind& kind, const QString& source, const QString& number);
