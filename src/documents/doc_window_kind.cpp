/*
 * Resolves a kind's optional switches and rights at each call, reading through the descriptor's
 * pointers so that a changed setting counts at once, and keeps the active document host as a plain
 * pointer it never deletes.
 */
#include "documents/doc_window_kind.h"

#include "common/login_state.h"
#include "documents/doc_host.h"

namespace {
DocHost* activeHost = nullptr;
}

DocHost* ActiveDocHost() {
    return activeHost;
}

void SetActiveDocHost(DocHost* host) {
    activeHost = host;
}

QString DocWindowKind::defaultPriceColumn() const {
    // A missing parameter counts as empty, which like "0" or an unknown value ends at g_pjjj.
    const QString p = defaultPrice ? *defaultPrice : QString();
    if (p == QLatin1String("1")) return QStringLiteral("g_scjj");
    if (p == QLatin1String("2")) return QStringLiteral("g_jj");
    return QStringLiteral("g_pjjj");
}

bool DocWindowKind::linesReceivedAtOnce() const {
    // Only an explicit "off" receives at once; an empty switch leaves the goods waiting.
    const QString& p = secondStageParam ? *secondStageParam : ParamSprk;
    // Without a second stage the switch has no say.
    return !hasSecondStage || p == QLatin1String("0") || p == QLatin1String("False");
}

bool DocWindowKind::PricesShown() const {
    return priceRight ? *priceRight : RightShowCost;
}

bool DocWindowKind::DateWithTime() const {
    return dateWithTimeParam && StrIsTrue(*dateWithTimeParam);
}

bool KindWarehouseBound(const DocWindowKind& kind) {
    return kind.warehouseBinding && *kind.warehouseBinding == QLatin1String("1") &&
           CurRoleSn != QLatin1String("100001");
}
