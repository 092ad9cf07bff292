#pragma once

// Documents posted and cancelled at random from a fixed seed, for the tests of what triggers
// keep: the same run every time.

#include "posting/cancel_posting.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <random>

class RandomPostings {
public:
    explicit RandomPostings(unsigned seed) : rng_(seed) {}

    // 0 .. n-1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // A price of one to six decimals, as the operator types it.
    double price() {
        const int decimals = 1 + pick(6);
        qint64 scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        return QString::number(double(1 + pick(int(20 * scale))) / double(scale), 'f', decimals).toDouble();
    }
    // The documents posted and not yet cancelled.
    QStringList posted;
    // Cancels the posted document at `at`; it must go.
    void cancel(int at) {
        const QString number = posted.takeAt(at);
        SCOPED_TRACE(number.toStdString());
        UncheckResult.clear();
        ASSERT_TRUE(UncheckDocument(number));
        ASSERT_EQ(UncheckResult, "ok");
    }

    // One step in three, while anything is posted, cancels a posted document at random; whether
    // it did.
    bool cancelSome() {
        if (posted.isEmpty() || pick(3) != 0) return false;
        cancel(pick(int(posted.size())));
        return true;
    }

private:
    std::mt19937 rng_;
};
