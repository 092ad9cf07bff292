// Every registered window of both programs on the database of a busy shop after three years:
// how long it takes to open (with its default query) and to answer its all-time query (each page
// of its tabs on its own, a page without such a query by what it reads once shown).
// Prints one table, slowest first: per phase (opening, the all-time query) the time to the first
// rows, to the last row of every list read in portions, and the longest the window stood still
// meanwhile; of the all-time query also when the footers' figures showed after its first rows
// (- when none waited). Of the all-time queries each column gives the slowest page's: the first
// rows' page is named, the read to the end counts the rows of its own page. Options:
// --size=0.1 (a tenth of the shop), --filter=TF_Kc,TF_Yyfx (windows whose name contains one of
// them), --statistics (the planner's statistics taken first, as an analyzed file and the server
// have them), --runs=3 (every window measured three times on one shop, a table each), --trace=MS
// (each window's statements with the time until the next one began, and the plans of those that
// took MS or more; --trace-chars=N prints N characters of each statement, 600 unless told),
// BIG_SHOP_CACHE (where the built database is kept), BIG_SHOP_SERVER_KEEP=1 (on a server that
// outlives the run, the built shop stays there and later runs work on a copy of it).
#include "apps/backoffice/back_office_windows.h"
#include "apps/till/till_windows.h"
#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "common/upgrade.h"
#include "platform/db/database.h"
#include "shell/reminders_form.h"
#include "support/big_shop.h"
#include "support/statement_trace.h"
#include "support/event_timing.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// How much of each traced statement is printed.
int TraceChars = 600;

struct Measure {
    QString program, window;
    double openMs = -1, allTimeMs = -1;
    ReadingTimes openRead, allTimeRead;
    qint64 rows = -1;
    QString page;  // the tab of the slowest all-time query
    QString note;
};

void processEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 shownRows(QDialog& d) {
    qint64 most = -1;
    for (QTableView* v : d.findChildren<QTableView*>())
        if (v->isVisibleTo(&d) && v->model()) most = std::max<qint64>(most, v->model()->rowCount());
    return most;
}

// The all-time query of what shows of a window: its period menu's "所有时间", else its date
// fields from the earliest day to the latest (a lone date field its latest day) and its query
// button. False when it has neither.
bool allTimeQuery(QDialog& d) {
    for (QAction* a : d.findChildren<QAction*>(QStringLiteral("mnuAllTime"))) {
        auto* menu = qobject_cast<QMenu*>(a->parent());
        bool shown = false;
        for (QToolButton* b : d.findChildren<QToolButton*>())
            if (b->menu() == menu && b->isVisible() && b->isEnabled()) shown = true;
        if (!shown) continue;
        a->trigger();
        return true;
    }
    std::vector<QDateEdit*> edits;
    for (QDateEdit* e : d.findChildren<QDateEdit*>())
        if (e->isVisible() && e->isEnabled()) edits.push_back(e);
    if (edits.empty()) return false;
    // A lone date is a day "as of" (stock at a day): all time is its latest day.
    if (edits.size() == 1) edits[0]->setDate(QDate(9999, 12, 31));
    else
        for (size_t i = 0; i < edits.size(); ++i)
            edits[i]->setDate(i % 2 == 0 ? QDate(2000, 1, 1) : QDate(9999, 12, 31));
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QString t = b->text();
        if ((t.startsWith(QStringLiteral("查询")) || t.startsWith(QStringLiteral("查 询")) ||
             t.startsWith(QStringLiteral("刷新"))) &&
            !t.contains(QStringLiteral("高级"))) {
            b->click();
            return true;
        }
    }
    return false;
}

// Answers every question No and every chooser with nothing, so that no window changes the
// shop; a window opened from the one measured closes at once.
class Stopwatch : public UiHook {
public:
    Measure* m = nullptr;
    QElapsedTimer* clock = nullptr;
    int depth = 0;
    bool queries = true;  // the all-time queries too

    bool message(MsgKind, const QString&, const QString& text) override {
        if (m && m->note.isEmpty()) m->note = text.left(40).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return false;
    }
    AskResult askCancel(const QString&, const QString&) override { return AskResult::Cancel; }
    QString fileName(FileAsk, const QString&) override { return {}; }
    int modal(QDialog& form) override {
        if (depth > 0) return QDialog::Rejected;
        ++depth;
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        processEvents();
        // The reminders search their lists once they show: the window is open when they have.
        if (auto* reminders = qobject_cast<TF_Sjtx*>(&form))
            while (reminders->Searching()) processEvents();
        m->openMs = clock->nsecsElapsed() / 1e6;
        m->openRead = ReadToEnd(form);
        m->rows = shownRows(form);
        if (queries) try {
            // Each page of the window's outer tabs in turn (a document's query tab …); the
            // slowest page's all-time query counts.
            std::vector<std::pair<QTabWidget*, int>> pages{{nullptr, -1}};
            for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
                if (tabs->isVisible())
                    for (int i = 0; i < tabs->count(); ++i)
                        if (i != tabs->currentIndex() && tabs->isTabEnabled(i)) pages.emplace_back(tabs, i);
            for (const auto& [tabs, index] : pages) {
                if (!form.isVisible()) break;
                // Each page on its own: what the page before still reads finishes first.
                ReadToEnd(form);
                QElapsedTimer t;
                t.start();
                if (tabs) {
                    tabs->setCurrentIndex(index);
                    processEvents();
                }
                // A page without an all-time query counts by what it reads once shown.
                if (!allTimeQuery(form) && !tabs) continue;
                processEvents();
                const double ms = t.nsecsElapsed() / 1e6;
                const ReadingTimes read = ReadToEnd(form);
                // Each figure its slowest page: a page slow to its first rows was hidden behind
                // another that read longer.
                if (ms > m->allTimeMs) {
                    m->allTimeMs = ms;
                    m->page = tabs ? tabs->tabText(index) : QString();
                }
                if (!read.ended || (m->allTimeRead.ended && read.toEndMs > m->allTimeRead.toEndMs)) {
                    m->allTimeRead.toEndMs = read.toEndMs;
                    m->allTimeRead.ended = read.ended;
                    m->rows = shownRows(form);
                }
                m->allTimeRead.longestStepMs = std::max(m->allTimeRead.longestStepMs, read.longestStepMs);
                m->allTimeRead.footerMs = std::max(m->allTimeRead.footerMs, read.footerMs);
            }
        } catch (const std::exception& x) {
            m->note = QString::fromUtf8(x.what()).left(40);
        }
        if (form.isVisible()) form.reject();
        if (form.isVisible()) form.hide();
        processEvents();
        --depth;
        return QDialog::Rejected;
    }
};

// The start's reminder step, as the main window's start-up timer runs it after the login, with
// the reminders shown (as a new shop has them) and not shown. Per run: when the program answers
// again (the window shown, its events flowing), when every list of the reminders shows its first
// rows, the longest the program stood still until then, and when the lists have read to their end.
class StartWatch : public UiHook {
public:
    QElapsedTimer* clock = nullptr;
    double answerMs = -1, firstRowsMs = -1, stillMs = 0;
    ReadingTimes rest;

    bool message(MsgKind, const QString&, const QString&) override { return false; }
    AskResult askCancel(const QString&, const QString&) override { return AskResult::Cancel; }
    QString fileName(FileAsk, const QString&) override { return {}; }
    int modal(QDialog& form) override {
        auto* app = dynamic_cast<TimedApplication*>(QCoreApplication::instance());
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        answerMs = clock->nsecsElapsed() / 1e6;
        if (app) app->resetLongest();
        processEvents();
        auto* reminders = qobject_cast<TF_Sjtx*>(&form);
        while (reminders && reminders->Searching() && clock->nsecsElapsed() < 60'000'000'000LL) processEvents();
        firstRowsMs = clock->nsecsElapsed() / 1e6;
        if (app) stillMs = app->longestMs();
        rest = ReadToEnd(form);
        form.reject();
        form.hide();
        processEvents();
        return QDialog::Rejected;
    }
};

void measureStartReminders(double traceMs) {
    for (int run = 0; run < 4; ++run) {
        const bool shown = run % 2 == 1;
        Db().exec(QStringLiteral("update jxc_txdisp set t_sjtx=?1"), {shown ? QStringLiteral("0") : QStringLiteral("1")});
        QElapsedTimer clock;
        StartWatch hook;
        hook.clock = &clock;
        UiHook* previous = SetUiHook(&hook);
        std::vector<TracedStatement> traced;
        if (traceMs >= 0)
            Db().setStatementTrace([&traced, &clock](const QString& sql, const QVariantList& values) {
                traced.push_back({clock.nsecsElapsed() / 1e6, sql, values});
            });
        clock.start();
        ShowStartupTipAndReminders();
        const double stepMs = clock.nsecsElapsed() / 1e6;
        if (traceMs >= 0) {
            Db().setStatementTrace({});
            std::fprintf(stderr, "start's reminders, run %d: %zu statements\n", run + 1, traced.size());
            PrintStatementTrace(traced, clock.nsecsElapsed() / 1e6, traceMs, TraceChars);
        }
        SetUiHook(previous);
        FreeForms();
        // The first start reads the database cold; the second as a workstation restarted the same day.
        const char* which = run < 2 ? "first" : "again";
        if (!shown)
            std::printf("start's reminders (%s), not shown: %.1f ms\n", which, stepMs);
        else
            std::printf("start's reminders (%s), shown: answers in %.1f ms, first rows of every list in %.1f ms "
                        "(longest stand-still %.1f ms), lists read to their end %.1f ms later (longest "
                        "stand-still %.1f ms)\n",
                        which, hook.answerMs, hook.firstRowsMs, hook.stillMs, hook.rest.toEndMs,
                        hook.rest.longestStepMs);
    }
}

// The goods item with the most sale lines.
QString busiestGoods() {
    static const QString goods = db::ValueToText(Db().scalar(QStringLiteral(
        "select g_sn from jxc_goodslist where gl_flag='xs' group by g_sn order by count(*) desc,g_sn limit 1")));
    return goods;
}

void measureAll(const QString& program, const QStringList& filter, QStringList* seen, std::vector<Measure>* out,
                double traceMs) {
    QStringList names = RegisteredWindows();
    names.sort();
    for (const QString& name : names) {
        if (seen->contains(name)) continue;
        if (!filter.isEmpty() &&
            std::none_of(filter.begin(), filter.end(), [&name](const QString& f) { return name.contains(f); }))
            continue;
        *seen << name;
        Measure m;
        m.program = program;
        m.window = name;
        QElapsedTimer clock;
        Stopwatch hook;
        hook.m = &m;
        hook.clock = &clock;
        // A window the program opens only for a chosen goods item opens for the busiest one.
        const bool forGoods = name == QLatin1String("TF_Spxstj_Fx");
        if (forGoods) SelectedKey = busiestGoods();
        std::vector<TracedStatement> traced;
        if (traceMs >= 0)
            Db().setStatementTrace([&traced, &clock](const QString& sql, const QVariantList& values) {
                traced.push_back({clock.nsecsElapsed() / 1e6, sql, values});
            });
        UiHook* previous = SetUiHook(&hook);
        clock.start();
        try {
            if (FormBase* f = WindowInstance(name)) ShowModalForm(f);
        } catch (const std::exception& x) {
            m.note = QString::fromUtf8(x.what()).left(40);
        }
        if (traceMs >= 0) {
            Db().setStatementTrace({});
            std::fprintf(stderr, "%s: %zu statements\n", qPrintable(name), traced.size());
            PrintStatementTrace(traced, clock.nsecsElapsed() / 1e6, traceMs, TraceChars);
        }
        if (forGoods) SelectedKey.clear();
        if (m.openMs < 0) m.openMs = clock.nsecsElapsed() / 1e6;
        SetUiHook(previous);
        std::fprintf(stderr, "%-8s %-16s %9.1f %9.1f\n", qPrintable(program), qPrintable(name), m.openMs, m.allTimeMs);
        out->push_back(m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    TimedApplication app(argc, argv);
    double size = 1.0;
    QStringList filter;
    bool statistics = false;
    int runCount = 1;
    double traceMs = -1;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--statistics")) statistics = true;
        if (a.startsWith(QStringLiteral("--size="))) size = a.mid(7).toDouble();
        if (a.startsWith(QStringLiteral("--runs="))) runCount = std::max(1, a.mid(7).toInt());
        if (a.startsWith(QStringLiteral("--trace="))) traceMs = a.mid(8).toDouble();
        if (a.startsWith(QStringLiteral("--trace-chars="))) TraceChars = std::max(1, a.mid(14).toInt());
        if (a.startsWith(QStringLiteral("--filter="))) filter = a.mid(9).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    std::vector<std::vector<Measure>> runs(static_cast<size_t>(runCount));
    {
        QElapsedTimer t;
        t.start();
        BigShopFolder shop(BigShopShape::ofSize(size), BigShopCacheDir());
        const BigShopShape& s = shop.shape;
        std::printf("big shop: %d goods, %d suppliers, %d customers, %d members, %d warehouses, %d ledger rows "
                    "(%d sale lines, %d till lines), ready in %.1f s%s\n",
                    s.goods, s.suppliers, s.customers, s.members, s.warehouses, s.ledgerRows(), s.saleLines,
                    s.tillLines, t.elapsed() / 1000.0, shop.builtNow ? " (built now)" : " (cached)");
        t.restart();
        // What the program does at the start: an older file gets what this build declares.
        UpgradeDatabase();
        std::printf("upgrade at the start: %.1f ms\n", t.nsecsElapsed() / 1e6);
        if (statistics) {
            t.restart();
            Db().exec(QStringLiteral("analyze"));
            std::printf("planner statistics taken: %.1f ms\n", t.nsecsElapsed() / 1e6);
        } else {
            std::printf("no planner statistics\n");
        }
        // The bench's own look-up of the busiest goods item runs before any window is timed,
        // and the memory its sorting freed is given back, so that no window pays for it.
        busiestGoods();
        malloc_trim(0);
        // The gigabyte the bench has just copied and upgraded goes to the disk now: written
        // back while windows are timed, it slowed any of them by half as much again.
        ::sync();
        // Several runs on one shop: building the shop on a server takes minutes.
        for (std::vector<Measure>& all : runs) {
            QStringList seen;
            RegisterBackOfficeWindows();
            if (filter.isEmpty() || std::any_of(filter.begin(), filter.end(), [](const QString& f) {
                    return QStringLiteral("TF_Sjtx").contains(f);
                }))
                measureStartReminders(traceMs);
            measureAll(QStringLiteral("mavqe"), filter, &seen, &all, traceMs);
            ClearWindowRegistry();
            RegisterTillProgramWindows();
            measureAll(QStringLiteral("tirul"), filter, &seen, &all, traceMs);
            FreeForms();
            ClearWindowRegistry();
        }
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        std::vector<Measure>& all = runs[r];
        if (runs.size() > 1) std::printf("run %zu of %zu\n", r + 1, runs.size());
        std::sort(all.begin(), all.end(), [](const Measure& a, const Measure& b) {
            return std::max(a.openMs, a.allTimeMs) > std::max(b.openMs, b.allTimeMs);
        });
        // Per phase: first rows, to the end (- when nothing read on), longest stand-still.
        std::printf("%-7s %-18s %9s %9s %9s %11s %9s %9s %9s %9s  %s\n", "program", "window", "open ms", "to end",
                    "still", "all-time ms", "to end", "still", "footer", "rows", "page / note");
        auto ms = [](double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 1); };
        auto end = [](const ReadingTimes& r) {
            return r.toEndMs < 1 ? QStringLiteral("-")
                                 : QString::number(r.toEndMs, 'f', 1) + (r.ended ? QString() : QStringLiteral("+"));
        };
        for (const Measure& m : all) {
            const QString note = m.page.isEmpty() ? m.note : m.page + QStringLiteral(" ") + m.note;
            std::printf("%-7s %-18s %9.1f %9s %9.1f %11s %9s %9s %9s %9lld  %s\n", qPrintable(m.program),
                        qPrintable(m.window), m.openMs, qPrintable(end(m.openRead)), m.openRead.longestStepMs,
                        qPrintable(ms(m.allTimeMs)), qPrintable(end(m.allTimeRead)),
                        qPrintable(m.allTimeMs < 0 ? QStringLiteral("-") : ms(m.allTimeRead.longestStepMs)),
                        qPrintable(m.allTimeRead.footerMs < 1 ? QStringLiteral("-") : ms(m.allTimeRead.footerMs)),
                        static_cast<long long>(m.rows), qPrintable(note));
        }
    }
    return 0;
}
