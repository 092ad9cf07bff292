#include "common/data_module.h"
#include "common/schema.h"
#include "support/fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

QStringList schemaTables() {
    QStringList out;
    db::Statement st(Db(), QStringLiteral("select name from sqlite_master where type='table' and name like 'jxc%' "
                                          "order by name"));
    while (st.step()) out << st.value(0).toString();
    return out;
}

// Each test starts from a file that CreateAllTables filled while it was empty.
class SchemaTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetNewDatabaseHook(nullptr);
        ConnectDatabase(QStringLiteral("schema.mdb"));
        ASSERT_TRUE(schemaTables().isEmpty());
        CreateAllTables();
    }
};

TEST_F(SchemaTest, CreatesEveryTableOnAnEmptyFile) {
    QStringList expected;
    for (const TableDef& t : AllTableDefs()) expected << QString::fromUtf8(t.name);
    EXPECT_EQ(expected.size(), 150);
    expected.sort();
    EXPECT_EQ(schemaTables(), expected);
}

}  // namespace
