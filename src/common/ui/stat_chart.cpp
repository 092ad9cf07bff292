/*
 * Draws one series of labelled values as bars, a pie or a line. FromQuery turns query rows into
 * StatChartData, and Draw keeps a copy of what it was given for the getters, builds a complete new
 * QChart and swaps it in. Clear does the same with an empty chart, so the view has a chart at all
 * times. Within a chart, axes and series must be added before they are attached to each other,
 * which fixes the order of the steps in Draw.
 */
#include "common/ui/stat_chart.h"

#include "platform/db/query.h"

#include <QBarCategoryAxis>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// 47 and 360 have no common factor, so hues repeat only after 360 points. Points 0, 1 and 2 get
// hues 0, 47 and 94; point 8 wraps from 376 to 16.
QColor statPointColour(int i) {
    // Evenly spread hues, dark enough for white labels to stay readable.
    return QColor::fromHsv((i * 47) % 360, 170, 210);
}

QString statValueText(double v) {
    return QString::number(v, 'f', 2);
}

}  // namespace

StatChart::StatChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("StatChart"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(200);
    Clear();
}

// An inactive query or an unknown field gives empty data, which Draw accepts. Labels and values
// grow together, so they have the same length.
StatChartData StatChart::FromQuery(db::Query& q, const QString& labelField, const QString& valueField) {
    StatChartData d;
    if (!q.Active()) return d;
    const int l = q.FieldIndex(labelField);
    const int v = q.FieldIndex(valueField);
    if (l < 0 || v < 0) return d;
    for (int r = 0; r < q.RecordCount(); ++r) {
        d.labels << q.CellText(r, l);
        d.values << q.Cell(r, v).toDouble();
    }
    return d;
}

void StatChart::Clear() {
    data_ = {};
    title_.clear();
    axisTitle_.clear();
    legend_ = false;
    auto* chart = new QChart;
    chart->legend()->setVisible(false);
    // setChart hands the previous chart back to the caller, so it is fetched first and deleted
    // after the swap; without that each drawing would leak one.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}

void StatChart::Draw(StatChartKind kind, const StatChartData& data, const QString& title,
                     const QString& axisTitle, bool legend, bool piePercent) {
    kind_ = kind;
    data_ = data;
    title_ = title;
    axisTitle_ = axisTitle;
    legend_ = legend;
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setVisible(legend);
    chart->legend()->setAlignment(Qt::AlignRight);
    if (kind == StatChartKind::Pie) {
        auto* series = new QPieSeries(chart);
        double total = 0;
        for (double v : data.values) total += v;
        for (int i = 0; i < data.values.size(); ++i) {
            const double v = data.values[i];
            // A slice cannot have a negative size, so such a value is drawn as 0. labels.value(i)
            // gives an empty text if there are fewer labels than values.
            QPieSlice* s = series->append(data.labels.value(i), std::max(0.0, v));
            // Value 5 out of a total of 40 is marked 12.5%. A total of 0 would mean dividing by
            // zero, so the plain value is shown instead.
            const QString mark = piePercent && total != 0 ? QString::number(v * 100 / total, 'f', 1) + QLatin1Char('%')
                                                          : statValueText(v);
            s->setLabel(data.labels.value(i) + QLatin1Char(' ') + mark);
            s->setLabelVisible(true);
            s->setColor(statPointColour(i));
        }
        chart->addSeries(series);
    } else {
        auto* axisX = new QBarCategoryAxis(chart);
        axisX->append(data.labels);
        auto* axisY = new QValueAxis(chart);
        axisY->setTitleText(axisTitle);
        // Starting both at 0 keeps the zero line within the range.
        double lo = 0, hi = 0;
        for (double v : data.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // A tenth is added beyond the extreme values to leave room for labels: 50 and 200 give 0
        // to 220, -20 and 100 give -22 to 110. With no positive value the top is 1, so the range
        // is not empty even if everything is 0.
        axisY->setRange(lo < 0 ? lo * 1.1 : 0, hi > 0 ? hi * 1.1 : 1);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        if (kind == StatChartKind::Bar) {
            // One set per point, stacked on zeros elsewhere: each bar its own colour at full width.
            auto* series = new QStackedBarSeries(chart);
            for (int i = 0; i < data.values.size(); ++i) {
                auto* set = new QBarSet(data.labels.value(i));
                // Values 5, 8 and 3 become the sets 5 0 0, 0 8 0 and 0 0 3.
                for (int j = 0; j < data.values.size(); ++j) *set << (j == i ? data.values[i] : 0.0);
                set->setColor(statPointColour(i));
                series->append(set);
            }
            series->setLabelsVisible(true);
            series->setLabelsFormat(QStringLiteral("@value"));
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        } else {
            auto* line = new QLineSeries(chart);
            QPen pen = line->pen();
            pen.setWidth(2);
            line->setPen(pen);
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            // The x value is the point's index; the axis pos below places it over its label.
            for (int i = 0; i < data.values.size(); ++i) line->append(i, data.values[i]);
            chart->addSeries(line);
            line->attachAxis(axisY);
            // The points in their own colours over the line.
            for (int i = 0; i < data.values.size(); ++i) {
                auto* dot = new QScatterSeries(chart);
                dot->setMarkerSize(8);
                dot->setColor(statPointColour(i));
                dot->append(i, data.values[i]);
                chart->addSeries(dot);
                dot->attachAxis(axisY);
            }
            // The category axis only supplies the labels for a line; the points are placed by this
            // hidden axis. For four distinct labels it runs from -0.5 to 3.5, which puts x = 0 in
            // the middle of the first category. The lower limit of 1 keeps the range valid, -0.5
            // to 0.5, when there are no points.
            auto* pos = new QValueAxis(chart);
            pos->setRange(-0.5, std::max<qsizetype>(1, data.values.size()) - 0.5);
            pos->setVisible(false);
            chart->addAxis(pos, Qt::AlignTop);
            line->attachAxis(pos);
            // The scatter series were created before pos existed, so they are attached to it here;
            // each needs the same x axis as the line to lie on it.
            for (QAbstractSeries* s : chart->series())
                if (s != line) s->attachAxis(pos);
        }
    }
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}
