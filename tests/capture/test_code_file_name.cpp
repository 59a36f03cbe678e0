#include "capture/code_file_name.h"

#include <gtest/gtest.h>

TEST(CodeFileName, UnsafeCharactersBecomeUnderscores) {
    struct Case {
        QString code;
        const char* name;
    } cases[] = {
        {"670001234x01", "670001234x01"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"../..", ".._.."},
        {QString("a") + QChar(0) + "b\x01\x1f\x7f" + QChar(0x85), "a_b____"},
        {"tab\there", "tab_here"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"a b", "a b"},
        {QString::fromUtf8("ผป๑๒"), "ผป๑๒"},
        {"", ""},
        {".", ""},
        {"..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileNameFromCode(c.code).toStdString(), c.name) << c.code.toStdString();
}
