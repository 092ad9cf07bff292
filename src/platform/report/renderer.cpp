/*
 * Lays the bands of a report template out over pages, filling them with rows from queries, and
 * returns items with positions in millimetres. PrepareReport starts a Renderer, whose run opens
 * the first page, prints each section group by group and then the summary. Each band is first
 * rendered to items at band coordinates and then placed at y_, with a page break before it if it
 * does not fit. Expressions in the texts call back into the Renderer, which answers from the
 * current row of a data set and the current scope, so both must be set before a band is rendered.
 * Page headers and footers come last on each page, when its rows are known.
 */
#include "platform/report/renderer.h"

#include "platform/db/database.h"
#include "platform/db/functions.h"
#include "platform/db/query.h"
#include "platform/report/expression.h"
#include "platform/sys/program_dir.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <QTime>
#include <limits>

namespace report {

namespace {

constexpr double kPadX = 0.5;  // as in PaintItem
constexpr double kPadY = 0.3;

// Text is measured on a fixed 600 dpi device so that line breaks do not depend on the screen.
const QPaintDevice* measureDevice() {
    // Built once and kept for the life of the program, since callers get a pointer to it. Only its
    // resolution matters, so one pixel is enough.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(23622);
        i.setDotsPerMeterY(23622);
        return i;
    }();
    return &img;
}
constexpr double kMeasureDotsPerMm = 23622 / 1000.0;

double lineSpacingMm(const QFont& f) {
    return QFontMetricsF(f, measureDevice()).lineSpacing() / kMeasureDotsPerMm;
}

// Surrounding spaces are allowed: " 12.5 " counts as a number, while an empty text or "12,5" does
// not.
bool looksNumeric(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

QString stripBrackets(const QString& s) {
    const QString t = s.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2);
    return t;
}

// One data band with the group bands around it. The pointers lead into the template's band list,
// which the renderer keeps alive through tpl_.
struct Section {
    const Band* master = nullptr;
    std::vector<const Band*> headers;  // outermost first
    std::vector<const Band*> footers;  // innermost first, as they follow the data band
};

// Serves a single run: the page counter, the caches and the output are never reset, and run moves
// the output away. It is also the context in which Evaluate looks up names.
class Renderer : public EvalContext {
public:
    Renderer(std::shared_ptr<const Template> tpl, const ReportData& data, int totalPages)
        : tpl_(std::move(tpl)), t_(*tpl_), totalPages_(totalPages) {
        // Names are stored in lower case, which makes lookups ignore case. Of two equal names in
        // the report data the later one wins.
        for (const Variable& v : data.variables) vars_.insert(v.name.toLower(), {v.value, nullptr, false});
        if (data.useTemplateVariables)
            for (const Variable& v : t_.variables)
                if (!vars_.contains(v.name.toLower()))
                    vars_.insert(v.name.toLower(), {v.value, nullptr, false});
        for (const BoundDataSet& d : data.dataSets) {
            // A data set without a query is left out, so findDataSet gives null for it and the
            // code behind can use query unchecked.
            if (!d.query) continue;
            DataSetState s;
            s.query = d.query;
            dataSets_.insert(d.name.toLower(), s);
        }
    }

    bool usesTotalPages() const { return usesTotalPages_; }

    PreparedReport run() {
        // Prepared items point at objects inside the template, so the result has to share
        // ownership of it.
        out_.tpl = tpl_;
        out_.landscape = t_.page.landscape;
        for (const Band& b : t_.bands) {
            // Both sums must be complete before startPage, which reserves their space on every
            // page.
            if (b.kind == BandKind::PageHeader) pageHeaderHeight_ += b.height;
            if (b.kind == BandKind::PageFooter) pageFooterHeight_ += b.height;
        }
        startPage();
        for (const Section& s : sections()) printSection(s);
        // The summary follows all sections and has scope All, so its aggregates run over whole
        // data sets.
        for (const Band& b : t_.bands)
            if (b.kind == BandKind::Summary) printBand(b, {Scope::All, nullptr, 0, 0});
        finishPage();
        return std::move(out_);
    }

    // ---- EvalContext
    Value variable(const QString& name) override {
        const QString key = name.toLower();
        auto it = vars_.find(key);
        // Variables of the report come before the built-in date and time and can replace them. A
        // name ending in # skips this branch, so page numbers and line numbers cannot be replaced.
        if (it != vars_.end() && !key.endsWith(QLatin1Char('#'))) {
            if (depth_ > 16) return Value();  // a variable that refers to itself
            // The value is parsed on first use and the outcome is remembered, a failure too, so
            // each variable is parsed at most once.
            if (!it->parsed && !it->failed) {
                it->parsed = ParseExpression(it->value);
                it->failed = !it->parsed;
            }
            if (it->failed) {
                // A value that is no expression (a quote inside a quoted text) prints as written.
                QString v = it->value;
                // Drops the outer quotes: 'it's' prints as it's.
                if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
                    v = v.mid(1, v.size() - 2);
                return Value::Text(v);
            }
            ++depth_;
            const Value v = Evaluate(*it->parsed, *this);
            --depth_;
            return v;
        }
        if (key == QLatin1String("page#")) return Value::Number(pageNo_);
        // The total is 0 while it is not yet known; the text then shows the current page number,
        // and PrepareReport lays the report out again.
        if (key == QLatin1String("totalpages#"))
            return Value::Number(totalPages_ > 0 ? totalPages_ : pageNo_);
        if (key == QLatin1String("line#")) return Value::Number(lineNo_);
        if (key == QLatin1String("date"))
            return Value::Text(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        if (key == QLatin1String("time"))
            return Value::Text(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        return Value();
    }

    Value field(const QString& dataSet, const QString& fieldName) override {
        DataSetState* ds = findDataSet(dataSet);
        if (!ds) return Value();
        const QString key = fieldName.toLower();
        auto it = ds->columns.constFind(key);
        int col;
        if (it == ds->columns.constEnd()) {
            col = ds->query->FieldIndex(fieldName);
            // Whatever FieldIndex returns is kept, negative results too, so a missing field is
            // looked up once per data set and not for every row.
            ds->columns.insert(key, col);
        } else {
            col = *it;
        }
        // An unknown field or a row outside the data gives an empty value. This also covers an
        // empty data set, whose row stays at 0.
        if (col < 0 || ds->row < 0 || ds->row >= ds->query->RecordCount()) return Value();
        const QVariant& cell = ds->query->Cell(ds->row, col);
        const QString text = ds->query->CellText(ds->row, col);
        switch (cell.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                // A number keeps the cell's own text beside it. Bit columns leave the switch and
                // are returned as text.
                if (!ds->query->IsBitColumn(col)) return Value::Number(cell.toDouble(), text);
                break;
            default:
                break;
        }
        return Value::Text(text);
    }

    // Picks the data set, collects the rows the scope allows and evaluates the argument on each of
    // them. The data set comes from the argument, or from the scope if the argument names none.
    Value aggregate(const QString& fn, const std::vector<ExprPtr>& args) override {
        const bool count = fn == QLatin1String("COUNT");
        ExprPtr arg;
        DataSetState* ds = nullptr;
        if (!args.empty() && !(count && args[0]->kind == Expr::Kind::Variable)) {
            arg = args[0];
            ds = findDataSet(FirstDataSet(*arg));
        } else if (!args.empty()) {
            // COUNT(MasterData1): the rows of that band's data set
            for (const Band& b : t_.bands)
                if (b.kind == BandKind::MasterData && b.name.compare(args[0]->name, Qt::CaseInsensitive) == 0)
                    ds = findDataSet(b.dataSet);
        }
        // Reached when neither the argument nor a band name led to a data set. Without one in the
        // scope either, the result is 0.
        if (!ds) ds = scope_.ds;
        if (!ds) return Value::Number(0);

        std::vector<int> rows;
        // A page scope covers the rows printed on this page so far, which is why page headers and
        // footers are rendered only when the page is complete.
        if (scope_.kind == Scope::Page) {
            for (const auto& pr : pageRows_)
                if (pr.first == ds) rows.push_back(pr.second);
        } else {
            int from = 0;
            int to = ds->query->RecordCount();
            // The range limits only the data set it was made for; an aggregate over another one
            // runs through all its rows. A group of rows 3 to 5 has from 3 and to 6.
            if (scope_.kind == Scope::Range && scope_.ds == ds) {
                from = scope_.from;
                to = scope_.to;
            }
            for (int r = from; r < to; ++r) rows.push_back(r);
        }
        // Evaluating the argument reads the current row, so the loop moves it. It must be put
        // back, or the rest of the band would print fields of the wrong row.
        const int saved = ds->row;
        double sum = 0;
        double best = 0;
        int n = 0;
        for (int r : rows) {
            ds->row = r;
            // Without an argument to evaluate, as in COUNT of a band name, each row counts.
            if (!arg) {
                ++n;
                continue;
            }
            const Value v = Evaluate(*arg, *this);
            if (count) {
                // COUNT of an expression leaves out rows where its text is empty.
                if (!v.toText().isEmpty()) ++n;
                continue;
            }
            const double x = v.toNumber();
            // The first value always becomes best, so the initial 0 never competes: MIN over 5, 3,
            // 8 goes 5, 3, 3.
            if (n == 0 || (fn == QLatin1String("MIN") && x < best) ||
                (fn == QLatin1String("MAX") && x > best))
                best = x;
            sum += x;
            ++n;
        }
        ds->row = saved;
        if (count) return Value::Number(n);
        if (fn == QLatin1String("SUM")) return Value::Number(sum);
        if (fn == QLatin1String("AVG")) return Value::Number(n ? sum / n : 0);
        // MIN and MAX end here; with no rows they give 0, as AVG does.
        return Value::Number(n ? best : 0);
    }

private:
    // A null parsed with failed still false means that the value has not been parsed yet.
    struct VarState {
        QString value;
        ExprPtr parsed;
        bool failed;
    };
    struct DataSetState {
        db::Query* query = nullptr;
        int row = 0;
        QHash<QString, int> columns;
    };
    // Which rows an aggregate sees: the whole data set, a range of rows, or the rows printed on
    // the current page.
    enum class Scope { All, Range, Page };
    // The rows run from from up to but not including to, and both are read only for Range.
    struct BandScope {
        Scope kind;
        DataSetState* ds;
        int from;
        int to;
    };
    // A rendered band that has no place yet: item positions count from the band's own top left
    // corner until place moves them.
    struct BandOut {
        std::vector<PreparedItem> items;
        double height = 0;
    };

    // The pointer leads into dataSets_ and is kept in scopes, pageRows_ and line_. That holds
    // because nothing is added to the hash after the constructor.
    DataSetState* findDataSet(const QString& name) {
        if (name.isEmpty()) return nullptr;
        auto it = dataSets_.find(name.toLower());
        return it == dataSets_.end() ? nullptr : &*it;
    }

    // Group headers collect until the next data band, which takes them all; footers belong to it
    // only if they follow it directly. The order header A, header B, data, footer 1, footer 2
    // makes A the outer group, closed by footer 2.
    std::vector<Section> sections() const {
        std::vector<Section> out;
        std::vector<const Band*> pending;
        for (size_t i = 0; i < t_.bands.size(); ++i) {
            const Band& b = t_.bands[i];
            if (b.kind == BandKind::GroupHeader) pending.push_back(&b);
            if (b.kind != BandKind::MasterData) continue;
            Section s;
            s.master = &b;
            s.headers = pending;
            pending.clear();
            // Moving i here steps the outer loop past the footers already taken.
            while (i + 1 < t_.bands.size() && t_.bands[i + 1].kind == BandKind::GroupFooter)
                s.footers.push_back(&t_.bands[++i]);
            out.push_back(std::move(s));
        }
        return out;
    }

    // ---- texts
    const TextTemplate& textOf(const ReportObject& o) {
        auto it = texts_.constFind(&o);
        if (it != texts_.constEnd()) return *it;
        TextTemplate t = TextTemplate::Parse(o.text);
        // Noted as texts are first used, so the answer of usesTotalPages is complete only after
        // run.
        if (t.usesTotalPages) usesTotalPages_ = true;
        return *texts_.insert(&o, std::move(t));
    }

    QString formatted(const ReportObject& o, const Value& v) {
        if (o.format == FormatKind::None || o.formatPattern.isEmpty()) return v.toText();
        if (o.format == FormatKind::Number) {
            if (v.isNumber()) return db::FormatValue(v.number, o.formatPattern);
            const QString t = v.toText();
            // A text that reads as a number gets the number pattern too; other text prints
            // unchanged instead of becoming 0.
            return looksNumeric(t) ? db::FormatValue(t.trimmed().toDouble(), o.formatPattern) : t;
        }
        return db::FormatValue(v.toText(), o.formatPattern);
    }

    QString evalText(const ReportObject& o) {
        const TextTemplate& t = textOf(o);
        // A text without expressions needs no evaluation. Literal pieces are never formatted; the
        // pattern applies to each expression on its own.
        if (t.pieces.size() == 1 && !t.pieces[0].expr) return t.pieces[0].literal;
        QString s;
        for (const TextTemplate::Piece& p : t.pieces)
            s += p.expr ? formatted(o, Evaluate(*p.expr, *this)) : p.literal;
        return s;
    }

    // The text of a picture object is a file path, relative ones starting from the program
    // directory. If it is empty or the image does not load, the picture stored in the template is
    // used.
    QImage pictureOf(const ReportObject& o) {
        const QString file = evalText(o).trimmed();
        if (!file.isEmpty()) {
            QString path = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QFileInfo(path).isRelative()) path = sys::ProgramPath(path);
            auto it = images_.constFind(path);
            // Failed loads are kept as null images, so a missing file is not tried again for every
            // row.
            if (it == images_.constEnd()) it = images_.insert(path, QImage(path));
            if (!it->isNull()) return *it;
        }
        return o.image;
    }

    std::shared_ptr<const BarcodeShape> barcodeOf(const ReportObject& o) {
        const QString data = evalText(o);
        // The type is part of the key because the same data gives different shapes in different
        // barcode types. Items with equal keys share one shape.
        const QString key = BarcodeTypeName(o.barcodeType) + QLatin1Char(':') + data;
        auto it = barcodes_.constFind(key);
        if (it != barcodes_.constEnd()) return *it;
        auto shape = std::make_shared<const BarcodeShape>(EncodeBarcode(o.barcodeType, data));
        barcodes_.insert(key, shape);
        return shape;
    }

    BandOut renderBand(const Band& b) {
        BandOut out;
        // The band starts at its designed height and can only grow, here through stretched texts
        // or objects reaching below its foot.
        out.height = b.height;
        out.items.reserve(b.objects.size());
        for (const ReportObject& o : b.objects) {
            PreparedItem it;
            it.source = &o;
            it.rect = QRectF(o.left, o.top, o.width, o.height);
            switch (o.kind) {
                case ObjectKind::Text: {
                    it.lines = BreakLines(o, evalText(o), o.width);
                    if (o.stretch) {
                        const double need = TextHeight(o, static_cast<int>(it.lines.size()));
                        if (need > o.height) it.rect.setHeight(need);
                    }
                    break;
                }
                case ObjectKind::Picture:
                    it.image = pictureOf(o);
                    break;
                case ObjectKind::Barcode:
                    it.barcode = barcodeOf(o);
                    if (!it.barcode->text.isEmpty()) it.lines = QStringList{it.barcode->text};
                    break;
                case ObjectKind::Line:
                case ObjectKind::Rectangle:
                    break;
            }
            out.height = std::max(out.height, it.rect.bottom());
            out.items.push_back(std::move(it));
        }
        // The cells of a row that grew end together: a growing text reaching the band's foot
        // follows the tallest, so framed cells of one row keep one height.
        if (out.height > b.height)
            for (PreparedItem& it : out.items) {
                const ReportObject& o = *it.source;
                if (o.kind == ObjectKind::Text && o.stretch && o.top + o.height >= b.height - 0.01)
                    it.rect.setBottom(out.height);
            }
        return out;
    }

    // Moves the items out, so a BandOut can be placed only once.
    void place(BandOut& out, double x, double y) {
        for (PreparedItem& it : out.items) {
            it.rect.translate(x, y);
            page_().items.push_back(std::move(it));
        }
    }

    // Fetched anew on each use, because adding a page can move the pages in memory.
    PreparedPage& page_() { return out_.pages.back(); }

    // ---- pages
    void startPage() {
        out_.pages.emplace_back();
        page_().size = t_.page.size();
        ++pageNo_;
        pageRows_.clear();
        pageHasBody_ = false;
        y_ = t_.page.marginTop;
        // The lowest point body bands may reach: a page 297 mm high with a bottom margin of 10 and
        // footers of 8 gives 279. An endless page has no such limit, so bands never break it for
        // lack of room.
        limit_ = t_.page.endless ? std::numeric_limits<double>::max()
                                 : page_().size.height() - t_.page.marginBottom - pageFooterHeight_;
        if (pageNo_ == 1)
            for (const Band& b : t_.bands)
                if (b.kind == BandKind::ReportTitle) {
                    BandOut o = renderWith(b, {Scope::All, nullptr, 0, 0});
                    place(o, t_.page.marginLeft, y_);
                    y_ += o.height;
                }
        // Page headers are filled in when the page is done, so that they can sum its rows.
        headerY_ = y_;
        // Only leaves the space free; finishPage places the headers there, starting at headerY_.
        y_ += pageHeaderHeight_;
        for (const Band& b : t_.bands)
            if (b.kind == BandKind::ColumnHeader) {
                BandOut o = renderWith(b, {Scope::All, nullptr, 0, 0});
                place(o, t_.page.marginLeft, y_);
                y_ += o.height;
            }
    }

    // Must run before startPage, which raises the page number and clears pageRows_; headers and
    // footers here still need both.
    void finishPage() {
        const BandScope pageScope{Scope::Page, nullptr, 0, 0};
        double y = headerY_;
        for (const Band& b : t_.bands)
            if (b.kind == BandKind::PageHeader) {
                BandOut o = renderWith(b, pageScope);
                place(o, t_.page.marginLeft, y);
                // Advances by the designed height even if the band grew, matching the space
                // reserved in startPage.
                y += b.height;
            }
        // On an endless page the footer follows the last band, and the page height is then cut to
        // where the footer ends.
        y = t_.page.endless ? y_ : page_().size.height() - t_.page.marginBottom - pageFooterHeight_;
        for (const Band& b : t_.bands)
            if (b.kind == BandKind::PageFooter) {
                BandOut o = renderWith(b, pageScope);
                place(o, t_.page.marginLeft, y);
                y += b.height;
            }
        if (t_.page.endless) page_().size.setHeight(y + t_.page.marginBottom);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // The old scope comes back afterwards because a page break in the middle of printing renders
    // headers and footers with scopes of their own.
    BandOut renderWith(const Band& b, const BandScope& scope) {
        const BandScope saved = scope_;
        scope_ = scope;
        BandOut o = renderBand(b);
        scope_ = saved;
        return o;
    }

    // Prints a band at the current position, beginning a new page when it does not fit.
    void printBand(const Band& b, const BandScope& scope, DataSetState* rowOf = nullptr) {
        BandOut o = renderWith(b, scope);
        // With y_ at 275 and a limit of 279, a band of 6 mm goes to a new page. A band taller than
        // the page is still printed once the page has no body, or it would ask for new pages
        // forever. The small addend keeps rounding from pushing out a band that fits exactly.
        if (y_ + o.height > limit_ + 1e-6 && pageHasBody_) {
            newPage();
            o = renderWith(b, scope);  // page numbers and page sums belong to the new page
        }
        place(o, t_.page.marginLeft, y_);
        y_ += o.height;
        pageHasBody_ = true;
        // Recorded only after any page break, so the row counts in the sums of the page it stands
        // on.
        if (rowOf) pageRows_.emplace_back(rowOf, rowOf->row);
    }

    // Rows of a data band laid across the page (labels) wait here until the line is full.
    void flushLine(const Band& b) {
        if (line_.empty()) return;
        double h = 0;
        // The tallest cell sets the height of the line, and the line breaks to a new page as a
        // whole.
        for (const auto& cell : line_) h = std::max(h, cell.first.height);
        if (y_ + h > limit_ + 1e-6 && pageHasBody_) newPage();
        // With 190 mm of content, three columns and a gap of 5, each column is 60 mm wide and the
        // cells start at 0, 65 and 130.
        const double colW = (t_.page.contentWidth() - b.columnGap * (b.columns - 1)) / b.columns;
        for (size_t i = 0; i < line_.size(); ++i) {
            place(line_[i].first, t_.page.marginLeft + i * (colW + b.columnGap), y_);
            pageRows_.push_back(line_[i].second);
        }
        y_ += h;
        pageHasBody_ = true;
        line_.clear();
    }

    void printSection(const Section& s) {
        DataSetState* ds = findDataSet(s.master->dataSet);
        // A data band that names no data set prints once, without rows behind it. One whose data
        // set is unknown or empty skips the section, group bands included.
        const int rows = ds ? ds->query->RecordCount() : (s.master->dataSet.trimmed().isEmpty() ? 1 : 0);
        if (rows == 0) return;
        std::vector<ExprPtr> conditions;
        // Parsed once for all rows. A condition that does not parse gives a null entry, for which
        // groupKey returns an empty text, so all rows of that level form one group.
        for (const Band* h : s.headers) conditions.push_back(ParseExpression(stripBrackets(h->condition)));
        printLevel(s, conditions, ds, 0, 0, rows);
        // Footers beyond the groups close the whole data set.
        for (size_t k = s.headers.size(); k < s.footers.size(); ++k) {
            // Fields in these footers show the last row, and aggregates cover all rows.
            if (ds) ds->row = rows - 1;
            printBand(*s.footers[k], {Scope::Range, ds, 0, rows});
        }
    }

    QString groupKey(const ExprPtr& cond) { return cond ? Evaluate(*cond, *this).toText() : QString(); }

    void setRow(DataSetState* ds, int r) {
        if (ds) ds->row = r;
    }

    // Splits the rows from from up to to by the condition of this level and calls itself for each
    // group. Past the last condition it prints the data band for each row.
    void printLevel(const Section& s, const std::vector<ExprPtr>& conds, DataSetState* ds, size_t level,
                    int from, int to) {
        const Band& master = *s.master;
        if (level == conds.size()) {
            for (int r = from; r < to; ++r) {
                setRow(ds, r);
                // Line numbers start again at 1 in each innermost group.
                lineNo_ = r - from + 1;
                // The range ends at the current row, so an aggregate in the data band is a running
                // one: SUM over 10, 20, 5 prints 10, 30, 35.
                const BandScope running{Scope::Range, ds, from, r + 1};
                if (master.columns > 1) {
                    line_.emplace_back(renderWith(master, running), std::make_pair(ds, r));
                    if (static_cast<int>(line_.size()) == master.columns) flushLine(master);
                } else {
                    printBand(master, running, ds);
                }
            }
            // A last line that is not full must go out before the group footer, or its cells would
            // appear below it.
            flushLine(master);
            return;
        }
        const Band& header = *s.headers[level];
        // Footers are stored innermost first, so the index runs against the level: with two
        // headers, level 0 takes footer 1 and level 1 takes footer 0.
        const size_t footerIndex = s.headers.size() - 1 - level;
        const Band* footer = footerIndex < s.footers.size() ? s.footers[footerIndex] : nullptr;
        int r = from;
        while (r < to) {
            setRow(ds, r);
            const QString key = groupKey(conds[level]);
            int e = r + 1;
            // A group is a run of neighbouring rows with equal keys. Keys A, A, B, A make three
            // groups, so rows must arrive ordered by the condition to form one group per key.
            for (; e < to; ++e) {
                setRow(ds, e);
                if (groupKey(conds[level]) != key) break;
            }
            // The search left the data set on a later row; the header has to show the first row of
            // its group.
            setRow(ds, r);
            // The check for a body keeps the first group from leaving an empty page before it.
            if (header.startNewPage && pageHasBody_) newPage();
            printBand(header, {Scope::Range, ds, r, e});
            printLevel(s, conds, ds, level + 1, r, e);
            // The footer shows fields of the last row of its group, wherever the inner levels left
            // the data set.
            setRow(ds, e - 1);
            if (footer) printBand(*footer, {Scope::Range, ds, r, e});
            r = e;
        }
    }

    // Has to stay declared before t_, whose initializer reads it.
    std::shared_ptr<const Template> tpl_;
    const Template& t_;
    int totalPages_;
    QHash<QString, VarState> vars_;
    QHash<QString, DataSetState> dataSets_;
    QHash<const ReportObject*, TextTemplate> texts_;
    QHash<QString, QImage> images_;
    QHash<QString, std::shared_ptr<const BarcodeShape>> barcodes_;
    bool usesTotalPages_ = false;
    int depth_ = 0;

    PreparedReport out_;
    BandScope scope_{Scope::All, nullptr, 0, 0};
    int pageNo_ = 0;
    int lineNo_ = 0;
    double y_ = 0;
    double limit_ = 0;
    double headerY_ = 0;
    double pageHeaderHeight_ = 0;
    double pageFooterHeight_ = 0;
    bool pageHasBody_ = false;
    // Rows printed on the current page, with their data sets; the source of page aggregates.
    std::vector<std::pair<DataSetState*, int>> pageRows_;
    // Cells already rendered for the line being filled, each with its row. They are not rendered
    // again when the line moves to a new page.
    std::vector<std::pair<BandOut, std::pair<DataSetState*, int>>> line_;
};

}  // namespace

QStringList BreakLines(const ReportObject& o, const QString& text, double widthMm) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    // Without word wrap the paragraphs are the lines, spaces included; an empty text gives no
    // lines at all.
    if (!o.wordWrap) return paragraphs.size() == 1 && paragraphs[0].isEmpty() ? QStringList() : paragraphs;
    const QFont font = ResolveFont(o.font);
    // The padding on both sides is taken off first: an object 40 mm wide leaves 39 mm, about 921
    // dots. At least one dot remains, however narrow the object.
    const double width = std::max(1.0, (widthMm - 2 * kPadX) * kMeasureDotsPerMm);
    QStringList lines;
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            // A blank line inside the text is kept, so that it takes up height.
            lines << QString();
            continue;
        }
        QTextLayout layout(para, font, measureDevice());
        QTextOption opt;
        // Breaks between words where possible, and inside a word that is wider than the line.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // how much text the line takes.
            line.setLineWidth(width);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (lines.size() == 1 && lines[0].isEmpty()) lines.clear();
    return lines;
}

double TextHeight(const ReportObject& o, int lineCount) {
    return lineCount * lineSpacingMm(ResolveFont(o.font)) + 2 * kPadY + 0.2;
}

PreparedReport PrepareReport(std::shared_ptr<const Template> tpl, const ReportData& data) {
    // Total 0 stands for unknown. No finished report has 0 pages, since run always opens one, so
    // the second pass always gets a real number.
    Renderer first(tpl, data, 0);
    PreparedReport out = first.run();
    if (!first.usesTotalPages()) return out;
    // A new Renderer is needed because the first has used up its state. It repeats the whole
    // layout, evaluating every text again with the page count of the first pass.
    Renderer second(tpl, data, static_cast<int>(out.pages.size()));
    return second.run();
}

}  // namespace report
