#pragma once

#include "support/posting_fixtures.h"

// Stocktakes, splits and bundles saved the way their windows save them, pending or checked
// through the check sequence. Each returns the document number.
namespace fx {

// One counted batch: book quantity, counted quantity and the warehouse cost of the goods.
struct CountLine {
    QString goods;
    QString batchDate;  // empty: a line imported without a batch
    double book = 0;
    double counted = 0;
    double cost = 0;
};

QString saveStocktake(const QString& date, const QVector<CountLine>& lines, const DocOptions& options = {});
QString postStocktake(const QString& date, const QVector<CountLine>& lines, const DocOptions& options = {});

// The goods converted: a split's source or a bundle's result, in options.warehouse.
struct Converted {
    QString goods;
    double qty = 0;
    double cost = 0;
    QString batchDate = {};  // the document date when empty
};

// A split of the source into products (each line's goods, quantity, price and batch; the
// products enter options.inWarehouse, options.warehouse when empty).
QString saveSplit(const QString& date, const Converted& source, const QVector<Line>& products,
                  const DocOptions& options = {});
QString postSplit(const QString& date, const Converted& source, const QVector<Line>& products,
                  const DocOptions& options = {});
// A bundle of components (leaving options.inWarehouse, options.warehouse when empty) into the
// bundle goods.
QString saveBundle(const QString& date, const Converted& bundle, const QVector<Line>& components,
                   const DocOptions& options = {});
QString postBundle(const QString& date, const Converted& bundle, const QVector<Line>& components,
                   const DocOptions& options = {});

}  // namespace fx
