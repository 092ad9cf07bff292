#pragma once

#include <QString>

#include <functional>

struct DocWindowKind;

// The goods conversions as kinds of the document-window family: the split (CF), one source
// goods into several products, and the bundle (KB), several components into one goods.
const DocWindowKind& SplitKind();
const DocWindowKind& BundleKind();

// A conversion is checked as it is saved when the setting says so.
bool ConversionChecksOnSave();

// What a split's product lines follow from: the source goods, its split coefficient, the
// split quantity and the source batch's production date, of the split being entered or of
// the pending split selected (DocKind "cfkb_sh").
struct SplitSource {
    QString goods;
    double coefficient = 0;
    double qty = 0;
    double cost = 0;  // the source's average cost (g_pjjj)
    QString batchDate;
};
// The window that holds the split being entered supplies it; without that window there is none.
void SetSplitSourceReader(std::function<SplitSource()> reader);
SplitSource CurrentSplitSource();
