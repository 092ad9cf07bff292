/*
 * Checks that a window registered under a class name is built through its lambda, handed back
 * unchanged by later lookups, and gone from its global pointer after FreeForms. The registry is
 * shared state, so the test empties it before and after.
 */
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"

#include <gtest/gtest.h>

namespace {

class TF_RegTest : public FormBase {
public:
    TF_RegTest() : FormBase(QStringLiteral("TF_RegTest")) {}
};
TF_RegTest* F_RegTest = nullptr;

TEST(WindowRegistry, OpensTheKeptWindowOfARegisteredClass) {
    ClearWindowRegistry();
    EXPECT_FALSE(IsWindowRegistered("TF_RegTest"));
    EXPECT_EQ(WindowInstance("TF_RegTest"), nullptr);
    RegisterWindow("TF_RegTest", [] { return Form(F_RegTest); });
    FormBase* w = WindowInstance("TF_RegTest");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TF_RegTest");
    EXPECT_EQ(WindowInstance("TF_RegTest"), w);  // kept, not created again
    EXPECT_EQ(RegisteredWindows(), QStringList{"TF_RegTest"});
    FreeForms();
    EXPECT_EQ(F_RegTest, nullptr);
    ClearWindowRegistry();
}

}  // namespace
