#pragma once

#include <QChartView>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Query;
}

// The chart of the statistics windows: one series over the rows of a list, as bars with
// their values, a pie with label and percent (or values), or a line with its values; one
// colour per point. Drawing replaces whatever was drawn before.
enum class StatChartKind { Bar, Pie, Line };

struct StatChartData {
    QStringList labels;
    QVector<double> values;
};

class StatChart : public QChartView {
    Q_OBJECT
public:
    explicit StatChart(QWidget* parent = nullptr);

    // The rows of the query (from the first), labels from one field, values from another.
    static StatChartData FromQuery(db::Query& q, const QString& labelField, const QString& valueField);

    // title and axisTitle may be empty; the legend is shown only when asked (pies).
    void Draw(StatChartKind kind, const StatChartData& data, const QString& title = {},
              const QString& axisTitle = {}, bool legend = false, bool piePercent = true);
    void Clear();

    StatChartKind Kind() const { return kind_; }
    const StatChartData& Data() const { return data_; }
    QString Title() const { return title_; }
    QString AxisTitle() const { return axisTitle_; }
    bool LegendShown() const { return legend_; }
    int PointCount() const { return int(data_.values.size()); }

private:
    StatChartKind kind_ = StatChartKind::Bar;
    StatChartData data_;
    QString title_;
    QString axisTitle_;
    bool legend_ = false;
};
