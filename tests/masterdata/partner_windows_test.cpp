// Every registered window opens by its class name over a fresh database.
#include "common/ui/window_registry.h"
#include "masterdata/register_partner_windows.h"
#include "partner_test_support.h"

namespace {

// Registers the partner windows and opens twelve of them by class name, expecting no message from
// any.
class PartnerWindowsTest : public ProgramFolderTest {
protected:
    void TearDown() override {
        // The registry is shared by the whole process, so it is emptied here to keep these
        // registrations out of later tests.
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(PartnerWindowsTest, EachRegisteredWindowOpens) {
    // Must come first, as the windows are looked up by name.
    RegisterPartnerWindows();
    const QStringList names{
        QStringLiteral("TF_Ghsgl"),    QStringLiteral("TF_Khgl"),      QStringLiteral("TF_User"),
        QStringLiteral("TF_Ckgl"),     QStringLiteral("TF_Ywygl"),     QStringLiteral("TF_Kdgs"),
        QStringLiteral("TF_Dept"),     QStringLiteral("TF_Ghsgl_Add"), QStringLiteral("TF_Khgl_Add"),
        QStringLiteral("TF_User_Add"), QStringLiteral("TF_Ghslx_Add"), QStringLiteral("TF_Khlx_Add")};
    ExpectWindowsOpen(names);
}

}  // namespace
