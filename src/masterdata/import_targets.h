#pragma once

#include "masterdata/import_engine.h"

#include <QSet>
#include <memory>

namespace db {
class Statement;
}
struct PartnerKind;

// Goods into jxc_goods, in the chosen class.
class GoodsImport : public ImportTarget {
public:
    GoodsImport();
    ~GoodsImport() override;
    QString FirstRunningCode(const ImportOptions& options) const override;
    void Begin(const ImportOptions& options) override;
    ImportVerdict Import(ImportRow& row, const ImportOptions& options) override;
    void End() override;

private:
    QString supplier_;
    QString running_;
    QSet<QString> units_;
    std::unique_ptr<db::Statement> insert_;
};

// Suppliers or customers, each with its opening payable or receivable.
class PartnerImport : public ImportTarget {
public:
    explicit PartnerImport(const PartnerKind& kind);
    void Begin(const ImportOptions& options) override;
    ImportVerdict Import(ImportRow& row, const ImportOptions& options) override;

private:
    const PartnerKind& kind_;
    QString defaultTypeName_;  // customers: the name of type "1000"
};

// Members of the chosen level and discount scheme.
class MemberImport : public ImportTarget {
public:
    MemberImport();
    QString FirstRunningCode(const ImportOptions& options) const override;
    ImportVerdict Import(ImportRow& row, const ImportOptions& options) override;
};
