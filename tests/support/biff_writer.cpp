/*
 * Writes sheets as a BIFF8 workbook stream inside an OLE compound file. workbookStream encodes the
 * sheets first, since that collects the shared strings and fixes the sheet sizes, and then puts
 * the globals in front of them. WriteBiff8Workbook lays out a header, the stream, one directory
 * sector and the FAT in 512-byte units, so every sector number follows from the stream's size. A
 * record over 8224 bytes, a FAT of more than 109 sectors or a file that can't be opened throws.
 */
#include "biff_writer.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace {

// A growing buffer that writes numbers little-endian: u16(0x1234) gives 34 12. Higher bits are cut
// off without notice. patch32 overwrites four bytes that must already be there.
class Bytes {
public:
    void u8(unsigned v) { b_.append(static_cast<char>(v & 0xff)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void f64(double v) {
        char raw[8];
        qToLittleEndian(v, raw);
        b_.append(raw, 8);
    }
    void utf16(const QString& s) {
        for (QChar c : s) u16(c.unicode());
    }
    void append(const QByteArray& more) { b_.append(more); }
    void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, b_.data() + at); }
    qsizetype size() const { return b_.size(); }
    const QByteArray& data() const { return b_; }

private:
    QByteArray b_;
};

// Marks used in place of a sector number in the FAT. kNoStream has the value of kFreeSect but
// stands for an absent link in a directory entry.
constexpr quint32 kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                  kNoStream = 0xFFFFFFFF;
// Positions in the XF list, so they depend on the order of the xf() calls in workbookStream:
// fifteen style formats (0 to 14), then the plain cell, then the date.
constexpr int kCellXf = 15, kDateXf = 16;

// 8224 bytes is the BIFF8 limit for one record body. Longer data would need continuation records,
// so the whole shared string table has to fit into one record.
void record(Bytes& out, unsigned id, const Bytes& body) {
    if (body.size() > 8224) throw std::runtime_error("BIFF record too long for this writer");
    out.u16(id);
    out.u16(static_cast<unsigned>(body.size()));
    out.append(body.data());
}

void bof(Bytes& out, unsigned kind) {
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    record(out, 0x0809, b);
}

void xf(Bytes& out, unsigned numFmt, bool style) {
    Bytes b;
    b.u16(0);  // font
    b.u16(numFmt);
    // A style format has no parent (0xFFF in the upper twelve bits); a cell format has style 0 as
    // its parent.
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(0x20);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    record(out, 0x00E0, b);
}

QByteArray workbookStream(const QList<excel::Sheet>& sheets) {
    QStringList sst;
    // Gives a text its index in the shared string table, adding it on first sight. The search is
    // linear, so many distinct texts make it slow.
    auto sstIndex = [&](const QString& s) {
        qsizetype i = sst.indexOf(s);
        if (i < 0) {
            sst << s;
            i = sst.size() - 1;
        }
        return static_cast<quint32>(i);
    };

    QList<Bytes> sheetStreams;
    for (const excel::Sheet& sheet : sheets) {
        Bytes s;
        bof(s, 0x0010);
        // Rows may differ in length; the longest sets the width. The dimension record takes the
        // ends as exclusive, so three rows are written as 0 and 3.
        qsizetype width = 0;
        for (const QVariantList& row : sheet.rows) width = std::max(width, row.size());
        Bytes dim;
        dim.u32(0);
        dim.u32(static_cast<quint32>(sheet.rows.size()));
        dim.u16(0);
        dim.u16(static_cast<unsigned>(width));
        dim.u16(0);
        record(s, 0x0200, dim);
        for (int r = 0; r < sheet.rows.size(); ++r) {
            for (int c = 0; c < sheet.rows[r].size(); ++c) {
                const QVariant& v = sheet.rows[r][c];
                // An empty cell needs no record, since each cell record names its own row and
                // column.
                if (!v.isValid() || v.isNull()) continue;
                Bytes cell;
                cell.u16(r);
                cell.u16(c);
                switch (v.typeId()) {
                    case QMetaType::Bool:
                        cell.u16(kCellXf);
                        cell.u8(v.toBool() ? 1 : 0);
                        cell.u8(0);
                        record(s, 0x0205, cell);
                        break;
                    case QMetaType::QDate:
                        cell.u16(kDateXf);
                        // Excel's day number, counted from 1899-12-30: 2024-01-01 becomes 45292.
                        cell.f64(static_cast<double>(QDate(1899, 12, 30).daysTo(v.toDate())));
                        record(s, 0x0203, cell);
                        break;
                    case QMetaType::QString:
                        cell.u16(kCellXf);
                        cell.u32(sstIndex(v.toString()));
                        record(s, 0x00FD, cell);
                        break;
                    // Numbers of any type end up here as doubles; a value with no numeric
                    // conversion is written as 0.
                    default:
                        cell.u16(kCellXf);
                        cell.f64(v.toDouble());
                        record(s, 0x0203, cell);
                }
            }
        }
        record(s, 0x000A, Bytes());
        sheetStreams << s;
    }

    Bytes g;
    bof(g, 0x0005);
    Bytes cp;
    cp.u16(1200);  // texts are UTF-16
    record(g, 0x0042, cp);
    Bytes dm;
    // Selects the 1900 date system, which the day numbers above rely on.
    dm.u16(0);
    record(g, 0x0022, dm);
    Bytes font;
    // The height is in twentieths of a point, so this is 10 points.
    font.u16(200);
    font.u16(0);
    font.u16(0x7FFF);
    font.u16(400);
    font.u16(0);
    font.u8(0);
    font.u8(0);
    font.u8(0);
    font.u8(0);
    font.u8(5);
    font.u8(1);
    font.utf16(QStringLiteral("Arial"));
    record(g, 0x0031, font);
    for (int i = 0; i < kCellXf; ++i) xf(g, 0, true);
    xf(g, 0, false);
    xf(g, 14, false);  // the built-in short date
    QList<qsizetype> positions;
    for (const excel::Sheet& sheet : sheets) {
        Bytes b;
        // The sheet's offset is the first field of the body, four bytes after the record's id and
        // length. It is unknown until the globals are complete, so a 0 holds its place.
        positions << g.size() + 4;
        b.u32(0);
        b.u8(0);
        b.u8(0);
        b.u8(static_cast<unsigned>(sheet.name.size()));
        b.u8(1);
        b.utf16(sheet.name);
        record(g, 0x0085, b);
    }
    Bytes strings;
    strings.u32(static_cast<quint32>(sst.size()));
    strings.u32(static_cast<quint32>(sst.size()));
    for (const QString& s : sst) {
        strings.u16(static_cast<unsigned>(s.size()));
        strings.u8(1);
        strings.utf16(s);
    }
    record(g, 0x00FC, strings);
    record(g, 0x000A, Bytes());

    // The first sheet starts right after the globals. With 700 bytes of globals and a first sheet
    // of 300, the offsets are 700 and 1000.
    qsizetype offset = g.size();
    for (int i = 0; i < sheetStreams.size(); ++i) {
        g.patch32(positions[i], static_cast<quint32>(offset));
        offset += sheetStreams[i].size();
    }
    for (const Bytes& s : sheetStreams) g.append(s.data());
    QByteArray stream = g.data();
    // Streams under 4096 bytes would belong in the mini stream; pad to stay in normal sectors.
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    return stream;
}

// Writes one 128-byte entry. The name field is 64 bytes, which leaves room for 31 characters and
// the closing zero; the length counts that zero in bytes, so "Workbook" gives 18.
void dirEntry(Bytes& d, const QString& name, unsigned type, quint32 child, quint32 start, quint32 size) {
    const qsizetype at = d.size();
    d.utf16(name);
    while (d.size() < at + 64) d.u8(0);
    d.u16(name.isEmpty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    d.u8(type);
    d.u8(type ? 1 : 0);
    d.u32(kNoStream);
    d.u32(kNoStream);
    d.u32(child);
    for (int i = 0; i < 16; ++i) d.u8(0);
    d.u32(0);
    for (int i = 0; i < 16; ++i) d.u8(0);
    d.u32(start);
    d.u32(size);
    d.u32(0);
}

}  // namespace

void WriteBiff8Workbook(const QString& path, const QList<excel::Sheet>& sheets) {
    QByteArray stream = workbookStream(sheets);
    const auto streamSize = static_cast<quint32>(stream.size());
    // Rounds up to whole sectors: 5000 bytes take 10, and the next line adds 120 zero bytes.
    const quint32 streamSectors = (streamSize + 511) / 512;
    stream.append(QByteArray(static_cast<qsizetype>(streamSectors) * 512 - stream.size(), '\0'));
    const quint32 dirSector = streamSectors;
    // The FAT also has to map the directory and itself, 128 entries to a sector. A stream of 127
    // sectors needs 129 entries with one FAT sector, so it gets two.
    quint32 fatSectors = 1;
    while (streamSectors + 1 + fatSectors > fatSectors * 128) ++fatSectors;
    // The header has room for 109 FAT sector numbers, and no further list is written.
    if (fatSectors > 109) throw std::runtime_error("workbook too large for this writer");

    Bytes h;
    for (unsigned char c : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) h.u8(c);
    for (int i = 0; i < 16; ++i) h.u8(0);
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    // Sizes as powers of two: 9 for 512-byte sectors, 6 for 64-byte mini sectors.
    h.u16(9);
    h.u16(6);
    for (int i = 0; i < 6; ++i) h.u8(0);
    h.u32(0);
    h.u32(fatSectors);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(kEndOfChain);
    h.u32(0);
    h.u32(kEndOfChain);
    h.u32(0);
    // The FAT sectors follow the directory sector directly; unused slots are marked free.
    for (quint32 i = 0; i < 109; ++i) h.u32(i < fatSectors ? dirSector + 1 + i : kFreeSect);

    Bytes dir;
    // Child 1 is the index of the Workbook entry. The four entries together fill the directory's
    // one sector.
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // The size before sector padding, so readers stop at the stream's real end.
    dirEntry(dir, QStringLiteral("Workbook"), 2, kNoStream, 0, streamSize);
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);

    Bytes fat;
    // With 10 stream sectors and one FAT sector, 0 to 8 point to the next, 9 ends the chain, 10 is
    // the directory, 11 the FAT itself and the rest are free.
    for (quint32 i = 0; i < fatSectors * 128; ++i) {
        quint32 next = kFreeSect;
        if (i < streamSectors)
            next = i + 1 == streamSectors ? kEndOfChain : i + 1;
        else if (i == dirSector)
            next = kEndOfChain;
        else if (i <= dirSector + fatSectors)
            next = kFatSect;
        fat.u32(next);
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot create workbook");
    // This order must match the sector numbers above; sector 0 begins right after the 512-byte
    // header.
    f.write(h.data());
    f.write(stream);
    f.write(dir.data());
    f.write(fat.data());
}
